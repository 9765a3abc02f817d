/*
 * Works out one design's exact odds against a deadline and appends what is wrong to the caller's
 * list, leaving the faults already in it.
 */
#include "app/CheckEconomics.h"

#include <cstdio>

#include "app/Percent.h"
#include "tickets/Odds.h"
#include "tickets/TCScratchCardDesign.h"

namespace foil {

namespace {

std::string Coins(const long double coins) {
    char text[48];
    // The L in the format matches long double; a text longer than 47 characters is cut, not
    // overrun.
    std::snprintf(text, sizeof text, "%.2Lf", coins);
    return text;
}

}  // namespace

bool CheckEconomics(const TCScratchCardDesign& design, const std::string& file, const std::string& at,
                    std::vector<ContentFault>& faults) {
    DesignOdds odds;
    try {
        // Named, so that it lives through the whole of ComputeOdds; an unnamed temporary would be
        // gone before the call.
        const OddsDeadline deadline(OddsTimeAllowed);
        odds = ComputeOdds(design);
    } catch (const OddsOutOfTime&) {
        faults.push_back({file, at,
                          "its exact odds cannot be worked out within " + std::to_string(OddsTimeAllowed.count()) +
                              " s (its prizes and bonus panels combine into too many outcomes); neither the "
                              "checker nor the odds can tell what it pays"});
        return false;
    }
    // A lucky ticket is paid in charms and drawn with better odds, so only a normal ticket's
    // coins are weighed against its price.
    if (odds.price > 0 && odds.normal.rtp > 1.0L)
        faults.push_back({file, at,
                          "a normal ticket returns " + Percent(odds.normal.rtp) + " of its price (on average " +
                              Coins(odds.normal.expectedPrize) + " coins for " + std::to_string(odds.price) +
                              "); a table that pays out more than it takes gives coins away"});
    // True says only that the odds are known: a return of 1.2 adds a fault and still ends here.
    return true;
}

}  // namespace foil
