#include "play/TCLevels.h"

#include <cmath>
#include <limits>

#include "platform/Math.h"

int32_t TCLevels::getMinExp(const int32_t level) {
    // The formula would give level 1 a threshold of -20, so it is fixed at 0. Level 2 gives
    // floor(37.08) = 37, then 370 - 200 = 170; level 3 gives 540.
    if (level == 1) return 0;
    if (level > MaxLevel) return std::numeric_limits<int32_t>::max();
    // Single precision throughout, as the thresholds were first tabled; below MaxLevel the
    // product always fits in 32 bits, so the conversion is exact truncation of a floor.
    const float power = std::exp2(static_cast<float>(level) - 1.0f);
    const float product = std::floor(power * 18.54102f);
    const int32_t base = static_cast<int32_t>(product);
    return foil::WrapSub(foil::WrapMul(base, 10), 200);
}

int32_t TCLevels::getLevelFromExp(const int32_t exp) {
    int32_t level = -1;
    int32_t threshold = 0;
    // After each pass, threshold belongs to level + 1. With exp 200 the thresholds 0 and 170 pass
    // and 540 stops the climb at level 2.
    do {
        threshold = getMinExp(level + 2);
        ++level;
    } while (threshold <= exp && level < MaxLevel);
    return level;
}

int32_t TCLevels::getBonusRefillCoins(const int32_t level) { return foil::WrapAdd(foil::WrapMul(10, level), 20); }

int32_t TCLevels::getBonusLevelCoins(const int32_t level) { return foil::WrapSub(foil::WrapMul(50, level), 50); }
