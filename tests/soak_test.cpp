// A bot plays many tickets through foil drive — every design as it unlocks, normal and lucky,
// envelopes, collections and the menu — and the process neither logs an error it was not asked
// for nor grows: its resident memory after all the tickets stays within 10 % of its size once it
// has warmed up. Run under the asan build, a sanitizer report fails it too.
//
// FOIL_SOAK_TICKETS sets the number of tickets (10,000 by default).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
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

long ResidentKilobytes(const pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

TEST(SoakTest, ManyTicketsNoErrorsNoGrowth) {
    const std::string scene = foil::test::ShippedScene();
    if (scene.empty()) GTEST_SKIP() << "the shipped scene is not there yet";
    const int tickets = std::getenv("FOIL_SOAK_TICKETS") ? std::atoi(std::getenv("FOIL_SOAK_TICKETS")) : 10000;
    const fs::path dir = fs::temp_directory_path() / ("foil-soak-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string err = (dir / "stderr.txt").string();
    DriveProcess game({"--store", (dir / "save.db").string(), "--seed", "99", "--scene", scene}, err);
    std::mt19937 rng(99);
    game.Send({{"op", "frames"}, {"n", 5}});
    long tenth = 0;
    // Memory is compared from the point where the allocator's caches (and, under the sanitizers,
    // their quarantine of freed blocks) have filled: a tenth of a long run, half of a short one.
    const int warmedUp = std::max(tickets / 10, std::min(1000, tickets / 2));
    int ads = 0;
    // Every twentieth check past a hundred tickets shows a video ad, closable after 5 s.
    auto closeAd = [&] {
        if (!game.Send({{"op", "find"}, {"name", "AdCloseButton"}}).value("found", false)) return;
        game.Send({{"op", "wait"}, {"seconds", 5.2}});
        EXPECT_EQ(game.Send({{"op", "tap"}, {"name", "AdCloseButton"}})["hit"], "AdCloseButton");
        ++ads;
    };
    int played = 0, lucky = 0, envelopes = 0, collections = 0;
    while (played < tickets) {
        // Plenty of coins and charms so that every road stays open; a level to unlock designs.
        game.Send({{"op", "store_set"}, {"key", "PlayerCoins"}, {"value", 1000000}});
        game.Send({{"op", "store_set"}, {"key", "PlayerCharms"}, {"value", 10000}});
        const int roll = std::uniform_int_distribution<int>(0, 99)(rng);
        if (roll < 3) {
            game.Send({{"op", "clock"}, {"advance", 3 * 3600}});
            game.Send({{"op", "tap"}, {"name", "CollectButton"}});
            game.Send({{"op", "wait"}, {"seconds", 2}});
            ++collections;
            continue;
        }
        if (roll < 5) {
            const std::pair<const char*, const char*> panels[] = {
                {"ShowStats", "CloseStats"}, {"ShowSettings", "CloseSettings"},
                {"ShowHelp", "CloseHelp"}, {"ShowCredits", "CloseCredits"}};
            for (const auto& [open, close] : panels) {
                game.Send({{"op", "tap"}, {"name", "MenuButton"}});
                game.Send({{"op", "frames"}, {"n", 20}});
                game.Send({{"op", "tap"}, {"name", open}});
                game.Send({{"op", "frames"}, {"n", 20}});
                game.Send({{"op", "tap"}, {"name", close}});
            }
            game.Send({{"op", "tap"}, {"name", "MenuButton"}});
            game.Send({{"op", "frames"}, {"n", 20}});
            game.Send({{"op", "tap"}, {"name", "ShowMoreCharms"}});
            game.Send({{"op", "frames"}, {"n", 20}});
            if (game.Send({{"op", "purchase"}, {"product", "mystery_charms"}})["ok"] == true) {
                game.Send({{"op", "wait"}, {"seconds", 3}});
                game.Send({{"op", "tap"}, {"name", "Front"}});
                game.Send({{"op", "wait"}, {"seconds", 6}});
                for (int item = 0; item < 4; ++item) {
                    const json contents = game.Send({{"op", "find"}, {"name", "Contents"}});
                    if (!contents.contains("children") || contents["children"].empty()) break;
                    game.Send({{"op", "tap"}, {"name", contents["children"][0]}});
                    game.Send({{"op", "wait"}, {"seconds", 1}});
                    game.Send({{"op", "scratch"}});
                    game.Send({{"op", "wait"}, {"seconds", 0.5}});
                    closeAd();
                    game.Send({{"op", "wait"}, {"seconds", 3.5}});
                    ++played;
                }
                game.Send({{"op", "wait"}, {"seconds", 2}});
                ++envelopes;
            }
            continue;
        }
        const json more = game.Send({{"op", "tap"}, {"name", "MoreCardsButton"}});
        game.Send({{"op", "frames"}, {"n", 2}});
        const std::vector<std::string> entries = foil::test::CardEntries(game);
        if (entries.empty()) game.Send({{"op", "screenshot"}, {"out", (dir / "lost.png").string()}});
        ASSERT_FALSE(entries.empty()) << "no card list after " << played << " tickets: " << more.dump() << " "
                                      << game.Send({{"op", "state"}}).dump();
        std::vector<std::string> open;
        for (const std::string& entry : entries)
            if (game.Send({{"op", "find"}, {"name", entry}}).value("interactable", false)) open.push_back(entry);
        ASSERT_FALSE(open.empty());
        game.Send({{"op", "tap"}, {"name", open[std::uniform_int_distribution<size_t>(0, open.size() - 1)(rng)]}});
        const bool asLucky = roll % 4 == 0;
        lucky += asLucky;
        game.Send({{"op", "tap"}, {"path", std::string("Canvas/PreviewCardPopup/PreviewRight/PreviewCardBuyButtons/") +
                                                 (asLucky ? "LuckyTicket" : "NormalTicket")}});
        const json scratched = game.Send({{"op", "scratch"}});
        game.Send({{"op", "frames"}, {"n", 10}});
        if (game.Send({{"op", "state"}})["checked"] != true) {
            ADD_FAILURE() << "a scratched ticket was not checked: " << scratched.dump();
            game.Send({{"op", "tap"}, {"name", "CheckCardButton"}});
        }
        closeAd();
        ++played;
        if (played == warmedUp) tenth = ResidentKilobytes(game.Pid());
    }
    const long end = ResidentKilobytes(game.Pid());
    ASSERT_TRUE(game.Send({{"op", "quit"}})["ok"]);
    EXPECT_EQ(game.Finish(), 0);
    std::printf("soak: %d tickets (%d lucky), %d envelopes, %d collections, %d ads; resident %ld kB after %d, %ld kB after %d\n",
                played, lucky, envelopes, collections, ads, tenth, warmedUp, end, played);
    EXPECT_LE(end, tenth + tenth / 10) << "memory grew";

    std::ifstream in(err);
    std::stringstream text;
    text << in.rdbuf();
    std::istringstream lines(text.str());
    for (std::string line; std::getline(lines, line);) {
        EXPECT_EQ(line.rfind("error:", 0), std::string::npos) << line;
        EXPECT_EQ(line.find("Sanitizer"), std::string::npos) << line;
    }
    if (!HasFailure()) fs::remove_all(dir);
}

}  // namespace
