// foil save export|import: a backup of the save as one file, and the save restored from one. The
// import checks the whole file (format, version, checksum, types, ranges, the books) before it
// asks, and replaces the save in one transaction, keeping the old one aside; a file it refuses
// changes nothing.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <unistd.h>

#include "app/Commands.h"
#include "platform/FileWrite.h"
#include "platform/Log.h"
#include "platform/SaveFile.h"
#include "platform/sdl/SqliteStore.h"
#include "play/SaveBooks.h"

namespace foil {

const char* const SaveHelp =
    "export PATH writes the save's profile, statistics, settings and history to PATH as one file "
    "(JSON, with a format version and a checksum), the same file the browser's \"Back up "
    "progress\" downloads. import PATH checks the whole file first (its version, checksum, the "
    "type and range of every value, and that its books balance) and, after a confirm (--yes skips "
    "it), replaces the save with it in one transaction, the old save kept beside it as "
    "save.db.before-restore-<time>. A file that is refused changes nothing. Exit 0 when done, 1 "
    "when refused or not confirmed, 2 when the save cannot be used (a game holds it, or it cannot "
    "be written).";

namespace {

// One line that names a save's state in messages and in the confirm question, where the old save
// and the backup are described in the same terms.
std::string Summary(const SaveContents& contents) {
    // A key the save does not hold is shown with the given default, so contents without
    // PlayerCoins read as 250 coins.
    const auto value = [&](const char* key, const int32_t absent) {
        const auto it = contents.values.find(key);
        return std::to_string(it == contents.values.end() ? absent : it->second);
    };
    return value("PlayerCoins", 250) + " coins, " + value("PlayerCharms", 5) + " charms, level " +
           value("PlayerLevel", 1) + ", " + std::to_string(contents.history.size()) + " tickets on record";
}

// The save, held as a game holds it; null (said why) when it cannot be.
std::unique_ptr<KeyValueStore> OpenOwned(const std::string& path, Log& log) {
    // The caller owns the returned store and must keep it alive for as long as it works on the
    // save.
    std::unique_ptr<KeyValueStore> store = OpenStore(path, log);
    // A refusal carries its own reason and is printed as it is, so it is tested before the general
    // check below, which can only point to the logged errors.
    if (const std::string refusal = store->Refusal(); !refusal.empty()) {
        std::cerr << "foil save: " << refusal << "\n";
        return nullptr;
    }
    if (!store->IsKeepingProgress()) {
        std::cerr << "foil save: the save " << path << " cannot be used; see the lines above\n";
        return nullptr;
    }
    return store;
}

int Export(const SaveOptions& options, Log& log) {
    std::error_code error;
    // Tested before the store is opened, so a mistyped path ends with its own message. The
    // error_code overload does not throw; a path that cannot be examined counts as absent.
    if (!std::filesystem::exists(options.storePath, error)) {
        std::cerr << "foil save export: there is no save at " << options.storePath << "\n";
        return 2;
    }
    const std::unique_ptr<KeyValueStore> store = OpenOwned(options.storePath, log);
    if (!store) return 2;
    const SaveContents contents = store->Contents();
    std::string failure;
    if (!WriteFileWhole(options.file, SaveFileText(contents), failure)) {
        std::cerr << "foil save export: " << options.file << " cannot be written: " << failure << "\n";
        return 1;
    }
    std::cout << "Backed up " << Summary(contents) << " to " << options.file << "\n";
    return 0;
}

// The order matters: the backup is read and judged in full before the save is opened, and the save
// is opened before the question, which has to describe it.
int Import(const SaveOptions& options, Log& log) {
    std::ifstream in(options.file, std::ios::binary);
    if (!in) {
        std::cerr << "foil save import: " << options.file << " cannot be read\n";
        return 1;
    }
    std::string text;
    char chunk[65536];
    // The last read usually comes up short and sets the fail state, yet its bytes still count,
    // hence the gcount test. A file of 70000 bytes arrives as 65536 and then 4464.
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        text.append(chunk, static_cast<size_t>(in.gcount()));
        // Stops a huge file from filling memory: the text passes the limit by one chunk at most.
        if (text.size() > SaveFileMaxBytes) break;
    }
    SaveContents backup;
    std::string why;
    // The books are checked only once the parse has filled the backup. Their fault lands in the
    // same text as a parse error, so one message serves both, and an empty text means no fault.
    if (!ParseSaveFile(text, backup, why) || !(why = BooksFault(backup)).empty()) {
        std::cerr << "foil save import: " << options.file << " is refused: " << why << ". The save is unchanged.\n";
        return 1;
    }
    const std::unique_ptr<KeyValueStore> store = OpenOwned(options.storePath, log);
    if (!store) return 2;
    // The store stays open while the question waits, so the save described is the one that gets
    // replaced.
    if (!options.yes) {
        std::cout << "Replace the save at " << options.storePath << " (" << Summary(store->Contents())
                  << ") with the backup " << options.file << " (" << Summary(backup) << ")? [y/N] " << std::flush;
        std::string answer;
        // Anything but y, Y or yes declines, and so does the end of input; a script without --yes
        // and with no input therefore changes nothing.
        if (!std::getline(std::cin, answer) || (answer != "y" && answer != "Y" && answer != "yes")) {
            std::cout << "\nNothing was changed.\n";
            return 1;
        }
    }
    std::string aside, failure;
    // On success the path of the old save comes back in aside for the closing message; on failure
    // the reason comes back in failure.
    if (!store->Replace(backup, aside, failure)) {
        std::cerr << "foil save import: the save " << options.storePath << " cannot be replaced (" << failure
                  << "). The save is unchanged.\n";
        return 2;
    }
    std::cout << "Restored " << Summary(backup) << " from " << options.file << "; the save as it was is kept at "
              << aside << "\n";
    return 0;
}

}  // namespace

int RunSave(const SaveOptions& options) {
    Log log;
    // Set before either command opens the store, so errors logged during the opening reach the
    // user ahead of OpenOwned's "see the lines above". Lines of other levels are dropped.
    log.SetSink([](const LogLine& line) {
        if (line.level == LogLevel::Error) std::cerr << "foil save: " << line.text << "\n";
    });
    return options.import ? Import(options, log) : Export(options, log);
}

}  // namespace foil
