// The game as a process against damaged saves and extreme stored values: it starts every time,
// says what happened in one line, keeps the damaged file, and plays on.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "support/DriveProcess.h"

namespace fs = std::filesystem;
using foil::test::DriveProcess;
using nlohmann::json;

namespace {

// Reads in binary so that comparisons are byte for byte. A file that cannot be opened gives the
// same empty string as an empty one, so ErrorLines counts 0 when no error file was written.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class DamagedSaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep tests running at the same time out of each
        // other's folders.
        dir = fs::temp_directory_path() / ("foil-damaged-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids are reused, so a folder left by an earlier, interrupted run may already be
        // here; its files would be counted by MovedAside.
        fs::remove_all(dir);
        fs::create_directories(dir);
        save = dir / "save.db";
        err = dir / "stderr.txt";
    }
    void TearDown() override { fs::remove_all(dir); }

    // Starts the game on the save, plays a few frames, and returns the first run's state.
    json Play() {
        DriveProcess game({"--store", save.string(), "--seed", "3", "--scene", foil::test::PlayScene()}, err.string());
        game.Send({{"op", "frames"}, {"n", 30}});
        const json state = game.Send({{"op", "state"}});
        // These are EXPECTs because a failing ASSERT does a bare return, which does not compile in
        // a function that returns a value. The state was read before quitting, so it is returned
        // even if the exit goes wrong.
        EXPECT_EQ(game.Send({{"op", "quit"}})["ok"], true);
        EXPECT_EQ(game.Finish(), 0);
        return state;
    }
    // The saves beside the save whose names say they were moved aside (their journals, moved
    // with them, are not counted).
    std::vector<fs::path> MovedAside() const {
        std::vector<fs::path> out;
        for (const auto& e : fs::directory_iterator(dir)) {
            // Only the file name is searched: the test folder's own name also contains "damaged"
            // and would make every file match.
            const std::string name = e.path().filename().string();
            const bool journal = name.ends_with("-wal") || name.ends_with("-shm") || name.ends_with("-journal");
            if (name.find("damaged") != std::string::npos && !journal) out.push_back(e.path());
        }
        return out;
    }
    int ErrorLines() const {
        std::istringstream in(ReadAll(err));
        int n = 0;
        // Searching backwards from position 0 can match only at the start of the line, so "error:"
        // in the middle of a message adds nothing.
        for (std::string line; std::getline(in, line);) n += line.rfind("error:", 0) == 0;
        return n;
    }

    fs::path dir, save, err;
};

// The temporary stream closes at the end of the statement, so the bytes are in the file before a
// game is started on it. An existing file is replaced.
void WriteBytes(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

// The fixed seed gives the same bytes on every run, so a failure can be repeated.
std::string RandomBytes(size_t n) {
    std::mt19937 g(11);
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(g());
    return s;
}

TEST_F(DamagedSaveTest, UnreadableFilesAreMovedAsideIntactAndANewSaveStarts) {
    // A valid save to truncate, and another program's database.
    const fs::path good = dir / "good.db";
    {
        // The game has finished before the file is read below, so the bytes are not taken from a
        // database still in use.
        DriveProcess game({"--store", good.string(), "--scene", foil::test::PlayScene()});
        game.Send({{"op", "frames"}, {"n", 5}});
        game.Send({{"op", "quit"}});
        game.Finish();
    }
    const std::string goodBytes = ReadAll(good);
    // A third of more than 1000 bytes is at least 333, so the truncated case keeps SQLite's whole
    // 100-byte header but lacks later pages. It also cannot shrink into the empty file, which has
    // its own test with the opposite outcome.
    ASSERT_GT(goodBytes.size(), 1000u);
    const std::string otherSchema = (dir / "other.db").string();
    {
        // This file is a healthy SQLite database, so SQLite opens it without complaint; only its
        // tables tell it apart from a save.
        sqlite3* db = nullptr;
        sqlite3_open(otherSchema.c_str(), &db);
        sqlite3_exec(db, "CREATE TABLE players(name TEXT, coins REAL); INSERT INTO players VALUES('x', 1.5);", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"random bytes", RandomBytes(5000)},
        {"truncated database", goodBytes.substr(0, goodBytes.size() / 3)},
        {"another schema", ReadAll(otherSchema)},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        fs::remove_all(dir / "aside");
        // Files moved aside by the previous case would break the count of exactly one below.
        // MovedAside returns a finished list, so deleting while looping does not disturb a
        // directory walk.
        for (const auto& p : MovedAside()) fs::remove(p);
        fs::remove(save);
        fs::remove(err);
        WriteBytes(save, bytes);
        const json state = Play();
        // 250 coins at level 1 is what a new save starts with, so nothing was taken from the
        // damaged bytes.
        EXPECT_EQ(state["coins"], 250);
        EXPECT_EQ(state["level"], 1);
        const auto aside = MovedAside();
        // An ASSERT, because the next check reads the first element.
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(ReadAll(aside[0]), bytes);
        // Counted before the second Play, which is given the same error file.
        EXPECT_EQ(ErrorLines(), 1) << ReadAll(err);
        EXPECT_EQ(Play()["coins"], 250);  // the new save is a working one
    }
}

TEST_F(DamagedSaveTest, AnEmptyFileIsANewSave) {
    // SQLite takes a file of zero length for a new, empty database, so there is nothing to move
    // aside and nothing to report.
    WriteBytes(save, "");
    EXPECT_EQ(Play()["coins"], 250);
    EXPECT_TRUE(MovedAside().empty());
    EXPECT_EQ(ErrorLines(), 0) << ReadAll(err);
}

TEST_F(DamagedSaveTest, ADirectoryInTheSavesPlaceIsKept) {
    // The folder is not empty, so it must be moved as a whole: the note is looked for under the
    // moved folder's new name.
    fs::create_directories(save / "keep");
    WriteBytes(save / "keep" / "note.txt", "mine");
    EXPECT_EQ(Play()["coins"], 250);
    const auto aside = MovedAside();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadAll(aside[0] / "keep" / "note.txt"), "mine");
    EXPECT_EQ(ErrorLines(), 1) << ReadAll(err);
}

TEST_F(DamagedSaveTest, ASaveThatCannotBeWrittenPlaysInMemory) {
    // A plain file stands where the save's folder should be, so the path can be neither opened nor
    // created, whatever rights the user running the test has.
    WriteBytes(dir / "file", "not a folder");
    save = dir / "file" / "save.db";
    EXPECT_EQ(Play()["coins"], 250);
    const std::string text = ReadAll(err);
    EXPECT_EQ(ErrorLines(), 1) << text;
    EXPECT_NE(text.find("not be kept"), std::string::npos) << text;
}

TEST_F(DamagedSaveTest, ExtremeStoredValuesNeverCrashOrHang) {
    // The limits of a 32-bit int are among the values: adding to the largest or negating the
    // smallest would overflow. The smallest is written as -2147483647 - 1 to stay within int at
    // each step.
    const std::vector<std::vector<std::pair<const char*, long long>>> profiles = {
        {{"PlayerCoins", -50}, {"PlayerCharms", -7}},
        {{"PlayerExp", 2147483647}, {"PlayerLevel", 10000}},
        {{"PlayerExp", -2147483647 - 1}, {"PlayerLevel", 0}},
        {{"PlayerExp", 1555333240}, {"PlayerCoins", 2147483647}},
        {{"LastCollectedCoins", 2147483647}, {"PlayerCardsScratched", -2147483647 - 1}},
    };
    for (const auto& profile : profiles) {
        fs::remove(save);
        DriveProcess game({"--store", save.string(), "--seed", "5", "--scene", foil::test::PlayScene()}, err.string());
        // The values go in through one running game and are met by a second one at its start, so
        // each profile passes through the save file.
        for (const auto& [key, value] : profile) game.Send({{"op", "store_set"}, {"key", key}, {"value", value}});
        game.Send({{"op", "store_set"}, {"key", "FirstTime"}, {"value", 0}});
        game.Send({{"op", "quit"}});
        ASSERT_EQ(game.Finish(), 0);

        DriveProcess again({"--store", save.string(), "--seed", "5", "--scene", foil::test::PlayScene()}, err.string());
        ASSERT_TRUE(again.Send({{"op", "frames"}, {"n", 60}})["ok"]);
        // The answers to the taps and the scratch are not checked, since a profile may not allow
        // them. What counts is that the process still answers "state" afterwards and ends with 0.
        for (const std::string& entry : foil::test::CardEntries(again)) again.Send({{"op", "tap"}, {"name", entry}});
        again.Send({{"op", "tap"}, {"path", "Canvas/PreviewCardPopup/PreviewRight/PreviewCardBuyButtons/NormalTicket"}});
        again.Send({{"op", "scratch"}});
        const json state = again.Send({{"op", "state"}});
        ASSERT_TRUE(state["ok"]) << state.dump();
        EXPECT_EQ(again.Finish(), 0);
    }
}

}  // namespace
