/*
 * Turns a design's finished odds into the text cells of its prize table. MakePrizeTable writes the
 * column names first, then the paying prizes, then a headed block for a bonus panel that can pay,
 * and ends with the chance to win and the return. The helpers above it only format single cells.
 */
#include "ui/PrizeTable.h"

#include <cstdio>

#include "platform/Ui.h"
#include "tickets/TCBonusPanel.h"

namespace {

// Rounds to a whole percent, so a ratio of 0.876 gives "88 %".
std::string Percent(const long double ratio) {
    char text[32];
    std::snprintf(text, sizeof text, "%.0Lf %%", ratio * 100);
    return text;
}

// "BuriedTreasure" reads "Buried treasure".
std::string Words(const std::string& name) {
    std::string out;
    for (size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        // The first letter keeps its capital and gets no space. Later capitals are split off one
        // by one, so "ABC" would read "A b c".
        if (c >= 'A' && c <= 'Z' && i > 0) {
            out += ' ';
            out += static_cast<char>(c - 'A' + 'a');
        } else {
            out += c;
        }
    }
    return out;
}

std::string Coins(const int value) { return foil::GroupDigits(value) + (value == 1 ? " coin" : " coins"); }

}  // namespace

PrizeTable MakePrizeTable(const DesignOdds& odds) {
    PrizeTable table;
    table.rows.push_back({"PRIZE", "NORMAL", "LUCKY"});
    // The base prize tables of both kinds hold the same values, highest first.
    for (size_t i = 0; i < odds.normal.tiers.size(); ++i) {
        const Outcome& tier = odds.normal.tiers[i];
        if (tier.value <= 0) continue;
        // Tiers are paired by index, so both lists must keep the same order. Where the lucky list
        // is shorter, its chance counts as 0.
        const long double lucky = i < odds.lucky.tiers.size() ? odds.lucky.tiers[i].chance : 0;
        table.rows.push_back({Coins(tier.value), OneIn(tier.chance), OneIn(lucky)});
    }
    for (const BonusOdds& bonus : odds.bonus) {
        const bool multiplier = bonus.type == static_cast<int>(BonusPanelType::Multiplier);
        std::vector<std::array<std::string, 3>> lines;
        for (const Outcome& outcome : bonus.outcomes) {
            // A multiplier of 1 leaves the prize as it is and an added 0 gives nothing, so neither
            // gets a line.
            if (outcome.value <= (multiplier ? 1 : 0)) continue;
            // A bonus panel draws the same way on either kind of ticket.
            const std::string what = multiplier ? "prize \u00d7 " + std::to_string(outcome.value) : "+ " + Coins(outcome.value);
            lines.push_back({what, OneIn(outcome.chance), OneIn(outcome.chance)});
        }
        // The lines are gathered before the heading is written, so a panel with nothing to list
        // leaves no bare heading.
        if (lines.empty()) continue;
        table.rows.push_back({"BONUS: " + Words(bonus.panel), "", ""});
        table.rows.insert(table.rows.end(), lines.begin(), lines.end());
    }
    table.rows.push_back({"Wins anything", OneIn(odds.normal.hitRate), OneIn(odds.lucky.hitRate)});
    table.rows.push_back({"Returns", Percent(odds.normal.rtp), Percent(odds.lucky.rtp)});
    table.topPrize = "Top prize " + Coins(odds.topPrize);
    return table;
}
