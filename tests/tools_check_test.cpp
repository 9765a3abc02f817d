// The content check: broken copies of designs and a card list with wrong entries name each fault
// with its file and object path, and designs that play as they pay pass.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/ContentCheck.h"
#include "app/Designs.h"
#include "platform/Engine.h"
#include "support/TestSupport.h"

namespace {

const std::string kTools = std::string(FOIL_FIXTURES_DIR) + "/tools";
const std::string kTickets = std::string(FOIL_FIXTURES_DIR) + "/tickets";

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
    const std::string merry = "assets/resources/Cards/brokenmerry.json";
    const std::string bonus = "assets/resources/Cards/brokenbonus.json";
    const std::string fields = "assets/resources/Cards/brokenfields.json";
    const std::string cards = "assets/resources/Cards.json";
    const std::vector<Expected> expected = {
        // A copy of merrymoney: a prize its two rows cannot make, a repeated denomination, a
        // target row with too little room.
        {merry, "brokenmerry", "PrizeDenominations/2 repeats the value 20"},
        {merry, "brokenmerry/Sum", "the share 75 cannot be made of at most 2 denominations (its rows)"},
        {merry, "brokenmerry/Sum", "the sums of its rows run from 1 to 3"},
        // Two main panels: every prize made of at most two denominations, and each panel able
        // to show every share it can receive.
        {bonus, "brokenbonus", "Prizes/2 (35) cannot be made of at most 2 denominations"},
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
        // The card list against the designs and the level table.
        {cards, "Cards/Entries/luckyclovers", "Price 40 differs from the design's 50"},
        {cards, "Cards/Entries/luckyclovers", "TopPrize 200 differs from the design's 100"},
        {cards, "Cards/Entries/luckyclovers", "MinimumLevel 3 differs from level 2"},
        {cards, "Cards/Entries/spookycash", "MachineName \"spookycash\" does not load as a ticket design"},
    };

    const foil::ContentReport report = foil::CheckContent(kTools);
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
    foil::Engine engine(foil::test::QuietConfig(kTickets));
    for (const std::string& name : foil::DesignNames(kTickets))
        EXPECT_TRUE(foil::CheckDesign(engine, name).empty()) << name << "\n" << Dump(foil::CheckDesign(engine, name));
    for (const auto& entry : std::filesystem::directory_iterator(kTickets + "/resources/Cards/broken")) {
        const std::string name = "broken/" + entry.path().stem().string();
        EXPECT_FALSE(foil::CheckDesign(engine, name).empty()) << name;
    }
}

}  // namespace
