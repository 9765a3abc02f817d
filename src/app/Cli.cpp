/*
 * Turns the arguments into one options struct for the chosen subcommand, runs that subcommand and
 * returns its exit code. The options are bound by reference to locals of RunCommandLine, so
 * parsing fills them in place, with the validators refusing bad text on the way. What parsing
 * alone cannot settle follows in order: seeds and ids are copied only if they were given, a scene
 * may bring its assets folder, and an empty folder is then looked up beside the binary. Only after
 * that does the subcommand run.
 */
#include "app/Cli.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <CLI/CLI.hpp>

#include "app/Commands.h"
#include "app/Designs.h"
#include "platform/sdl/SqliteStore.h"

namespace foil {

namespace {

// Reads "WxH" with both sides positive; false otherwise.
bool ParseWindowSize(const std::string& text, int& width, int& height) {
    // For "540x960" x is 3, so each number must use up exactly 3 characters; "540x960px" leaves
    // two over and is refused. The outputs are written only once both sides have passed.
    const size_t x = text.find_first_of("xX");
    if (x == std::string::npos || x == 0 || x + 1 >= text.size()) return false;
    // std::stoi throws when it finds no number and when the number does not fit an int; both end
    // as a plain false.
    try {
        size_t usedW = 0, usedH = 0;
        const int w = std::stoi(text.substr(0, x), &usedW);
        const int h = std::stoi(text.substr(x + 1), &usedH);
        if (usedW != x || usedH != text.size() - x - 1 || w <= 0 || h <= 0 || w > 16384 || h > 16384) return false;
        width = w;
        height = h;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// A count of tickets: digits only, from 0 to 2,000,000,000.
std::optional<long long> ParseCount(const std::string& text) {
    // Ten characters are the length of 2000000000, so at most 9999999999 reaches std::stoll, which
    // cannot overflow on it. The length counts leading zeros too: eleven digits are refused
    // whatever their value.
    if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    const long long n = std::stoll(text);
    if (n > 2000000000) return std::nullopt;
    return n;
}
// A seed is a decimal number from 0 to 2^64 - 1, digits only: no sign, no wrap, no rounding.
const CLI::Validator Seed(
    [](std::string& text) -> std::string {
        uint64_t value = 0;
        // For an unsigned type from_chars takes no sign, reports overflow as an error and stops at
        // the first character that is no digit. Comparing end with the end of the text is what
        // refuses "12x".
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (text.empty() || error != std::errc() || end != text.data() + text.size())
            return "\"" + text + "\" is not a seed: a whole number from 0 to 18446744073709551615";
        // To CLI11 an empty string means accepted; any other text is the error shown to the user.
        return "";
    },
    "0..18446744073709551615");

// A count of words or draws: a decimal number from 0 to 2^64 - 1.
const CLI::Validator WordCount(
    [](std::string& text) -> std::string {
        uint64_t value = 0;
        // Read by the same rules as a seed; only the message differs. Zero is a valid count.
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (text.empty() || error != std::errc() || end != text.data() + text.size())
            return "\"" + text + "\" is not a count: a whole number from 0 to 18446744073709551615";
        return "";
    },
    "N");

// NaN and infinities pass every range comparison, so they are refused by name.
const CLI::Validator Finite(
    [](std::string& text) -> std::string {
        double value = 0;
        // from_chars reads "nan" and "inf" without an error, hence the isfinite test; a number too
        // large for a double, such as 1e999, comes back as an error instead.
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
            return "\"" + text + "\" is not a finite number";
        return "";
    },
    "");

// Only play and drive check their --store with this. For replay and save an empty path stands for
// the default save and is filled in after parsing.
const CLI::Validator SavePath(
    [](std::string& text) -> std::string { return text.empty() ? "an empty path names no save" : ""; }, "PATH");

// Reads --store, --seed and --safe-area; the save is the game's own unless --store names another.
void AddGameOptions(CLI::App& command, GameOptions& options, uint64_t& seed) {
    // This assignment is the real default; default_str below only sets what --help shows.
    options.storePath = DefaultStorePath();
    command.add_option("--store", options.storePath, "the save file (\":memory:\" keeps nothing)")
        ->default_str(DefaultStorePath())
        ->check(SavePath);
    // Every number is a valid seed, 0 included, so the integer cannot show whether the option was
    // given; the caller asks count("--seed") after parsing.
    command.add_option("--seed", seed, "seed of the random generator (default: from the system's entropy)")->check(Seed);
    command.add_option("--safe-area", options.safeArea, "lower edge of the screen's safe area, in pixels")
        ->check(Finite)
        ->check(CLI::Range(0.0f, 100000.0f));
}

// A scene kept beside its own resources/ folder (a test scene) brings its own assets folder.
void UseAssetsBesideScene(GameOptions& options) {
    if (options.scene.empty()) return;
    const std::filesystem::path dir = std::filesystem::path(options.scene).parent_path();
    std::error_code ec;
    // "tests/a/scene.json" beside "tests/a/resources" gives "tests/a". A bare "scene.json" has an
    // empty parent, which becomes "." because FindGameAssets takes an empty folder as none named.
    // A failed lookup counts as no folder.
    if (std::filesystem::is_directory(dir / "resources", ec)) options.assetsDir = dir.empty() ? "." : dir.string();
}

// The game's own assets, unless a scene or --assets named others; false (and said) when none lie
// beside the binary.
bool FindGameAssets(std::string& dir) {
    // A folder that was named is taken as it is, without a look inside; only an empty one is
    // searched for.
    if (dir.empty()) dir = GameAssetsDir();
    if (!dir.empty()) return true;
    std::cerr << "foil: the game's assets are not beside it (looked in " << GameAssetsPlaces() << ")\n";
    return false;
}

}  // namespace

int RunCommandLine(const int argc, const char* const* argv) {
    CLI::App app{"Foil, a scratch-card game", "foil"};
    // A second subcommand is a parse error, so at most one branch of the dispatch at the end
    // applies.
    app.require_subcommand(0, 1);

    // Everything bound below is held by reference and must outlive app.parse.
    GameOptions play, drive;
    // Empty means that nobody named a folder. Any other value here would keep FindGameAssets from
    // searching beside the binary.
    play.assetsDir = drive.assetsDir = "";
    SimOptions sim;
    OddsOptions odds;
    CheckOptions check;
    uint64_t playSeed = 0, driveSeed = 0, simSeed = 0;
    std::string window = "540x960";

    CLI::App* const playCommand = app.add_subcommand("play", "the game in a window (the default)");
    AddGameOptions(*playCommand, play, playSeed);
    playCommand->add_option("--window", window, "window size in pixels, WxH")
        ->default_str("540x960")
        ->check(CLI::Validator(
            [](std::string& text) -> std::string {
                // Only checks the text; the sizes read here are dropped, and the text is parsed
                // again into play just before the game runs.
                int w = 0, h = 0;
                return ParseWindowSize(text, w, h) ? "" : "\"" + text + "\" is not a size WxH of positive numbers";
            },
            "WxH"));
    playCommand->add_option("--scene", play.scene, "scene file (default: assets/scene.json)");

    CLI::App* const driveCommand = app.add_subcommand("drive", "the game headless, driven by JSON lines on standard input");
    AddGameOptions(*driveCommand, drive, driveSeed);
    driveCommand->add_option("--scene", drive.scene, "scene file (default: assets/scene.json)");

    CLI::App* const simCommand = app.add_subcommand("sim", "simulates tickets and reports what they pay");
    simCommand->add_option("designs", sim.designs, "ticket designs by machine name (default: all)");
    // The default comes from the struct, so --help and a run without the option agree on 100000.
    simCommand->add_option("--tickets", sim.tickets, "tickets per design")->check(CLI::Range(1, 2000000000))->default_val(sim.tickets);
    simCommand->add_flag("--lucky", sim.lucky, "lucky tickets");
    simCommand->add_option("--seed", simSeed, "seed of the random generator")->check(Seed);
    simCommand->add_option("--threads", sim.threads, "worker threads (default: one per core)")->check(CLI::Range(0, 1024));
    simCommand->add_flag("--json", sim.json, "one JSON document on standard output");
    simCommand->add_option("--svg", sim.svg, "writes a chart of the prize distribution, normal and lucky side by side "
                                             "(both kinds are simulated)");
    simCommand->add_option("--assets", sim.assetsDir, "assets folder to take the designs from (default: the game's)");
    // Text, because it takes a number or "all". It stays empty only when the option is absent,
    // since the check refuses an empty value, and sim.verify then keeps its default.
    std::string verify;
    simCommand->add_option("--verify", verify,
                           "tickets that also take the full path and are read back: a number, or all (default: "
                           "every ticket of a run of up to 100,000, else 100,000 spread over the run)")
        ->check([](const std::string& text) -> std::string {
            return text == "all" || ParseCount(text) ? "" : "\"" + text + "\" is neither a number of tickets nor all";
        });
    uint64_t replaySeed = 0;
    CLI::Option* const replayOption =
        simCommand->add_option("--replay", replaySeed, "plays the one ticket of this seed (as a mismatch names it) "
                                                       "and shows how it reads")
                                         ->check(Seed);
    simCommand->footer(SimHelp);

    CLI::App* const oddsCommand = app.add_subcommand("odds", "exact odds of winning and return of ticket designs");
    oddsCommand->add_option("designs", odds.designs, "ticket designs by machine name (default: all)");
    oddsCommand->add_flag("--json", odds.json, "one JSON document on standard output");
    oddsCommand->add_option("--assets", odds.assetsDir, "assets folder to take the designs from (default: the game's)");
    oddsCommand->footer(OddsHelp);

    CLI::App* const checkCommand = app.add_subcommand("check", "checks the content; exit 1 on any fault");
    checkCommand->add_flag("--json", check.json, "one JSON document on standard output");
    checkCommand->add_option("--assets", check.assetsDir, "assets folder to check (default: the game's)");
    checkCommand->footer(CheckHelp);

    ReplayOptions replay;
    int64_t replayId = 0;
    CLI::App* const replayCommand =
        app.add_subcommand("replay", "rebuilds the tickets on a save's record; exit 1 if one pays differently");
    replayCommand->add_option("--store", replay.storePath, "the save (default: the game's own)");
    CLI::Option* const idOption = replayCommand->add_option("--id", replayId, "replays only the ticket of this id");
    replayCommand->add_flag("--json", replay.json, "one JSON document on standard output");
    replayCommand->add_option("--assets", replay.assetsDir, "assets folder to take the designs from (default: the game's)");
    replayCommand->footer(ReplayHelp);

    RngOptions rng;
    uint64_t rngSeed = 0, rngRaw = 0;
    CLI::App* const rngCommand = app.add_subcommand("rng", "the random generator's output, raw or as the game scales it");
    CLI::Option* const rawOption =
        rngCommand->add_option("--raw", rngRaw, "writes N 32-bit words, little-endian, on standard output")->check(WordCount);
    // No variable is bound to this option: its check stores the parsed form in rng.form itself,
    // and the message it returns, empty on success, decides whether the text is accepted. Giving
    // --raw as well is a parse error.
    CLI::Option* const scaledOption =
        rngCommand->add_option("--scaled", "writes draws as the game scales them, one a line: range:SPAN, "
                                           "range:LOW:HIGH, value, float:LOW:HIGH or shuffle:K")
            ->check(CLI::Validator([&rng](std::string& text) { return ParseRngForm(text, rng.form); }, "FORM"))
            ->excludes(rawOption);
    // Without --scaled this option is a parse error, not a count that is silently ignored.
    rngCommand->add_option("--count", rng.count, "draws to write with --scaled (default 1)")->check(WordCount)->needs(scaledOption);
    rngCommand->add_option("--seed", rngSeed, "seed, as the game's --seed (default: the system's entropy, as play)")->check(Seed);
    rngCommand->footer(RngHelp);

    SaveOptions save;
    CLI::App* const saveCommand = app.add_subcommand("save", "backs up a save to a file, or restores it from one");
    // Exactly one of export and import must follow, so "not import" can be read as export below.
    // That also lets both share save.file and save.storePath.
    saveCommand->require_subcommand(1);
    CLI::App* const exportCommand = saveCommand->add_subcommand("export", "writes the save to a backup file");
    exportCommand->add_option("PATH", save.file, "the backup file to write")->required();
    exportCommand->add_option("--store", save.storePath, "the save (default: the game's own)");
    CLI::App* const importCommand =
        saveCommand->add_subcommand("import", "replaces the save with a backup file, after checking all of it");
    importCommand->add_option("PATH", save.file, "the backup file to read")->required();
    importCommand->add_option("--store", save.storePath, "the save (default: the game's own)");
    importCommand->add_flag("--yes", save.yes, "replaces the save without asking");
    saveCommand->footer(SaveHelp);

    // "foil" alone or "foil --store x" plays: the subcommand is put in front of the options.
    std::vector<std::string> args;
    // CLI11 takes a vector of arguments in reverse, the first one last. "foil --store x" becomes
    // {"x", "--store"}, so back() is the first word typed and appending "play" puts it in front of
    // the options.
    for (int i = argc - 1; i >= 1; --i) args.emplace_back(argv[i]);
    // A leading -h or --help is left to the app itself, so that it shows the help of the whole
    // program and not that of play.
    const bool optionsOnly = args.empty() || (args.back().starts_with("-") && args.back() != "-h" && args.back() != "--help");
    if (optionsOnly) args.emplace_back("play");

    try {
        app.parse(args);
    } catch (const CLI::ParseError& e) {
        // A request for help arrives as a ParseError too; exit prints the fitting text and returns
        // 0 for help, nonzero for a real error.
        return app.exit(e);
    }

    if (playCommand->count("--seed")) play.seed = playSeed;
    if (driveCommand->count("--seed")) drive.seed = driveSeed;
    // Has to come before FindGameAssets, which fills in a folder only where none is set yet.
    UseAssetsBesideScene(play);
    UseAssetsBesideScene(drive);
    if (simCommand->count("--seed")) sim.seed = simSeed;
    if (replayOption->count()) sim.replay = replaySeed;
    // The option's check let through only "all" or a text that ParseCount reads, so the
    // dereference has a value. -1 stands for every ticket.
    if (!verify.empty()) sim.verify = verify == "all" ? -1 : *ParseCount(verify);

    if (*rngCommand) {
        // Both forms at once were refused while parsing; neither at all is caught only here.
        if (!rawOption->count() && !scaledOption->count()) {
            std::cerr << "foil rng: say what to write: --raw N or --scaled FORM (foil rng --help)\n";
            return 2;
        }
        if (rngCommand->count("--seed")) rng.seed = rngSeed;
        // Set even for "--raw 0", which asks for no words; an absent value would mean scaled
        // draws.
        if (rawOption->count()) rng.raw = rngRaw;
        return RunRng(rng);
    }
    // Here and below, 2 is the exit code when no assets folder is found; the command is then not
    // started.
    if (*driveCommand) return FindGameAssets(drive.assetsDir) ? RunDrive(drive) : 2;
    if (*simCommand) return FindGameAssets(sim.assetsDir) ? RunSim(sim) : 2;
    if (*oddsCommand) return FindGameAssets(odds.assetsDir) ? RunOdds(odds) : 2;
    if (*checkCommand) return FindGameAssets(check.assetsDir) ? RunCheck(check) : 2;
    if (*replayCommand) {
        if (!FindGameAssets(replay.assetsDir)) return 2;
        replay.storePath = replay.storePath.empty() ? DefaultStorePath() : replay.storePath;
        if (idOption->count()) replay.id = replayId;
        return RunReplay(replay);
    }
    // Like rng, save runs without looking for the assets, so a backup works where they are
    // missing.
    if (*saveCommand) {
        save.import = static_cast<bool>(*importCommand);
        save.storePath = save.storePath.empty() ? DefaultStorePath() : save.storePath;
        return RunSave(save);
    }
    // The result needs no test: the text is either the default or has passed the option's check.
    ParseWindowSize(window, play.width, play.height);
    return FindGameAssets(play.assetsDir) ? RunPlay(play) : 2;
}

}  // namespace foil
