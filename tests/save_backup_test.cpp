// Back up and restore: foil save export writes the whole save as one file; foil save import
// checks all of a file before it asks, refuses a damaged, forged, truncated, foreign or newer
// one with a clear message and nothing changed, and replaces the save in one step, the old one
// kept aside.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>

#include "platform/SaveFile.h"
#include "support/DriveProcess.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;
using foil::test::DriveProcess;
using nlohmann::json;

namespace {

using Outcome = foil::test::CommandRun;

// The foil binary with these arguments, standard input from input, both outputs captured.
Outcome Foil(const std::string& arguments, const std::string& input = "") {
    // The answer travels through a shell pipe: printf '%s' passes it on unformatted, with its
    // newline, and an empty input gives foil end of file at once. It stands between single quotes,
    // so it must not hold one itself. The pipe's exit status is that of its last command, which is
    // foil, so the printf cannot hide a failure.
    const std::string command = "printf '%s' '" + input + "' | " + std::string(FOIL_BINARY) + " " + arguments + " 2>&1";
    return foil::test::RunCommand(command);
}

// Binary mode keeps the bytes as they are on disk, which the byte for byte comparisons below rely
// on. A file that cannot be opened reads as an empty string, not as an error.
std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream is a temporary, closed at the end of the statement, so the bytes are in the file
// before a foil process is started on it.
void Write(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

// The suite shares one folder, root, with the played save and its backup in it; each test works in
// a folder of its own below that, so one test's restores and kept-aside files are not seen by
// another.
class SaveBackupTest : public ::testing::Test {
protected:
    // One played save for the suite: tickets bought, scratched and checked through the game.
    static void SetUpTestSuite() {
        // mkdtemp writes the real name over the six X's in place, so it needs a changeable string
        // and not a constant.
        std::string pattern = (fs::temp_directory_path() / "foil-backup-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        DriveProcess game({"--store", (root / "played.db").string(), "--seed", "4", "--scene", foil::test::PlayScene()});
        game.Send({{"op", "frames"}, {"n", 30}});
        // Each round buys and scratches one ticket, the first card that can be tapped, and the
        // break ends it there. Three rounds make the three history rows and the
        // PlayerCardsScratched of 3 that the first test expects.
        for (int i = 0; i < 3; ++i) {
            for (const std::string& entry : foil::test::CardEntries(game)) {
                // A card whose reply has no interactable field counts as not tappable and is
                // passed over.
                if (!game.Send({{"op", "find"}, {"name", entry}}).value("interactable", false)) continue;
                game.Send({{"op", "tap"}, {"name", entry}});
                game.Send({{"op", "tap"}, {"path", "Canvas/PreviewCardPopup/PreviewRight/PreviewCardBuyButtons/NormalTicket"}});
                game.Send({{"op", "scratch"}});
                game.Send({{"op", "wait"}, {"seconds", 1}});
                game.Send({{"op", "tap"}, {"name", "MoreCardsButton"}});
                game.Send({{"op", "wait"}, {"seconds", 1.5}});
                break;
            }
        }
        // The game has to end before the export: a save still held by a game is refused with exit
        // 2.
        game.Send({{"op", "quit"}});
        ASSERT_EQ(game.Finish(), 0);
        const Outcome exported = Foil("save export " + (root / "backup.json").string() + " --store " + (root / "played.db").string());
        ASSERT_EQ(exported.status, 0) << exported.out;
    }
    static void TearDownTestSuite() { fs::remove_all(root); }

    void SetUp() override {
        // For a parameterized test the name holds a slash, as in
        // IsRefusedAndChangesNothing/Damaged, so this can be two folders deep and needs
        // create_directories.
        dir = root / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::create_directories(dir);
        save = dir / "save.db";
    }

    // A save of its own, with 777 coins, to restore over.
    void MakeTarget() {
        // The 777 marks this save as the one from before: a test that finds it again knows that
        // nothing was restored over it. The game is ended before returning, so that the save is
        // free for the foil command that follows.
        DriveProcess game({"--store", save.string(), "--scene", foil::test::PlayScene()});
        game.Send({{"op", "frames"}, {"n", 2}});
        game.Send({{"op", "store_set"}, {"key", "PlayerCoins"}, {"value", 777}});
        game.Send({{"op", "quit"}});
        game.Finish();
    }
    // Reads the value through a game started on that store, so it also shows that the file still
    // opens as a save. No other game may hold the store at that moment.
    json StoreGet(const fs::path& store, const char* key) {
        DriveProcess game({"--store", store.string(), "--scene", foil::test::PlayScene()});
        const json value = game.Send({{"op", "store_get"}, {"key", key}})["value"];
        game.Send({{"op", "quit"}});
        game.Finish();
        return value;
    }

    // Static because the suite's set-up and tear-down run without a test object; dir and save are
    // set anew for each test.
    static inline fs::path root;
    fs::path dir, save;
};

TEST_F(SaveBackupTest, TheBackupHoldsTheWholeSave) {
    foil::SaveContents contents;
    std::string error;
    ASSERT_TRUE(foil::ParseSaveFile(Read(root / "backup.json"), contents, error)) << error;
    EXPECT_EQ(contents.history.size(), 3u);
    EXPECT_EQ(contents.values.at("PlayerCardsScratched"), 3);
    // What the coins come to depends on the tickets' prizes, so they are compared with what a game
    // reads from the played save and not with a fixed number.
    EXPECT_EQ(contents.values.at("PlayerCoins"), StoreGet(root / "played.db", "PlayerCoins"));
}

// Exported, imported into another save and exported again: the same file and the same coins.
TEST_F(SaveBackupTest, ARoundTripKeepsEverything) {
    MakeTarget();
    const Outcome imported = Foil("save import " + (root / "backup.json").string() + " --store " + save.string(), "y\n");
    ASSERT_EQ(imported.status, 0) << imported.out;
    EXPECT_NE(imported.out.find("before-restore"), std::string::npos) << imported.out;
    const Outcome again = Foil("save export " + (dir / "again.json").string() + " --store " + save.string());
    ASSERT_EQ(again.status, 0) << again.out;
    // Equal to the byte, so an export may depend on nothing but the save's contents: a time or a
    // path written into it would fail here.
    EXPECT_EQ(Read(dir / "again.json"), Read(root / "backup.json"));
    EXPECT_EQ(StoreGet(save, "PlayerCoins"), StoreGet(root / "played.db", "PlayerCoins"));
    // The save as it was is kept aside, whole.
    bool kept = false;
    // The kept file's name ends in a part the test does not know, so the folder is searched for
    // the prefix. The flag is needed because a loop that finds no such file would otherwise pass.
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().starts_with("save.db.before-restore-")) {
            kept = true;
            EXPECT_EQ(StoreGet(entry.path(), "PlayerCoins"), 777);
        }
    EXPECT_TRUE(kept);
}

TEST_F(SaveBackupTest, ImportAsksFirstAndANoChangesNothing) {
    MakeTarget();
    // One answer is a plain no, the other is end of input with no answer at all; both must count
    // as no.
    for (const char* answer : {"n\n", ""}) {
        const Outcome run = Foil("save import " + (root / "backup.json").string() + " --store " + save.string(), answer);
        EXPECT_EQ(run.status, 1) << run.out;
        EXPECT_NE(run.out.find("Replace the save"), std::string::npos) << run.out;
        EXPECT_EQ(StoreGet(save, "PlayerCoins"), 777);
    }
}

// One way to spoil a backup. The name becomes part of the test's name, so it must be unique and
// made of letters and digits; says is a piece of text that the refusal must contain, which ties
// each case to its own reason.
struct Refusal {
    const char* name;
    std::function<std::string(const std::string& backup)> make;  // the file, from an honest backup
    const char* says;
};

// GoogleTest finds this by its signature and prints the case by name in place of the struct's raw
// bytes.
void PrintTo(const Refusal& refusal, std::ostream* out) { *out << refusal.name; }

// The honest backup with its contents changed and a checksum that matches them again, as a
// forger would write it.
std::string Forged(const std::string& backup, const std::function<void(foil::SaveContents&)>& change) {
    // The change is made on parsed contents, so it can only give values that fit their types;
    // wrong types and extra fields go through Edited. The check is EXPECT because ASSERT cannot be
    // used in a function that returns a value.
    foil::SaveContents contents;
    std::string error;
    EXPECT_TRUE(foil::ParseSaveFile(backup, contents, error)) << error;
    change(contents);
    return foil::SaveFileText(contents);
}

// The honest backup as JSON, changed, its checksum worked out again.
std::string Edited(const std::string& backup, const std::function<void(json&)>& change) {
    json document = json::parse(backup);
    // The old checksum goes first, or it would be part of the text that is hashed. The JSON
    // library keeps an object's keys sorted, so where a changed field was added makes no
    // difference to the text.
    document.erase("checksum");
    change(document);
    // The checksum as the save file works it out: FNV-1a over the document without it.
    const std::string text = document.dump();
    uint64_t hash = 0xcbf29ce484222325ull;
    // The multiplication wraps at 64 bits, as the hash intends. Without the cast, a byte above 127
    // could be sign-extended where char is signed and would flip the upper bits of the hash too.
    for (const char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
    // Sixteen hexadecimal digits, padded with zeros, and the closing null.
    char sum[17];
    std::snprintf(sum, sizeof sum, "%016llx", static_cast<unsigned long long>(hash));
    document["checksum"] = sum;
    return document.dump();
}

// The first rows break the text itself; those made by Edited and Forged carry a matching checksum,
// so a later check has to catch them. CoinsBeyond32Bits uses 2 to the power 40, whose low 32 bits
// are all zero: cut down to 32 bits unchecked, it would pass as 0 coins.
const Refusal Refusals[] = {
    {"Damaged",
     [](const std::string& b) {
         std::string s = b;
         // The key with its quotes and colon is 14 characters long, so at is the first digit of
         // the coins.
         const size_t at = s.find("\"PlayerCoins\":") + 14;
         // The new digit always differs from the old one and leaves a valid number, 360 becoming
         // 960 for instance, so the text still parses and the checksum has to tell.
         s[at] = s[at] == '9' ? '8' : '9';
         return s;
     },
     "checksum"},
    {"Truncated", [](const std::string& b) { return b.substr(0, b.size() / 2); }, "cut short"},
    {"Empty", [](const std::string&) { return std::string(); }, "cut short"},
    {"Foreign", [](const std::string&) { return std::string(R"({"name":"another game","coins":99999})"); }, "not a backup"},
    {"ASaveFileNotABackup", [](const std::string&) { return std::string("SQLite format 3") + std::string(4080, '\0'); },
     "cut short"},
    {"NewerVersion", [](const std::string& b) { return Edited(b, [](json& d) { d["version"] = 2; }); }, "newer version"},
    {"TextForCoins", [](const std::string& b) { return Edited(b, [](json& d) { d["values"]["PlayerCoins"] = "lots"; }); },
     "PlayerCoins"},
    {"CoinsBeyond32Bits",
     [](const std::string& b) { return Edited(b, [](json& d) { d["values"]["PlayerCoins"] = 1099511627776; }); },
     "PlayerCoins"},
    {"AnExtraField", [](const std::string& b) { return Edited(b, [](json& d) { d["coins"] = 5; }); }, "fields"},
    {"RowMissingAField",
     [](const std::string& b) { return Edited(b, [](json& d) { d["history"][0].erase("prize"); }); }, "ticket 1"},
    {"IdsNotRising", [](const std::string& b) { return Edited(b, [](json& d) { d["history"][1]["id"] = 1; }); }, "ids"},
    {"ForgedPrize",
     [](const std::string& b) { return Forged(b, [](foil::SaveContents& c) { c.history[0].prize += 100000; }); },
     "won"},
    {"ForgedTickets",
     [](const std::string& b) { return Forged(b, [](foil::SaveContents& c) { c.values["PlayerCardsScratched"] = 1; }); },
     "bought tickets"},
    {"ForgedLevel",
     [](const std::string& b) { return Forged(b, [](foil::SaveContents& c) { c.values["PlayerLevel"] = 20; }); },
     "level"},
    {"NegativeCharms",
     [](const std::string& b) { return Forged(b, [](foil::SaveContents& c) { c.values["PlayerCharms"] = -3; }); },
     "below zero"},
    {"ForgedKind",
     [](const std::string& b) { return Forged(b, [](foil::SaveContents& c) { c.history[1].kind = "lucky"; }); },
     "kind"},
};

// GoogleTest treats this as a suite of its own and runs the inherited set-up again for it, so root
// is then a new folder with a newly played save.
class ImportRefusalTest : public SaveBackupTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(ImportRefusalTest, IsRefusedAndChangesNothing) {
    MakeTarget();
    Write(dir / "bad.json", GetParam().make(Read(root / "backup.json")));
    const auto before = Read(save);
    // With --yes there is no question left to answer, so an exit of 1 here comes from the checks
    // on the file and not from a missing answer.
    const Outcome run = Foil("save import " + (dir / "bad.json").string() + " --yes --store " + save.string());
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_NE(run.out.find("is refused"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(GetParam().says), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("The save is unchanged"), std::string::npos) << run.out;
    // Compared before StoreGet starts a game on the save, so that only the import has run between
    // the two reads.
    EXPECT_EQ(Read(save), before);
    EXPECT_EQ(StoreGet(save, "PlayerCoins"), 777);
    // A refusal comes before the old save is set aside, so no such copy may be left behind.
    for (const auto& entry : fs::directory_iterator(dir))
        EXPECT_FALSE(entry.path().filename().string().starts_with("save.db.before-restore")) << entry.path();
}

INSTANTIATE_TEST_SUITE_P(Files, ImportRefusalTest, ::testing::ValuesIn(Refusals),
                         [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

// The Settings panel's "Back up progress" writes the whole save beside it and says where; its
// "Restore progress" says how to restore natively.
TEST_F(SaveBackupTest, TheSettingsPanelBacksUpBesideTheSave) {
    if (foil::test::ShippedScene().empty()) GTEST_SKIP() << "the shipped scene is not here";
    MakeTarget();
    DriveProcess game({"--store", save.string(), "--scene", foil::test::ShippedScene()});
    game.Send({{"op", "frames"}, {"n", 30}});
    game.Send({{"op", "tap"}, {"name", "MenuButton"}});
    game.Send({{"op", "tap"}, {"name", "ShowSettings"}});
    game.Send({{"op", "frames"}, {"n", 30}});
    // The reply names what the tap landed on, so a button covered by something else fails here and
    // not later at the status text.
    EXPECT_EQ(game.Send({{"op", "tap"}, {"name", "BackupButton"}})["hit"], "BackupButton");
    game.Send({{"op", "frames"}, {"n", 2}});
    const std::string said = game.Send({{"op", "find"}, {"name", "BackupStatus"}}).value("text", "");
    const std::string prefix = "Backed up to " + save.string() + ".backup-";
    ASSERT_TRUE(said.starts_with(prefix)) << said;
    // "Backed up to " is 13 characters; the length of size less 14 also drops the one character
    // that follows the path. The prefix was asserted above, so the cut cannot start beyond the end
    // of the text.
    const std::string file = said.substr(13, said.size() - 14);
    foil::SaveContents contents;
    std::string error;
    ASSERT_TRUE(foil::ParseSaveFile(Read(file), contents, error)) << file << ": " << error;
    EXPECT_EQ(contents.values.at("PlayerCoins"), 777);
    game.Send({{"op", "screenshot"}, {"out", (root / "settings-backup.png").string()}});
    EXPECT_EQ(game.Send({{"op", "tap"}, {"name", "RestoreButton"}})["hit"], "RestoreButton");
    game.Send({{"op", "frames"}, {"n", 2}});
    EXPECT_NE(game.Send({{"op", "find"}, {"name", "BackupStatus"}}).value("text", "").find("foil save import"),
              std::string::npos);
    game.Send({{"op", "quit"}});
    EXPECT_EQ(game.Finish(), 0);
}

// A save that a game holds is neither exported nor replaced under it.
TEST_F(SaveBackupTest, ASaveAGameHoldsIsLeftToIt) {
    MakeTarget();
    DriveProcess game({"--store", save.string(), "--scene", foil::test::PlayScene()});
    game.Send({{"op", "frames"}, {"n", 2}});
    const Outcome imported = Foil("save import " + (root / "backup.json").string() + " --yes --store " + save.string());
    // Exit 2 stands for a save in use, apart from the 1 of a refused file or an answer of no.
    EXPECT_EQ(imported.status, 2) << imported.out;
    EXPECT_NE(imported.out.find("in use"), std::string::npos) << imported.out;
    const Outcome exported = Foil("save export " + (dir / "b.json").string() + " --store " + save.string());
    EXPECT_EQ(exported.status, 2) << exported.out;
    game.Send({{"op", "quit"}});
    game.Finish();
    // Read only once the game has ended, because StoreGet needs the save for a game of its own.
    EXPECT_EQ(StoreGet(save, "PlayerCoins"), 777);
}

}  // namespace

// A saved text damaged in place (the browser keeps its save as one such text) gives back every
// value and row still whole; a text that is not this format at all gives nothing.
TEST(SalvageSaveFile, KeepsWhatIsStillWholeOfADamagedSave) {
    foil::SaveContents contents;
    contents.values = {{"PlayerCoins", 360}, {"PlayerCharms", 4}, {"PlayerExp", 90}};
    for (int64_t id = 1; id <= 3; ++id) {
        foil::HistoryRow row;
        row.id = id;
        row.design = "bootycove";
        row.kind = "normal";
        row.price = 10;
        row.prize = static_cast<int32_t>(id * 5);
        contents.history.push_back(row);
    }
    // The damage is done to the finished document and its checksum is left as it was, unlike in
    // Edited.
    json document = json::parse(foil::SaveFileText(contents));
    document["values"]["PlayerCharms"] = "lots";
    // Beyond 2147483647, the largest 32-bit value, so it must be dropped and not cut to fit.
    document["values"]["PlayerExp"] = 99999999999;
    document["history"][1]["prize"] = "much";
    std::swap(document["history"][0], document["history"][2]);  // out of order
    const std::string damaged = document.dump();

    foil::SaveContents strict, salvaged;
    std::string why;
    EXPECT_FALSE(foil::ParseSaveFile(damaged, strict, why));
    ASSERT_TRUE(foil::SalvageSaveFile(damaged, salvaged));
    // Charms turned to text and Exp out of range are gone; the coins alone are left.
    EXPECT_EQ(salvaged.values, (std::map<std::string, int32_t, std::less<>>{{"PlayerCoins", 360}}));
    ASSERT_EQ(salvaged.history.size(), 2u);
    // After the swap the rows stood as 3, 2, 1 with row 2 spoiled. Salvage gives back 1 and 3 in
    // rising order, with their prizes of 5 and 15.
    EXPECT_EQ(salvaged.history[0], contents.history[0]);
    EXPECT_EQ(salvaged.history[1], contents.history[2]);

    // The last of these has the right format name but no values or history, and that too counts as
    // nothing to salvage.
    for (const char* foreign : {"", "{\"format\":\"other\"}", "[1,2]", "{\"format\":\"foil save\""})
        EXPECT_FALSE(foil::SalvageSaveFile(foreign, salvaged)) << foreign;
}
