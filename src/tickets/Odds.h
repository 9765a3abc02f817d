#pragma once
// The exact odds and return of a ticket design, worked out from its data and from the way the
// game draws, without generating a single ticket.
//
// Every draw the outcome depends on comes from the shared generator's plain uniform value: 24
// random bits n over 2^24 - 1 steps, so each of the 2^24 values of n is equally likely. The score
// grows with n and is a whole number of millionths, so the values of n that give the scores of an
// interval are a run whose ends a binary search finds: the chance of any interval of scores is
// exact without visiting every value. A lucky ticket's score is that score boosted with 0 to 5
// halvings, whose chances follow from the chance of a draw below 0.5 (found the same way); the
// boost only rises with the score between the points where the number of doublings changes, so
// each such run is searched on its own. A prize table pays the same for every score between two
// neighbouring MinScore values, so the game's own table functions are asked once per such
// interval. Bonus panels draw their own scores independently of the base draw, so the whole
// ticket's distribution is the product of the base prize's distribution and each bonus panel's.
#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace foil {
class Resources;
class SceneObject;
}  // namespace foil
class TCBonusPanel;
class TCScratchCardDesign;

// A value (coins, or a multiplier) and the chance of it.
struct Outcome {
    int value = 0;
    long double chance = 0;
};

// What one bonus panel can show, with its chances (the same for normal and lucky tickets, as a
// bonus panel's draw gets no boost).
struct BonusOdds {
    std::string panel;  // the bonus panel's object
    int type = 0;       // its BonusPanelType
    // Yes-or-no, treasure hunt, exact sum: the prize in coins. Multiplier: the multiplier
    // reached, 1 for none. Number panels pay nothing by themselves and have no outcome.
    std::vector<Outcome> outcomes;
};

// The odds of one kind of ticket, normal or lucky.
struct KindOdds {
    // The base prize, one entry per distinct Value of the prize table, the highest first. A tier
    // that another tier always outbids has chance 0.
    std::vector<Outcome> tiers;
    long double noBasePrize = 0;  // chance of a base prize of 0 with no tier reached
    // What the whole ticket pays (base and bonus prizes), ascending, 0 included.
    std::vector<Outcome> prizes;
    long double hitRate = 0;        // chance that the ticket pays anything
    long double expectedPrize = 0;  // in coins
    long double rtp = 0;            // expected prize / price; 0 for a ticket without a price
};

struct DesignOdds {
    std::string design;  // the machine name: the name of the design's root object
    int price = 0;
    int topPrize = 0;
    std::vector<BonusOdds> bonus;  // active bonus panels in subtree order
    KindOdds normal;
    KindOdds lucky;
};

// While one is alive on a thread, the odds worked out on that thread give up once its time has
// passed, throwing OddsOutOfTime: a design whose prizes combine into more outcomes than can be
// worked out in that time (many bonus panels, a vast table) is reported, not waited for.
struct OddsOutOfTime : std::runtime_error {
    OddsOutOfTime() : std::runtime_error("the odds take longer than allowed") {}
};
class OddsDeadline {
public:
    explicit OddsDeadline(std::chrono::steady_clock::duration allowed);
    ~OddsDeadline();
    OddsDeadline(const OddsDeadline&) = delete;
    OddsDeadline& operator=(const OddsDeadline&) = delete;

private:
    std::chrono::steady_clock::time_point deadline;
    OddsDeadline* outer;
    uint32_t steps = 0;
    friend void SpendOddsStep();
};
// One step of odds work: throws OddsOutOfTime when the innermost deadline of this thread has passed.
void SpendOddsStep();

// What one bonus panel can show and its chances; topPrize is its design's (a multiplier's cap).
BonusOdds ComputeBonusOdds(const TCBonusPanel& panel, int topPrize);

// The odds of a design from its data: an instance or a tree built without being created. Only
// panels on objects active below the design's root count, as in the game.
DesignOdds ComputeOdds(const TCScratchCardDesign& design);
// Loads and builds the resource ("Cards/bootycove") without creating it, so no ticket is drawn
// and nothing is written to the store. Empty when it does not load or has no design.
std::optional<DesignOdds> ComputeOdds(foil::Resources& resources, std::string_view path);

// "1 in 3.2", "1 in 1250", or "never".
std::string OneIn(long double chance);

// The chance of each score an ordinary draw can give, ascending; the chances add up to 1. Counted
// over all 2^24 draws on first use (about a tenth of a second): the odds above do not need it.
struct ScoreChance {
    float score = 0;
    long double chance = 0;
};
const std::vector<ScoreChance>& ScoreChances();
// The plain uniform value of the generator for 24 random bits (0 to 2^24 - 1).
float UniformOfBits(unsigned bits);
