// The simulator: tickets played through the game's own code read as they pay, the return lands
// on the exact one, a seed gives the same figures with any number of threads, and a mismatch
// names a seed that plays the same ticket again.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/Designs.h"
#include "app/Simulation.h"
#include "support/TestSupport.h"
#include "tickets/Odds.h"
#include "tickets/TicketPrize.h"

namespace {

const std::string Tools = std::string(FOIL_FIXTURES_DIR) + "/tools";
const std::string Tickets = std::string(FOIL_FIXTURES_DIR) + "/tickets";

foil::SimFigures Simulated(const std::string& assets, const std::string& design, const bool lucky, const long long tickets,
                     const uint64_t seed, const int threads, const long long verify = foil::DefaultVerified) {
    return foil::Simulate({assets, design, lucky, tickets, seed, threads, verify, nullptr});
}

TEST(Sim, SoundDesignsReadAsTheyPayAndReturnWhatTheOddsSay) {
    struct Design {
        std::string assets;
        std::string name;
    };
    std::vector<Design> designs;
    for (const std::string& name : foil::DesignNames(Tickets)) designs.push_back({Tickets, name});
    for (const char* name : {"bootycove", "merrymoney", "luckyclovers"}) designs.push_back({Tools, name});
    ASSERT_GE(designs.size(), 9u);

    for (const Design& d : designs) {
        foil::Engine engine(foil::test::QuietConfig(d.assets));
        const std::optional<DesignOdds> odds = ComputeOdds(engine.GetResources(), "Cards/" + d.name);
        ASSERT_TRUE(odds) << d.name;
        for (const bool lucky : {false, true}) {
            const foil::SimFigures f = Simulated(d.assets, d.name, lucky, 2000, 11, 4);
            const std::string what = d.name + (lucky ? " lucky" : " normal");
            EXPECT_EQ(f.mismatches, 0) << what << ": " << (f.firstMismatches.empty() ? "" : f.firstMismatches[0].what);
            EXPECT_EQ(f.tickets, 2000);
            EXPECT_EQ(f.price, odds->price) << what;
            // Within four standard errors of the exact return (the 99 % interval is 2.58 wide).
            const KindOdds& exact = lucky ? odds->lucky : odds->normal;
            const auto [low, high] = f.RtpInterval99();
            const long double error = (high - low) / (2 * 2.5758293L);
            EXPECT_LE(std::fabs(static_cast<double>(f.Rtp() - exact.rtp)), static_cast<double>(4 * error + 1e-12)) << what;
            EXPECT_NEAR(static_cast<double>(f.HitRate()), static_cast<double>(exact.hitRate), 0.04) << what;
        }
    }
}

TEST(Sim, ASeedGivesTheSameFiguresWithAnyNumberOfThreads) {
    const foil::SimFigures one = Simulated(Tools, "merrymoney", false, 700, 42, 1);
    const foil::SimFigures three = Simulated(Tools, "merrymoney", false, 700, 42, 3);
    const foil::SimFigures other = Simulated(Tools, "merrymoney", false, 700, 43, 3);
    EXPECT_EQ(one.prizes, three.prizes);
    EXPECT_NE(one.prizes, other.prizes);
    // Normal and lucky tickets of one seed are drawn apart.
    EXPECT_NE(foil::TicketSeed(42, "merrymoney", false, 0), foil::TicketSeed(42, "merrymoney", true, 0));
}

TEST(Sim, AMismatchNamesTheSeedThatPlaysItAgain) {
    const foil::SimFigures f = Simulated(Tools, "brokenbonus", false, 60, 5, 3);
    ASSERT_GT(f.mismatches, 0);
    ASSERT_FALSE(f.firstMismatches.empty());
    EXPECT_LE(f.firstMismatches.size(), foil::SimFigures::KeptMismatches);
    for (size_t i = 1; i < f.firstMismatches.size(); ++i)
        EXPECT_LT(f.firstMismatches[i - 1].ticket, f.firstMismatches[i].ticket);

    const foil::Mismatch& first = f.firstMismatches.front();
    EXPECT_EQ(first.seed, foil::TicketSeed(5, "brokenbonus", false, first.ticket));
    foil::TicketTable table(Tools);
    const foil::PlayedTicket again = table.Play("brokenbonus", false, first.seed);
    EXPECT_TRUE(again.Mismatch());
    EXPECT_EQ(again.Describe(), first.what);
}

// The objects in the scene, at every depth.
size_t ObjectsIn(const foil::Scene& scene) {
    size_t count = 0;
    std::vector<const foil::SceneObject*> stack;
    for (const auto& root : scene.Roots()) stack.push_back(root.get());
    while (!stack.empty()) {
        const foil::SceneObject* o = stack.back();
        stack.pop_back();
        ++count;
        for (const auto& child : o->Children()) stack.push_back(child.get());
    }
    return count;
}

TEST(Sim, PlayedTicketsLeaveNothingBehind) {
    foil::TicketTable table(Tools);
    const size_t roots = table.GetEngine().GetScene().Roots().size();
    // The table keeps the last ticket to deal the next one in its place, and nothing more: the
    // first ticket dealt again after 200 others is made of as many objects as it was.
    ASSERT_TRUE(table.Play("luckyclovers", false, 1).loaded);
    const size_t objects = ObjectsIn(table.GetEngine().GetScene());
    for (uint64_t seed = 1; seed <= 200; ++seed) {
        const foil::PlayedTicket t = table.Play("luckyclovers", seed % 2 == 0, seed);
        ASSERT_TRUE(t.loaded);
        ASSERT_FALSE(t.Mismatch()) << t.Describe();
    }
    ASSERT_TRUE(table.Play("luckyclovers", false, 1).loaded);
    EXPECT_EQ(ObjectsIn(table.GetEngine().GetScene()), objects);
    EXPECT_EQ(table.GetEngine().GetScene().Roots().size(), roots + 1);
    // Another design takes the kept ticket's place.
    ASSERT_TRUE(table.Play("bootycove", false, 1).loaded);
    EXPECT_EQ(table.GetEngine().GetScene().Roots().size(), roots + 1);
    const foil::PlayedTicket missing = table.Play("nosuchdesign", false, 1);
    EXPECT_FALSE(missing.loaded);
    EXPECT_TRUE(missing.Mismatch());
}

}  // namespace

namespace {

// The draws-only path is the simulator's source of every prize figure; the full path is the
// game itself. Ticket for ticket they must give the same prize and leave the generator at the
// same place, over every design with tickets of every kind.
TEST(Sim, TheDrawsAloneGiveTheFullPathsPrizeAndConsumeItsDraws) {
    struct Design {
        std::string assets;
        std::string name;
    };
    std::vector<Design> designs;
    for (const std::string& name : foil::DesignNames(FOIL_ASSETS_DIR)) designs.push_back({FOIL_ASSETS_DIR, name});
    for (const std::string& name : foil::DesignNames(Tickets)) designs.push_back({Tickets, name});
    for (const char* name : {"bootycove", "merrymoney", "luckyclovers"}) designs.push_back({Tools, name});

    for (const Design& d : designs) {
        foil::TicketTable table(d.assets);
        std::string error;
        const std::optional<PrizeRules> rules = table.Rules(d.name, error);
        ASSERT_TRUE(rules) << d.name << ": " << error;
        for (const bool lucky : {false, true}) {
            int winners = 0;
            for (uint64_t i = 0; i < 400; ++i) {
                const uint64_t seed = foil::TicketSeed(17, d.name, lucky, static_cast<long long>(i));
                const foil::PlayedTicket full = table.Play(d.name, lucky, seed);
                const foil::DrawnTicket twin = foil::DrawTicket(*rules, lucky, seed);
                ASSERT_TRUE(full.loaded) << d.name;
                ASSERT_EQ(full.pays, twin.prize.Total()) << d.name << " seed " << seed;
                ASSERT_EQ(full.basePrize, twin.prize.basePrize) << d.name << " seed " << seed;
                ASSERT_EQ(full.score, twin.prize.score) << d.name << " seed " << seed;
                ASSERT_EQ(full.generated, twin.generated) << d.name << " seed " << seed;
                ASSERT_EQ(foil::TwinDifference(full, twin), "");
                // The simulator's count draws through the bands: the same prizes, the same draws.
                foil::Random banded(seed), scanned(seed);
                const PrizeDraw only = DrawPrizeOnly(*rules, lucky, banded);
                const PrizeDraw scan = DrawPrize(*rules, lucky, scanned);
                ASSERT_EQ(only.basePrize, scan.basePrize) << d.name << " seed " << seed;
                ASSERT_EQ(only.bonusPrize, scan.bonusPrize) << d.name << " seed " << seed;
                ASSERT_EQ(banded.State(), scanned.State()) << d.name << " seed " << seed;
                winners += full.pays > 0;
            }
            EXPECT_GT(winners, 0) << d.name;
        }
    }
}

// The comparison itself tells a twin of the other kind, whose draws differ, from the real one.
TEST(Sim, ATwinOfOtherDrawsIsNamed) {
    foil::TicketTable table(Tools);
    std::string error;
    const std::optional<PrizeRules> rules = table.Rules("bootycove", error);
    ASSERT_TRUE(rules);
    int prizeDiffers = 0, drawsDiffer = 0;
    for (uint64_t seed = 1; seed <= 200; ++seed) {
        const foil::PlayedTicket full = table.Play("bootycove", false, seed);
        const std::string difference = foil::TwinDifference(full, foil::DrawTicket(*rules, true, seed));
        prizeDiffers += difference.find("the draws alone give") != std::string::npos;
        drawsDiffer += difference.find("consumed other draws") != std::string::npos;
    }
    EXPECT_GT(prizeDiffers, 0);
    EXPECT_EQ(drawsDiffer, 200);  // a lucky draw takes at least one value more
}

TEST(Sim, TheVerifiedSampleIsExactlyAsLargeAndSpreadOverTheRun) {
    struct Case {
        long long tickets, verify, expected;
    };
    for (const Case c : {Case{10, foil::VerifyAll, 10}, Case{10, 3, 3}, Case{10, 0, 0}, Case{7, 100, 7},
                         Case{1000000, foil::DefaultVerified, 100000}, Case{2000000000, 100000, 100000}}) {
        EXPECT_EQ(foil::VerifiedCount(c.tickets, c.verify), c.expected);
        if (c.tickets > 1000000) continue;
        long long count = 0, firstHalf = 0;
        for (long long i = 0; i < c.tickets; ++i)
            if (foil::IsVerified(i, c.tickets, c.expected)) {
                ++count;
                firstHalf += i < c.tickets / 2;
            }
        EXPECT_EQ(count, c.expected) << c.tickets << " " << c.verify;
        EXPECT_NEAR(static_cast<double>(firstHalf), c.expected / 2.0, 1.0) << c.tickets << " " << c.verify;
    }
    // The last ticket of a long run is still in reach of the sample.
    EXPECT_TRUE(foil::IsVerified(1999999999, 2000000000, 100000));

    const foil::SimFigures f = Simulated(Tools, "luckyclovers", false, 5000, 3, 2, 40);
    EXPECT_EQ(f.verified, 40);
    EXPECT_EQ(f.mismatches, 0);
    long long counted = 0;
    for (const auto& [value, count] : f.prizes) counted += count;
    EXPECT_EQ(counted, 5000);
}

// Binomial tails summed term by term, independently of the interval's own search.
long double Below(const long long n, const long double p, const long long k) {
    long double sum = 0;
    for (long long j = 0; j < k; ++j)
        sum += std::exp(std::lgamma(n + 1.0L) - std::lgamma(j + 1.0L) - std::lgamma(n - j + 1.0L) + j * std::log(p) +
                        (n - j) * std::log1p(-p));
    return sum;
}

TEST(Sim, APrizeCountsIntervalIsTheNarrowestWithItsTails) {
    struct Case {
        long long n;
        long double p;
    };
    const long double alpha = 0.001L;
    for (const Case c : {Case{1000, 0.01L}, Case{200, 0.5L}, Case{100000, 0.0003L}, Case{3000, 0.9L}}) {
        const auto [low, high] = foil::CountInterval(c.n, c.p, alpha);
        ASSERT_LE(low, high);
        EXPECT_LE(Below(c.n, c.p, low), alpha / 2) << c.n;
        EXPECT_GT(Below(c.n, c.p, low + 1), alpha / 2) << c.n;
        EXPECT_LE(1 - Below(c.n, c.p, high + 1), alpha / 2) << c.n;
        EXPECT_GT(1 - Below(c.n, c.p, high), alpha / 2) << c.n;
    }
    // A top prize at one in ten million over 10^9 tickets: about 100, give or take a third.
    const auto [low, high] = foil::CountInterval(1000000000, 1e-7L, alpha);
    EXPECT_GT(low, 60);
    EXPECT_LT(high, 140);
    // Far from zero the normal shape takes over: the mean within about 3.3 standard deviations.
    const auto [nLow, nHigh] = foil::CountInterval(1000000000, 0.3L, alpha);
    const double sd = std::sqrt(1e9 * 0.3 * 0.7);
    EXPECT_NEAR((nHigh - nLow) / (2 * sd), 3.29, 0.01);
    EXPECT_EQ(foil::CountInterval(500, 0.0L, alpha), std::make_pair(0LL, 0LL));
}

TEST(Sim, EveryPrizeValueIsCheckedAgainstItsExactCount) {
    KindOdds exact;
    exact.prizes = {{0, 0.9L}, {10, 0.0999999L}, {5000, 1e-7L}};
    foil::SimFigures f;
    f.tickets = 100000000;
    const auto flags = [&](const std::map<int, long long>& prizes) {
        f.prizes = prizes;
        std::map<int, bool> out;
        for (const foil::PrizeCount& c : foil::CheckPrizeCounts(f, exact)) out[c.value] = c.flagged;
        return out;
    };
    // Sound counts; the top prize's 10 expected seen as 12.
    EXPECT_EQ(flags({{0, 90000000}, {10, 9999988}, {5000, 12}}),
              (std::map<int, bool>{{0, false}, {10, false}, {5000, false}}));
    // The top prize far too often, and never at all, are both flagged; so is a prize the odds
    // say never comes.
    EXPECT_TRUE(flags({{0, 90000000}, {10, 9999950}, {5000, 50}})[5000]);
    EXPECT_TRUE(flags({{0, 90000000}, {10, 10000000}})[5000]);
    EXPECT_TRUE(flags({{0, 90000000}, {10, 9999988}, {5000, 10}, {7, 2}})[7]);
}

}  // namespace
