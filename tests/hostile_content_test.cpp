// Hostile content against the tools and the game: a FIFO or a device where a picture should be, a
// picture whose drawing would take minutes, a file of hundreds of megabytes, nesting a hundred
// thousand deep in a design, in a symbol it names and in the card list, and a table that gives
// coins away. Each row runs the real program on a copy of the fixtures with that one file planted,
// and must end on its own (no crash, no hang) with a line that names the file. The table printed
// gives each row's line and the time it took.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include "support/DriveProcess.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using Clock = std::chrono::steady_clock;

// Longer than any row takes by far: a run past it is a hang, and is killed.
constexpr std::chrono::seconds HangGuard{60};

// A copy of a fixture folder in a fresh temporary folder, removed afterwards.
class Copy {
public:
    explicit Copy(const std::string& fixture) {
        std::string pattern = (fs::temp_directory_path() / "foil-hostile-XXXXXX").string();
        EXPECT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        fs::copy(std::string(FOIL_FIXTURES_DIR) + "/" + fixture, dir, fs::copy_options::recursive);
    }
    ~Copy() {
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
    Copy(const Copy&) = delete;
    Copy& operator=(const Copy&) = delete;

    std::string Path(const std::string& relative) const { return dir + "/" + relative; }
    std::string dir;
};

// What a planted file is: each writes it at the path given, in place of whatever was there.
using Plant = std::function<void(const std::string& path)>;

void Replace(const std::string& path) {
    std::error_code ignored;
    fs::create_directories(fs::path(path).parent_path(), ignored);
    fs::remove(path, ignored);
}

void Fifo(const std::string& path) {
    Replace(path);
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
}

void ZeroDevice(const std::string& path) {
    Replace(path);
    fs::create_symlink("/dev/zero", path);
}

// A path of that many points, written as it goes.
void LongPath(const std::string& path, const int points) {
    Replace(path);
    std::ofstream out(path);
    out << "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'><path d='M0 0";
    for (int i = 0; i < points; ++i) out << (i % 2 ? " L0 1" : " L1 0");
    out << "Z'/></svg>";
}

// 200 MB that cost nothing to make: a JSON array opened, then a hole to the size.
void HugeJson(const std::string& path) {
    Replace(path);
    { std::ofstream(path) << "[[[[0"; }
    fs::resize_file(path, 200u << 20);
}

// A node with 100,000 nodes inside one another as its first child.
void DeepNode(const std::string& path) {
    const json original = json::parse(std::ifstream(path));
    std::string deep = "{\"name\": \"deep\"}";
    std::string text;
    text.reserve(100000 * 32);
    for (int i = 0; i < 100000; ++i) text += "{\"name\": \"n\", \"children\": [";
    text += deep;
    for (int i = 0; i < 100000; ++i) text += "]}";
    json top = original;
    top["children"] = json::array();
    std::string head = top.dump();
    // The deep chain goes in as text: building it as a JSON value would itself nest that deep.
    const size_t at = head.find("\"children\":[]");
    head.insert(at + std::string("\"children\":[").size(), text);
    Replace(path);
    std::ofstream(path) << head;
}

// Every tier of the table reached by every ticket.
void GiveAway(const std::string& path) {
    json design = json::parse(std::ifstream(path));
    for (json& component : design["components"])
        if (component.value("type", "") == "TCScratchCardDesign")
            for (json& tier : component["Prizes"]) tier["MinScore"] = 0;
    std::ofstream(path) << design.dump(1);
}

struct Outcome {
    std::string line;  // the first line that names the file, or the reason there is none
    double seconds = 0;
    bool ended = false;    // by itself, within the guard
    bool crashed = false;  // by a signal
};

// Runs the program with these arguments, standard output and error into one file.
Outcome RunTool(const std::vector<std::string>& args, const std::string& names) {
    const std::string log = (fs::temp_directory_path() / ("foil-hostile-" + std::to_string(getpid()) + ".log")).string();
    const Clock::time_point start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fd, 1);
        dup2(fd, 2);
        const int null = open("/dev/null", O_RDONLY);
        dup2(null, 0);
        std::vector<std::string> all{FOIL_BINARY};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    Outcome outcome;
    int status = 0;
    while (true) {
        if (waitpid(pid, &status, WNOHANG) == pid) {
            outcome.ended = true;
            break;
        }
        if (Clock::now() - start > HangGuard) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    outcome.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    outcome.crashed = outcome.ended && WIFSIGNALED(status);
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);)
        if (line.find(names) != std::string::npos) {
            outcome.line = line;
            break;
        }
    std::remove(log.c_str());
    return outcome;
}

struct Row {
    std::string what;
    std::string fixture;  // the folder copied
    std::string file;     // below it, planted
    Plant plant;
    std::vector<std::string> tool;  // the program's arguments; "{dir}" is the copy
    std::string names;              // what the line must hold
};

std::vector<std::string> WithDir(std::vector<std::string> args, const std::string& dir) {
    for (std::string& a : args)
        if (a == "{dir}") a = dir;
    return args;
}

std::string Tool(const std::vector<std::string>& args) {
    std::string text = "foil";
    for (const std::string& a : args) text += " " + (a.starts_with("/") ? std::string("DIR") : a);
    return text;
}

void Report(const std::string& what, const std::string& tool, const Outcome& o) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.3f s", o.seconds);
    std::cout << "| " << what << " | " << tool << " | " << o.line << " | " << seconds << " |\n";
}

TEST(HostileContent, EachToolEndsAtOnceNamingTheFile) {
    const auto picture = [](const std::string& file) { return "cannot load picture " + file; };
    const std::string apple = "art/test/apple.svg";
    const std::vector<std::string> check = {"check", "--assets", "{dir}"};
    const std::vector<std::string> odds = {"odds", "--assets", "{dir}"};
    const std::vector<std::string> sim = {"sim", "--assets", "{dir}", "--tickets", "100", "--threads", "1"};
    const std::vector<Row> rows = {
        {"a FIFO as a picture", "tools", apple, Fifo, check, picture(apple)},
        {"/dev/zero as a picture", "tools", apple, ZeroDevice, check, picture(apple)},
        {"a million-point path", "tools", apple, [](const std::string& p) { LongPath(p, 1000000); }, check, picture(apple)},
        {"a path of 50,000 points in 250 KB", "tools", apple, [](const std::string& p) { LongPath(p, 50000); }, check,
         picture(apple)},
        {"a 200 MB JSON symbol", "tools", "resources/Symbols/apple.json", HugeJson, check, "Symbols/apple.json"},
        {"a 200 MB JSON design", "tools", "resources/Cards/bootycove.json", HugeJson, odds, "Cards/bootycove.json"},
        {"a 200 MB JSON design", "tools", "resources/Cards/bootycove.json", HugeJson, sim, "Cards/bootycove.json"},
        {"100,000-deep nesting in a design", "tools", "resources/Cards/bootycove.json", DeepNode, check,
         "Cards/bootycove.json"},
        {"100,000-deep nesting in a design", "tools", "resources/Cards/bootycove.json", DeepNode, odds,
         "Cards/bootycove.json"},
        {"100,000-deep nesting in a design", "tools", "resources/Cards/bootycove.json", DeepNode, sim,
         "Cards/bootycove.json"},
        {"100,000-deep nesting in a symbol", "tools", "resources/Symbols/apple.json", DeepNode, check,
         "Symbols/apple.json"},
        {"100,000-deep nesting in Cards.json", "tools", "resources/Cards.json", DeepNode, check, "Cards.json"},
        {"a table that gives coins away", "tools", "resources/Cards/bootycove.json", GiveAway, check,
         "a normal ticket returns"},
    };
    std::cout << "| file | tool | line | time |\n|---|---|---|---|\n";
    for (const Row& row : rows) {
        const Copy copy(row.fixture);
        row.plant(copy.Path(row.file));
        const std::vector<std::string> args = WithDir(row.tool, copy.dir);
        const Outcome o = RunTool(args, row.names);
        Report(row.what + " (" + row.file + ")", Tool(args), o);
        EXPECT_TRUE(o.ended) << row.what << ": " << Tool(args) << " still ran after " << HangGuard.count() << " s";
        EXPECT_FALSE(o.crashed) << row.what << ": " << Tool(args) << " crashed";
        EXPECT_FALSE(o.line.empty()) << row.what << ": " << Tool(args) << " printed no line with \"" << row.names << "\"";
    }
}

// The game itself: it draws the missing-picture look for a picture it refuses, and refuses a
// design it cannot read before anything is paid; it goes on either way.
TEST(HostileContent, TheGameGoesOnAndNamesTheFile) {
    struct GameRow {
        std::string what;
        std::string file;  // below the play fixture
        Plant plant;
        bool paid;  // whether the ticket is still sold
    };
    const std::vector<GameRow> rows = {
        {"a FIFO as the scratch cover", "art/cover.svg", Fifo, true},
        {"/dev/zero as the scratch cover", "art/cover.svg", ZeroDevice, true},
        {"a million-point path as the scratch cover", "art/cover.svg", [](const std::string& p) { LongPath(p, 1000000); },
         true},
        {"a 200 MB JSON design", "resources/Cards/win100.json", HugeJson, false},
        {"100,000-deep nesting in a design", "resources/Cards/win100.json", DeepNode, false},
        {"100,000-deep nesting in a symbol it names", "resources/Symbols/anchor.json", DeepNode, true},
        {"100,000-deep nesting in Cards.json", "resources/Cards.json", DeepNode, false},
    };
    for (const GameRow& row : rows) {
        const Copy copy("play");
        row.plant(copy.Path(row.file));
        const Clock::time_point start = Clock::now();
        foil::test::DriveProcess game({"--store", ":memory:", "--seed", "7", "--scene", copy.Path("scene.json")});
        game.Send({{"op", "frames"}, {"n", 5}});
        const int coinsBefore = game.Send({{"op", "state"}}).value("coins", -1);
        // The first entry of the list is win100: its preview, then the normal ticket.
        game.Send({{"op", "tap"}, {"name", "win100"}});
        game.Send({{"op", "tap"}, {"path", "Canvas/PreviewCardPopup/PreviewRight/PreviewCardBuyButtons/NormalTicket"}});
        game.Send({{"op", "frames"}, {"n", 5}});
        game.Send({{"op", "screenshot"}, {"out", copy.Path("shot.png")}});
        const json state = game.Send({{"op", "state"}});
        const json log = game.Send({{"op", "log"}});
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        std::string line;
        for (const json& l : log.value("lines", json::array()))
            if (l.value("text", "").find(row.file.substr(row.file.find('/') + 1)) != std::string::npos) {
                line = l.value("text", "");
                break;
            }
        Report(row.what + " (" + row.file + ")", "foil drive: buy win100", {line, seconds, true, false});
        ASSERT_TRUE(state.value("ok", false)) << row.what << ": the game did not answer: " << state.dump();
        EXPECT_FALSE(line.empty()) << row.what << ": no log line names " << row.file << "\n" << log.dump();
        if (row.paid) {
            EXPECT_EQ(state["card"], "win100") << row.what;
        } else {
            EXPECT_TRUE(state["card"].is_null()) << row.what;
            EXPECT_EQ(state.value("coins", -2), coinsBefore) << row.what << ": paid for a ticket it could not deal";
        }
        game.Send({{"op", "quit"}});
        EXPECT_EQ(game.Finish(), 0) << row.what;
    }
}

}  // namespace
