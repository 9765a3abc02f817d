/*
 * Runs a save's stored values and ticket history through a fixed series of checks and returns the
 * wording of the first one that fails. Sign checks on the stored values come first, then the level
 * against experience, then the history rows, whose sums are finally held against the statistics.
 * It only reads the contents, so a failed save is left as it was.
 */
#include "play/SaveBooks.h"

#include <algorithm>

#include "play/TCLevels.h"
#include "play/TicketHistory.h"
#include "tickets/PlayerStats.h"

namespace {

// A missing key is told apart from a stored zero: a save without a level reads as level 1, while a
// stored level 0 is refused.
int64_t Value(const foil::SaveContents& contents, const std::string& key, const int64_t absent) {
    const auto it = contents.values.find(key);
    return it == contents.values.end() ? absent : it->second;
}

}  // namespace

std::string BooksFault(const foil::SaveContents& contents) {
    const auto value = [&](const std::string& key, const int64_t absent = 0) { return Value(contents, key, absent); };
    for (const char* key : {"PlayerCoins", "PlayerCharms", "PlayerExp"})
        if (value(key) < 0) return std::string(key) + " is below zero, which the game never lets it be";
    for (const std::string& stat : PlayerStats::GetNamesOfStatistics())
        if (value(stat) < 0) return "the statistic " + stat + " is below zero";
    const int64_t level = value("PlayerLevel", 1);
    if (level < 1 || level > TCLevels::MaxLevel) return "its level " + std::to_string(level) + " is not one of the game's";
    // A level below what the experience allows passes. With 169 experience level 2 is refused,
    // since it begins at 37 * 10 - 200 = 170.
    if (level > TCLevels::getLevelFromExp(static_cast<int32_t>(value("PlayerExp"))))
        return "its level " + std::to_string(level) + " is above what its experience has reached";

    int64_t normal = 0, lucky = 0, coinsSpent = 0, charmsSpent = 0, won = 0, highest = 0;
    for (const foil::HistoryRow& row : contents.history) {
        if (row.kind != DealKind(row.singleUse, row.lucky))
            return "ticket #" + std::to_string(row.id) + " has a kind its flags do not give";
        // Must precede the sums: a negative amount would lower them and could hide an excess
        // elsewhere.
        if (row.price < 0 || row.prize < 0 || row.riggedCoins < 0 || row.riggedCharms < 0)
            return "ticket #" + std::to_string(row.id) + " has an amount below zero";
        // Envelope tickets add to neither count nor spending, only to the winnings below.
        if (row.kind == "normal") ++normal, coinsSpent += row.price;
        if (row.kind == "lucky") ++lucky, charmsSpent += row.price;
        won += row.prize;
        highest = std::max<int64_t>(highest, row.prize);
    }
    // What the history adds up to can never be more than the statistics that count the same.
    struct Bound {
        int64_t history;
        const char* statistic;
        const char* verb;
        const char* noun;
    };
    const Bound bounds[] = {
        {normal, "PlayerCardsScratched", "holds", "bought tickets"},
        {lucky, "PlayerLuckyCardsScratched", "holds", "lucky tickets"},
        {coinsSpent, "PlayerCoinsSpent", "spent", "coins"},
        {charmsSpent, "PlayerCharmsSpent", "spent", "charms"},
        {won, "PlayerTotalAmountWon", "won", "coins"},
    };
    // Equality passes, and a missing statistic reads as 0, so one bought ticket without its
    // counter fails as 1 > 0.
    for (const Bound& bound : bounds)
        if (bound.history > value(bound.statistic))
            return std::string("its history ") + bound.verb + " " + std::to_string(bound.history) + " " + bound.noun +
                   ", its statistics only " + std::to_string(value(bound.statistic));
    if (highest > value("PlayerHighestAmountWon") || value("PlayerHighestAmountWon") > value("PlayerTotalAmountWon"))
        return "its highest win does not fit its history and its total won";
    if (value("PlayerCurrentWinningStreak") > value("PlayerHighestWinningStreak"))
        return "its winning streak is longer than its longest";
    return {};
}
