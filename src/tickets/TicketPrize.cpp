/*
 * Turns random draws into prize amounts; PrizeRulesOf is the one step that reads a scene tree.
 * DrawPrize chains the rest: the ticket's score, the base prize, then one score and prize per
 * bonus panel. The draws share one generator, so adding, dropping or reordering one shifts the
 * results that follow it.
 */
#include "tickets/TicketPrize.h"

#include "platform/Math.h"
#include "platform/Random.h"
#include "tickets/TCScratchCardDesign.h"
#include "tickets/TicketDraws.h"

float DrawTicketScore(foil::Random& random, const bool lucky) {
    const float score = DrawScore(random);
    // The halvings are drawn after the score and only for a lucky ticket.
    return lucky ? BoostedScore(score, DrawHalvings(random)) : score;
}

BonusPrize BonusPanelPrize(const BonusPanelType type, const TCPrizeList& prizes, const float score,
                           const int basePrize, const int topPrize) {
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
            // A base prize of 20 and a multiplier of 3 add 40, for 60 in all; a multiplier of 1
            // adds 0.
            result.multiplier = ReachedMultiplier(prizes, score, topPrize);
            // The ticket then pays the base prize times the multiplier in all.
            result.prize = foil::WrapMul(basePrize, result.multiplier - 1);
            break;
        default: break;
    }
    return result;
}

std::array<int, 3> DrawGameNumber(foil::Random& random) {
    std::array<int, 3> groups{};
    for (int& group : groups) group = random.Range(0, 9999);
    return groups;
}

PrizeRules PrizeRulesOf(const TCScratchCardDesign& design) {
    PrizeRules rules;
    rules.prizes = design.Prizes;
    // Only the copied list is changed, and before TopPrize reads it.
    DropEmptyRecords(rules.prizes);
    rules.topPrize = TopPrize(rules.prizes);
    rules.price = design.Price;
    rules.gameNumber = static_cast<bool>(design.GameNumberText);
    for (const TCBonusPanel* panel : design.Object().GetComponentsInChildren<TCBonusPanel>()) {
        PrizeRules::Bonus bonus{panel->panelType, panel->Prizes};
        DropEmptyRecords(bonus.prizes);
        rules.bonus.push_back(std::move(bonus));
    }
    return rules;
}

int PrizeDraw::Total() const { return foil::WrapAdd(basePrize, bonusPrize); }

PrizeDraw DrawPrize(const PrizeRules& rules, const bool lucky, foil::Random& random) {
    PrizeDraw draw;
    draw.score = DrawTicketScore(random, lucky);
    draw.basePrize = PrizeForScore(rules.prizes, draw.score);
    for (const PrizeRules::Bonus& bonus : rules.bonus) {
        const float score = DrawScore(random);
        // The base prize goes in without the bonus sum so far: multipliers 2 and 3 on a base of 10
        // add 10 and 20.
        const int prize = BonusPanelPrize(bonus.type, bonus.prizes, score, draw.basePrize, rules.topPrize).prize;
        draw.bonusPrize = foil::WrapAdd(draw.bonusPrize, prize);
    }
    return draw;
}
