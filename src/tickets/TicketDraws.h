#pragma once
// The draws and tables that decide a ticket, as plain functions of the records and the random
// generator. The design and its panels call these in the order their rules give; the designer
// tools call the same functions to simulate tickets and to work out exact odds.
#include <optional>
#include <vector>

#include "platform/Math.h"
#include "tickets/TCRecords.h"

namespace foil {
class Random;
}

using SplitList = std::vector<std::vector<int>>;

// A score: the draw times a million, rounded half to even, divided by a million, all in single
// precision. It is a multiple of one millionth from 0 to 1, both included.
float RoundScore(float draw);
// A float range from 0 to 1, rounded as above.
float DrawScore(foil::Random& random);

// The lucky boost in two halves, so that odds can be worked out per number of halvings.
// The number of halvings: after one plain uniform value, 0 with chance 1/2; each further value of
// at least 0.5 adds one, up to 5; one value is drawn after the last halving too.
int DrawHalvings(foil::Random& random);
// The score doubled until it is at least 0.5, mapped to (s + 9) / 10 and brought halfway to 1
// that many times. A score of 0 cannot be doubled up to 0.5; it is taken as 0.5, the bottom of
// the range that doubling reaches, so a lucky ticket always lies between 0.95 and 1.
float BoostedScore(float score, int halvings);

// A prize table laid flat, for the simulator's draws-only path: the tiers side by side, in the
// table's order, with no record to follow. The scans below read either form the same way.
struct FlatTier {
    float MinScore = 0;
    int Value = 0;
};
using FlatPrizeTable = std::vector<FlatTier>;
FlatPrizeTable Flatten(const TCPrizeList& prizes);

inline const TCPrize& TierOf(const std::shared_ptr<TCPrize>& p) { return *p; }
inline const FlatTier& TierOf(const FlatTier& t) { return t; }

// The largest Value among the tiers whose MinScore is strictly below the score; 0 when none is.
template <class Table>
int PrizeForScore(const Table& prizes, const float score) {
    bool reached = false;
    int best = 0;
    for (const auto& entry : prizes) {
        const auto& p = TierOf(entry);
        if (p.MinScore < score && (!reached || p.Value > best)) {
            best = p.Value;
            reached = true;
        }
    }
    return best;
}
// The largest Value of the table; 0 for an empty one.
int TopPrize(const TCPrizeList& prizes);

// A bonus panel's own table (yes-or-no, treasure hunt, exact sum): the largest Value among the
// tiers reached, scanning in list order; winner when a tier of positive value is reached.
struct TablePrize {
    int prize = 0;
    bool winner = false;
};
template <class Table>
TablePrize BonusTablePrize(const Table& prizes, const float score) {
    TablePrize result;
    for (const auto& entry : prizes) {
        const auto& p = TierOf(entry);
        if (p.Value > result.prize && score > p.MinScore) {
            result.winner = true;
            result.prize = p.Value;
        }
    }
    return result;
}
// A multiplier panel's table: scanning in list order, a reached tier raises the multiplier when
// it is larger and the product of the multiplier so far and the tier stays within the top prize.
// At least 1. The result depends on the order of the table.
template <class Table>
int ReachedMultiplier(const Table& prizes, const float score, const int topPrize) {
    int multiplier = 1;
    for (const auto& entry : prizes) {
        const auto& p = TierOf(entry);
        if (p.Value > multiplier && score > p.MinScore && foil::WrapMul(multiplier, p.Value) <= topPrize)
            multiplier = p.Value;
    }
    return multiplier;
}

// Every non-decreasing list of values from amounts (taken in list order, depth first) that sums
// to goal and has at most bound entries, appended to out in the order the walk completes them.
void EnumerateSplits(std::vector<int> coins, const std::vector<int>& amounts, int highest, int sum, int goal,
                     int bound, SplitList& out);
// One split of a prize among count places: with a float draw above 0.5 a random stored candidate
// (changed in place), else the whole prize on one place; padded with zeros to count and shuffled.
// With no candidate stored, the whole prize goes on one place: the shares still add up to the
// prize, one per place.
std::vector<int> PickSplit(SplitList& candidates, int prize, int count, foil::Random& random);

// The lowest and highest Value of a list, scanned into fields that hold 0 for "not set yet" and
// are not cleared first.
void ScanSymbolValues(const TCSymbolList& symbols, int& lowest, int& highest);
// count values from lowest to highest that add up to total: every slot starts at lowest and each
// unit above that goes to a slot chosen uniformly among those still below highest. Empty when
// the total cannot be reached within those bounds.
std::optional<std::vector<int>> BuildRow(int count, int lowest, int highest, int total, foil::Random& random);
