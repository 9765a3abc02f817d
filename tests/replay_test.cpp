// Every ticket on the record, played through foil drive on the shipped game: foil replay over
// the save it leaves (honest, forged, after a content change, by id), and the History panel
// listing those tickets and showing one again without moving a coin.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/DriveProcess.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;
using foil::test::DriveProcess;
using nlohmann::json;

namespace {

// Standard output and standard error are kept apart because the tests expect the ticket list in
// one and warnings or complaints in the other. The status stays -1 until a command has run.
struct Output {
    int status = -1;
    std::string out;
    std::string err;
};

// The shell sends standard error to errFile, which is read back once the command has ended, so one
// call's file can be overwritten by the next. Arguments and path go into the command line
// unquoted, so a path with a space in it would be split.
Output Foil(const std::string& arguments, const fs::path& errFile) {
    const foil::test::CommandRun run = foil::test::RunCommand(std::string(FOIL_BINARY) + " " + arguments + " 2>" + errFile.string());
    Output result{run.status, run.out, {}};
    std::ifstream in(errFile);
    result.err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return result;
}

// Picks the ticket lines out of the text output by their leading '#', so the closing summary is
// not counted. A test can then compare the number of lines with the number of rows in history.
std::vector<std::string> TicketLines(const std::string& out) {
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        if (line.starts_with("#")) lines.push_back(line);
    return lines;
}

// Runs one piece of SQL that changes the save. A failed ASSERT_EQ returns from this helper alone,
// not from the calling test, which goes on with the failure recorded.
void Exec(const fs::path& save, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(save.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    // SQLite allocates the error text and the caller has to release it; on success the pointer is
    // still null, which sqlite3_free accepts.
    sqlite3_free(error);
    sqlite3_close(db);
}

// Returns the first column of the result as text, with a SQL NULL given as the string "NULL". With
// a -wal file beside the save it opens with mode=ro, so commits still in that log are seen;
// immutable=1 would ignore the log and miss them. A query that cannot be prepared yields no rows,
// so a caller's .at(0) throws.
std::vector<std::string> Column(const fs::path& save, const std::string& sql) {
    std::vector<std::string> rows;
    // Read as the replay reads it, so that looking leaves nothing beside a save no game holds.
    const std::string uri = "file:" + save.string() + (fs::exists(save.string() + "-wal") ? "?mode=ro" : "?immutable=1");
    sqlite3* db = nullptr;
    sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr);
    // A failed prepare leaves the statement null, and the loop is then skipped; finalize takes a
    // null statement as well.
    while (statement && sqlite3_step(statement) == SQLITE_ROW) {
        const auto* text = sqlite3_column_text(statement, 0);
        rows.emplace_back(text ? reinterpret_cast<const char*>(text) : "NULL");
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
}

// Every file of a folder with its bytes.
std::map<std::string, std::string> Files(const fs::path& dir) {
    // The map sorts by file name, so two snapshots compare equal whatever order the directory is
    // listed in, and an added or removed file shows as a difference.
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(dir)) {
        std::ifstream in(entry.path(), std::ios::binary);
        files[entry.path().filename().string()].assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return files;
}

// Plays one ticket from the shop to the check button: choose an entry, buy it as normal or lucky,
// scratch, check. It expects the game to be where MoreCardsButton can be tapped, and the last wait
// gives the screen a second before the next step.
void Buy(DriveProcess& game, const bool lucky, const int pick) {
    game.Send({{"op", "tap"}, {"name", "MoreCardsButton"}});
    // The entries slide in one after another; a player taps one once it has come to rest.
    game.Send({{"op", "wait"}, {"seconds", 1.5}});
    // Keeps the entries that can be tapped now; a reply without the interactable field counts as
    // one that cannot.
    std::vector<std::string> open;
    for (const std::string& entry : foil::test::CardEntries(game))
        if (game.Send({{"op", "find"}, {"name", entry}}).value("interactable", false)) open.push_back(entry);
    ASSERT_FALSE(open.empty()) << game.Send({{"op", "find"}, {"name", "Entries"}}).dump() << game.Send({{"op", "log"}}).dump();
    // The pick wraps around the open entries, so any non-negative number is valid: with 5 open,
    // pick 11 takes index 1. The assertion above also keeps the division from being by zero.
    game.Send({{"op", "tap"}, {"name", open[static_cast<size_t>(pick) % open.size()]}});
    game.Send({{"op", "tap"}, {"path", std::string("Canvas/PreviewCardPopup/PreviewRight/PreviewCardBuyButtons/") +
                                            (lucky ? "LuckyTicket" : "NormalTicket")}});
    game.Send({{"op", "scratch"}, {"fraction", 0.8}});
    game.Send({{"op", "wait"}, {"seconds", 0.5}});
    game.Send({{"op", "tap"}, {"name", "CheckCardButton"}});
    game.Send({{"op", "wait"}, {"seconds", 1}});
}

// Buys the envelope and scratches its items one by one until none can be tapped. The waits let the
// animations finish, since an item that is not yet interactable would end the loop early.
void OpenEnvelope(DriveProcess& game) {
    game.Send({{"op", "tap"}, {"name", "MenuButton"}});
    game.Send({{"op", "tap"}, {"name", "ShowMoreCoins"}});
    game.Send({{"op", "purchase"}, {"product", "mystery_coins"}});
    game.Send({{"op", "wait"}, {"seconds", 3}});
    game.Send({{"op", "tap"}, {"name", "Front"}});
    game.Send({{"op", "wait"}, {"seconds", 8}});  // flipped, opened and risen out
    int tapped = 0;
    // Eight rounds at the utmost, so an item that stayed tappable could not keep the loop going
    // for good. It ends sooner when Contents has no children or none of them is interactable.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const json contents = game.Send({{"op", "find"}, {"name", "Contents"}});
        if (!contents.contains("children")) break;
        std::string item;
        // There is no break, so the last interactable child is the one tapped. The list is fetched
        // again each round because the tap and scratch may change it.
        for (const auto& child : contents["children"])
            if (game.Send({{"op", "find"}, {"name", child}}).value("interactable", false))
                item = child.get<std::string>();
        if (item.empty()) break;
        game.Send({{"op", "tap"}, {"name", item}});
        game.Send({{"op", "wait"}, {"seconds", 1}});
        game.Send({{"op", "scratch"}});
        game.Send({{"op", "wait"}, {"seconds", 4}});
        ++tapped;
    }
    EXPECT_GT(tapped, 0) << "no item of the envelope could be picked";
    game.Send({{"op", "wait"}, {"seconds", 2}});
}

// The suite's setup and the tests that start a game share these arguments, so their runs differ in
// the save they use and not in seed or scene.
std::vector<std::string> DriveArgs(const fs::path& save) {
    return {"--store", save.string(), "--seed", "5", "--scene", foil::test::ShippedScene()};
}

// The game is played once into root/made, and each test then works on its own copy of that folder.
// A test may therefore forge or delete its save without touching what the next one starts from.
class Replay : public ::testing::Test {
protected:
    // One save for the whole suite: normal and lucky tickets of several designs and a red
    // envelope's tickets, played as a player plays them.
    static void SetUpTestSuite() {
        // The process id keeps test programs running at the same time out of each other's folder;
        // remove_all clears what an earlier process with the same id may have left.
        root = fs::temp_directory_path() / ("foil-replay-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "made");
        // Leaves made false, but SetUp looks for the scene first, so the tests are skipped rather
        // than failed.
        if (foil::test::ShippedScene().empty()) return;
        const fs::path save = root / "made" / "save.db";
        DriveProcess game(DriveArgs(save));
        game.Send({{"op", "frames"}, {"n", 2}});
        // Buy asserts that at least one entry can be tapped, so level and balances are raised
        // before the first purchase.
        game.Send({{"op", "store_set"}, {"key", "PlayerLevel"}, {"value", 30}});
        game.Send({{"op", "store_set"}, {"key", "PlayerCoins"}, {"value", 200000}});
        game.Send({{"op", "store_set"}, {"key", "PlayerCharms"}, {"value", 2000}});
        // Tickets 2 and 5, counted from 0, are lucky. The picks run 1, 6, 11 up to 36 and are
        // wrapped by Buy, which spreads the purchases over several designs.
        for (int i = 0; i < 8; ++i) Buy(game, i % 3 == 2, i * 5 + 1);
        OpenEnvelope(game);
        // Four more purchases after the envelope, the second of them lucky, so bought tickets lie
        // on both sides of the envelope's in the record.
        for (int i = 0; i < 4; ++i) Buy(game, i == 1, i * 3);
        // The game has to end before a test copies the folder, or the copy could catch the save in
        // the middle of being written.
        game.Send({{"op", "quit"}});
        game.Finish();
        // A failed assertion inside Buy returns from Buy alone and play goes on, so the outcome is
        // gathered here from the failures recorded during setup.
        made = !::testing::Test::HasFailure();
    }
    static void TearDownTestSuite() { fs::remove_all(root); }

    // The order matters: a missing scene skips the test, while a scene that is there but could not
    // be played fails it.
    void SetUp() override {
        if (foil::test::ShippedScene().empty()) GTEST_SKIP() << "the shipped scene is not here";
        ASSERT_TRUE(made) << "the save could not be played";
        dir = root / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::create_directories(dir);
        // The whole folder is copied, not just save.db, so that files SQLite may keep beside it
        // stay together with it.
        fs::copy(root / "made", dir, fs::copy_options::recursive);
        save = dir / "save.db";
    }

    // Runs the replay on this test's save. Its err.txt lies in root and not in dir, otherwise the
    // file itself would show up when a test compares the folder before and after.
    Output ReplayOf(const std::string& more = "") {
        return Foil("replay --store " + save.string() + " " + more, root / "err.txt");
    }

    // root and made are shared by the suite and set in SetUpTestSuite; dir and save belong to a
    // single test and are set in SetUp.
    static inline fs::path root;
    static inline bool made = false;
    fs::path dir, save;
};

TEST_F(Replay, AnHonestSaveReplaysAsRecordedAndIsLeftAsItWas) {
    // Guards the test itself: if one of the three kinds were absent from the played save, the
    // checks below would pass without having covered it. The ORDER BY makes the comparison
    // independent of row order.
    const std::vector<std::string> kinds = Column(save, "SELECT DISTINCT kind FROM history ORDER BY kind");
    ASSERT_EQ(kinds, (std::vector<std::string>{"envelope", "lucky", "normal"}));
    const size_t rows = Column(save, "SELECT id FROM history").size();
    // Names and bytes of the files are taken before the replay, so a changed save and a stray
    // journal file would both be noticed at the end.
    const auto before = Files(dir);

    const Output o = ReplayOf();
    EXPECT_EQ(o.status, 0) << o.out << o.err;
    const std::vector<std::string> lines = TicketLines(o.out);
    // The count is compared first, since the loop below would also pass if tickets were missing
    // from the output.
    ASSERT_EQ(lines.size(), rows) << o.out;
    for (const std::string& line : lines) EXPECT_NE(line.find("as recorded"), std::string::npos) << line;
    EXPECT_NE(o.out.find(std::to_string(rows) + " tickets replayed in "), std::string::npos) << o.out;
    EXPECT_NE(o.out.find(": 0 mismatches"), std::string::npos) << o.out;
    EXPECT_EQ(o.err.find("a game is running"), std::string::npos) << o.err;
    EXPECT_EQ(Files(dir), before) << "the replay changed something in or beside the save";
}

TEST_F(Replay, ASaveAGameHoldsIsReadAsOfItsLastCommit) {
    DriveProcess game(DriveArgs(save));
    game.Send({{"op", "frames"}, {"n", 2}});
    Buy(game, false, 2);  // committed while the game runs on
    // Counted while the game still runs, so the ticket just bought has to be in the number, and
    // the replay has to list it too.
    const size_t rows = Column(save, "SELECT id FROM history").size();
    const Output o = ReplayOf();
    EXPECT_EQ(o.status, 0) << o.out << o.err;
    EXPECT_EQ(TicketLines(o.out).size(), rows) << o.out << o.err;
    EXPECT_NE(o.err.find("a game is running on"), std::string::npos) << o.err;
    // The game is told to quit after the replay has returned, which ensures that the save was held
    // for the whole of it.
    game.Send({{"op", "quit"}});
    EXPECT_EQ(game.Finish(), 0);
}

TEST_F(Replay, AForgedRowIsNamedAndExitsOne) {
    // Raises two recorded prizes by 5 and leaves the rest of the rows alone, so the replay's own
    // result no longer agrees with the record for tickets 3 and 7.
    Exec(save, "UPDATE history SET prize = prize + 5 WHERE id IN (3, 7)");
    const Output o = ReplayOf();
    EXPECT_EQ(o.status, 1) << o.out;
    // The space after the number keeps "#3" from being found in "#30".
    for (const char* id : {"#3", "#7"}) EXPECT_NE(o.err.find(std::string("ticket ") + id + " "), std::string::npos) << o.err;
    int mismatches = 0;
    for (const std::string& line : TicketLines(o.out)) {
        const bool forged = line.starts_with("#3 ") || line.starts_with("#7 ");
        EXPECT_EQ(line.find("MISMATCH") != std::string::npos, forged) << line;
        // Adds 1 for a forged line and 0 for another, so the total of 2 below proves that both
        // tickets were listed and not just left out.
        mismatches += forged;
    }
    EXPECT_EQ(mismatches, 2);
    EXPECT_NE(o.out.find(": 2 mismatches"), std::string::npos) << o.out;
}

// A design changed since cannot vouch for the row: reported as unverifiable, with an exit of its
// own that a script cannot take for honest.
TEST_F(Replay, ADesignChangedSinceIsReportedAsUnverifiable) {
    // The game's resources with one design's prize table changed.
    const std::string design = Column(save, "SELECT design FROM history WHERE id = 1").at(0);
    const fs::path assets = dir / "assets";
    fs::create_directories(assets);
    // The change is made in a copy that is handed over with --assets, so the resources shared with
    // other tests stay as they are.
    fs::copy(fs::path(FOIL_ASSETS_DIR) / "resources", assets / "resources", fs::copy_options::recursive);
    const fs::path file = assets / "resources" / "Cards" / (design + ".json");
    json content = json::parse(std::ifstream(file));
    for (json& component : content["components"])
        if (component["type"] == "TCScratchCardDesign") component["Price"] = component["Price"].get<int>() + 1;
    // The unnamed stream closes at the end of the statement, so the file is fully written before
    // the replay starts.
    std::ofstream(file) << content.dump(1);

    const Output o = ReplayOf("--assets " + assets.string());
    EXPECT_EQ(o.status, 3) << o.out << o.err;
    int changed = 0;
    for (const std::string& line : TicketLines(o.out)) {
        // The two spaces on either side match the name as a whole column, so a design whose name
        // is part of a longer one is not confused with it.
        const bool ofDesign = line.find("  " + design + "  ") != std::string::npos;
        EXPECT_EQ(line.find("UNVERIFIABLE: the design changed since") != std::string::npos, ofDesign) << line;
        if (!ofDesign) {
            EXPECT_NE(line.find("as recorded"), std::string::npos) << line;
        }
        changed += ofDesign;
    }
    // Without this the loop would pass on output that listed no ticket of the changed design.
    EXPECT_GT(changed, 0);
    EXPECT_NE(o.out.find(std::to_string(changed) + " unverifiable (a design changed since)"), std::string::npos) << o.out;
}

// Every column that can be rebuilt is checked: a row forged in any of them is a mismatch (exit
// 1) named on its own; one whose design cannot vouch for it is unverifiable (exit 3). The json
// output stays whole whatever bytes a row holds.
TEST_F(Replay, ForgedRowsAreMismatchesWhateverColumnIsForged) {
    const std::string normal = Column(save, "SELECT min(id) FROM history WHERE kind = 'normal'").at(0);
    const std::string lucky = Column(save, "SELECT min(id) FROM history WHERE kind = 'lucky'").at(0);
    // Looks for a ticket with coins or charms given with it. min() over no rows still returns one
    // row holding NULL, which Column turns into "NULL", hence the check that follows.
    const std::string given = Column(save, "SELECT min(id) FROM history WHERE rigged_coins + rigged_charms > 0").at(0);
    ASSERT_NE(given, "NULL") << "the envelope gave no ticket with coins or charms";
    // One case: its name for failure messages, the SQL that forges the row, the ticket hit and the
    // exit status expected.
    struct Forgery {
        const char* name;
        std::string sql;
        std::string id;
        int status;
    };
    const auto on = [](const std::string& id, const std::string& set) {
        return "UPDATE history SET " + set + " WHERE id = " + id;
    };
    // Adding 4294967296, which is 2 to the 32nd, leaves the low 32 bits of the prize unchanged, so
    // a reader that cut it to 32 bits would see the honest value. The printf makes a name of 10000
    // letters, and 'ten' stays text because SQLite does not force a type on a column. The last two
    // raise the prize as well, yet expect 3: without the recorded design there is nothing to
    // measure the prize against.
    const std::vector<Forgery> forgeries = {
        {"price", on(normal, "price = price + 1"), normal, 1},
        {"lucky price", on(lucky, "price = price * 2"), lucky, 1},
        {"kind", on(normal, "kind = 'lucky'"), normal, 1},
        {"unknown kind", on(normal, "kind = 'gift'"), normal, 1},
        {"lucky flag", on(normal, "lucky = 1"), normal, 1},
        {"single-use flag", on(normal, "single_use = 1"), normal, 1},
        {"coins given with a bought ticket", on(normal, "rigged_coins = 500"), normal, 1},
        {"coins given raised", on(given, "rigged_coins = rigged_coins + 1, rigged_charms = rigged_charms + 1"), given, 1},
        {"path for a design", on(normal, "design = '../x'"), normal, 1},
        {"long design", on(normal, "design = printf('%.10000c', 'a')"), normal, 1},
        {"blob design", on(normal, "design = x'00ff10'"), normal, 1},
        {"design not UTF-8", on(normal, "design = CAST(x'ff62c3' AS TEXT)"), normal, 1},
        {"text price", on(normal, "price = 'ten'"), normal, 1},
        {"prize beyond 32 bits", on(normal, "prize = prize + 4294967296"), normal, 1},
        {"raised prize, design hash changed", on(normal, "prize = prize + 5, design_hash = '0123456789abcdef'"), normal, 3},
        {"raised prize, design gone", on(normal, "prize = prize + 5, design = 'nosuchdesign'"), normal, 3},
    };
    // Each case starts from a fresh copy, so forgeries do not add up and exactly one ticket may be
    // marked.
    for (const Forgery& forgery : forgeries) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::copy(root / "made", dir, fs::copy_options::recursive);
        Exec(save, forgery.sql);
        const Output o = ReplayOf();
        EXPECT_EQ(o.status, forgery.status) << forgery.name << "\n" << o.out << o.err;
        const char* const mark = forgery.status == 1 ? "MISMATCH" : "UNVERIFIABLE";
        int marked = 0;
        for (const std::string& line : TicketLines(o.out)) {
            const bool forged = line.starts_with("#" + forgery.id + " ");
            EXPECT_EQ(line.find(mark) != std::string::npos, forged) << forgery.name << ": " << line.substr(0, 300);
            marked += forged;
            // The case with the 10000-letter design would break this limit if the name were
            // printed in full.
            EXPECT_LT(line.size(), 2000u) << forgery.name;
            // The byte 0x10 is the last one of the blob design x'00ff10', so finding it would mean
            // that raw bytes from the row were printed.
            EXPECT_EQ(line.find('\x10'), std::string::npos) << forgery.name << ": a control byte reached the terminal";
        }
        EXPECT_EQ(marked, 1) << forgery.name;
        const Output j = ReplayOf("--json");
        EXPECT_EQ(j.status, forgery.status) << forgery.name << "\n" << j.err;
        // With exceptions turned off, bad JSON gives a discarded value instead of a throw, so the
        // assertion can name the case and show the start of the output.
        const json parsed = json::parse(j.out, nullptr, false);
        ASSERT_FALSE(parsed.is_discarded()) << forgery.name << ": " << j.out.substr(0, 300);
        EXPECT_EQ(parsed[forgery.status == 1 ? "mismatches" : "unverifiable"], 1) << forgery.name;
    }
}

// A save whose schema is not the game's cannot make the replay hang or crash: it gives up with
// exit 2 within seconds.
TEST_F(Replay, AHostileSchemaGivesUpWithExitTwo) {
    // The recursive view has the columns of the real table but counts its ids up without end, so
    // reading until the last row would not finish. An empty SQL string marks the case where the
    // file itself is replaced.
    const std::vector<std::pair<const char*, std::string>> schemas = {
        {"recursive view",
         "DROP TABLE history; CREATE VIEW history AS WITH RECURSIVE r(id) AS (SELECT 1 UNION ALL SELECT id + 1 FROM r) "
         "SELECT id, 0 AS time, 'hearts' AS design, 'normal' AS kind, 1 AS price, 0 AS prize, 0 AS generator_state, 0 AS "
         "lucky, 0 AS single_use, 0 AS rigged_coins, 0 AS rigged_charms, '' AS design_hash FROM r"},
        {"missing column", "DROP TABLE history; CREATE TABLE history(id INTEGER PRIMARY KEY, note TEXT)"},
        {"not a database", ""},
    };
    for (const auto& [name, sql] : schemas) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::copy(root / "made", dir, fs::copy_options::recursive);
        // 4096 bytes of 'x' lack the header a SQLite file starts with, so this fails as a database
        // and not merely as a schema.
        if (sql.empty()) {
            fs::remove(save);
            std::ofstream(save) << std::string(4096, 'x');
        } else {
            Exec(save, sql);
        }
        // The steady clock is used because a change of the system time during the run cannot
        // distort the measured seconds.
        const auto start = std::chrono::steady_clock::now();
        const Output o = ReplayOf("--json");
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_EQ(o.status, 2) << name << "\n" << o.out << o.err;
        EXPECT_LT(seconds, 10) << name;
        EXPECT_FALSE(o.err.empty()) << name;
    }
}

TEST_F(Replay, OneTicketByIdAsJsonAndAnIdNotKept) {
    const Output o = ReplayOf("--id 2 --json");
    // Stops before the parse, which would throw if a failed replay had printed no JSON.
    ASSERT_EQ(o.status, 0) << o.err;
    const json j = json::parse(o.out);
    ASSERT_EQ(j["tickets"].size(), 1u);
    const json& t = j["tickets"][0];
    EXPECT_EQ(t["id"], 2);
    EXPECT_EQ(t["verdict"], "as recorded");
    // The value the replayed ticket reads has to equal the prize recorded for it.
    EXPECT_EQ(t["reads"], t["prize"]);
    EXPECT_EQ(t["design"], Column(save, "SELECT design FROM history WHERE id = 2").at(0));
    EXPECT_FALSE(t["panels"].empty());
    EXPECT_EQ(j["mismatches"], 0);

    const Output missing = ReplayOf("--id 999999");
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("#999999"), std::string::npos) << missing.err;
    // Calls Foil directly because ReplayOf passes this test's own save. The file named here does
    // not exist, and opening it in SQLite's default way would create it, which the check below
    // rules out.
    const Output none = Foil("replay --store " + (dir / "nothing.db").string(), root / "err.txt");
    EXPECT_EQ(none.status, 2);
    EXPECT_FALSE(fs::exists(dir / "nothing.db")) << "a replay never makes a save";
}

// The panel lists what the save keeps, newest first, and shows a ticket again with nothing
// bought, paid or earned.
TEST_F(Replay, TheHistoryPanelListsAndReplaysWithoutMovingACoin) {
    // Read before the game starts and sorted newest first, so ids.at(n) is the ticket expected in
    // row n, counted over the pages.
    const std::vector<std::string> ids = Column(save, "SELECT id FROM history ORDER BY id DESC");
    DriveProcess game(DriveArgs(save));
    game.Send({{"op", "frames"}, {"n", 30}});
    // The balances and statistics that playing a ticket could move. They are read at the start and
    // again after the replay, and the two lists must be equal.
    const std::vector<std::string> books = {"PlayerCoins", "PlayerCharms", "PlayerExp", "PlayerLevel",
                                            "PlayerCardsScratched", "PlayerLuckyCardsScratched", "PlayerCoinsSpent",
                                            "PlayerCharmsSpent", "PlayerTotalAmountWon", "PlayerHighestAmountWon",
                                            "PlayerCurrentWinningStreak", "PlayerHighestWinningStreak"};
    const auto read = [&] {
        std::vector<json> values;
        for (const std::string& key : books) values.push_back(game.Send({{"op", "store_get"}, {"key", key}})["value"]);
        return values;
    };
    const std::vector<json> before = read();

    game.Send({{"op", "tap"}, {"name", "MenuButton"}});
    EXPECT_EQ(game.Send({{"op", "tap"}, {"name", "ShowHistory"}})["hit"], "ShowHistory");
    game.Send({{"op", "frames"}, {"n", 5}});
    ASSERT_TRUE(game.Send({{"op", "find"}, {"name", "HistoryPanel"}})["found"]);
    // The first page holds eight rows, and .at() throws if the save kept fewer tickets than that.
    for (size_t i = 0; i < 8; ++i) {
        const json when = game.Send({{"op", "find"}, {"path", "Canvas/HistoryPanel/ListView/Rows/Row" + std::to_string(i) + "/When"}});
        EXPECT_TRUE(when["text"].get<std::string>().starts_with("#" + ids.at(i) + " ")) << when.dump();
    }
    EXPECT_EQ(game.Send({{"op", "find"}, {"name", "PageText"}})["text"], "1-8 of " + std::to_string(ids.size()));
    game.Send({{"op", "tap"}, {"name", "OlderButton"}});
    // The older page starts eight rows on, however few remain.
    ASSERT_GT(ids.size(), 8u);
    // Rows 0 to 7 of the first page show ids 0 to 7, so the top row of the second page shows index
    // 8.
    const size_t olderFirst = 8;
    const json older = game.Send({{"op", "find"}, {"path", "Canvas/HistoryPanel/ListView/Rows/Row0/When"}});
    EXPECT_TRUE(older["text"].get<std::string>().starts_with("#" + ids.at(olderFirst) + " ")) << older.dump();
    game.Send({{"op", "tap"}, {"name", "NewerButton"}});
    EXPECT_EQ(game.Send({{"op", "find"}, {"name", "PageText"}})["text"], "1-8 of " + std::to_string(ids.size()));

    // A finger dragged up over the list by two and a half rows turns to the older page, and
    // replays nothing.
    const json row0 = game.Send({{"op", "find"}, {"name", "Row0"}}), row2 = game.Send({{"op", "find"}, {"name", "Row2"}});
    // Row0 and Row2 lie two rows apart, so half their distance is one row: at 100 and 260 it is
    // 80. The sign is kept, so subtracting the pitch moves from Row2 towards Row0 whichever way y
    // counts.
    const double pitch = row2["rect"][1].get<double>() / 2 - row0["rect"][1].get<double>() / 2;
    const double x = row2["rect"][0].get<double>() + row2["rect"][2].get<double>() / 2;
    const double y = row2["rect"][1].get<double>() + row2["rect"][3].get<double>() / 2;
    game.Send({{"op", "pointer"}, {"action", "down"}, {"x", x}, {"y", y}});
    game.Send({{"op", "frames"}, {"n", 1}});
    // Ten moves of a quarter row add up to 2.5 rows, the very point where the finger is lifted.
    // Running a frame after each lets the game see a drag and not one jump.
    for (int step = 1; step <= 10; ++step) {
        game.Send({{"op", "pointer"}, {"action", "move"}, {"x", x}, {"y", y - step * pitch * 0.25}});
        game.Send({{"op", "frames"}, {"n", 1}});
    }
    game.Send({{"op", "pointer"}, {"action", "up"}, {"x", x}, {"y", y - 2.5 * pitch}});
    game.Send({{"op", "frames"}, {"n", 2}});
    // The end of the range is the smaller of 16 and the number of tickets: with 13 tickets the
    // text is "9-13 of 13".
    EXPECT_EQ(game.Send({{"op", "find"}, {"name", "PageText"}})["text"],
              "9-" + std::to_string(std::min<size_t>(16, ids.size())) + " of " + std::to_string(ids.size()));
    // The finger went down on a row, so this makes sure that lifting it after a drag was not taken
    // as a tap on a ticket.
    EXPECT_FALSE(game.Send({{"op", "find"}, {"name", "ReplayView"}})["found"]);
    game.Send({{"op", "tap"}, {"name", "NewerButton"}});

    // The page was turned back to the newest tickets just before, so Row1 is ids.at(1), the number
    // the caption is checked for below.
    EXPECT_EQ(game.Send({{"op", "tap"}, {"name", "Row1"}})["hit"], "Row1");
    game.Send({{"op", "frames"}, {"n", 60}});
    const json view = game.Send({{"op", "find"}, {"name", "ReplayView"}});
    ASSERT_TRUE(view["found"]) << view.dump();
    EXPECT_FALSE(game.Send({{"op", "find"}, {"name", "ListView"}})["found"]);
    EXPECT_TRUE(game.Send({{"op", "find"}, {"name", "ReplayCaption"}})["text"].get<std::string>().starts_with(
        "REPLAY  #" + ids.at(1) + " "));
    EXPECT_TRUE(game.Send({{"op", "find"}, {"name", "ReplayMark"}})["found"]);
    // Exactly one ticket may sit in the holder.
    EXPECT_EQ(game.Send({{"op", "find"}, {"name", "ReplayHolder"}})["children"].size(), 1u);
    EXPECT_TRUE(game.Send({{"op", "state"}})["card"].is_null()) << "a replay is not the ticket on screen";

    EXPECT_EQ(game.Send({{"op", "tap"}, {"name", "BackButton"}})["hit"], "BackButton");
    game.Send({{"op", "frames"}, {"n", 2}});
    EXPECT_TRUE(game.Send({{"op", "find"}, {"name", "ListView"}})["found"]);
    EXPECT_FALSE(game.Send({{"op", "find"}, {"name", "ReplayView"}})["found"]);
    // Compared while the same game is still running, after the ticket has been shown and closed
    // again.
    EXPECT_EQ(read(), before);
    game.Send({{"op", "quit"}});
    EXPECT_EQ(game.Finish(), 0);
    // Read after the game has ended, so a row written as late as shutdown would be noticed too.
    EXPECT_EQ(Column(save, "SELECT id FROM history ORDER BY id DESC"), ids) << "a replay adds no row";
}

}  // namespace
