// The layouts of main panels, higher-sum rows and bonus panels, what they highlight, and how a
// fill treats content it cannot lay out.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "platform/Tween.h"
#include "platform/Ui.h"
#include "support/TicketWorld.h"
#include "tickets/GeneratedSymbol.h"
#include "tickets/SymbolValue.h"
#include "tickets/TCSubPanel.h"

using namespace tickets_test;

namespace {

// An object without the GeneratedSymbol component counts as no winner.
bool IsWinner(const foil::SceneObject* o) {
    const auto* g = o->GetComponent<GeneratedSymbol>();
    return g && g->IsWinner;
}

// Has no null check, so it is meant for objects that carry a SymbolValue.
int ValueOf(const foil::SceneObject* o) { return o->GetComponent<SymbolValue>()->Value; }

// Objects made from the same symbol share a name, so the count of a name is how often that symbol
// is shown.
std::map<std::string, int> CountByName(const std::vector<foil::SceneObject*>& objects) {
    std::map<std::string, int> counts;
    for (const auto* o : objects) ++counts[o->Name()];
    return counts;
}

std::vector<int> ValuesShown(const std::vector<foil::SceneObject*>& objects) {
    std::vector<int> values;
    for (const auto* o : objects) values.push_back(ValueOf(o));
    return values;
}

// The amount under a winning-numbers spot.
foil::SceneObject* AmountUnder(const foil::SceneObject* spot) {
    // The amount of a spot sits below the spot's own "prize" child. Null comes back for no amount
    // and for more than one, so the callers' checks catch both.
    const std::vector<foil::SceneObject*> shown = Shown(spot->Find("prize"));
    return shown.size() == 1 ? shown.front() : nullptr;
}

}  // namespace

TEST(PanelCreation, ContainersMoveBesideThePanelBehindIt) {
    TicketWorld world;
    const TCScratchCardDesign& design = world.Generate("winningnumbers");
    const foil::SceneObject& root = design.Object();
    for (const TCPanel* panel : Panels(design)) {
        ASSERT_TRUE(panel->symbolContainer && panel->winningSymbolContainer);
        // This type has no container for a panel-wide amount, since each spot carries its own.
        EXPECT_FALSE(panel->prizeContainer);
        EXPECT_EQ(panel->symbolContainer->Parent(), &root);
        EXPECT_EQ(panel->winningSymbolContainer->Parent(), &root);
        // These two checks hold the order of the siblings, winning numbers, then symbols, then the
        // panel, but let other objects stand between them.
        EXPECT_LT(panel->winningSymbolContainer->SiblingIndex(), panel->symbolContainer->SiblingIndex());
        EXPECT_LT(panel->symbolContainer->SiblingIndex(), panel->Object().SiblingIndex());
    }
    const TCBonusPanel* treasure = BonusPanels(design).front();
    EXPECT_EQ(treasure->symbolContainer->Parent(), &root);

    const TCScratchCardDesign& sum = world.Generate("highersum");
    const TCPanel* panel = Panels(sum).front();
    ASSERT_EQ(panel->subPanels.size(), 4u);
    for (const auto& row : panel->subPanels) {
        EXPECT_EQ(row->symbolContainer->Parent(), &sum.Object());
        // For a row the rule is stricter: its amount container must directly follow its symbols.
        EXPECT_EQ(row->symbolContainer->SiblingIndex() + 1, row->prizeContainer->SiblingIndex());
    }
}

TEST(Match3Fill, AShareShowsItsSymbolExactlyThreeTimesAndNoOtherTriple) {
    TicketWorld world(21);
    // Three symbols is the smallest case, where the winners fill the panel and no filler is left.
    // Nine leaves room for six fillers, which must not form a second triple.
    for (const int symbols : {3, 9}) {
        for (int i = 0; i < 40; ++i) {
            TCScratchCardDesign& design = world.Generate("match3");
            TCPanel& panel = *Panels(design).front();
            panel.NumberOfSymbols = symbols;
            // The share is passed in directly, so the test does not depend on what generation gave
            // this panel.
            panel.Fill(DesignOf(panel).Facts(), 5, world.Rand());
            const std::vector<foil::SceneObject*> shown = Shown(panel.symbolContainer);
            ASSERT_EQ(shown.size(), static_cast<size_t>(symbols));
            const std::map<std::string, int> counts = CountByName(shown);
            int triples = 0;
            for (const auto& [name, count] : counts) {
                ASSERT_LE(count, 3) << name;
                if (count == 3) ++triples;
            }
            ASSERT_EQ(triples, 1);
            // The flag must match the count in both directions: the triple is marked, and no
            // filler is.
            for (const auto* o : shown) ASSERT_EQ(IsWinner(o), counts.at(o->Name()) == 3) << o->Name();
            const std::vector<foil::SceneObject*> amount = Shown(panel.prizeContainer);
            ASSERT_EQ(amount.size(), 1u);
            EXPECT_EQ(ValueOf(amount.front()), 5);
        }
        world.Clear();
    }
}

TEST(Match3Fill, WithoutAShareEverySymbolShowsAtMostTwice) {
    TicketWorld world(22);
    for (int i = 0; i < 40; ++i) {
        TCScratchCardDesign& design = world.Generate("match3");
        TCPanel& panel = *Panels(design).front();
        // Three symbols, two copies of each, give exactly the six needed. Nothing is cut off, so
        // each symbol must show exactly twice.
        panel.PossibleSymbols.resize(3);
        panel.NumberOfSymbols = 6;
        panel.Fill(DesignOf(panel).Facts(), 0, world.Rand());
        const std::vector<foil::SceneObject*> shown = Shown(panel.symbolContainer);
        ASSERT_EQ(shown.size(), 6u);
        for (const auto& [name, count] : CountByName(shown)) ASSERT_EQ(count, 2) << name;
        for (const auto* o : shown) ASSERT_FALSE(IsWinner(o));
        // A losing panel still shows an amount, which it does not pay.
        ASSERT_EQ(Shown(panel.prizeContainer).size(), 1u);
    }
}

TEST(Match3Fill, TheSymbolIsTheAmountOnASymbolPrizePanel) {
    TicketWorld world(23);
    for (int i = 0; i < 40; ++i) {
        TCScratchCardDesign& design = world.Generate("symbolprize");
        TCPanel& panel = *Panels(design).front();
        // On this design the share picks the symbol by its value, so 500 has to be the value of
        // one of the possible symbols.
        panel.Fill(DesignOf(panel).Facts(), 500, world.Rand());
        const std::vector<foil::SceneObject*> shown = Shown(panel.symbolContainer);
        ASSERT_EQ(shown.size(), 6u);
        int fiveHundreds = 0;
        for (const auto* o : shown) {
            if (ValueOf(o) == 500) {
                ++fiveHundreds;
                ASSERT_TRUE(IsWinner(o));
            } else {
                ASSERT_FALSE(IsWinner(o));
            }
        }
        ASSERT_EQ(fiveHundreds, 3);
        // The fillers come from two copies of each other symbol, so none of them may reach three.
        for (const auto& [name, count] : CountByName(shown)) {
            if (name != "amount500") {
                ASSERT_LE(count, 2);
            }
        }
    }
}

TEST(WinningNumbersFill, LosingSpotsShowAnAmountAndNoWinningNumber) {
    TicketWorld world(24);
    for (int i = 0; i < 30; ++i) {
        TCScratchCardDesign& design = world.Generate("winningnumbers");
        TCPanel& panel = *Panels(design).front();
        panel.Fill(DesignOf(panel).Facts(), 0, world.Rand());
        const std::vector<foil::SceneObject*> numbers = Shown(panel.winningSymbolContainer);
        ASSERT_EQ(numbers.size(), 3u);
        std::set<std::string> winning;
        for (const auto* n : numbers) winning.insert(n->Name());
        // A set drops repeated names, so three names left from three objects prove them distinct.
        ASSERT_EQ(winning.size(), 3u) << "the winning numbers are distinct";
        const std::vector<foil::SceneObject*> spots = Shown(panel.symbolContainer);
        ASSERT_EQ(spots.size(), 6u);
        for (const auto* spot : spots) {
            // A spot with a winning number would look like a win on a panel that pays nothing.
            ASSERT_FALSE(winning.contains(spot->Name()));
            ASSERT_FALSE(IsWinner(spot));
            ASSERT_NE(AmountUnder(spot), nullptr);
        }
    }
}

TEST(WinningNumbersFill, TheWinningSpotsAmountsAddUpToTheShare) {
    TicketWorld world(25);
    // Collects the distinct ways the share was split over the rounds, each as a sorted list of
    // amounts.
    std::set<std::vector<int>> seen;
    for (int i = 0; i < 120; ++i) {
        TCScratchCardDesign& design = world.Generate("winningnumbers");
        // Adds 30 and then drops the third entry, so that the whole share is a denomination too
        // and an unsplit share can be shown as it is.
        design.PrizeDenominations.push_back(std::make_shared<TCSymbol>(
            TCSymbol{"amount30", world.engine.GetResources().Load("Symbols/amount30"), 30, false}));
        design.PrizeDenominations.erase(design.PrizeDenominations.begin() + 2);  // 10, 20, 30
        TCPanel& panel = *Panels(design).front();
        // Has to follow the edits of the list above and come before the fill, so that the index
        // covers the new amounts.
        panel.IndexPrizeDenominationTCSymbolsByValue();
        panel.Fill(DesignOf(panel).Facts(), 30, world.Rand());
        std::set<std::string> winning;
        for (const auto* n : Shown(panel.winningSymbolContainer)) winning.insert(n->Name());
        std::vector<int> won;
        for (const auto* spot : Shown(panel.symbolContainer)) {
            const bool wins = winning.contains(spot->Name());
            ASSERT_EQ(IsWinner(spot), wins);
            ASSERT_EQ(IsWinner(AmountUnder(spot)), wins);
            if (wins) won.push_back(ValueOf(AmountUnder(spot)));
        }
        // Sorting makes the same split equal whatever spots it landed on: 20, 10 and 10, 20 count
        // as one.
        std::sort(won.begin(), won.end());
        ASSERT_EQ(Sum(won), 30);
        seen.insert(won);
    }
    // These are the only ways to make 30 from 10, 20 and 30, and all three must turn up within the
    // 120 fills.
    EXPECT_EQ(seen, (std::set<std::vector<int>>{{30}, {10, 20}, {10, 10, 10}}));
    EXPECT_TRUE(Errors(world.GetLog()).empty());
}

TEST(WinningNumbersFill, AShareThatIsNoDenominationLogsAndShowsARandomAmount) {
    TicketWorld world(26);
    int invalid = 0, split = 0;
    for (int i = 0; i < 60; ++i) {
        TCScratchCardDesign& design = world.Generate("winningnumbers");
        TCPanel& panel = *Panels(design).front();
        // Empties the log of what generation wrote, so that the lines read below come from the
        // fill alone.
        world.GetLog().Take();
        panel.Fill(DesignOf(panel).Facts(), 30, world.Rand());
        std::set<std::string> winning;
        for (const auto* n : Shown(panel.winningSymbolContainer)) winning.insert(n->Name());
        int winningSpots = 0;
        for (const auto* spot : Shown(panel.symbolContainer)) winningSpots += winning.contains(spot->Name());
        const std::vector<foil::LogLine> lines = world.GetLog().Take();
        // A line means the share stayed whole. As 30 is no denomination here, its one winning spot
        // shows a random amount.
        if (!lines.empty()) {
            ++invalid;
            ASSERT_EQ(lines.size(), 1u);
            // The text begins with "Error", yet the line is logged at the Info level.
            EXPECT_EQ(lines[0].level, foil::LogLevel::Info);
            EXPECT_EQ(lines[0].text, "Error: invalid prize value of 30.");
            EXPECT_EQ(winningSpots, 1);
        } else {
            ++split;
            // A share that was split logs nothing and needs at least two winning spots, such as 10
            // and 20.
            EXPECT_GE(winningSpots, 2);
        }
    }
    // Both outcomes must occur within the 60 rounds, or one of the branches above would pass
    // without being run.
    EXPECT_GT(invalid, 0);
    EXPECT_GT(split, 0);
}

TEST(HigherNumberFill, TheFirstIsHigherExactlyWhenThePanelWins) {
    TicketWorld world(27);
    for (int i = 0; i < 60; ++i) {
        TCScratchCardDesign& design = world.Generate("higher");
        TCPanel& panel = *Panels(design).front();
        // Even rounds win and odd ones lose, so each outcome gets 30 fills.
        const bool share = i % 2 == 0;
        panel.Fill(DesignOf(panel).Facts(), share ? 2 : 0, world.Rand());
        const std::vector<foil::SceneObject*> shown = Shown(panel.symbolContainer);
        ASSERT_EQ(shown.size(), 2u);
        if (share) {
            ASSERT_GT(ValueOf(shown[0]), ValueOf(shown[1]));
        } else {
            ASSERT_LT(ValueOf(shown[0]), ValueOf(shown[1]));
        }
        // Both numbers are highlighted on a win, the lower one included, and neither on a loss.
        ASSERT_EQ(IsWinner(shown[0]), share);
        ASSERT_EQ(IsWinner(shown[1]), share);
        ASSERT_EQ(Shown(panel.prizeContainer).size(), 1u);
        if (share) {
            ASSERT_EQ(ValueOf(Shown(panel.prizeContainer).front()), 2);
        }
    }
}

TEST(MinNumberFill, AWinShowsTheMinimumToOneLessThanAllAndALossFewer) {
    TicketWorld world(28);
    std::set<int> winCounts, lossCounts;
    for (int i = 0; i < 200; ++i) {
        TCScratchCardDesign& design = world.Generate("higher");
        // The second panel of this design is the one that counts stars.
        TCPanel& panel = *Panels(design)[1];
        const bool share = i % 2 == 0;
        panel.Fill(DesignOf(panel).Facts(), share ? 5 : 0, world.Rand());
        const std::vector<foil::SceneObject*> shown = Shown(panel.symbolContainer);
        ASSERT_EQ(shown.size(), 6u);
        int stars = 0;
        for (const auto* o : shown) {
            const bool star = o->Name() == "star";
            stars += star;
            // Stars on a losing panel must stay unmarked, even though they are the winning symbol.
            ASSERT_EQ(IsWinner(o), share && star);
        }
        (share ? winCounts : lossCounts).insert(stars);
        if (i % 50 == 49) world.Clear();
    }
    // The minimum here is 3 of six symbols. A win never shows all six, and a loss stops at 2, one
    // short of the minimum.
    EXPECT_EQ(winCounts, (std::set<int>{3, 4, 5}));
    EXPECT_EQ(lossCounts, (std::set<int>{0, 1, 2}));
}

TEST(PanelFill, ATypeOutsideTheSixKeepsItsShareAndShowsNothing) {
    TicketWorld world;
    TCScratchCardDesign& design = world.Generate("match3");
    TCPanel& panel = *Panels(design).front();
    // A value that matches none of the six types, so the fill has no layout to choose.
    panel.PanelPanelType = static_cast<PanelType>(7);
    panel.Fill(DesignOf(panel).Facts(), 5, world.Rand());
    // The share is kept although nothing is laid out, and the last check below shows that this
    // case passes without a log line.
    EXPECT_EQ(panel.GetPrize(), 5);
    EXPECT_TRUE(Shown(panel.symbolContainer).empty());
    EXPECT_TRUE(Shown(panel.prizeContainer).empty());
    EXPECT_TRUE(world.GetLog().Lines().empty());
}

TEST(HigherSumFill, RowsBeatOrFallShortOfTheTargetAndNeverTie) {
    TicketWorld world(29);
    std::set<int> targets;
    for (int i = 0; i < 200; ++i) {
        TCScratchCardDesign& design = world.Generate("highersum");
        TCPanel& panel = *Panels(design).front();
        // Runs through shares of 0, 10, 20 and 30, so that rounds with no winning row are covered
        // as well.
        const int share = (i % 4) * 10;
        panel.Fill(DesignOf(panel).Facts(), share, world.Rand());
        const std::vector<int> target = ValuesShown(Shown(panel.symbolContainer));
        ASSERT_EQ(target.size(), 3u);
        const int targetSum = Sum(target);
        ASSERT_EQ(targetSum, panel.targetScore);
        // Three values from 1 to 9 add up to 3 to 27. The target stays within 4 to 25, so that a
        // losing row can fall below it and a winning row, at most 26, can beat it.
        ASSERT_TRUE(targetSum >= 4 && targetSum <= 25) << targetSum;
        targets.insert(targetSum);
        for (const auto* o : Shown(panel.symbolContainer)) ASSERT_FALSE(IsWinner(o));
        int won = 0;
        for (const auto& row : panel.subPanels) {
            const std::vector<foil::SceneObject*> symbols = Shown(row->symbolContainer);
            const std::vector<int> values = ValuesShown(symbols);
            ASSERT_EQ(values.size(), 3u);
            for (const int v : values) ASSERT_TRUE(v >= 1 && v <= 9);
            const int sum = Sum(values);
            const std::vector<foil::SceneObject*> amount = Shown(row->prizeContainer);
            ASSERT_EQ(amount.size(), 1u);
            if (row->prize != 0) {
                ASSERT_TRUE(sum > targetSum && sum <= 26) << sum << " against " << targetSum;
                // Adds up the amounts the player sees rather than the prizes stored in the rows,
                // so a wrong amount on a winning row fails the check below.
                won += ValueOf(amount.front());
            } else {
                ASSERT_TRUE(sum >= 3 && sum < targetSum) << sum << " against " << targetSum;
            }
            for (const auto* o : symbols) ASSERT_EQ(IsWinner(o), row->prize != 0);
        }
        ASSERT_EQ(won, share);
        if (i % 50 == 49) world.Clear();
    }
    // There are 22 possible targets, from 4 to 25. Seeing more than 15 of them shows that the
    // target really varies.
    EXPECT_GT(targets.size(), 15u);
}

TEST(YesOrNoBonus, PaysItsSingleTierAndHighlightsOnlyAWin) {
    TicketWorld world(30);
    for (const auto& [score, pays] : {std::pair{0.95f, 100}, std::pair{0.9f, 0}}) {
        TCScratchCardDesign& design = world.Generate("match3");
        TCBonusPanel& bonus = *BonusPanels(design).front();
        // Clears whatever generation decided, so that the outcome comes from the score set next.
        bonus.winner = false;
        bonus.score = score;
        // Must run before the fill, which shows the outcome this call leaves in the panel.
        EXPECT_EQ(bonus.CalculatePrize(DesignOf(bonus).Facts()), pays);
        bonus.Fill(world.Rand());
        const std::vector<foil::SceneObject*> shown = Shown(bonus.symbolContainer);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0]->Name() == "star", pays > 0);
        EXPECT_EQ(IsWinner(shown[0]), pays > 0);
    }
}

TEST(MultiplierBonus, TheOrderOfTheTableDecidesTheMultiplier) {
    TicketWorld world(31);
    struct Case {
        bool reversed;
        int basePrize;
        int multiplier;
        int pays;
    };
    // The bonus pays what the multiplier adds to the base prize: 4 times 3 adds 8, and 4 times 5
    // adds 16. With a base prize of 0 the multiplier is still 5, but nothing is paid.
    for (const Case& c : {Case{false, 4, 3, 8}, Case{true, 4, 5, 16}, Case{true, 0, 5, 0}}) {
        TCScratchCardDesign& design = world.Generate("multiplier");
        ASSERT_EQ(design.GetTopPrize(), 10);
        design.basePrize = c.basePrize;
        TCBonusPanel& bonus = *BonusPanels(design).front();
        // The fixture's table runs 5, 3, 2.
        if (!c.reversed) std::reverse(bonus.Prizes.begin(), bonus.Prizes.end());
        bonus.score = 1.0f;
        EXPECT_EQ(bonus.CalculatePrize(DesignOf(bonus).Facts()), c.pays);
        EXPECT_EQ(bonus.multiplier, c.multiplier);
        bonus.Fill(world.Rand());
        const std::vector<foil::SceneObject*> shown = Shown(bonus.symbolContainer);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(ValueOf(shown[0]), c.multiplier);
        // The highlight follows the payment, not the multiplier: in the last case the symbol for 5
        // is shown without being marked.
        EXPECT_EQ(IsWinner(shown[0]), c.pays > 0);
    }
}

TEST(MultiplierBonus, WithoutAMultiplierItShowsTheOneSymbolOrALosingOne) {
    TicketWorld world(32);
    TCScratchCardDesign& design = world.Generate("multiplier");
    TCBonusPanel& bonus = *BonusPanels(design).front();
    // A score this low reaches no entry of the table, so the panel is left without a multiplier to
    // pay.
    bonus.score = 0.1f;
    EXPECT_EQ(bonus.CalculatePrize(DesignOf(bonus).Facts()), 0);
    bonus.Fill(world.Rand());
    ASSERT_EQ(Shown(bonus.symbolContainer).size(), 1u);
    EXPECT_EQ(Shown(bonus.symbolContainer).front()->Name(), "x1");

    // This design offers no winning symbol to show for that outcome, so a losing one takes its
    // place.
    TCScratchCardDesign& other = world.Generate("symbolprize");
    TCBonusPanel& noOne = *BonusPanels(other).front();
    noOne.score = 0.1f;
    noOne.CalculatePrize(DesignOf(noOne).Facts());
    noOne.Fill(world.Rand());
    EXPECT_EQ(Shown(noOne.symbolContainer).front()->Name(), "blank");
}

TEST(TreasureHuntBonus, AWinShowsItsCountAndALossAtLeastTwoFewerThanAny) {
    TicketWorld world(33);
    std::set<int> lossCounts;
    for (int i = 0; i < 60; ++i) {
        TCScratchCardDesign& design = world.Generate("winningnumbers");
        TCBonusPanel& bonus = *BonusPanels(design).front();
        const bool win = i % 2 == 0;
        // The outcome is set by hand instead of through CalculatePrize. On a win the prize also
        // matters, because the number of chests is looked up by it.
        bonus.winner = win;
        bonus.prize = win ? 100 : 0;
        bonus.Fill(world.Rand());
        const std::vector<foil::SceneObject*> shown = Shown(bonus.symbolContainer);
        ASSERT_EQ(shown.size(), 9u);
        int chests = 0;
        for (const auto* o : shown) {
            const bool chest = o->Name() == "chest";
            chests += chest;
            ASSERT_EQ(IsWinner(o), win && chest);
        }
        if (win) {
            ASSERT_EQ(chests, 4);
        } else {
            lossCounts.insert(chests);
        }
    }
    // The smallest count that pays is 3 here. A loss draws below one less than that, so 2 chests
    // never appear.
    EXPECT_EQ(lossCounts, (std::set<int>{0, 1}));
}

TEST(TreasureHuntBonus, WithoutCountsALossShowsNoTreasure) {
    TicketWorld world(34);
    TCScratchCardDesign& design = world.Generate("winningnumbers");
    TCBonusPanel& bonus = *BonusPanels(design).front();
    // With the table empty there is no smallest count to stay below, and a loss must then show no
    // chest at all.
    bonus.MinNumSymbolsForPrizeValue.clear();
    bonus.winner = false;
    bonus.Fill(world.Rand());
    const std::vector<foil::SceneObject*> shown = Shown(bonus.symbolContainer);
    ASSERT_EQ(shown.size(), 9u);
    for (const auto* o : shown) EXPECT_NE(o->Name(), "chest");
}

TEST(ExactSumBonus, AWinAddsUpToTheTargetAndALossToAnyOtherSum) {
    TicketWorld world(35);
    std::set<int> lossSums;
    // One round in ten wins, which leaves 1350 losses to reach each of the 23 possible losing
    // sums.
    for (int i = 0; i < 1500; ++i) {
        TCScratchCardDesign& design = world.Generate("higher");
        TCBonusPanel& bonus = *BonusPanels(design).front();
        const bool win = i % 10 == 0;
        bonus.winner = win;
        bonus.Fill(world.Rand());
        const std::vector<foil::SceneObject*> shown = Shown(bonus.symbolContainer);
        ASSERT_EQ(shown.size(), 3u);
        const int sum = Sum(ValuesShown(shown));
        for (const auto* o : shown) ASSERT_EQ(IsWinner(o), win);
        if (win) {
            ASSERT_EQ(sum, 15);
        } else {
            lossSums.insert(sum);
        }
        if (i % 100 == 99) world.Clear();
    }
    // Three values from 1 to 9 start at 3. The losing draw excludes its upper bound, so 27 never
    // appears, and 15 is left out because it is the target.
    std::set<int> expected;
    for (int s = 3; s <= 26; ++s)
        if (s != 15) expected.insert(s);
    EXPECT_EQ(lossSums, expected);
}

TEST(NumberBonus, TheFirstBonusPanelShowsTheCoinsGivenWithTheTicket) {
    TicketWorld world(36);
    for (const auto& [coins, charms, shownCoins] :
         {std::tuple{18000, 70, "18000"}, std::tuple{0, 0, "0"}}) {
        TCScratchCardDesign& design = world.Generate("highersum");
        design.SetRiggedCoins(coins);
        design.SetRiggedCharms(charms);
        // Read before the fill, to show further down that the coins on display do not change what
        // the ticket pays.
        const int prize = design.GetPrize();
        FillTicket(design, world.Rand());
        const std::vector<TCBonusPanel*> bonus = BonusPanels(design);
        EXPECT_EQ(bonus[0]->symbolContainer->GetComponentInChildren<foil::Text>()->text, shownCoins);
        // Only the first bonus panel is given the rigged values.
        EXPECT_EQ(bonus[1]->symbolContainer->GetComponentInChildren<foil::Text>()->text, "0");
        EXPECT_EQ(design.GetPrize(), prize);
        EXPECT_EQ(design.bonusPrize, 0);
    }
}

TEST(BrokenContent, AFillThatCannotBeLaidOutLogsOneLineAndLeavesItsPanelEmpty) {
    struct Case {
        const char* design;
        const char* panel;
        // Null marks the one case whose message names neither the design nor the panel.
        const char* reason;
    };
    const Case cases[] = {
        {"emptysymbols", "Empty", "no entry in PossibleSymbols"},
        {"nodenominations", "Plain", "PrizeDenominations"},
        {"toofewsymbols", "Few", "too few symbols"},
        {"nowinners", "Spots", "\"ScratchWinners\""},
        {"noicons", "Bare", "\"ScratchIcons\""},
        {"onenumber", "Higher", "fewer than two"},
        {"nospotprize", "Spots", "no \"prize\" child"},
        {"sumgaps", "Sum", "no symbol of the value 2"},
        {"sumflat", "Sum", "adds up to 13"},
        {"exactempty", "Exact", "adds up to 15"},
        {"yesnoempty", "YesNo", "no entry in WinningSymbols"},
        {"treasureempty", "Treasure", "no entry in LosingSymbols"},
        {"nosymbolprize", "Amounts", nullptr},
    };
    for (const Case& c : cases) {
        TicketWorld world;
        // No fill is called here, unlike in the tests above: the ticket comes back already filled,
        // with the error logged on the way.
        TCScratchCardDesign& design = world.Ticket(std::string("broken/") + c.design);
        // The prize stays at 5 even though the panel that should show it could not be laid out.
        EXPECT_EQ(design.GetPrize(), 5) << c.design;
        const std::vector<std::string> errors = Errors(world.GetLog());
        // One fault must give one line, so a fill has to stop at the first problem instead of
        // reporting what follows from it.
        ASSERT_EQ(errors.size(), 1u) << c.design;
        if (c.reason) {
            EXPECT_NE(errors[0].find(std::string("Ticket design \"") + c.design + "\", panel \"" + c.panel + "\""),
                      std::string::npos)
                << errors[0];
            EXPECT_NE(errors[0].find(c.reason), std::string::npos) << errors[0];
        } else {
            EXPECT_EQ(errors[0], "There is no matching symbol for that prize value.");
        }
        // Nothing of the panel is left on the ticket.
        for (const TCPanel* panel : Panels(design)) {
            EXPECT_TRUE(Shown(panel->symbolContainer).empty()) << c.design;
            EXPECT_TRUE(Shown(panel->prizeContainer).empty()) << c.design;
            EXPECT_TRUE(Shown(panel->winningSymbolContainer).empty()) << c.design;
            for (const auto& row : panel->subPanels) {
                EXPECT_TRUE(Shown(row->symbolContainer).empty()) << c.design;
                EXPECT_TRUE(Shown(row->prizeContainer).empty()) << c.design;
            }
        }
        for (const TCBonusPanel* bonus : BonusPanels(design)) EXPECT_TRUE(Shown(bonus->symbolContainer).empty());
        world.Clear();
    }
}

TEST(TicketMotion, TheTicketSlidesInFromTheLeftWhileItStraightensUp) {
    TicketWorld world;
    TCScratchCardDesign& design = world.Generate("match3");
    foil::SceneObject& card = design.Object();
    // Taken before the first frame, while the ticket still stands at the place where it must end
    // up.
    const foil::Vec3 rest = card.Position();
    world.engine.RunFrame(1.0f / 60);
    // One tween moves the ticket and the other turns it.
    EXPECT_EQ(foil::Tween::Count(card), 2);
    EXPECT_LT(card.Position().x, rest.x - 1.0f);
    EXPECT_GT(card.LocalEulerAngles().z, 1.0f);
    // The slide is purely horizontal.
    EXPECT_FLOAT_EQ(card.Position().y, rest.y);
    // With the frame before, this makes 41 frames, by which time both motions must have finished.
    world.engine.RunFrames(40);
    EXPECT_NEAR(card.Position().x, rest.x, 1e-4);
    EXPECT_NEAR(card.LocalEulerAngles().z, 0.0f, 1e-4);
}

TEST(TicketMotion, AHighlightedSymbolTurnsBlueAndPulses) {
    TicketWorld world;
    TCScratchCardDesign& design = world.Ticket("higher");
    foil::SceneObject* symbol = Shown(Panels(design).front()->symbolContainer).front();
    symbol->GetComponent<GeneratedSymbol>()->Highlight();
    const foil::Color blue{0, 34.0f / 255.0f, 1, 1};
    EXPECT_EQ(symbol->GetComponent<foil::Image>()->color, blue);
    world.engine.RunFrames(18);  // 0.3 s: at its largest
    EXPECT_NEAR(symbol->LocalScale().x, 1.1f, 0.01f);
    EXPECT_NEAR(symbol->LocalScale().y, 1.1f, 0.01f);
    // The pulse scales width and height only.
    EXPECT_FLOAT_EQ(symbol->LocalScale().z, 1.0f);
    world.engine.RunFrames(18);  // and back
    EXPECT_NEAR(symbol->LocalScale().x, 1.0f, 0.01f);
    // The tween is still on the symbol after a full swing out and back, so the pulse repeats
    // instead of ending.
    EXPECT_EQ(foil::Tween::Count(*symbol), 1);
}
