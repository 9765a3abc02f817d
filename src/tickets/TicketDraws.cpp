#include "tickets/TicketDraws.h"

#include <cmath>
#include <cstdint>
#include <numeric>

#include "platform/Math.h"
#include "platform/Random.h"

float RoundScore(const float draw) { return std::nearbyint(draw * 1e6f) / 1e6f; }

float DrawScore(foil::Random& random) { return RoundScore(random.Range(0.0f, 1.0f)); }

int DrawHalvings(foil::Random& random) {
    if (random.Value() < 0.5f) return 0;
    int halvings = 0;
    for (;;) {
        ++halvings;
        const float v = random.Value();
        if (halvings == 5 || v < 0.5f) return halvings;
    }
}

float BoostedScore(const float score, const int halvings) {
    // Doubling never lifts 0 to 0.5: such a draw is taken as 0.5, the lowest score doubling
    // reaches, so that the loop ends and the ticket still lands at the bottom of the lucky range.
    float s = score > 0.0f ? score : 0.5f;
    while (s < 0.5f) s = s + s;
    float boosted = (s + 9.0f) / 10.0f;
    for (int i = 0; i < halvings; ++i) boosted = (boosted + 1.0f) * 0.5f;
    return boosted;
}

FlatPrizeTable Flatten(const TCPrizeList& prizes) {
    FlatPrizeTable flat;
    flat.reserve(prizes.size());
    for (const auto& p : prizes) flat.push_back({p->MinScore, p->Value});
    return flat;
}

int TopPrize(const TCPrizeList& prizes) {
    if (prizes.empty()) return 0;
    int top = prizes.front()->Value;
    for (const auto& p : prizes) top = std::max(top, p->Value);
    return top;
}

namespace {

// One list grown and shrunk in place as the search goes down and back up; a split found is copied.
void ExtendSplit(std::vector<int>& coins, const std::vector<int>& amounts, const int highest, const int sum,
                 const int goal, const int bound, SplitList& out) {
    const int count = static_cast<int>(coins.size());
    if (sum == goal) {
        if (count <= bound) out.push_back(coins);
        return;
    }
    if (sum > goal || count > bound) return;
    for (const int a : amounts) {
        if (a < highest) continue;
        coins.push_back(a);
        ExtendSplit(coins, amounts, a, foil::WrapAdd(sum, a), goal, bound, out);
        coins.pop_back();
    }
}

}  // namespace

void EnumerateSplits(std::vector<int> coins, const std::vector<int>& amounts, const int highest, const int sum,
                     const int goal, const int bound, SplitList& out) {
    ExtendSplit(coins, amounts, highest, sum, goal, bound, out);
}

std::vector<int> PickSplit(SplitList& candidates, const int prize, const int count, foil::Random& random) {
    std::vector<int> whole{prize};
    std::vector<int>* split = &whole;
    // With no candidate to choose from, the draw still happens and the whole prize goes on one
    // place, which keeps one share per place adding up to the prize.
    if (random.Range(0.0f, 1.0f) > 0.5f && !candidates.empty())
        split = &candidates[static_cast<size_t>(random.Range(0, static_cast<int>(candidates.size())))];
    while (static_cast<int>(split->size()) < count) split->push_back(0);
    random.Shuffle(*split);
    return *split;
}

void ScanSymbolValues(const TCSymbolList& symbols, int& lowest, int& highest) {
    for (const auto& x : symbols) {
        if (x->Value > highest || highest == 0) highest = x->Value;
        if (x->Value < lowest || lowest == 0) lowest = x->Value;
    }
}

std::optional<std::vector<int>> BuildRow(const int count, const int lowest, const int highest, const int total,
                                         foil::Random& random) {
    if (count < 0) return std::nullopt;
    const int64_t floor = int64_t{lowest} * count;
    const int64_t ceiling = int64_t{highest} * count;
    if (total < floor || total > ceiling) return std::nullopt;
    std::vector<int> values(static_cast<size_t>(count), lowest);
    std::vector<int> candidates(static_cast<size_t>(count));
    std::iota(candidates.begin(), candidates.end(), 0);
    // Every slot takes highest - lowest units before it leaves the candidates, so the bounds
    // checked above guarantee a candidate for every unit.
    for (int64_t unit = floor; unit < total; ++unit) {
        const int k = random.Range(0, static_cast<int>(candidates.size()));
        const int slot = candidates[static_cast<size_t>(k)];
        values[static_cast<size_t>(slot)] += 1;
        if (values[static_cast<size_t>(slot)] >= highest) candidates.erase(candidates.begin() + k);
    }
    return values;
}
