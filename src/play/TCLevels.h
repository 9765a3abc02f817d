#pragma once
// Levels from experience: each level needs about twice the experience of the one before.
#include <cstdint>

class TCLevels {
public:
    TCLevels() = delete;

    // The last level the thresholds can express: the next one's no longer fits in 32 bits.
    static constexpr int32_t MaxLevel = 24;

    // The highest level whose threshold is at most exp; 0 for negative experience, and never
    // above MaxLevel.
    static int32_t getLevelFromExp(int32_t exp);
    // The experience at which level begins. Past MaxLevel there is no threshold, and this
    // returns the largest 32-bit value so that no experience reaches it by a sum.
    static int32_t getMinExp(int32_t level);
    // Coins of one hour of bonus coins.
    static int32_t getBonusRefillCoins(int32_t level);
    // Coins paid on reaching level.
    static int32_t getBonusLevelCoins(int32_t level);
};
