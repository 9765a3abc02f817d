#pragma once
// The player's eight lifetime counters. Every call goes straight to the key/integer store, so a
// value written anywhere is seen at once by every reader (the statistics panel included).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class PlayerStats {
public:
    PlayerStats() = delete;

    // The default of a statistic: 0 for every one of the eight, and for any other name.
    static int32_t GetStatDefault(std::string_view stat);
    // The eight keys, in the order the statistics panel lists them.
    static std::vector<std::string> GetNamesOfStatistics();

    static int32_t GetStat(std::string_view stat);
    static int32_t IncrementStat(std::string_view stat);
    static int32_t IncrementStat(std::string_view stat, int32_t amount);
    static void SetStat(std::string_view stat, int32_t amount);
    static void ResetStat(std::string_view stat);
    static void ResetAllStats();
    // Raises the statistic to amount when amount is higher; returns the value it holds after.
    static int32_t SetStatIfHigher(std::string_view stat, int32_t amount);
};
