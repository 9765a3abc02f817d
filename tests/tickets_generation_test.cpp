// Generation of a ticket: the score and the lucky boost, tiers, the split enumeration and the
// pick, the game number and the win statistics.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <map>
#include <optional>
#include <regex>

#include "platform/Log.h"
#include "support/TicketWorld.h"
#include "tickets/GeneratedSymbol.h"
#include "tickets/SymbolValue.h"
#include "tickets/PlayerStats.h"
#include "tickets/TicketDraws.h"
#include "tickets/TicketPrize.h"

using namespace tickets_test;

namespace {

// A float whose product with a million is exactly halfway between k and k + 1.
std::optional<float> HalfwayDraw(const int k) {
    const float target = static_cast<float>(k) + 0.5f;
    // The division rounds, so multiplying the quotient back by a million may miss the target by a
    // rounding step. The search below therefore tries this float and its neighbours, 64 candidates
    // towards 0 and then 64 towards 2. For some k no float gives the exact tie, and the result is
    // empty.
    const float start = target / 1e6f;
    for (const float direction : {0.0f, 2.0f}) {
        float r = start;
        for (int step = 0; step < 64; ++step, r = std::nextafter(r, direction))
            if (r * 1e6f == target) return r;
    }
    return std::nullopt;
}

// The tiers stay in the order given. Tests with unordered tables, ties or a capped multiplier
// depend on that, so the helper must not sort.
TCPrizeList Table(std::initializer_list<std::pair<float, int>> tiers) {
    TCPrizeList list;
    for (const auto& [minScore, value] : tiers) list.push_back(std::make_shared<TCPrize>(TCPrize{"", minScore, value}));
    return list;
}

}  // namespace

TEST(TicketScore, RoundsToMillionthsWithTiesToEven) {
    int ties = 0;
    for (int k = 0; k < 12; ++k) {
        const std::optional<float> draw = HalfwayDraw(k);
        // A k without an exact tie is skipped, so the count checked after the loop keeps the test
        // from passing with hardly any ties tried.
        if (!draw) continue;
        ++ties;
        // Ties go to the even neighbour: 2.5 millionths round down to 2, while 3.5 round up to 4.
        // Rounding halves upwards would fail for every even k.
        const int even = k % 2 == 0 ? k : k + 1;
        EXPECT_EQ(RoundScore(*draw), static_cast<float>(even) / 1e6f) << "halfway above " << k;
    }
    EXPECT_GE(ties, 6);
    // Just off a tie the nearer millionth wins: 123456.4 goes down to 123456 and 123456.6 goes up
    // to 123457.
    EXPECT_EQ(RoundScore(0.1234564f), 0.123456f);
    EXPECT_EQ(RoundScore(0.1234566f), 0.123457f);
    EXPECT_EQ(RoundScore(0.0f), 0.0f);
    EXPECT_EQ(RoundScore(1.0f), 1.0f);
}

TEST(TicketScore, AnOrdinaryTicketScoresAMillionthBetweenZeroAndOne) {
    TicketWorld world(11);
    for (int i = 0; i < 300; ++i) {
        const float score = world.Generate("match3").GetScore();
        ASSERT_GE(score, 0.0f);
        ASSERT_LE(score, 1.0f);
        // A whole number of millionths, as single precision writes one.
        ASSERT_EQ(static_cast<float>(std::lround(score * 1e6f)) / 1e6f, score) << score;
    }
}

TEST(LuckyBoost, MapsEveryScoreIntoTheTopTwentiethAndHalvesTowardsOne) {
    struct Case {
        float score;
        int halvings;
        float boosted;
    };
    // The expected values fit doubling the score until it is at least 0.5, then mapping 0.5 to 1
    // linearly onto 0.95 to 1. So 0.3 becomes 0.6 and then 0.96, and 0.000001 doubles 19 times to
    // 0.524288, giving 0.9524288. Each halving then halves the distance to 1: 0.96, 0.98, 0.99.
    // Doubling cannot lift a score of 0, which has to give the bottom of the range, 0.95.
    const Case cases[] = {
        {0.3f, 0, 0.96f},   {0.25f, 0, 0.95f}, {0.6f, 0, 0.96f},   {1.0f, 0, 1.0f},
        {0.3f, 1, 0.98f},   {0.3f, 2, 0.99f},  {0.3f, 5, 0.99875f}, {0.000001f, 0, 0.9524288f},
        {0.0f, 0, 0.95f},   {0.0f, 5, 0.9984375f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(BoostedScore(c.score, c.halvings), c.boosted) << c.score << " with " << c.halvings;
}

TEST(LuckyBoost, HalvingsFollowHalvesAndDrawOneValueAfterTheLast) {
    constexpr int Runs = 64000;
    std::map<int, int> counts;
    foil::Random random(7);
    for (int i = 0; i < Runs; ++i) {
        // The copy is taken before the draw, so both generators start from the same state and the
        // copy can replay what the draw used.
        foil::Random shadow = random;
        const int halvings = DrawHalvings(random);
        ++counts[halvings];
        // The same generator, stepped by hand: one value, then one more per halving (five at most).
        const int draws = halvings == 5 ? 6 : halvings + 1;
        for (int d = 0; d < draws; ++d) shadow.Value();
        // Equal next values show that both generators stand at the same point. The value is read
        // from a temporary copy of the main generator, so the check itself does not advance the
        // sequence being measured.
        ASSERT_EQ(shadow.Value(), foil::Random(random).Value()) << "draws used by " << halvings << " halvings";
    }
    // Each further halving is half as likely as the one before. The cap of five gathers all longer
    // runs, so its share equals that of four: 1/32 instead of 1/64.
    const double expected[] = {1.0 / 2, 1.0 / 4, 1.0 / 8, 1.0 / 16, 1.0 / 32, 1.0 / 32};
    for (int k = 0; k <= 5; ++k) EXPECT_NEAR(counts[k] / double(Runs), expected[k], 0.006) << k << " halvings";
    // The loop above has already created the entries 0 to 5 by reading them, so a size of six
    // means that no other number of halvings was ever drawn.
    EXPECT_EQ(counts.size(), 6u);
}

TEST(LuckyBoost, ALuckyTicketNeverScoresBelow95AndReachesTheTopTierHere) {
    TicketWorld world(3);
    for (int i = 0; i < 500; ++i) {
        const TCScratchCardDesign& design = world.Generate("match3", true);
        ASSERT_GE(design.GetScore(), 0.95f);
        // The design's top tier starts at 0.9.
        ASSERT_EQ(design.GetBasePrize(), 5);
    }
}

TEST(PrizeTable, PaysTheLargestTierStrictlyBelowTheScoreInAnyOrder) {
    const TCPrizeList ascending = Table({{0.5f, 10}, {0.9f, 100}, {0.99f, 1000}});
    const TCPrizeList shuffled = Table({{0.9f, 100}, {0.99f, 1000}, {0.5f, 10}});
    // Each tier is tried at its start and just above it. A score equal to the start does not reach
    // the tier: 0.5 pays nothing and 0.500001 pays 10.
    const std::pair<float, int> cases[] = {{0.0f, 0},   {0.5f, 0},    {0.500001f, 10}, {0.9f, 10},
                                           {0.95f, 100}, {0.99f, 100}, {0.990001f, 1000}, {1.0f, 1000}};
    for (const auto& [score, prize] : cases) {
        EXPECT_EQ(PrizeForScore(ascending, score), prize) << score;
        EXPECT_EQ(PrizeForScore(shuffled, score), prize) << score;
        // The simulator's flat copy of a table pays the same.
        EXPECT_EQ(PrizeForScore(Flatten(shuffled), score), prize) << score;
    }
    // Without tiers both the prize and the top prize are 0, so an empty table needs no special
    // handling by the caller.
    EXPECT_EQ(PrizeForScore(TCPrizeList{}, 1.0f), 0);
    EXPECT_EQ(TopPrize(shuffled), 1000);
    EXPECT_EQ(TopPrize({}), 0);
}

TEST(PrizeTable, BonusTablesAndMultipliers) {
    const TCPrizeList yesOrNo = Table({{0.9f, 100}});
    EXPECT_EQ(BonusTablePrize(yesOrNo, 0.95f).prize, 100);
    EXPECT_TRUE(BonusTablePrize(yesOrNo, 0.95f).winner);
    EXPECT_EQ(BonusTablePrize(yesOrNo, 0.9f).prize, 0);
    EXPECT_FALSE(BonusTablePrize(yesOrNo, 0.9f).winner);
    EXPECT_FALSE(BonusTablePrize(Table({{0.1f, 0}}), 1.0f).winner) << "a tier of value 0 is no win";

    // The cap looks at the multiplier reached so far, so the table's order matters.
    EXPECT_EQ(ReachedMultiplier(Table({{0, 2}, {0, 3}, {0, 5}}), 1.0f, 10), 3);
    // The tiers start at 0 and the score is 1, so all of them are reached and only the cap and the
    // order decide. With 5 first, neither 3 nor 2 replaces it; in the order 2, 3, 5 the last one
    // is refused.
    EXPECT_EQ(ReachedMultiplier(Table({{0, 5}, {0, 3}, {0, 2}}), 1.0f, 10), 5);
    EXPECT_EQ(ReachedMultiplier(Flatten(Table({{0, 2}, {0, 3}, {0, 5}})), 1.0f, 10), 3) << "flat keeps the order";
    // When no tier is taken the result is 1, which leaves a product unchanged, and not 0. Here the
    // score only equals the tier's start; in the next line the cap of 10 refuses the 20.
    EXPECT_EQ(ReachedMultiplier(Table({{0.5f, 5}}), 0.5f, 10), 1);
    EXPECT_EQ(ReachedMultiplier(Table({{0, 20}}), 1.0f, 10), 1);
}

// The simulator's banded tables return what the scan returns for a word's score: for every word
// around each tier's edge and for words spread over the whole range (all 2^24 of them took too
// long in the sanitizer build), with ties, unordered tiers, a tier below every score, one that no
// score reaches, and a multiplier table whose cap and order matter.
TEST(PrizeTable, BandsGiveTheScansResultAroundEveryEdge) {
    // No score exceeds 1 and a tier needs a score above its start, so the tier at 1.0 must never
    // pay. The two tiers at 0.5 have different values, which shows whether bands and scan settle a
    // tie alike.
    const FlatPrizeTable base = Flatten(Table({{0.9f, 100}, {0.5f, 10}, {0.5f, 7}, {0.999999f, 5000}, {-1.0f, 1},
                                               {1.0f, 99999}, {0.25f, 0}}));
    const FlatPrizeTable multipliers = Flatten(Table({{0.3f, 2}, {0.6f, 5}, {0.6f, 3}, {0.95f, 10}}));
    const FlatPrizeTable yesOrNo = Flatten(Table({{0.7f, 50}, {0.7f, 20}, {0.000001f, 0}}));
    const WordBands baseBands = BaseBands(base);
    const WordBands multiplierBands = BonusBands(BonusPanelType::Multiplier, multipliers, 40);
    const WordBands yesOrNoBands = BonusBands(BonusPanelType::YesOrNo, yesOrNo, 40);
    // Built from a table that pays up to 50, these bands must still give 0 for every word, because
    // this panel type adds no money through them.
    const WordBands charmBands = BonusBands(BonusPanelType::NumberOfCharms, yesOrNo, 40);
    constexpr uint32_t Words = 1u << 24;
    std::vector<uint32_t> checked;
    for (const FlatPrizeTable* table : {&base, &multipliers, &yesOrNo})
        for (const FlatTier& tier : *table) {
            // Scales a tier's start to the 24 bits that decide a score. The clamp keeps the tier
            // at -1 inside the range. For 0.5 the edge is 8388607.5, and the window runs from word
            // 8386559 to 8390654. One millionth spans about 17 words, so 4096 words amply cover
            // the shift that rounding the score causes.
            const double edge = std::clamp(static_cast<double>(tier.MinScore), 0.0, 1.0) * (Words - 1);
            const uint32_t from = static_cast<uint32_t>(std::max(0.0, edge - 2048));
            for (uint32_t bits = from; bits < std::min<uint32_t>(Words, from + 4096); ++bits) checked.push_back(bits);
        }
    // A stride of 251 adds about 67,000 words between the edges. It stops at 16777091, so the
    // highest word has to be added separately.
    for (uint32_t bits = 0; bits < Words; bits += 251) checked.push_back(bits);
    checked.push_back(Words - 1);
    int differences = 0;
    for (const uint32_t bits : checked) {
        const uint32_t word = bits << 8 | (bits & 0xff);  // the low bits play no part in a score
        const float score = RoundScore(foil::Random::UnitValue(word));
        differences += baseBands.Of(word) != PrizeForScore(base, score);
        differences += multiplierBands.Of(word) != ReachedMultiplier(multipliers, score, 40);
        differences += yesOrNoBands.Of(word) != BonusTablePrize(yesOrNo, score).prize;
        differences += charmBands.Of(word) != 0;
    }
    EXPECT_EQ(differences, 0);
}

// A lucky ticket's bands give the scan's base prize for its boosted score, for every number of
// halvings: around each word a tier starts at, around each segment's edge and for words spread
// over the whole range; and the branch-free draw takes the same words as DrawTicketScore.
TEST(PrizeTable, LuckyBandsGiveTheScansResultForEveryHalving) {
    const FlatPrizeTable base = Flatten(Table({{0.99f, 100}, {0.96f, 10}, {0.96f, 7}, {0.999999f, 5000},
                                               {-1.0f, 1}, {1.0f, 99999}, {0.975f, 0}, {0.3f, 2}}));
    const LuckyBands bands = LuckyBaseBands(base);
    constexpr uint32_t Words = 1u << 24;
    // The edges come from the bands under test, both where results start and where segments start,
    // as an error of one word would show up there first.
    std::vector<uint32_t> edges(bands.starts.begin(), bands.starts.end());
    edges.insert(edges.end(), bands.segments.begin(), bands.segments.end());
    int differences = 0;
    for (int halvings = 0; halvings <= LuckyBands::MostHalvings; ++halvings) {
        const auto check = [&](const uint32_t bits) {
            const uint32_t word = bits << 8 | (bits & 0xff);  // the low bits play no part in a score
            const float score = RoundScore(foil::Random::UnitValue(word));
            // The scan over the plain table is the reference. The boost is applied to the already
            // rounded score, and the bands have to reproduce that order of steps.
            differences += bands.results[bands.Reached(word, halvings)] !=
                           PrizeForScore(base, BoostedScore(score, halvings));
        };
        // Subtracting at most the edge itself stops the unsigned start from wrapping around below
        // 0, and the upper limit keeps the words within 24 bits.
        for (const uint32_t edge : edges)
            for (uint32_t bits = edge - std::min(edge, 256u); bits < std::min(Words, edge + 256); ++bits) check(bits);
        for (uint32_t bits = 0; bits < Words; bits += 997) check(bits);
        check(Words - 1);
    }
    EXPECT_EQ(differences, 0);

    std::map<int, int> prizes;
    for (uint64_t seed = 0; seed < 20000; ++seed) {
        // Both generators start from the same seed, one for the band lookup and one for the full
        // scoring, so each pair of results comes from the same words.
        foil::Random banded(seed), scanned(seed);
        const int prize = bands.results[DrawLuckyReached(bands, banded)];
        ASSERT_EQ(prize, PrizeForScore(base, DrawTicketScore(scanned, true))) << seed;
        // Equal prizes are not enough. If one way consumed more words than the other, everything
        // drawn afterwards for the ticket would differ.
        ASSERT_EQ(banded.State(), scanned.State()) << seed;
        ++prizes[prize];
    }
    // Lucky scores start at 0.95, so the prizes to expect are 2, one of the pair at 0.96, 0 and
    // 100. The 5000 tier begins so close to 1 that 20,000 seeds need not hit it, and four is
    // therefore the minimum.
    EXPECT_GE(prizes.size(), 4u) << "the tiers from the bottom of the lucky range to near its top are drawn";
}

TEST(PrizeSplit, EnumeratesNonDecreasingSplitsDepthFirstWithinTheBound) {
    struct Case {
        std::vector<int> amounts;
        int goal;
        int bound;
        SplitList expected;
    };
    // Amounts are tried in list order, yet the values inside a split never decrease: from 50, 20,
    // 10 come 20+20+20 and then 10+50. The bound is the largest number of parts allowed. A goal of
    // 0 gives one empty split, a negative goal or an empty list gives none, and an amount listed
    // twice gives its splits twice.
    const Case cases[] = {
        {{1, 2, 5}, 5, 3, {{1, 2, 2}, {5}}},
        {{1, 2, 5}, 5, 2, {{5}}},
        {{10, 20, 50}, 50, 4, {{10, 10, 10, 20}, {10, 20, 20}, {50}}},
        {{10, 20, 50}, 50, 2, {{50}}},
        {{10, 20, 50}, 60, 2, {{10, 50}}},
        {{10, 20, 30}, 30, 4, {{10, 10, 10}, {10, 20}, {30}}},
        {{50, 20, 10}, 60, 3, {{20, 20, 20}, {10, 50}}},
        {{1, 2, 5}, 0, 4, {{}}},
        {{5, 5}, 5, 1, {{5}, {5}}},
        {{0, 5}, 5, 2, {{0, 5}, {5}}},
        {{1, 2, 5}, -3, 4, {}},
        {{}, 5, 3, {}},
    };
    for (const Case& c : cases) {
        SplitList out;
        EnumerateSplits({}, c.amounts, 0, 0, c.goal, c.bound, out);
        EXPECT_EQ(out, c.expected) << "goal " << c.goal << ", bound " << c.bound;
    }
}

TEST(PrizeSplit, TheDesignStoresItsCandidatesByNumberOfPanels) {
    TicketWorld world(5);
    bool sawFive = false, sawZero = false;
    // Stops as soon as both prizes have been seen. The check after the loop fails if 200 tickets
    // did not bring both, so neither branch can be skipped unnoticed.
    for (int i = 0; i < 200 && !(sawFive && sawZero); ++i) {
        const TCScratchCardDesign& design = world.Generate("match3");
        ASSERT_EQ(design.numberOfPanels, 3);
        if (design.GetBasePrize() == 5) {
            sawFive = true;
            // Splits are stored without padding, so the single 5 has one entry although there are
            // three panels. Filling up with zeros is left to the pick.
            EXPECT_EQ(design.prizeSplitAmongPanels, (SplitList{{1, 2, 2}, {5}}));
        } else if (design.GetBasePrize() == 0) {
            sawZero = true;
            // For a prize of 0 the design stores a full row of zeros, one per panel, not the empty
            // split that the enumeration gives for a goal of 0.
            EXPECT_EQ(design.prizeSplitAmongPanels, (SplitList{{0, 0, 0}}));
        }
    }
    EXPECT_TRUE(sawFive && sawZero);

    for (int i = 0; i < 20; ++i) {
        TCScratchCardDesign& single = world.Generate("symbolprize");
        ASSERT_EQ(single.prizeSplitAmongPanels, (SplitList{{single.GetBasePrize()}}));
        // With a single place, padding and shuffling change nothing, so the result is certain
        // whatever the generator draws.
        EXPECT_EQ(single.GetBasePrizeSplitAmongPanels(world.Rand()), std::vector<int>{single.GetBasePrize()});
    }
}

TEST(PrizeSplit, ThePickPadsAndShufflesAStoredSplitOrPutsTheWholePrizeOnOnePlace) {
    foil::Random random(9);
    constexpr int Runs = 4000;
    int whole = 0;
    std::map<int, int> fivePlaces;
    for (int i = 0; i < Runs; ++i) {
        // The list is built anew for every pick, so no run can be influenced by what an earlier
        // pick did to its candidates.
        SplitList candidates{{1, 2, 2}, {5}};
        std::vector<int> split = PickSplit(candidates, 5, 3, random);
        ASSERT_EQ(split.size(), 3u);
        const auto five = std::find(split.begin(), split.end(), 5);
        if (five != split.end()) {
            ++whole;
            // Records where the 5 landed. All three places must turn up in the end, which would
            // fail if the zeros were appended without a shuffle.
            ++fivePlaces[static_cast<int>(five - split.begin())];
            std::sort(split.begin(), split.end());
            ASSERT_EQ(split, (std::vector<int>{0, 0, 5}));
        } else {
            std::sort(split.begin(), split.end());
            ASSERT_EQ(split, (std::vector<int>{1, 2, 2}));
        }
    }
    // Half of the picks take the whole prize, and half of the rest the stored split [5].
    EXPECT_NEAR(whole / double(Runs), 0.75, 0.03);
    EXPECT_EQ(fivePlaces.size(), 3u);

    // Nothing stored: the whole prize still lands on exactly one place.
    for (int i = 0; i < 50; ++i) {
        SplitList none;
        std::vector<int> split = PickSplit(none, 7, 3, random);
        std::sort(split.begin(), split.end());
        ASSERT_EQ(split, (std::vector<int>{0, 0, 7}));
        // The pick must not leave a made-up candidate in the caller's list when it falls back on
        // the whole prize.
        ASSERT_TRUE(none.empty());
    }
    // One stored split without parts is padded to the four places asked for, giving a zero for
    // each.
    SplitList zeros{{}};
    EXPECT_EQ(PickSplit(zeros, 0, 4, random), (std::vector<int>{0, 0, 0, 0}));
}

TEST(RowConstruction, BuildsRowsWithTheGivenSumWithinTheBounds) {
    foil::Random random(4);
    // At the lowest and highest possible sums, 3 and 27, just one row exists, so the result can be
    // compared without sorting.
    EXPECT_EQ(BuildRow(3, 1, 9, 3, random), (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(BuildRow(3, 1, 9, 27, random), (std::vector<int>{9, 9, 9}));
    for (int i = 0; i < 20; ++i) {
        std::vector<int> row = *BuildRow(3, 1, 9, 26, random);
        std::sort(row.begin(), row.end());
        // 26 is one below the maximum of 27, so exactly one cell gives up 1. The row is sorted
        // first because that cell may be any of the three.
        ASSERT_EQ(row, (std::vector<int>{8, 9, 9}));
    }
    // Every sum from 3 times 1 to 3 times 9 can be built, so the result may be dereferenced
    // directly here.
    for (int total = 3; total <= 27; ++total) {
        const std::vector<int> row = *BuildRow(3, 1, 9, total, random);
        ASSERT_EQ(Sum(row), total);
        for (const int v : row) ASSERT_TRUE(v >= 1 && v <= 9) << v;
    }
    // A sum outside what the cells can reach gives an empty result instead of a row that breaks a
    // bound: 2 is below 3 times 1, 28 above 3 times 9, and cells limited to 0 cannot add up to 15.
    EXPECT_FALSE(BuildRow(3, 1, 9, 2, random));
    EXPECT_FALSE(BuildRow(3, 1, 9, 28, random));
    EXPECT_FALSE(BuildRow(3, 0, 0, 15, random));
}

TEST(TicketLabels, GameNumberIsThreeGroupsOfFourDigitsAndPriceIsShown) {
    TicketWorld world(8);
    const std::regex form("\\d{4}-\\d{4}-\\d{4}");
    bool leadingZero = false;
    for (int i = 0; i < 400; ++i) {
        const TCScratchCardDesign& design = world.Generate("match3");
        const std::string number = design.GameNumberText->text;
        ASSERT_EQ(number.size(), 14u);
        ASSERT_TRUE(std::regex_match(number, form)) << number;
        // The dashes separate the groups, so four nines in a row could only be one whole group. No
        // group may read 9999.
        ASSERT_EQ(number.find("9999"), std::string::npos) << number;
        // Positions 0, 5 and 10 hold the first digit of each group. A zero there shows that small
        // numbers are padded to four digits.
        leadingZero = leadingZero || number[0] == '0' || number[5] == '0' || number[10] == '0';
        ASSERT_EQ(design.PriceText->text, "25");
    }
    EXPECT_TRUE(leadingZero);
}

TEST(TicketStatistics, CountEveryTicketAtGeneration) {
    TicketWorld world(12);
    int streak = 0, highestStreak = 0, total = 0, highest = 0;
    bool sawLoss = false, sawWin = false;
    for (int i = 0; i < 200; ++i) {
        // The two designs alternate but count into the same statistics, so a streak has to carry
        // over from one design to the other.
        const TCScratchCardDesign& design = world.Generate(i % 2 ? "match3" : "winningnumbers");
        const int won = design.GetPrize();
        if (won > 0) {
            sawWin = true;
            ++streak;
            total += won;
            highestStreak = std::max(highestStreak, streak);
            highest = std::max(highest, won);
        } else {
            sawLoss = true;
            // A loss resets only the current streak. The total, the highest amount and the highest
            // streak keep their values.
            streak = 0;
        }
        // Checked after every ticket, because the streak must already be up to date when
        // generation returns, before anything is scratched.
        ASSERT_EQ(PlayerStats::GetStat(world.engine.Store(), "PlayerCurrentWinningStreak"), streak);
    }
    EXPECT_TRUE(sawWin && sawLoss);
    EXPECT_EQ(PlayerStats::GetStat(world.engine.Store(), "PlayerHighestWinningStreak"), highestStreak);
    EXPECT_EQ(PlayerStats::GetStat(world.engine.Store(), "PlayerTotalAmountWon"), total);
    EXPECT_EQ(PlayerStats::GetStat(world.engine.Store(), "PlayerHighestAmountWon"), highest);
}

TEST(TicketStatistics, ABonusPrizeAloneIsAWin) {
    TicketWorld world(2);
    for (int i = 0; i < 400; ++i) {
        const TCScratchCardDesign& design = world.Generate("match3");
        // Looks for the first ticket whose base prize is 0 while its bonus prize is not, the case
        // that a win test on the base prize alone would count as a loss.
        if (design.GetBasePrize() != 0 || design.bonusPrize == 0) continue;
        // Earlier tickets may already have built up a streak, so only the lower limit is certain.
        // A loss would have set it to 0.
        EXPECT_GE(PlayerStats::GetStat(world.engine.Store(), "PlayerCurrentWinningStreak"), 1);
        return;
    }
    FAIL() << "no ticket won its bonus prize alone";
}

// A ticket is decided by its deal alone: putting a design in the scene draws nothing and counts
// nothing, and the same generator state deals the same ticket whatever generator it sits in.
TEST(TicketDeal, OnlyTheDealDecidesATicket) {
    TicketWorld world(12);
    const uint64_t before = world.Rand().State();
    foil::SceneObject* plain = world.engine.GetResources().Instantiate(world.engine.GetResources().Load("Cards/highersum"));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(world.Rand().State(), before);
    // The statistic must not exist at all yet. A stored 0 would already mean that placing the
    // design had counted something.
    EXPECT_EQ(world.engine.Store().Find("PlayerCurrentWinningStreak"), std::nullopt);

    const foil::Template tmpl = world.engine.GetResources().Load("Cards/highersum");
    for (uint64_t seed = 1; seed <= 30; ++seed) {
        foil::Random first(seed), second(seed);
        DealOptions deal;
        // Even seeds deal lucky tickets and odd seeds ordinary ones, so both ways of scoring have
        // to be repeatable.
        deal.lucky = seed % 2 == 0;
        const DealtTicket a = DealTicket(world.engine.GetResources(), tmpl, deal, first);
        const DealtTicket b = DealTicket(world.engine.GetResources(), tmpl, deal, second);
        ASSERT_TRUE(a.design && b.design);
        EXPECT_EQ(a.design->GetPrize(), b.design->GetPrize()) << seed;
        EXPECT_EQ(a.split, b.split) << seed;
        EXPECT_EQ(first.State(), second.State()) << seed;
        const std::vector<TCPanel*> pa = Panels(*a.design), pb = Panels(*b.design);
        ASSERT_EQ(pa.size(), pb.size());
        // The two tickets hold different objects, so their symbols are compared by name and in
        // order, not by pointer.
        const auto names = [](const TCPanel& panel) {
            std::vector<std::string> out;
            for (const foil::SceneObject* o : Shown(panel.symbolContainer)) out.push_back(o->Name());
            return out;
        };
        for (size_t i = 0; i < pa.size(); ++i) EXPECT_EQ(names(*pa[i]), names(*pb[i])) << seed;
        world.engine.GetScene().Destroy(a.root);
        world.engine.GetScene().Destroy(b.root);
    }
    // The engine's own generator was not drawn from by any of these deals.
    EXPECT_EQ(world.Rand().State(), before);
}

namespace {

// Everything a ticket lays out, object by object in order: what a player sees and what the
// check highlights.
void DescribeTree(const foil::SceneObject& object, const int depth, std::string& out) {
    const foil::Vec3 p = object.LocalPosition();
    out += std::to_string(depth) + " " + object.Name() + (object.ActiveSelf() ? " +" : " -") + " @" +
           std::to_string(p.x) + "," + std::to_string(p.y) + "," + std::to_string(p.z) + " x" +
           std::to_string(object.LocalScale().x) + " r" + std::to_string(object.LocalEulerAngles().z);
    // Component details are added only where the component exists, so a text, image or symbol
    // present on just one of two tickets also makes the descriptions differ.
    if (const auto* text = object.GetComponent<foil::Text>())
        out += " text=" + text->text + "/" + std::to_string(text->fontSize);
    if (const auto* image = object.GetComponent<foil::Image>()) out += " image=" + image->sprite.path;
    if (const auto* symbol = object.GetComponent<GeneratedSymbol>()) out += symbol->IsWinner ? " winner" : " loser";
    if (const auto* value = object.GetComponent<SymbolValue>()) out += " value=" + std::to_string(value->Value);
    out += "\n";
    // Objects marked as destroyed can still be among the children. Listing them would make a
    // ticket dealt in place differ from a fresh one merely by the remains of the previous deal.
    for (const auto& child : object.Children())
        if (!child->IsDestroyed()) DescribeTree(*child, depth + 1, out);
}

std::string Described(const DealtTicket& dealt) {
    std::string out;
    if (dealt.root) DescribeTree(*dealt.root, 0, out);
    if (dealt.design)
        out += "pays " + std::to_string(dealt.design->GetPrize()) + " base " + std::to_string(dealt.design->basePrize) +
               " bonus " + std::to_string(dealt.design->bonusPrize) + "\n";
    for (const int share : dealt.split) out += std::to_string(share) + ",";
    return out + " generated " + std::to_string(dealt.generated);
}

std::string ErrorsOf(foil::Log& log) {
    std::string out;
    for (const foil::LogLine& line : log.Take())
        if (line.level == foil::LogLevel::Error) out += line.text + "\n";
    return out;
}

}  // namespace

// A ticket dealt again in place shows, pays and reports exactly what a ticket built anew from the
// same generator state does, whatever the ticket before it was: a win or a loss, lucky or not, a
// gift with its price seal reading FREE, rigged coins, or a panel whose layout failed.
TEST(TicketRefill, DealsWhatAFreshDealDeals) {
    const std::vector<std::string> designs = {"higher", "highersum", "match3", "multiplier", "symbolprize",
                                              "winningnumbers", "broken/nospotprize", "broken/onenumber",
                                              "broken/sumgaps", "broken/treasureempty", "broken/noicons"};
    // Each way of dealing has its own world, so scene objects and log lines of one cannot end up
    // in the comparison of the other.
    TicketWorld fresh(1), kept(1);
    // One refill serves all designs and seeds, so it also has to cope with a change of design and
    // with whatever the previous options left behind.
    TicketRefill refill(kept.engine.GetResources(), kept.GetLog());
    for (const std::string& name : designs) {
        const foil::Template freshTmpl = fresh.engine.GetResources().Load("Cards/" + name);
        const foil::Template keptTmpl = kept.engine.GetResources().Load("Cards/" + name);
        for (uint64_t seed = 1; seed <= 40; ++seed) {
            DealOptions deal;
            // The periods 3, 7 and 5 mix the options over 40 seeds: 15 is lucky and rigged, 21
            // lucky and single use, 35 single use and rigged. Neighbouring seeds mostly differ, so
            // leftovers from one kind of ticket would show in the next.
            deal.lucky = seed % 3 == 0;
            deal.singleUse = seed % 7 == 0;
            deal.riggedCoins = seed % 5 == 0 ? 25 : 0;
            deal.riggedCharms = seed % 5 == 0 ? 2 : 0;
            foil::Random a(seed), b(seed);
            const DealtTicket built = DealTicket(fresh.engine.GetResources(), freshTmpl, deal, a);
            const std::string builtErrors = ErrorsOf(fresh.GetLog());
            const DealtTicket again = refill.Deal(keptTmpl, deal, b);
            ASSERT_TRUE(built.design && again.design) << name;
            EXPECT_EQ(Described(again), Described(built)) << name << " seed " << seed;
            EXPECT_EQ(ErrorsOf(kept.GetLog()), builtErrors) << name << " seed " << seed;
            EXPECT_EQ(a.State(), b.State());
            // Only the newly built ticket is destroyed. The other has to stay in its scene, as the
            // refill deals the next seed into it.
            fresh.engine.GetScene().Destroy(built.root);
            fresh.engine.GetScene().EndFrame();
            kept.engine.GetScene().EndFrame();
        }
    }
}
