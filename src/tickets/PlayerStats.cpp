#include "tickets/PlayerStats.h"

#include <array>

#include "platform/Engine.h"
#include "platform/Math.h"

namespace {

constexpr std::array<std::string_view, 8> StatisticNames{
    "PlayerCardsScratched",     "PlayerLuckyCardsScratched",  "PlayerCoinsSpent",
    "PlayerCharmsSpent",        "PlayerTotalAmountWon",       "PlayerHighestAmountWon",
    "PlayerCurrentWinningStreak", "PlayerHighestWinningStreak",
};

foil::KeyValueStore& Store() { return foil::Engine::Current().Store(); }

}  // namespace

int32_t PlayerStats::GetStatDefault(std::string_view) {
    // Every statistic starts from zero; a name outside the table reads zero as well.
    return 0;
}

std::vector<std::string> PlayerStats::GetNamesOfStatistics() {
    return {StatisticNames.begin(), StatisticNames.end()};
}

int32_t PlayerStats::GetStat(const std::string_view stat) { return Store().Get(stat, GetStatDefault(stat)); }

int32_t PlayerStats::IncrementStat(const std::string_view stat) { return IncrementStat(stat, 1); }

int32_t PlayerStats::IncrementStat(const std::string_view stat, const int32_t amount) {
    const int32_t value = foil::WrapAdd(GetStat(stat), amount);
    Store().Set(stat, value);
    return value;
}

void PlayerStats::SetStat(const std::string_view stat, const int32_t amount) { Store().Set(stat, amount); }

void PlayerStats::ResetStat(const std::string_view stat) { SetStat(stat, GetStatDefault(stat)); }

void PlayerStats::ResetAllStats() {
    for (const std::string& stat : GetNamesOfStatistics()) ResetStat(stat);
}

int32_t PlayerStats::SetStatIfHigher(const std::string_view stat, const int32_t amount) {
    const int32_t stored = GetStat(stat);
    if (stored >= amount) return stored;
    SetStat(stat, amount);
    return amount;
}
