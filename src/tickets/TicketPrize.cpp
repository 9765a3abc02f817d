#include "tickets/TicketPrize.h"

#include "platform/Math.h"
#include "platform/Random.h"
#include "tickets/TCScratchCardDesign.h"
#include "tickets/TicketDraws.h"

float DrawTicketScore(foil::Random& random, const bool lucky) {
    const float score = DrawScore(random);
    return lucky ? BoostedScore(score, DrawHalvings(random)) : score;
}

std::array<int, 3> DrawGameNumber(foil::Random& random) {
    std::array<int, 3> groups{};
    for (int& group : groups) group = random.Range(0, 9999);
    return groups;
}

PrizeRules PrizeRulesOf(const TCScratchCardDesign& design) {
    PrizeRules rules;
    TCPrizeList prizes = design.Prizes;
    DropEmptyRecords(prizes);
    rules.prizes = Flatten(prizes);
    rules.topPrize = TopPrize(prizes);
    rules.price = design.Price;
    rules.gameNumber = static_cast<bool>(design.GameNumberText);
    for (const TCBonusPanel* panel : design.Object().GetComponentsInChildren<TCBonusPanel>()) {
        TCPrizeList bonusPrizes = panel->Prizes;
        DropEmptyRecords(bonusPrizes);
        rules.bonus.push_back({panel->panelType, Flatten(bonusPrizes)});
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
        const int prize = BonusPanelPrize(bonus.type, bonus.prizes, score, draw.basePrize, rules.topPrize).prize;
        draw.bonusPrize = foil::WrapAdd(draw.bonusPrize, prize);
    }
    return draw;
}
