// The content check: broken copies of designs and a card list with wrong entries name each fault
// with its file and object path, and designs that play as they pay pass.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include "app/ContentCheck.h"
#include "app/Designs.h"
#include "platform/Engine.h"
#include "support/TestSupport.h"

namespace {

const std::string Tools = std::string(FOIL_FIXTURES_DIR) + "/tools";
const std::string Tickets = std::string(FOIL_FIXTURES_DIR) + "/tickets";

struct Expected {
    std::string file;
    std::string path;
    std::string fragment;
};

std::string Dump(const std::vector<foil::ContentFault>& faults) {
    std::string text;
    for (const auto& f : faults) text += f.file + " | " + f.path + " | " + f.fault + "\n";
    return text;
}

TEST(ContentCheck, NamesEveryFaultOfTheBrokenCopiesAndNothingElse) {
    const std::string merry = Tools + "/resources/Cards/brokenmerry.json";
    const std::string bonus = Tools + "/resources/Cards/brokenbonus.json";
    const std::string fields = Tools + "/resources/Cards/brokenfields.json";
    const std::string cards = Tools + "/resources/Cards.json";
    const std::vector<Expected> expected = {
        // A copy of merrymoney: a prize its two rows cannot make, a repeated denomination, a
        // target row with too little room.
        {merry, "brokenmerry", "PrizeDenominations/2 repeats the value 20"},
        {merry, "brokenmerry/Sum", "the share 75 cannot be made of at most 2 denominations (its rows)"},
        {merry, "brokenmerry/Sum", "the sums of its rows run from 1 to 3"},
        // Two main panels: every prize made of at most two denominations, and each panel able
        // to show every share it can receive.
        {bonus, "brokenbonus", "Prizes/2 (35) cannot be made of at most 2 denominations"},
        {bonus, "brokenbonus", "a normal ticket returns 389.35 % of its price"},
        {bonus, "brokenbonus/Left", "NumberOfSymbols is 8 but 3 PossibleSymbols can fill at most 6"},
        {bonus, "brokenbonus/Left", "PossibleSymbols/1 looks the same as entry 0"},
        {bonus, "brokenbonus/Left", "the shares 30, 35 are no denominations"},
        {bonus, "brokenbonus/Right", "has no child \"ScratchPrize\""},
        {bonus, "brokenbonus/TwoAmounts", "can pay only one; its Prizes pay 25, 50"},
        {bonus, "brokenbonus/Times", "reach the multiplier 4 but no WinningSymbols entry has that value"},
        {bonus, "brokenbonus/Chest", "the prize 10 shows 3 treasure symbols, which read as 50"},
        {bonus, "brokenbonus/Sum", "TargetSum 30 lies outside the sums 3 to 18"},
        {bonus, "brokenbonus/Coins", "no text label inside \"ScratchIcons\""},
        // The loader's own complaint, and what follows from it.
        {fields, "", "/components/1/Price: expected an integer"},
        {fields, "brokenfields", "Price is 0"},
        // The card list against the designs and the levels a player reaches.
        {cards, "Cards/Entries/luckyclovers", "Price 40 differs from the design's 50"},
        {cards, "Cards/Entries/luckyclovers", "TopPrize 200 differs from the design's 100"},
        {cards, "Cards/Entries/luckyclovers", "MinimumLevel 30 is no level a player reaches (1 to 24)"},
        {cards, "Cards/Entries/spookycash", "MachineName \"spookycash\" does not load as a ticket design"},
    };

    const foil::ContentReport report = foil::CheckContent(Tools);
    EXPECT_EQ(report.designs, 6);
    EXPECT_EQ(report.entries, 4);
    for (const Expected& e : expected) {
        const bool found = std::any_of(report.faults.begin(), report.faults.end(), [&](const foil::ContentFault& f) {
            return f.file == e.file && f.path == e.path && f.fault.find(e.fragment) != std::string::npos;
        });
        EXPECT_TRUE(found) << "missing: " << e.file << " | " << e.path << " | " << e.fragment << "\nall:\n"
                           << Dump(report.faults);
    }
    // bootycove, merrymoney and luckyclovers are sound: nothing else is reported.
    EXPECT_EQ(report.faults.size(), expected.size()) << Dump(report.faults);
}

// The ticket fixtures that the simulator plays without a mismatch pass the check, and each broken
// one, whose tickets show other than they pay, is faulted.
TEST(ContentCheck, AgreesWithTheTicketFixtures) {
    foil::Engine engine(foil::test::QuietConfig(Tickets));
    for (const std::string& name : foil::DesignNames(Tickets))
        EXPECT_TRUE(foil::CheckDesign(engine, name).empty()) << name << "\n" << Dump(foil::CheckDesign(engine, name));
    for (const auto& entry : std::filesystem::directory_iterator(Tickets + "/resources/Cards/broken")) {
        const std::string name = "broken/" + entry.path().stem().string();
        EXPECT_FALSE(foil::CheckDesign(engine, name).empty()) << name;
    }
}

// A copy of the sound fixtures with one thing broken, checked where it lies.
class BrokenCopy {
public:
    BrokenCopy() {
        std::string pattern = (std::filesystem::temp_directory_path() / "foil-check-XXXXXX").string();
        EXPECT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        std::filesystem::copy(Tools, dir, std::filesystem::copy_options::recursive);
    }
    ~BrokenCopy() {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    BrokenCopy(const BrokenCopy&) = delete;
    BrokenCopy& operator=(const BrokenCopy&) = delete;

    // Changes one JSON file below the copy's resources folder.
    void Edit(const std::string& resource, const std::function<void(nlohmann::json&)>& change) const {
        const std::string file = dir + "/resources/" + resource + ".json";
        nlohmann::json document = nlohmann::json::parse(std::ifstream(file));
        change(document);
        std::ofstream(file) << document.dump(1);
    }
    void Write(const std::string& relative, const std::string& bytes) const {
        std::filesystem::create_directories(std::filesystem::path(dir + "/" + relative).parent_path());
        std::ofstream(dir + "/" + relative) << bytes;
    }

    std::string dir;
};

// Fifteen ways a design, what it names or another file of the game was broken while the check
// passed and the game then logged or mis-paid: each is now one fault, naming the file in the
// checked folder.
TEST(ContentCheck, FindsWhatTheGameWouldLogOrMisPay) {
    using Json = nlohmann::json;
    struct Case {
        const char* what;
        std::function<void(const BrokenCopy&)> breakIt;
        std::string file;  // below the copy's folder
        std::string fragment;
    };
    const std::string design = "resources/Cards/bootycove.json", apple = "resources/Symbols/apple.json";
    const auto panel = [](Json& d) -> Json& { return d["children"][2]["components"][1]; };  // bootycove/Left
    const std::vector<Case> cases = {
        {"a symbol's size is a word", [](const BrokenCopy& c) { c.Edit("Symbols/apple", [](Json& s) { s["rect"]["size"] = "big"; }); },
         apple, "/rect/size: expected [x, y]"},
        {"a symbol has an unknown component",
         [](const BrokenCopy& c) { c.Edit("Symbols/apple", [](Json& s) { s["components"].push_back({{"type", "Sparkle"}}); }); },
         apple, "unknown component type \"Sparkle\""},
        {"a negative count",
         [&](const BrokenCopy& c) { c.Edit("Cards/bootycove", [&](Json& d) { panel(d)["NumberOfSymbols"] = -1; }); },
         design, "NumberOfSymbols is -1; a count cannot be negative"},
        {"no places for three of a kind",
         [&](const BrokenCopy& c) { c.Edit("Cards/bootycove", [&](Json& d) { panel(d)["NumberOfSymbols"] = 0; }); },
         design, "three of a kind need at least three places"},
        {"a missing picture",
         [](const BrokenCopy& c) { c.Edit("Cards/bootycove", [](Json& d) { d["components"][0]["sprite"] = "art/test/gone.svg"; }); },
         design, "cannot load picture art/test/gone.svg"},
        {"an unreadable picture", [](const BrokenCopy& c) { c.Write("art/test/apple.svg", "<svg this is not"); },
         apple, "cannot load picture art/test/apple.svg"},
        {"a score below 0",
         [](const BrokenCopy& c) { c.Edit("Cards/bootycove", [](Json& d) { d["components"][1]["Prizes"][0]["MinScore"] = -5; }); },
         design, "MinScore -5; scores lie in [0, 1), so it is reached by every ticket"},
        {"a score above 1",
         [](const BrokenCopy& c) { c.Edit("Cards/bootycove", [](Json& d) { d["components"][1]["Prizes"][3]["MinScore"] = 7; }); },
         design, "MinScore 7; scores lie in [0, 1), so it is reached by no ticket"},
        {"a bonus score below 0",
         [](const BrokenCopy& c) {
             c.Edit("Cards/bootycove", [](Json& d) { d["children"][4]["components"][1]["Prizes"][0]["MinScore"] = -0.5; });
         },
         design, "MinScore -0.5"},
        {"a symbol that is its own design",
         [&](const BrokenCopy& c) {
             c.Edit("Cards/bootycove", [&](Json& d) { panel(d)["PossibleSymbols"][0]["Symbol"] = {{"resource", "Cards/bootycove"}}; });
         },
         design, "refers back to Cards/bootycove"},
        {"a symbol that names its design",
         [](const BrokenCopy& c) {
             c.Edit("Symbols/apple", [](Json& s) {
                 s["components"].push_back({{"type", "TCPanel"}, {"PossibleSymbols", {{{"Symbol", {{"resource", "Cards/bootycove"}}}}}}});
             });
         },
         apple, "refers back to Cards/bootycove"},
        {"a panel the top menu opens is nested too deep",
         [](const BrokenCopy& c) {
             std::string deep = "{}";
             for (int i = 0; i < 600; ++i) deep = "{\"children\": [" + deep + "]}";
             c.Write("resources/HistoryPanel.json", deep);
         },
         "resources/HistoryPanel.json", "nested more than 512 levels deep"},
        {"a panel names a missing picture",
         [](const BrokenCopy& c) {
             c.Write("resources/SettingsPanel.json",
                     R"({"name": "SettingsPanel", "components": [{"type": "Image", "sprite": "art/test/gone.svg"}]})");
         },
         "resources/SettingsPanel.json", "cannot load picture art/test/gone.svg"},
        {"a store catalog without its list",
         [](const BrokenCopy& c) {
             c.Write("config/ads.json", "{}");
             c.Write("config/store.json", R"({"products": 3})");
         },
         "config/store.json", "expected a list \"products\""},
        {"a build setting that is no JSON", [](const BrokenCopy& c) { c.Write("config/ads.json", "{\"videoGameId\": "); },
         "config/ads.json", "line 1, column 17"},
    };
    for (const Case& c : cases) {
        const BrokenCopy copy;
        c.breakIt(copy);
        const foil::ContentReport report = foil::CheckContent(copy.dir);
        const bool found = std::any_of(report.faults.begin(), report.faults.end(), [&](const foil::ContentFault& f) {
            return f.file == copy.dir + "/" + c.file && f.fault.find(c.fragment) != std::string::npos;
        });
        EXPECT_TRUE(found) << c.what << ": no fault in " << c.file << " with \"" << c.fragment << "\"\n" << Dump(report.faults);
    }
}

// What a table pays against what a ticket costs: a table that gives coins away and odds that take
// too long are faults of their own; the order of the tiers is none, as the game pays the largest
// tier reached whatever the order.
TEST(ContentCheck, WeighsWhatATicketPaysAgainstItsPrice) {
    using Json = nlohmann::json;
    struct Case {
        const char* what;
        std::function<void(Json&)> change;
        std::string fragment;  // empty: the design passes
    };
    const std::vector<Case> cases = {
        {"every ticket reaches the top tier",
         [](Json& d) {
             for (Json& tier : d["components"][1]["Prizes"]) tier["MinScore"] = 0;
         },
         "a normal ticket returns 1005.00 % of its price (on average 100.50 coins for 10)"},
        {"the tiers in reverse order",
         [](Json& d) {
             Json& prizes = d["components"][1]["Prizes"];
             std::reverse(prizes.begin(), prizes.end());
         },
         ""},
        {"bonus panels whose prizes combine into millions of amounts",
         [](Json& d) {
             const Json panel = d["children"][4];
             for (int k = 0; k < 20; ++k) {
                 Json copy = panel;
                 copy["name"] = "Lucky" + std::to_string(k);
                 copy["components"][1]["Prizes"][0]["Value"] = 1 << k;
                 d["children"].push_back(copy);
             }
         },
         "its exact odds cannot be worked out within 1 s"},
    };
    for (const Case& c : cases) {
        const BrokenCopy copy;
        copy.Edit("Cards/bootycove", c.change);
        foil::Engine engine(foil::test::QuietConfig(copy.dir));
        const std::vector<foil::ContentFault> faults = foil::CheckDesign(engine, "bootycove");
        if (c.fragment.empty()) {
            EXPECT_TRUE(faults.empty()) << c.what << "\n" << Dump(faults);
            continue;
        }
        const bool found = std::any_of(faults.begin(), faults.end(), [&](const foil::ContentFault& f) {
            return f.path == "bootycove" && f.fault.find(c.fragment) != std::string::npos;
        });
        EXPECT_TRUE(found) << c.what << ": no fault with \"" << c.fragment << "\"\n" << Dump(faults);
    }
}

// The game's own assets pass, pictures, scene and all.
TEST(ContentCheck, TheGamesOwnContentIsSound) {
    const foil::ContentReport report = foil::CheckContent(FOIL_ASSETS_DIR);
    EXPECT_GT(report.designs, 0);
    EXPECT_TRUE(report.faults.empty()) << Dump(report.faults);
}

}  // namespace
