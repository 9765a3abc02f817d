#pragma once
// What a design gives back: the content check's faults of a prize table that pays out more than
// the tickets take, or whose odds cannot be worked out in time. The order of a table's tiers is
// no fault: the game pays the largest tier reached, whatever the order.
#include <chrono>
#include <string>
#include <vector>

#include "app/ContentCheck.h"

class TCScratchCardDesign;

namespace foil {

// How long the exact odds of one design may take before the design is a fault of its own.
constexpr std::chrono::seconds OddsTimeAllowed{1};

// The exact return of a normal ticket above 100 % of its price is a fault, as are odds that take
// longer than OddsTimeAllowed. False when the odds were not worked out in time.
bool CheckEconomics(const TCScratchCardDesign& design, const std::string& file, const std::string& at,
                    std::vector<ContentFault>& faults);

}  // namespace foil
