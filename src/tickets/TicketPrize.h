#pragma once
// A ticket's prize from the draws alone. Generation decides the prize before anything is laid
// out: the ticket's score (with the lucky boost), the base prize from the design's table, then
// each active bonus panel's own score and prize, in subtree order. The design and its bonus
// panels make those draws through the functions below, and the designer tools call the same
// functions on rules read once from a design, so a simulated ticket costs a few draws instead
// of a scene tree.
#include <array>
#include <cstdint>
#include <vector>

#include "platform/Math.h"
#include "platform/Random.h"
#include "tickets/TCBonusPanel.h"
#include "tickets/TCRecords.h"
#include "tickets/TicketDraws.h"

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

// A table's result for a plain score draw, worked out once for every band of the generator's
// word. A plain score is a non-decreasing function of the 24 bits of the word it is made of, so a
// tier is reached exactly from one word on; what a scan returns depends only on which tiers are
// reached, so it is one value per number of tiers reached. The draw then costs one word and a
// few integer comparisons, and returns what the scan returns for that word's score.
struct WordBands {
    std::vector<uint32_t> starts;  // the 24-bit value from which each tier is reached, ascending
    std::vector<int> results;      // the scan's result with 0, 1, ... of the tiers reached
    // How many tiers the word's score reaches.
    uint32_t Reached(const uint32_t word) const {
        const uint32_t bits = word >> 8;
        uint32_t reached = 0;
        for (const uint32_t start : starts) reached += start <= bits;
        return reached;
    }
    int Of(const uint32_t word) const { return results[Reached(word)]; }
};
// The bands of a design's own table (its base prize), and of a bonus panel's (its prize, or its
// multiplier for a multiplier panel).
WordBands BaseBands(const FlatPrizeTable& table);
WordBands BonusBands(BonusPanelType type, const FlatPrizeTable& table, int topPrize);

// A lucky ticket's base prize without a branch on its draws and without working out its score.
// The score is doubled up to at least 0.5 and then boosted by a number of halvings. Over the
// words whose score has one exponent, the doubling is one fixed power of two, so for each number
// of halvings the boosted score never falls as the word rises: each tier of the table is reached
// from one word on within each such segment of words. The halvings themselves are decided by
// whether each of up to six words makes a value of at least 0.5, one comparison of its top bits.
struct LuckyBands {
    static constexpr int MostHalvings = 5;
    uint32_t halfBits = 0;  // the first 24-bit value whose unit value is at least 0.5
    // The generator's state k words on is stepMul[k] * state + stepAdd[k].
    std::array<uint64_t, MostHalvings + 3> stepMul{}, stepAdd{};
    // Where the segments of 24-bit values begin (after the first, from 0), ascending.
    std::vector<uint32_t> segments;
    size_t tiers = 0;
    // Per number of halvings and segment, the first 24-bit value from which each tier is
    // reached (the tiers in the order of their MinScore; 2^24 where none in the segment is).
    std::vector<uint32_t> starts;
    std::vector<int> results;  // the scan's result with 0, 1, ... of the tiers reached

    uint32_t Reached(const uint32_t word, const int halvings) const {
        const uint32_t bits = word >> 8;
        uint32_t segment = 0;
        for (const uint32_t from : segments) segment += from <= bits;
        const uint32_t* row = starts.data() + (static_cast<size_t>(halvings) * (segments.size() + 1) + segment) * tiers;
        uint32_t reached = 0;
        for (size_t i = 0; i < tiers; ++i) reached += row[i] <= bits;
        return reached;
    }
};
LuckyBands LuckyBaseBands(const FlatPrizeTable& table);

// What decides the prize of a design's tickets, taken from a created instance of it, with its
// tables laid flat and banded.
struct PrizeRules {
    struct Bonus {
        BonusPanelType type = BonusPanelType::YesOrNo;
        FlatPrizeTable prizes;
        WordBands bands;  // the prize of a table panel, the multiplier of a multiplier panel
    };
    FlatPrizeTable prizes;
    WordBands bands;  // the base prize of a plain (not lucky) score
    LuckyBands luckyBands;  // the base prize of a lucky ticket
    int topPrize = 0;
    int price = 0;
    std::vector<Bonus> bonus;  // the active bonus panels, in subtree order
    bool gameNumber = false;   // the design draws a game number right after the prizes
};
PrizeRules PrizeRulesOf(const TCScratchCardDesign& design);

struct PrizeDraw {
    float score = 0;  // the ticket's score; left 0 by DrawPrizeOnly
    int basePrize = 0;
    int bonusPrize = 0;
    int Total() const { return foil::WrapAdd(basePrize, bonusPrize); }
};
// Draws a ticket's prize as its generation does, leaving the generator where generation leaves
// it before the game number.
PrizeDraw DrawPrize(const PrizeRules& rules, bool lucky, foil::Random& random);
// How many tiers of the base table a lucky ticket reaches, drawn as DrawTicketScore draws its
// score: the score's word, one word that may stop the boost at no halving, and one more word per
// halving up to five. All seven words are made and the generator is left after those used.
inline uint32_t DrawLuckyReached(const LuckyBands& bands, foil::Random& random) {
    // The generator steps by an affine map of its state, so the state k steps on is one multiply
    // and add away from this one: the seven words are made side by side, not one after another.
    const uint64_t state = random.State();
    uint32_t bits[7];
    uint64_t after[8];
    for (int i = 0; i < 8; ++i) after[i] = state * bands.stepMul[static_cast<size_t>(i)] + bands.stepAdd[static_cast<size_t>(i)];
    for (int i = 0; i < 7; ++i) {
        foil::Random word;
        word.SetState(after[i]);
        bits[i] = word.Next();
    }
    const uint32_t half = bands.halfBits;
    const int c2 = (bits[2] >> 8) >= half, c3 = (bits[3] >> 8) >= half, c4 = (bits[4] >> 8) >= half,
              c5 = (bits[5] >> 8) >= half;
    const int halvings = ((bits[1] >> 8) >= half) * (1 + c2 + c2 * c3 + c2 * c3 * c4 + c2 * c3 * c4 * c5);
    random.SetState(after[2 + halvings]);
    return bands.Reached(bits[0], halvings);
}

// The same prizes and the same draws, through the rules' bands: the simulator's draws-only path,
// which needs no score. Inline, as it runs for every ticket.
inline PrizeDraw DrawPrizeOnly(const PrizeRules& rules, const bool lucky, foil::Random& random) {
    PrizeDraw draw;
    if (lucky) draw.basePrize = rules.luckyBands.results[DrawLuckyReached(rules.luckyBands, random)];
    else draw.basePrize = rules.bands.Of(random.Next());
    for (const PrizeRules::Bonus& bonus : rules.bonus) {
        const int result = bonus.bands.Of(random.Next());
        // A multiplier panel's band holds its multiplier; the ticket pays the base prize times it.
        const int prize = bonus.type == BonusPanelType::Multiplier ? foil::WrapMul(draw.basePrize, result - 1) : result;
        draw.bonusPrize = foil::WrapAdd(draw.bonusPrize, prize);
    }
    return draw;
}
