#include "tickets/TicketPrize.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/Math.h"
#include "platform/Random.h"
#include "tickets/TCScratchCardDesign.h"
#include "tickets/TicketDraws.h"

float DrawTicketScore(foil::Random& random, const bool lucky) {
    const float score = DrawScore(random);
    // The halvings are drawn after the score and only for a lucky ticket.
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

LuckyBands LuckyBaseBands(const FlatPrizeTable& table) {
    LuckyBands bands;
    // Unit values never fall as the word rises.
    uint32_t low = 0, high = WordValues;
    while (low < high) {
        const uint32_t mid = low + (high - low) / 2;
        if (foil::Random::UnitValue(mid << 8) >= 0.5f) high = mid;
        else low = mid + 1;
    }
    bands.halfBits = low;
    // The generator's step is affine in its state: from 0 it reaches the added part, from 1 the
    // added part plus the multiplier.
    foil::Random fromZero, fromOne;
    fromZero.SetState(0);
    fromOne.SetState(1);
    for (size_t k = 0; k < bands.stepMul.size(); ++k) {
        bands.stepAdd[k] = fromZero.State();
        bands.stepMul[k] = fromOne.State() - fromZero.State();
        fromZero.Next();
        fromOne.Next();
    }

    // Tiers by MinScore; a NaN one is never reached and goes last.
    FlatPrizeTable sorted = table;
    std::stable_sort(sorted.begin(), sorted.end(), [](const FlatTier& a, const FlatTier& b) {
        return !std::isnan(a.MinScore) && (std::isnan(b.MinScore) || a.MinScore < b.MinScore);
    });
    bands.tiers = sorted.size();

    // A segment starts wherever the exponent of the score changes (a score of 0 is one of its
    // own); scores of 0.5 and above are not doubled, so they make one segment, up to 1.
    // (The float's bits by memcpy: the browser build's standard library has no std::bit_cast.)
    const auto exponent = [](const uint32_t bits) {
        const float score = ScoreOfBits(bits);
        uint32_t raw = 0;
        std::memcpy(&raw, &score, sizeof raw);
        const int e = static_cast<int>(raw >> 23);
        return std::min(e, 126);
    };
    for (uint32_t at = 0; at < WordValues;) {
        const int e = exponent(at);
        uint32_t lo = at + 1, hi = WordValues;  // the first value of a higher exponent
        while (lo < hi) {
            const uint32_t mid = lo + (hi - lo) / 2;
            if (exponent(mid) > e) hi = mid;
            else lo = mid + 1;
        }
        if (lo < WordValues) bands.segments.push_back(lo);
        at = lo;
    }
    for (int halvings = 0; halvings <= LuckyBands::MostHalvings; ++halvings)
        for (size_t segment = 0; segment <= bands.segments.size(); ++segment) {
            const uint32_t first = segment == 0 ? 0 : bands.segments[segment - 1];
            const uint32_t end = segment < bands.segments.size() ? bands.segments[segment] : WordValues;
            for (const FlatTier& tier : sorted) {
                uint32_t lo = first, hi = end;
                while (lo < hi) {
                    const uint32_t mid = lo + (hi - lo) / 2;
                    if (tier.MinScore < BoostedScore(ScoreOfBits(mid), halvings)) hi = mid;
                    else lo = mid + 1;
                }
                bands.starts.push_back(lo < end ? lo : WordValues);
            }
        }
    // The tiers reached are always the first ones in that order, so the scan of those alone,
    // with a score that reaches them all, is the result.
    for (size_t reached = 0; reached <= sorted.size(); ++reached) {
        const FlatPrizeTable first(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(reached));
        bands.results.push_back(PrizeForScore(first, std::numeric_limits<float>::infinity()));
    }
    return bands;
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
    rules.luckyBands = LuckyBaseBands(rules.prizes);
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
        // The base prize goes in without the bonus sum so far: multipliers 2 and 3 on a base of 10
        // add 10 and 20.
        const int prize = BonusPanelPrize(bonus.type, bonus.prizes, score, draw.basePrize, rules.topPrize).prize;
        draw.bonusPrize = foil::WrapAdd(draw.bonusPrize, prize);
    }
    return draw;
}

