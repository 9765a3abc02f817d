#include "tickets/Odds.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <map>
#include <memory>

#include "platform/Math.h"
#include "platform/Resources.h"
#include "platform/SceneObject.h"
#include "tickets/TCBonusPanel.h"
#include "tickets/TCScratchCardDesign.h"
#include "tickets/TicketDraws.h"

namespace {
thread_local OddsDeadline* currentDeadline = nullptr;
// Distinct amounts one distribution may hold while a deadline is set: far more than any design
// pays (a few dozen), and a bound on the memory a design of countless combinations takes before
// its time is up.
constexpr size_t MaxOutcomes = 100000;

void CheckOutcomes(const size_t count) {
    if (currentDeadline && count > MaxOutcomes) throw OddsOutOfTime();
}
}  // namespace

OddsDeadline::OddsDeadline(const std::chrono::steady_clock::duration allowed)
    : deadline(std::chrono::steady_clock::now() + allowed), outer(currentDeadline) {
    currentDeadline = this;
}

OddsDeadline::~OddsDeadline() { currentDeadline = outer; }

void SpendOddsStep() {
    OddsDeadline* const d = currentDeadline;
    // The clock is read every thousand steps or so: a step is a few arithmetic operations.
    if (!d || (++d->steps & 1023) != 0) return;
    if (std::chrono::steady_clock::now() > d->deadline) throw OddsOutOfTime();
}

namespace {

constexpr uint32_t Draws = uint32_t{1} << 24;  // values of the generator's 24 random bits
constexpr long double DrawChance = 1.0L / Draws;
constexpr int MaxHalvings = 5;

using Distribution = std::map<int, long double>;

struct ScoreCount {
    float score = 0;
    uint32_t count = 0;  // values of the 24 bits that give this score
};

// The generator's float range for 24 random bits, as a ticket's score draw asks for it.
float FloatRangeOfBits(const float low, const float high, const uint32_t bits) {
    return low + (high - low) * UniformOfBits(bits);
}

const std::vector<ScoreCount>& ScoreCounts() {
    static const std::vector<ScoreCount> Table = [] {
        std::vector<ScoreCount> counts;
        counts.reserve(1000001);
        for (uint32_t n = 0; n < Draws; ++n) {
            const float score = RoundScore(FloatRangeOfBits(0.0f, 1.0f, n));
            if (!counts.empty() && counts.back().score == score) ++counts.back().count;
            else counts.push_back({score, 1});
        }
        // The draw grows with the bits, so equal scores come in runs; merging after a sort keeps
        // the table right even if that ever changed.
        std::stable_sort(counts.begin(), counts.end(),
                         [](const ScoreCount& a, const ScoreCount& b) { return a.score < b.score; });
        std::vector<ScoreCount> merged;
        merged.reserve(counts.size());
        for (const ScoreCount& c : counts) {
            if (!merged.empty() && merged.back().score == c.score) merged.back().count += c.count;
            else merged.push_back(c);
        }
        return merged;
    }();
    return Table;
}

// The draw is monotone in the 24 bits: more bits never give a lower score, and the score is a
// whole number of millionths. So the bits that give scores of at most k millionths are the ones
// below the first that gives more, and a binary search finds that boundary. Every count below is
// such a difference of boundaries: exact, without visiting all 2^24 values.
constexpr int Millionths = 1000000;

int MillionthsOfBits(const uint32_t bits) {
    return static_cast<int>(std::nearbyint(FloatRangeOfBits(0.0f, 1.0f, bits) * 1e6f));
}

float ScoreOfMillionths(const int k) { return static_cast<float>(k) / 1e6f; }

// The first value of the bits whose score is at least k millionths (2^24 when none is).
uint32_t FirstBitsReaching(const int k) {
    uint32_t low = 0, high = Draws;
    while (low < high) {
        const uint32_t mid = low + (high - low) / 2;
        if (MillionthsOfBits(mid) >= k) high = mid;
        else low = mid + 1;
    }
    return low;
}

// The values of the bits whose score lies from k0 to k1 millionths, both included.
uint64_t BitsForMillionths(const int k0, const int k1) {
    if (k1 < k0) return 0;
    return FirstBitsReaching(k1 + 1) - FirstBitsReaching(k0);
}

// The largest k in [k0, k1] with f(k) <= t for a non-decreasing f; k0 - 1 when there is none.
template <class F>
int LastAtMost(int k0, int k1, const float t, F f) {
    int found = k0 - 1;
    while (k0 <= k1) {
        const int mid = k0 + (k1 - k0) / 2;
        if (f(mid) <= t) {
            found = mid;
            k0 = mid + 1;
        } else {
            k1 = mid - 1;
        }
    }
    return found;
}

// The chance of each number of halvings of the lucky boost: the first plain value below 0.5 ends
// it at 0; after each halving a value below 0.5 ends it, and the fifth ends it whatever follows.
const std::array<long double, MaxHalvings + 1>& HalvingChances() {
    static const std::array<long double, MaxHalvings + 1> Chances = [] {
        uint32_t low = 0, high = Draws;  // the first bits of a value of at least 0.5
        while (low < high) {
            const uint32_t mid = low + (high - low) / 2;
            if (UniformOfBits(mid) >= 0.5f) high = mid;
            else low = mid + 1;
        }
        const long double stop = low * DrawChance;
        const long double goOn = 1.0L - stop;
        std::array<long double, MaxHalvings + 1> c{};
        long double reach = 1.0L;  // chance of reaching this many halvings
        for (int h = 0; h < MaxHalvings; ++h) {
            c[static_cast<size_t>(h)] = reach * stop;
            reach *= goOn;
        }
        c[MaxHalvings] = reach;
        return c;
    }();
    return Chances;
}

// The boost doubles a score up to 0.5 before it maps and halves it, so it is non-decreasing over
// each run of scores that take the same number of doublings. The runs, as ranges of millionths:
// 0 alone (taken as 0.5), then from the scores that need the most doublings to those that need
// none.
struct MillionthsRange {
    int first = 0, last = 0;
};
const std::vector<MillionthsRange>& DoublingRuns() {
    static const std::vector<MillionthsRange> Runs = [] {
        const auto doublings = [](const int k) {
            float s = ScoreOfMillionths(k);
            int d = 0;
            while (s < 0.5f) {
                s = s + s;
                ++d;
            }
            return d;
        };
        std::vector<MillionthsRange> out{{0, 0}};
        int first = 1;
        while (first <= Millionths) {
            const int d = doublings(first);
            // The last score with as many doublings: the doublings only fall as the score grows.
            int low = first, high = Millionths;
            while (low < high) {
                const int mid = low + (high - low + 1) / 2;
                if (doublings(mid) >= d) low = mid;
                else high = mid - 1;
            }
            out.push_back({first, low});
            first = low + 1;
        }
        return out;
    }();
    return Runs;
}

// A prize table pays the same for every score with the same set of tiers strictly below it: the
// intervals between its distinct MinScore values.
class Intervals {
public:
    explicit Intervals(const TCPrizeList& table) {
        for (const auto& p : table) thresholds.push_back(p->MinScore);
        std::sort(thresholds.begin(), thresholds.end());
        thresholds.erase(std::unique(thresholds.begin(), thresholds.end()), thresholds.end());
    }
    size_t Count() const { return thresholds.size() + 1; }
    // Interval i holds the scores above its lower bound and at most its upper bound.
    bool HasUpper(const size_t i) const { return i < thresholds.size(); }
    float Lower(const size_t i) const { return thresholds[i - 1]; }
    float Upper(const size_t i) const { return thresholds[i]; }

private:
    std::vector<float> thresholds;
};

// The chance of landing in each interval, and a score that does (to ask the table with).
struct IntervalChances {
    std::vector<long double> chance;
    std::vector<float> sample;
};

// Over one run of millionths on which score(k) is non-decreasing: the values of the bits whose
// score lands in each interval, and a score that does.
template <class Score>
void CountRun(const Intervals& intervals, const MillionthsRange run, Score score, std::vector<uint64_t>& counts,
              std::vector<float>& sample) {
    int below = run.first - 1;  // the last millionth at or below the interval's lower bound
    for (size_t i = 0; i < intervals.Count(); ++i) {
        SpendOddsStep();
        const int last = intervals.HasUpper(i) ? LastAtMost(below + 1, run.last, intervals.Upper(i), score) : run.last;
        const uint64_t n = BitsForMillionths(below + 1, last);
        if (n > 0) {
            counts[i] += n;
            if (std::isnan(sample[i])) sample[i] = score(below + 1);
        }
        below = last;
    }
}

IntervalChances NormalChances(const Intervals& intervals) {
    std::vector<uint64_t> counts(intervals.Count(), 0);
    IntervalChances out{std::vector<long double>(intervals.Count(), 0.0L),
                        std::vector<float>(intervals.Count(), std::numeric_limits<float>::quiet_NaN())};
    CountRun(intervals, {0, Millionths}, ScoreOfMillionths, counts, out.sample);
    for (size_t i = 0; i < counts.size(); ++i) out.chance[i] = counts[i] * DrawChance;
    return out;
}

IntervalChances LuckyChances(const Intervals& intervals) {
    IntervalChances out{std::vector<long double>(intervals.Count(), 0.0L),
                        std::vector<float>(intervals.Count(), std::numeric_limits<float>::quiet_NaN())};
    for (int h = 0; h <= MaxHalvings; ++h) {
        // Whole counts per number of halvings, so that each sum stays exact.
        std::vector<uint64_t> counts(intervals.Count(), 0);
        const auto boosted = [h](const int k) { return BoostedScore(ScoreOfMillionths(k), h); };
        for (const MillionthsRange& run : DoublingRuns()) CountRun(intervals, run, boosted, counts, out.sample);
        const long double weight = HalvingChances()[static_cast<size_t>(h)] * DrawChance;
        for (size_t i = 0; i < counts.size(); ++i) out.chance[i] += counts[i] * weight;
    }
    return out;
}

template <class Outcome>
Distribution Over(const IntervalChances& chances, Outcome outcome) {
    Distribution d;
    for (size_t i = 0; i < chances.chance.size(); ++i) {
        SpendOddsStep();
        if (chances.chance[i] > 0) d[outcome(chances.sample[i])] += chances.chance[i];
    }
    return d;
}

// Adds two independent amounts, wrapping as the game's sums do.
Distribution Convolve(const Distribution& a, const Distribution& b) {
    Distribution d;
    for (const auto& [x, px] : a)
        for (const auto& [y, py] : b) {
            SpendOddsStep();
            d[foil::WrapAdd(x, y)] += px * py;
            CheckOutcomes(d.size());
        }
    return d;
}

template <class T>
void CollectActive(const foil::SceneObject& object, std::vector<const T*>& out) {
    for (const auto& c : object.Components())
        if (const auto* t = dynamic_cast<const T*>(c.get())) out.push_back(t);
    for (const auto& child : object.Children())
        if (child->ActiveSelf() && !child->IsDestroyed()) CollectActive(*child, out);
}

// A list without the entries content left empty (an instance has dropped them already).
TCPrizeList Present(const TCPrizeList& list) {
    TCPrizeList out;
    for (const auto& p : list)
        if (p) out.push_back(p);
    return out;
}

std::vector<Outcome> Sorted(const Distribution& d) {
    std::vector<Outcome> out;
    for (const auto& [value, chance] : d) out.push_back({value, chance});
    return out;
}

KindOdds Kind(const Distribution& base, const Distribution& multiplied, const Distribution& tables,
              const TCPrizeList& prizes, const int price) {
    KindOdds odds;
    std::vector<int> values;
    for (const auto& p : prizes)
        if (p->Value != 0) values.push_back(p->Value);
    std::sort(values.begin(), values.end(), std::greater<>());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    for (const int v : values) {
        const auto it = base.find(v);
        odds.tiers.push_back({v, it == base.end() ? 0.0L : it->second});
    }
    if (const auto it = base.find(0); it != base.end()) odds.noBasePrize = it->second;

    // The multiplier panels pay the base prize times the sum of (multiplier - 1); the table
    // panels add their own prizes. Both are drawn independently of the base prize.
    Distribution total;
    for (const auto& [b, pb] : base)
        for (const auto& [m, pm] : multiplied)
            for (const auto& [t, pt] : tables) {
                SpendOddsStep();
                total[foil::WrapAdd(b, foil::WrapAdd(foil::WrapMul(b, m), t))] += pb * pm * pt;
                CheckOutcomes(total.size());
            }
    odds.prizes = Sorted(total);
    for (const auto& [value, chance] : total) {
        if (value > 0) odds.hitRate += chance;
        odds.expectedPrize += static_cast<long double>(value) * chance;
    }
    odds.rtp = price > 0 ? odds.expectedPrize / price : 0.0L;
    return odds;
}

}  // namespace

float UniformOfBits(const unsigned bits) {
    // As the generator does: 24 random bits over 2^24 - 1 steps, so that both 0 and 1 occur.
    return static_cast<float>(static_cast<double>(bits) / 16777215.0);
}

const std::vector<ScoreChance>& ScoreChances() {
    static const std::vector<ScoreChance> Chances = [] {
        std::vector<ScoreChance> out;
        out.reserve(ScoreCounts().size());
        for (const ScoreCount& s : ScoreCounts()) out.push_back({s.score, s.count * DrawChance});
        return out;
    }();
    return Chances;
}

BonusOdds ComputeBonusOdds(const TCBonusPanel& panel, const int topPrize) {
    BonusOdds bonus;
    bonus.panel = panel.Object().Name();
    bonus.type = static_cast<int>(panel.panelType);
    const TCPrizeList table = Present(panel.Prizes);
    switch (panel.panelType) {
        case BonusPanelType::YesOrNo:
        case BonusPanelType::TreasureHunt:
        case BonusPanelType::ExactSum:
            bonus.outcomes = Sorted(Over(NormalChances(Intervals(table)),
                                         [&](const float s) { return BonusTablePrize(table, s).prize; }));
            break;
        case BonusPanelType::Multiplier:
            bonus.outcomes = Sorted(Over(NormalChances(Intervals(table)),
                                         [&](const float s) { return ReachedMultiplier(table, s, topPrize); }));
            break;
        default: break;  // shows what came with the ticket; pays nothing by itself
    }
    return bonus;
}

DesignOdds ComputeOdds(const TCScratchCardDesign& design) {
    DesignOdds odds;
    odds.design = design.Object().Name();
    odds.price = design.Price;
    const TCPrizeList prizes = Present(design.Prizes);
    odds.topPrize = TopPrize(prizes);

    const Intervals baseIntervals(prizes);
    const auto basePrize = [&](const float score) { return PrizeForScore(prizes, score); };
    const Distribution normalBase = Over(NormalChances(baseIntervals), basePrize);
    const Distribution luckyBase = Over(LuckyChances(baseIntervals), basePrize);

    Distribution multiplied{{0, 1.0L}};
    Distribution tables{{0, 1.0L}};
    std::vector<const TCBonusPanel*> panels;
    CollectActive(design.Object(), panels);
    for (const TCBonusPanel* panel : panels) {
        BonusOdds bonus = ComputeBonusOdds(*panel, odds.topPrize);
        Distribution d;
        for (const Outcome& o : bonus.outcomes) d[o.value] += o.chance;
        if (panel->panelType == BonusPanelType::Multiplier) {
            Distribution extra;
            for (const auto& [m, chance] : d) extra[foil::WrapSub(m, 1)] += chance;
            multiplied = Convolve(multiplied, extra);
        } else if (!d.empty()) {
            tables = Convolve(tables, d);
        }
        odds.bonus.push_back(std::move(bonus));
    }

    odds.normal = Kind(normalBase, multiplied, tables, prizes, odds.price);
    odds.lucky = Kind(luckyBase, multiplied, tables, prizes, odds.price);
    return odds;
}

std::optional<DesignOdds> ComputeOdds(foil::Resources& resources, const std::string_view path) {
    std::string error;
    const foil::Template tmpl = resources.TryLoad(path, error);
    if (!tmpl.Valid()) return std::nullopt;
    // Built, not created: creating a design would draw a ticket and count it in the statistics.
    const std::shared_ptr<foil::SceneObject> tree = resources.Build(tmpl);
    if (!tree) return std::nullopt;
    const auto* design = tree->GetComponent<TCScratchCardDesign>();
    if (!design) return std::nullopt;
    return ComputeOdds(*design);
}

std::string OneIn(const long double chance) {
    if (!(chance > 0)) return "never";
    const long double n = 1.0L / chance;
    char text[64];
    if (n < 99.95L) std::snprintf(text, sizeof text, "1 in %.1Lf", n);
    else std::snprintf(text, sizeof text, "1 in %.0Lf", n);
    return text;
}
