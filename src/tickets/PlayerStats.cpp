/*
 * Keeps the player's statistics as integers in a key-value store that the caller passes in. Reads
 * fall back to GetStatDefault, and the increments, resets and conditional updates build on those
 * reads and on plain writes. Names are not checked against the table, which serves for listing and
 * for ResetAllStats.
 */
#include "tickets/PlayerStats.h"

#include <array>

#include "platform/Math.h"
#include "platform/Store.h"

namespace {

constexpr std::array<std::string_view, 8> StatisticNames{
    "PlayerCardsScratched",     "PlayerLuckyCardsScratched",  "PlayerCoinsSpent",
    "PlayerCharmsSpent",        "PlayerTotalAmountWon",       "PlayerHighestAmountWon",
    "PlayerCurrentWinningStreak", "PlayerHighestWinningStreak",
};

}  // namespace

int32_t PlayerStats::GetStatDefault(std::string_view) {
    // Every statistic starts from zero; a name outside the table reads zero as well.
    return 0;
}

std::vector<std::string> PlayerStats::GetNamesOfStatistics() {
    return {StatisticNames.begin(), StatisticNames.end()};
}

int32_t PlayerStats::GetStat(const foil::KeyValueStore& store, const std::string_view stat) {
    return store.Get(stat, GetStatDefault(stat));
}

int32_t PlayerStats::IncrementStat(foil::KeyValueStore& store, const std::string_view stat) {
    return IncrementStat(store, stat, 1);
}

// The sum wraps around, so going past the int32_t maximum stores a negative total; a negative
// amount lowers the statistic.
int32_t PlayerStats::IncrementStat(foil::KeyValueStore& store, const std::string_view stat, const int32_t amount) {
    const int32_t value = foil::WrapAdd(GetStat(store, stat), amount);
    store.Set(stat, value);
    return value;
}

void PlayerStats::SetStat(foil::KeyValueStore& store, const std::string_view stat, const int32_t amount) {
    store.Set(stat, amount);
}

void PlayerStats::ResetStat(foil::KeyValueStore& store, const std::string_view stat) {
    SetStat(store, stat, GetStatDefault(stat));
}

// Writes the default under each name in the table; a statistic stored under another name keeps its
// value.
void PlayerStats::ResetAllStats(foil::KeyValueStore& store) {
    for (const std::string& stat : GetNamesOfStatistics()) ResetStat(store, stat);
}

// Returns what the statistic reads afterwards: with 50 stored, 30 writes nothing and returns 50,
// while 80 is written and returned.
int32_t PlayerStats::SetStatIfHigher(foil::KeyValueStore& store, const std::string_view stat, const int32_t amount) {
    const int32_t stored = GetStat(store, stat);
    if (stored >= amount) return stored;
    SetStat(store, stat, amount);
    return amount;
}
