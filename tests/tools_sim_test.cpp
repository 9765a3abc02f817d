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

namespace {

const std::string kTools = std::string(FOIL_FIXTURES_DIR) + "/tools";
const std::string kTickets = std::string(FOIL_FIXTURES_DIR) + "/tickets";

foil::SimFigures Simulated(const std::string& assets, const std::string& design, const bool lucky, const long long tickets,
                     const uint64_t seed, const int threads) {
    return foil::Simulate({assets, design, lucky, tickets, seed, threads, nullptr});
}

TEST(Sim, SoundDesignsReadAsTheyPayAndReturnWhatTheOddsSay) {
    struct Design {
        std::string assets;
        std::string name;
    };
    std::vector<Design> designs;
    for (const std::string& name : foil::DesignNames(kTickets)) designs.push_back({kTickets, name});
    for (const char* name : {"bootycove", "merrymoney", "luckyclovers"}) designs.push_back({kTools, name});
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
    const foil::SimFigures one = Simulated(kTools, "merrymoney", false, 700, 42, 1);
    const foil::SimFigures three = Simulated(kTools, "merrymoney", false, 700, 42, 3);
    const foil::SimFigures other = Simulated(kTools, "merrymoney", false, 700, 43, 3);
    EXPECT_EQ(one.prizes, three.prizes);
    EXPECT_NE(one.prizes, other.prizes);
    // Normal and lucky tickets of one seed are drawn apart.
    EXPECT_NE(foil::TicketSeed(42, "merrymoney", false, 0), foil::TicketSeed(42, "merrymoney", true, 0));
}

TEST(Sim, AMismatchNamesTheSeedThatPlaysItAgain) {
    const foil::SimFigures f = Simulated(kTools, "brokenbonus", false, 60, 5, 3);
    ASSERT_GT(f.mismatches, 0);
    ASSERT_FALSE(f.firstMismatches.empty());
    EXPECT_LE(f.firstMismatches.size(), foil::SimFigures::kKeptMismatches);
    for (size_t i = 1; i < f.firstMismatches.size(); ++i)
        EXPECT_LT(f.firstMismatches[i - 1].ticket, f.firstMismatches[i].ticket);

    const foil::Mismatch& first = f.firstMismatches.front();
    EXPECT_EQ(first.seed, foil::TicketSeed(5, "brokenbonus", false, first.ticket));
    foil::TicketTable table(kTools);
    const foil::PlayedTicket again = table.Play("brokenbonus", false, first.seed);
    EXPECT_TRUE(again.Mismatch());
    EXPECT_EQ(again.Describe(), first.what);
}

TEST(Sim, PlayedTicketsLeaveNothingBehind) {
    foil::TicketTable table(kTools);
    const size_t roots = table.GetEngine().GetScene().Roots().size();
    for (uint64_t seed = 1; seed <= 200; ++seed) {
        const foil::PlayedTicket t = table.Play("luckyclovers", seed % 2 == 0, seed);
        ASSERT_TRUE(t.loaded);
        ASSERT_FALSE(t.Mismatch()) << t.Describe();
    }
    EXPECT_EQ(table.GetEngine().GetScene().Roots().size(), roots);
    const foil::PlayedTicket missing = table.Play("nosuchdesign", false, 1);
    EXPECT_FALSE(missing.loaded);
    EXPECT_TRUE(missing.Mismatch());
}

}  // namespace
