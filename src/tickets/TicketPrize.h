#pragma once
// A ticket's prize from the draws alone. Generation decides the prize before anything is laid
// out: the ticket's score (with the lucky boost), the base prize from the design's table, then
// each active bonus panel's own score and prize, in subtree order. The design and its bonus
// panels make those draws through the functions below, and the designer tools call the same
// functions on rules read once from a design, so a simulated ticket costs a few draws instead
// of a scene tree.
#include <array>
#include <vector>

#include "tickets/TCBonusPanel.h"
#include "tickets/TCRecords.h"
#include "tickets/TicketDraws.h"

namespace foil {
class Random;
}
class TCScratchCardDesign;

// The ticket's own score: a plain draw, boosted for a lucky ticket.
float DrawTicketScore(foil::Random& random, bool lucky);

// What a bonus panel pays for its score. Table panels pay the largest tier reached; a multiplier
// panel pays the base prize times (multiplier - 1); the number panels pay nothing by themselves.
struct BonusPrize {
    int prize = 0;
    bool winner = false;  // a table tier of positive value was reached
    int multiplier = 1;   // the multiplier reached (multiplier panels)
};
template <class Table>
BonusPrize BonusPanelPrize(const BonusPanelType type, const Table& prizes, const float score, const int basePrize,
                           const int topPrize) {
    BonusPrize result;
    switch (type) {
        case BonusPanelType::YesOrNo:
        case BonusPanelType::TreasureHunt:
        case BonusPanelType::ExactSum: {
            const TablePrize reached = BonusTablePrize(prizes, score);
            result.prize = reached.prize;
            result.winner = reached.winner;
            break;
        }
        case BonusPanelType::Multiplier:
            result.multiplier = ReachedMultiplier(prizes, score, topPrize);
            // The ticket then pays the base prize times the multiplier in all.
            result.prize = foil::WrapMul(basePrize, result.multiplier - 1);
            break;
        default: break;
    }
    return result;
}

// The three groups of the game number, each from 0 to 9998, drawn after the prizes.
std::array<int, 3> DrawGameNumber(foil::Random& random);

// What decides the prize of a design's tickets, taken from a created instance of it, with its
// tables laid flat.
struct PrizeRules {
    struct Bonus {
        BonusPanelType type = BonusPanelType::YesOrNo;
        FlatPrizeTable prizes;
    };
    FlatPrizeTable prizes;
    int topPrize = 0;
    int price = 0;
    std::vector<Bonus> bonus;  // the active bonus panels, in subtree order
    bool gameNumber = false;   // the design draws a game number right after the prizes
};
PrizeRules PrizeRulesOf(const TCScratchCardDesign& design);

struct PrizeDraw {
    float score = 0;
    int basePrize = 0;
    int bonusPrize = 0;
    int Total() const;
};
// Draws a ticket's prize as its generation does, leaving the generator where generation leaves
// it before the game number.
PrizeDraw DrawPrize(const PrizeRules& rules, bool lucky, foil::Random& random);
