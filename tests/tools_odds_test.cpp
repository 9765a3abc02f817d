// Exact odds: the score's distribution over every value of the generator's bits, the lucky boost,
// the bonus panels' own draws, and how they combine into the ticket's prize.
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/Random.h"
#include "support/TestSupport.h"
#include "tickets/Odds.h"
#include "tickets/TCBonusPanel.h"
#include "tickets/TCScratchCardDesign.h"
#include "tickets/TicketDraws.h"

namespace {

constexpr uint32_t Draws = uint32_t{1} << 24;

std::shared_ptr<TCPrize> Tier(const float minScore, const int value) {
    auto p = std::make_shared<TCPrize>();
    p->MinScore = minScore;
    p->Value = value;
    return p;
}

// A design built in code and never created: no ticket is drawn.
class DesignBuilder {
public:
    explicit DesignBuilder(TCPrizeList prizes, const int price = 10)
        : engine(foil::test::QuietConfig()), root(engine.GetScene().CreateDetached("design")),
          design(root->AddComponent<TCScratchCardDesign>()) {
        design.Prizes = std::move(prizes);
        design.Price = price;
    }
    TCBonusPanel& Bonus(const std::string& name, const BonusPanelType type, TCPrizeList prizes, const bool active = true) {
        foil::SceneObject& child = root->CreateChild(name);
        auto& panel = child.AddComponent<TCBonusPanel>();
        panel.panelType = type;
        panel.Prizes = std::move(prizes);
        child.SetActive(active);
        return panel;
    }
    DesignOdds Odds() const { return ComputeOdds(design); }

    foil::Engine engine;
    std::shared_ptr<foil::SceneObject> root;
    TCScratchCardDesign& design;
};

std::map<int, long double> ChanceOf(const std::vector<Outcome>& outcomes) {
    std::map<int, long double> m;
    for (const Outcome& o : outcomes) m[o.value] = o.chance;
    return m;
}

TEST(Odds, UniformOfBitsIsTheGeneratorsOwnValue) {
    // A copy of the generator hands out the same 32-bit words; their top 24 bits are what the
    // odds assume the plain value is made of.
    foil::Random random(1234);
    foil::Random twin = random;
    for (int i = 0; i < 20000; ++i) ASSERT_EQ(random.Value(), UniformOfBits(twin.Next() >> 8)) << i;
    EXPECT_EQ(UniformOfBits(0), 0.0f);
    EXPECT_EQ(UniformOfBits(Draws - 1), 1.0f);
}

TEST(Odds, EveryMillionthHasItsChanceAndTheyAddUpToOne) {
    const std::vector<ScoreChance>& scores = ScoreChances();
    ASSERT_EQ(scores.size(), 1000001u);
    long double total = 0;
    std::map<int, int> interior;  // draws per score -> scores
    for (size_t k = 0; k < scores.size(); ++k) {
        ASSERT_EQ(scores[k].score, static_cast<float>(k) / 1e6f) << k;
        total += scores[k].chance;
        const long double count = scores[k].chance * Draws;
        ASSERT_EQ(count, std::floor(count)) << k;
        if (k > 0 && k < 1000000) ++interior[static_cast<int>(count)];
        else EXPECT_EQ(count, 9) << k;
    }
    // 2^24 draws over a million scores, but not evenly: the single-precision grid of the draw
    // gives some millionths 15 draws and others 18, which is why the odds count them.
    ASSERT_EQ(interior.size(), 4u);
    EXPECT_EQ(interior.begin()->first, 15);
    EXPECT_EQ(interior.rbegin()->first, 18);
    EXPECT_EQ(total, 1.0L);
    EXPECT_GT(scores.front().chance, 0);
    EXPECT_GT(scores.back().chance, 0);  // a score of 1 can occur
}

// The base prize's distribution equals a plain count over all 2^24 draws, tier boundaries included.
TEST(Odds, BasePrizeMatchesACountOverEveryDraw) {
    const TCPrizeList prizes = {Tier(0.5f, 10), Tier(0.9f, 100), Tier(0.95f, 5), Tier(0.999999f, 7)};
    DesignBuilder b(prizes, 20);
    const DesignOdds odds = b.Odds();

    std::map<int, uint64_t> counts;
    for (uint32_t n = 0; n < Draws; ++n) ++counts[PrizeForScore(prizes, RoundScore(UniformOfBits(n)))];
    const auto tiers = ChanceOf(odds.normal.tiers);
    for (const auto& [value, count] : counts)
        if (value != 0) {
            EXPECT_EQ(tiers.at(value), count / static_cast<long double>(Draws)) << value;
        }
    EXPECT_EQ(odds.normal.noBasePrize, counts[0] / static_cast<long double>(Draws));
    // 5 is outbid by 100 and 7 is no tier once 100 is reached: neither is ever the base prize.
    EXPECT_EQ(tiers.at(5), 0);
    EXPECT_EQ(tiers.at(7), 0);
    EXPECT_EQ(odds.topPrize, 100);
    EXPECT_EQ(odds.price, 20);
    EXPECT_NEAR(static_cast<double>(odds.normal.hitRate), 0.5, 1e-6);
    EXPECT_NEAR(static_cast<double>(odds.normal.expectedPrize), 10 * 0.4 + 100 * 0.1, 1e-4);
    EXPECT_NEAR(static_cast<double>(odds.normal.rtp), 14.0 / 20, 1e-5);
}

TEST(Odds, LuckyBoostWithItsHalvings) {
    struct Case {
        float minScore;
        double chance;
        double tolerance;
    };
    // Doubled scores lie above x with chance 2 (1 - x); a tier at 0.99 is reached without a
    // halving when the doubled score is above 0.9, with one above 0.8, with two above 0.6, and
    // always with three or more: 1/2 * 0.2 + 1/4 * 0.4 + 1/8 * 0.8 + 1/8.
    const Case cases[] = {{0.99f, 0.425, 1e-5}, {0.949f, 1.0, 0.0}, {0.5f, 1.0, 0.0}};
    for (const Case& c : cases) {
        DesignBuilder b({Tier(c.minScore, 50)});
        const DesignOdds odds = b.Odds();
        EXPECT_NEAR(static_cast<double>(odds.lucky.tiers.at(0).chance), c.chance, c.tolerance) << c.minScore;
        EXPECT_NEAR(static_cast<double>(odds.lucky.hitRate), c.chance, c.tolerance) << c.minScore;
    }
    // A lucky score can be exactly 0.95 (a doubled score of 0.5 and no halving), which does not
    // reach a tier at 0.95: all but a sliver of lucky tickets do.
    DesignBuilder edge({Tier(0.95f, 50)});
    const long double atEdge = edge.Odds().lucky.tiers.at(0).chance;
    EXPECT_LT(atEdge, 1.0L);
    EXPECT_GT(atEdge, 0.99999L);
}

// The odds count the draws of each interval between tiers by searching for its edges; a plain
// count over all 2^24 draws and every number of halvings must give exactly the same chances,
// for tiers placed where the boost's rounding is tight.
TEST(Odds, LuckyBasePrizeMatchesACountOverEveryDrawAndHalving) {
    const TCPrizeList prizes = {Tier(0.3f, 1),      Tier(0.95f, 2),     Tier(0.975f, 3), Tier(0.990001f, 4),
                                Tier(0.9990234f, 5), Tier(0.9999995f, 6), Tier(1.0f, 7)};
    DesignBuilder b(prizes, 20);
    const DesignOdds odds = b.Odds();

    uint64_t below = 0;  // plain values under 0.5: the chance that the boost stops
    for (uint32_t n = 0; n < Draws; ++n) below += UniformOfBits(n) < 0.5f;
    const long double stop = below / static_cast<long double>(Draws);
    std::map<int, long double> expected;
    long double reach = 1;
    for (int h = 0; h <= 5; ++h) {
        const long double weight = (h < 5 ? reach * stop : reach) / Draws;
        reach *= 1 - stop;
        std::map<int, uint64_t> counts;
        for (uint32_t n = 0; n < Draws; ++n)
            ++counts[PrizeForScore(prizes, BoostedScore(RoundScore(UniformOfBits(n)), h))];
        for (const auto& [value, count] : counts) expected[value] += count * weight;
    }
    std::map<int, long double> tiers = ChanceOf(odds.lucky.tiers);
    std::erase_if(tiers, [](const auto& t) { return t.second == 0; });
    if (odds.lucky.noBasePrize > 0) tiers[0] = odds.lucky.noBasePrize;
    EXPECT_EQ(tiers, expected);
}

TEST(Odds, MultiplierFollowsTableOrderAndTheTopPrizeCap) {
    // A base prize of 4 on every ticket and a top prize of 10 (a tier never reached).
    const TCPrizeList prizes = {Tier(-1.0f, 4), Tier(2.0f, 10)};
    struct Case {
        std::vector<std::pair<float, int>> table;
        std::map<int, double> multipliers;
    };
    const Case cases[] = {
        // 2, then 3 (2 x 3 <= 10), then not 5 (3 x 5 > 10).
        {{{0.3f, 2}, {0.6f, 3}, {0.9f, 5}}, {{1, 0.3}, {2, 0.3}, {3, 0.4}}},
        // 5 first (1 x 5 <= 10); a smaller multiplier never replaces it.
        {{{0.9f, 5}, {0.6f, 3}, {0.3f, 2}}, {{1, 0.3}, {2, 0.3}, {3, 0.3}, {5, 0.1}}},
    };
    for (const Case& c : cases) {
        DesignBuilder b(prizes);
        TCPrizeList table;
        for (const auto& [minScore, m] : c.table) table.push_back(Tier(minScore, m));
        b.Bonus("Times", BonusPanelType::Multiplier, table);
        const DesignOdds odds = b.Odds();
        ASSERT_EQ(odds.bonus.size(), 1u);
        const auto reached = ChanceOf(odds.bonus[0].outcomes);
        ASSERT_EQ(reached.size(), c.multipliers.size());
        const auto paid = ChanceOf(odds.normal.prizes);
        double expected = 0;
        for (const auto& [m, chance] : c.multipliers) {
            EXPECT_NEAR(static_cast<double>(reached.at(m)), chance, 1e-5) << m;
            // The ticket pays the base prize times the multiplier in all.
            EXPECT_NEAR(static_cast<double>(paid.at(4 * m)), chance, 1e-5) << m;
            expected += 4 * m * chance;
        }
        EXPECT_NEAR(static_cast<double>(odds.normal.expectedPrize), expected, 1e-4);
        EXPECT_EQ(odds.normal.hitRate, 1.0L);
    }
}

TEST(Odds, BonusPanelsAreDrawnIndependentlyAndSwitchedOffOnesDoNotCount) {
    DesignBuilder b({Tier(0.5f, 10)}, 20);
    b.Bonus("YesNo", BonusPanelType::YesOrNo, {Tier(0.9f, 100)});
    b.Bonus("Chest", BonusPanelType::TreasureHunt, {Tier(0.8f, 20)});
    b.Bonus("Coins", BonusPanelType::NumberOfCoins, {Tier(-1.0f, 500)});
    b.Bonus("Spare", BonusPanelType::YesOrNo, {Tier(-1.0f, 1000)}, false);
    const DesignOdds odds = b.Odds();

    ASSERT_EQ(odds.bonus.size(), 3u);
    EXPECT_EQ(odds.bonus[0].panel, "YesNo");
    EXPECT_TRUE(odds.bonus[2].outcomes.empty());  // a number panel pays nothing by itself
    const auto paid = ChanceOf(odds.normal.prizes);
    EXPECT_EQ(paid.size(), 8u);  // every sum of 0 or 10, 0 or 100, 0 or 20
    EXPECT_NEAR(static_cast<double>(paid.at(130)), 0.5 * 0.1 * 0.2, 1e-6);
    EXPECT_NEAR(static_cast<double>(odds.normal.hitRate), 1 - 0.5 * 0.9 * 0.8, 1e-6);
    EXPECT_NEAR(static_cast<double>(odds.normal.expectedPrize), 5 + 10 + 4, 1e-4);
    // Bonus draws get no boost: a lucky ticket always has its base prize and the same bonus odds.
    EXPECT_NEAR(static_cast<double>(odds.lucky.expectedPrize), 10 + 10 + 4, 1e-4);
    long double total = 0;
    for (const Outcome& o : odds.lucky.prizes) total += o.chance;
    EXPECT_NEAR(static_cast<double>(total), 1.0, 1e-15);
}

// What the preview shows is worked out without drawing a ticket: the shared generator and the
// statistics are as they were.
TEST(Odds, FromAResourcePathNothingIsDrawn) {
    const std::string assets = std::string(FOIL_FIXTURES_DIR) + "/tools";
    foil::Engine engine(foil::test::QuietConfig(assets, 99));
    foil::Random twin(99);
    const std::optional<DesignOdds> odds = ComputeOdds(engine.GetResources(), "Cards/bootycove");
    ASSERT_TRUE(odds);
    EXPECT_EQ(odds->design, "bootycove");
    EXPECT_EQ(odds->price, 10);
    EXPECT_EQ(odds->topPrize, 100);
    EXPECT_EQ(engine.Rand().Value(), twin.Value());
    EXPECT_FALSE(engine.Store().Find("PlayerCurrentWinningStreak"));
    EXPECT_TRUE(engine.GetScene().Roots().empty());
    EXPECT_FALSE(ComputeOdds(engine.GetResources(), "Cards/nosuchdesign"));
}

TEST(Odds, OneIn) {
    const std::pair<long double, const char*> cases[] = {
        {0, "never"}, {1, "1 in 1.0"}, {0.3125L, "1 in 3.2"}, {0.001L, "1 in 1000"}, {1.0L / 1668.4L, "1 in 1668"}};
    for (const auto& [chance, text] : cases) EXPECT_EQ(OneIn(chance), text);
}

}  // namespace
