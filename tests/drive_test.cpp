// foil drive as a process: a first run, a ticket bought, scratched and checked, and bad input
// answered with an error while the next line still works.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "support/DriveProcess.h"

using foil::test::DriveProcess;
using nlohmann::json;

namespace {

DriveProcess StartOnTestScene() {
    return DriveProcess({"--store", ":memory:", "--seed", "7", "--scene", foil::test::PlayScene()});
}

// Opens the preview of the first entry of the card list that can be bought, and buys it.
json BuyFirstAvailableTicket(DriveProcess& game) {
    for (const std::string& entry : foil::test::CardEntries(game)) {
        const json found = game.Send({{"op", "find"}, {"name", entry}});
        if (!found.value("interactable", false)) continue;
        EXPECT_EQ(game.Send({{"op", "tap"}, {"name", entry}})["hit"], entry);
        const json buy = game.Send({{"op", "tap"}, {"path", "Canvas/PreviewCardPopup/PreviewRight/PreviewCardBuyButtons/NormalTicket"}});
        EXPECT_TRUE(buy["ok"]) << buy.dump();
        game.Send({{"op", "wait"}, {"seconds", 0.5}});  // the counters count up in 0.3 s
        return game.Send({{"op", "state"}});
    }
    ADD_FAILURE() << "no entry of the card list can be bought";
    return nullptr;
}

TEST(DriveTest, FirstRunStartsWithTheNewProfile) {
    DriveProcess game = StartOnTestScene();
    game.Send({{"op", "frames"}, {"n", 30}});
    const json state = game.Send({{"op", "state"}});
    ASSERT_TRUE(state["ok"]) << state.dump();
    EXPECT_EQ(state["coins"], 250);
    EXPECT_EQ(state["charms"], 5);
    EXPECT_EQ(state["level"], 1);
    EXPECT_EQ(state["exp"], 0);
    EXPECT_TRUE(state["card"].is_null());
    EXPECT_EQ(state["counters"]["coins"], "250");
    EXPECT_EQ(state["counters"]["charms"], "5");
    EXPECT_EQ(game.Send({{"op", "store_get"}, {"key", "FirstTime"}})["value"], 0);
}

TEST(DriveTest, BuyScratchAndCheckATicket) {
    DriveProcess game = StartOnTestScene();
    game.Send({{"op", "frames"}, {"n", 30}});
    const json bought = BuyFirstAvailableTicket(game);
    ASSERT_TRUE(bought["ok"]) << bought.dump();
    ASSERT_FALSE(bought["card"].is_null());
    EXPECT_FALSE(bought["checked"]);
    // The list entry's price was paid; the prize is in the store at once, while the counter
    // still shows the balance after payment.
    const int price = bought["price"], prize = bought["prize"];
    const int paid = 250 + prize - bought["coins"].get<int>();
    EXPECT_GT(paid, 0);
    EXPECT_EQ(bought["counters"]["coins"], std::to_string(250 - paid));

    const json scratched = game.Send({{"op", "scratch"}, {"fraction", 0.8}});
    ASSERT_TRUE(scratched["ok"]) << scratched.dump();
    for (const auto& p : scratched["progress"]) EXPECT_GE(p.get<double>(), 0.8);
    // The finger felt the cover go, and a second look finds nothing new.
    const json felt = game.Send({{"op", "haptics"}});
    ASSERT_TRUE(felt["ok"]) << felt.dump();
    ASSERT_FALSE(felt["pulses"].empty());
    EXPECT_EQ(felt["pulses"][0]["kind"], "scratch");
    EXPECT_GT(felt["pulses"][0]["ms"].get<int>(), 0);
    EXPECT_TRUE(game.Send({{"op", "haptics"}})["pulses"].empty());
    game.Send({{"op", "frames"}, {"n", 30}});
    const json checked = game.Send({{"op", "state"}});
    EXPECT_TRUE(checked["checked"]);
    EXPECT_EQ(checked["exp"], price);
    EXPECT_EQ(checked["counters"]["coins"], std::to_string(250 - paid + prize));
    EXPECT_TRUE(game.Send({{"op", "find"}, {"name", "MoreCardsButton"}})["found"]);
    // The same screen by keyboard: what it offers, and the focus stepping onto it.
    const json offered = game.Send({{"op", "actionables"}});
    const auto more = std::find_if(offered["actionables"].begin(), offered["actionables"].end(),
                                   [](const json& a) { return a["object"] == "MoreCardsButton"; });
    ASSERT_NE(more, offered["actionables"].end()) << offered.dump();
    EXPECT_EQ((*more)["role"], "button");
    EXPECT_EQ((*more)["rect"].size(), 4u);
    const json tabbed = game.Send({{"op", "key"}, {"key", "Shift+Tab"}});
    EXPECT_EQ(tabbed["focus"], offered["actionables"].back()["object"]) << tabbed.dump();
    EXPECT_EQ(game.Finish(), 0);
}

TEST(DriveTest, BadInputIsAnsweredAndTheNextLineWorks) {
    DriveProcess game = StartOnTestScene();
    std::string garbage = "\x01\x02\xff\xfe{\"op\":";
    garbage += std::string("\0\x80\xc3", 3);
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"not json at all", "not JSON"},
        {"[1, 2, 3]", "object"},
        {"42", "object"},
        {"\"frames\"", "object"},
        {"{}", "op"},
        {"{\"op\": 5}", "op"},
        {"{\"op\": \"fly\"}", "unknown op"},
        {"{\"op\": \"frames\"}", "\"n\""},
        {"{\"op\": \"frames\", \"n\": \"ten\"}", "\"n\""},
        {"{\"op\": \"wait\", \"seconds\": true}", "\"seconds\""},
        {"{\"op\": \"find\", \"name\": \"NoSuchThing\"}", "NoSuchThing"},
        {"{\"op\": \"tap\", \"path\": \"Canvas/Nowhere\"}", "Canvas/Nowhere"},
        {"{\"op\": \"tap\"}", "name"},
        {"{\"op\": \"pointer\", \"action\": \"jump\", \"x\": 1, \"y\": 1}", "action"},
        {"{\"op\": \"store_set\", \"key\": \"PlayerCoins\", \"value\": 1e12}", "\"value\" must be an integer from -2147483648 to 2147483647"},
        {"{\"op\": \"store_set\", \"key\": \"PlayerCoins\", \"value\": 2147483648}", "\"value\""},
        // Integers out of range are refused by name, whether written as integers or as reals.
        {"{\"op\": \"clock\", \"epoch\": 1e300}", "\"epoch\" must be an integer from"},
        {"{\"op\": \"clock\", \"epoch\": 9223372036854775808}", "\"epoch\""},
        {"{\"op\": \"clock\", \"epoch\": -9223372036854775808}", "\"epoch\""},
        {"{\"op\": \"clock\", \"advance\": -9223372036854775807}", "\"advance\""},
        {"{\"op\": \"seed\", \"value\": 1e300}", "\"value\" must be an integer from 0 to 18446744073709551615"},
        {"{\"op\": \"seed\", \"value\": 18446744073709551616}", "\"value\""},
        {"{\"op\": \"seed\", \"value\": -1}", "\"value\""},
        {"{\"op\": \"seed\", \"value\": 0.5}", "integer"},
        {"{\"op\": \"frames\", \"n\": 1e300}", "\"n\" must be an integer from 0"},
        {"{\"op\": \"screenshot\", \"out\": \"/nonexistent-folder/shot.png\"}", "screenshot"},
        // A device that takes no bytes is not a place a picture was written to.
        {"{\"op\": \"screenshot\", \"out\": \"/dev/full\"}", "/dev/full"},
        {"{\"op\": \"scratch\", \"fraction\": 2}", "fraction"},
        {"{\"op\": \"key\", \"key\": \"F13\"}", "\"key\" must be"},
        {std::string(3 << 20, 'x'), "too long"},
        {garbage, "not JSON"},
        {"", "not JSON"},
    };
    for (const auto& [line, expected] : cases) {
        const std::string reply = game.SendLine(line);
        const json parsed = json::parse(reply, nullptr, false);
        ASSERT_FALSE(parsed.is_discarded()) << "no JSON reply to " << line.substr(0, 60) << ": " << reply;
        EXPECT_FALSE(parsed["ok"]) << line.substr(0, 60);
        EXPECT_NE(parsed.value("error", "").find(expected), std::string::npos)
            << line.substr(0, 60) << " -> " << parsed.value("error", "");
        const json next = game.Send({{"op", "frames"}, {"n", 1}});
        EXPECT_TRUE(next["ok"]) << "after " << line.substr(0, 60);
    }
    EXPECT_EQ(game.Finish(), 0);
}

// Twenty tickets through about two hundred commands; the figure is printed, not asserted.
TEST(DriveTest, TwentyTicketsScript) {
    DriveProcess game = StartOnTestScene();
    game.Send({{"op", "store_set"}, {"key", "PlayerCoins"}, {"value", 100000}});
    game.Send({{"op", "frames"}, {"n", 30}});
    int commands = 2;
    const auto start = std::chrono::steady_clock::now();
    for (int ticket = 0; ticket < 20; ++ticket) {
        const json bought = BuyFirstAvailableTicket(game);
        commands += 8;
        ASSERT_FALSE(bought["card"].is_null());
        game.Send({{"op", "scratch"}});
        game.Send({{"op", "wait"}, {"seconds", 0.5}});
        ASSERT_TRUE(game.Send({{"op", "state"}})["checked"]);
        ASSERT_TRUE(game.Send({{"op", "tap"}, {"name", "MoreCardsButton"}})["ok"]);
        commands += 4;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("20 tickets, %d commands: %.3f s, %.1f ms per ticket\n", commands, seconds, seconds * 1000 / 20);
    EXPECT_EQ(game.Finish(), 0);
}

// A save in a folder of its own, removed afterwards.
class SaveFolder {
public:
    SaveFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "foil-drive-XXXXXX").string();
        EXPECT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    ~SaveFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    std::string Save() const { return dir + "/save.db"; }

private:
    std::string dir;
};

DriveProcess StartOn(const std::string& save) {
    return DriveProcess({"--store", save, "--seed", "7", "--scene", foil::test::PlayScene()});
}

int ExitCode(const int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

// Two games on one save would each write back what they read at their start: the second is
// refused at once, naming the save, and the first keeps everything it writes.
TEST(DriveTest, ASecondGameOnTheSameSaveIsRefused) {
    const SaveFolder folder;
    DriveProcess first = StartOn(folder.Save());
    ASSERT_TRUE(first.Send({{"op", "frames"}, {"n", 2}})["ok"]);
    {
        DriveProcess second = StartOn(folder.Save());
        const json reply = json::parse(second.SendLine("{\"op\":\"state\"}"), nullptr, false);
        ASSERT_TRUE(reply.is_object());
        EXPECT_FALSE(reply["ok"]);
        EXPECT_NE(reply.value("error", "").find(folder.Save()), std::string::npos) << reply.dump();
        EXPECT_EQ(ExitCode(second.Finish()), 1);
    }
    // The windowed game is refused the same way, before it opens anything.
    const std::string play = std::string(FOIL_BINARY) + " play --store '" + folder.Save() + "' --scene '" +
                             foil::test::PlayScene() + "' </dev/null >/dev/null 2>&1";
    EXPECT_EQ(ExitCode(std::system(play.c_str())), 1);
    first.Send({{"op", "store_set"}, {"key", "PlayerCoins"}, {"value", 5250}});
    EXPECT_TRUE(first.Send({{"op", "quit"}})["ok"]);
    EXPECT_EQ(ExitCode(first.Finish()), 0);
    DriveProcess later = StartOn(folder.Save());
    EXPECT_EQ(later.Send({{"op", "store_get"}, {"key", "PlayerCoins"}})["value"], 5250);
}

// Quit with the save locked by another program: the answer and the exit say that the last
// changes were not kept, and which.
TEST(DriveTest, QuitThatCannotKeepTheChangesFails) {
    const SaveFolder folder;
    DriveProcess game = StartOn(folder.Save());
    game.Send({{"op", "frames"}, {"n", 2}});
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(folder.Save().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    game.Send({{"op", "store_set"}, {"key", "PlayerExp"}, {"value", 77}});
    const json quit = game.Send({{"op", "quit"}});
    EXPECT_FALSE(quit["ok"]);
    EXPECT_NE(quit.value("error", "").find("PlayerExp = 77"), std::string::npos) << quit.dump();
    EXPECT_EQ(ExitCode(game.Finish()), 1);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
}

// A game that cannot keep progress says so on the card list; one that can shows nothing.
TEST(DriveTest, TheCardListSaysWhenProgressIsNotKept) {
    const SaveFolder folder;
    for (const auto& [save, shown] : {std::pair<std::string, bool>{"/dev/null/nowhere/save.db", true},
                                      std::pair<std::string, bool>{folder.Save(), false}}) {
        DriveProcess game = StartOn(save);
        game.Send({{"op", "frames"}, {"n", 10}});
        const json notice = game.Send({{"op", "find"}, {"name", "ProgressNotice"}});
        EXPECT_EQ(notice.value("found", false), shown) << save << ": " << notice.dump();
        if (shown) {
            EXPECT_NE(notice.value("text", "").find("not being saved"), std::string::npos) << notice.dump();
        }
    }
}

}  // namespace
