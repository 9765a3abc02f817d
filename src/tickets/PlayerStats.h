#pragma once
// The player's eight lifetime counters. Every call goes straight to the key/integer store it is
// given, so a value written anywhere is seen at once by every reader (the statistics panel
// included).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace foil {
class KeyValueStore;
}

class PlayerStats {
public:
    PlayerStats() = delete;

    // The default of a statistic: 0 for every one of the eight, and for any other name.
    static int32_t GetStatDefault(std::string_view stat);
    // The eight keys, in the order the statistics panel lists them.
    static std::vector<std::string> GetNamesOfStatistics();

    static int32_t GetStat(const foil::KeyValueStore& store, std::string_view stat);
    static int32_t IncrementStat(foil::KeyValueStore& store, std::string_view stat);
    static int32_t IncrementStat(foil::KeyValueStore& store, std::string_view stat, int32_t amount);
    static void SetStat(foil::KeyValueStore& store, std::string_view stat, int32_t amount);
    static void ResetStat(foil::KeyValueStore& store, std::string_view stat);
    static void ResetAllStats(foil::KeyValueStore& store);
    // Raises the statistic to amount when amount is higher; returns the value it holds after.
    static int32_t SetStatIfHigher(foil::KeyValueStore& store, std::string_view stat, int32_t amount);
};
