#include "tickets/TicketPrize.h"

#include <algorithm>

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

namespace {

// The plain score a word of the generator makes: DrawScore's, from the word it draws.
float ScoreOfBits(const uint32_t bits) { return RoundScore(foil::Random::UnitValue(bits << 8)); }

constexpr uint32_t WordValues = 1u << 24;

}  // namespace

namespace {

template <class Scan>
WordBands BandsOf(const FlatPrizeTable& table, Scan scan) {
    WordBands bands;
    for (const FlatTier& tier : table) {
        // The first 24-bit value whose score is above the tier's MinScore: scores never fall as
        // the value rises, so the search halves. WordValues: never reached (a NaN MinScore too).
        uint32_t low = 0, high = WordValues;
        while (low < high) {
            const uint32_t mid = low + (high - low) / 2;
            if (ScoreOfBits(mid) > tier.MinScore) high = mid;
            else low = mid + 1;
        }
        bands.starts.push_back(low);
    }
    std::sort(bands.starts.begin(), bands.starts.end());
    // With k tiers reached, the scan of the score of the first value at which k are.
    bands.results.push_back(scan(table, ScoreOfBits(0)));
    for (const uint32_t start : bands.starts)
        bands.results.push_back(start < WordValues ? scan(table, ScoreOfBits(start)) : bands.results.back());
    return bands;
}

}  // namespace

WordBands BaseBands(const FlatPrizeTable& table) {
    return BandsOf(table, [](const FlatPrizeTable& t, const float score) { return PrizeForScore(t, score); });
}

WordBands BonusBands(const BonusPanelType type, const FlatPrizeTable& table, const int topPrize) {
    return BandsOf(table, [&](const FlatPrizeTable& t, const float score) {
        const BonusPrize reached = BonusPanelPrize(type, t, score, 0, topPrize);
        return type == BonusPanelType::Multiplier ? reached.multiplier : reached.prize;
    });
}

PrizeRules PrizeRulesOf(const TCScratchCardDesign& design) {
    PrizeRules rules;
    TCPrizeList prizes = design.Prizes;
    DropEmptyRecords(prizes);
    rules.prizes = Flatten(prizes);
    rules.topPrize = TopPrize(prizes);
    rules.price = design.Price;
    rules.gameNumber = static_cast<bool>(design.GameNumberText);
    rules.bands = BaseBands(rules.prizes);
    for (const TCBonusPanel* panel : design.Object().GetComponentsInChildren<TCBonusPanel>()) {
        TCPrizeList bonusPrizes = panel->Prizes;
        DropEmptyRecords(bonusPrizes);
        PrizeRules::Bonus bonus{panel->panelType, Flatten(bonusPrizes), {}};
        bonus.bands = BonusBands(bonus.type, bonus.prizes, rules.topPrize);
        rules.bonus.push_back(std::move(bonus));
    }
    return rules;
}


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

