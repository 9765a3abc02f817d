// The order and number of the draws of every panel type. Each case fills a panel through the
// game, then replays the draws its rules prescribe, step by step, on a copy of the generator
// taken just before, and holds what the panel laid out and where the generator ended against
// the replay. A draw taken in another order, from another range or once too often shows here,
// even where the layout still looks sound.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Random.h"
#include "platform/Ui.h"
#include "support/TicketWorld.h"
#include "tickets/TCSubPanel.h"

using namespace tickets_test;

namespace {

using Symbol = std::shared_ptr<TCSymbol>;
using Names = std::vector<std::string>;

// A null entry becomes an empty name instead of being skipped, so the list keeps its length and a
// missing symbol shows up as a difference at its own position.
Names NamesOf(const TCSymbolList& list) {
    Names out;
    for (const auto& s : list) out.push_back(s ? s->Name : "");
    return out;
}

// What a main panel laid out: its lists, and each row's (higher sum).
struct Laid {
    // The order within each list counts as much as its content, since the default comparison goes
    // entry by entry. Only WinningNumbers fills winners among the replays; the others leave it
    // empty.
    Names symbols, amounts, winners;
    // These two run in parallel: entry i of both belongs to row i, and the printing below indexes
    // them together.
    std::vector<Names> rows, rowAmounts;
    bool operator==(const Laid&) const = default;
};

// GoogleTest uses this to print both sides when ASSERT_EQ fails, so a mismatch shows symbol names
// instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Laid& laid) {
    const auto list = [&](const char* label, const Names& names) {
        out << label << ":";
        for (const std::string& n : names) out << " " << n;
        out << "; ";
    };
    list("symbols", laid.symbols);
    list("amounts", laid.amounts);
    list("winners", laid.winners);
    for (size_t i = 0; i < laid.rows.size(); ++i) {
        list("row", laid.rows[i]);
        list("row amount", laid.rowAmounts[i]);
    }
    return out;
}

// Reads the lists the panel recorded while filling, not the scene objects, in the same form the
// replays return.
Laid LaidOut(const TCPanel& panel) {
    Laid laid{NamesOf(panel.generatedSymbols), NamesOf(panel.generatedPrizeSymbols),
              NamesOf(panel.generatedWinningSymbols), {}, {}};
    if (panel.HasSubPanels)
        for (const auto& row : panel.subPanels) {
            laid.rows.push_back(NamesOf(row->generatedSymbols));
            laid.rowAmounts.push_back(NamesOf(row->generatedPrizeSymbols));
        }
    return laid;
}

// The draws as the rules word them, on the replaying generator.
struct Draws {
    // A reference, so the helpers advance the generator the test holds. The replays take Draws by
    // value, yet the test can still compare the state of its own generator afterwards.
    foil::Random& r;

    template <class T>
    T Entry(const std::vector<T>& list) {
        // One draw. The upper bound of the integer Range is exclusive, which keeps the index
        // inside the list; the list must not be empty.
        return list[static_cast<size_t>(r.Range(0, static_cast<int>(list.size())))];
    }
    template <class T>
    void Shuffle(std::vector<T>& list) {
        // Each position is swapped with one from itself to the end. The last position asks for a
        // draw too, though its range holds a single value, so a list of nine makes nine calls.
        for (int i = 0; i < static_cast<int>(list.size()); ++i)
            std::swap(list[static_cast<size_t>(i)], list[static_cast<size_t>(r.Range(i, static_cast<int>(list.size())))]);
    }
    // A random denomination, replaced by the one of that value when there is one.
    Symbol AmountOf(const TCSymbolList& denominations, const int value) {
        // The draw is taken even when a denomination of the value exists and replaces it. Skipping
        // it in that case would shift each later draw.
        Symbol s = Entry(denominations);
        for (const auto& d : denominations)
            if (d->Value == value) s = d;
        return s;
    }
    // The pick among the candidate splits of a share.
    std::vector<int> Pick(std::vector<std::vector<int>> candidates, const int share, const size_t count) {
        // The share stays whole unless the coin comes out above 0.5, and only then is a second
        // draw taken to choose a candidate. A share of 0 ends as zeros on both paths, because its
        // one candidate is the empty list.
        std::vector<int> split{share};
        if (r.Range(0.0f, 1.0f) > 0.5f) split = Entry(candidates);
        while (split.size() < count) split.push_back(0);
        // Shuffling after the padding spreads the zeros among the slots too. A split of 10 and 20
        // over six slots shuffles six entries, not two.
        Shuffle(split);
        return split;
    }
    // count values from lowest to highest adding up to total, one unit at a time.
    std::vector<int> Row(const int count, const int lowest, const int highest, const int total) {
        // Starts with each value at the lowest and hands out the rest by one draw per unit. Three
        // values from 1 to 9 with a total of 5 start as 1, 1, 1 and take two draws.
        std::vector<int> values(static_cast<size_t>(count), lowest);
        std::vector<int> open;
        for (int i = 0; i < count; ++i) open.push_back(i);
        for (int unit = lowest * count; unit < total; ++unit) {
            const int k = r.Range(0, static_cast<int>(open.size()));
            const int slot = open[static_cast<size_t>(k)];
            // A slot that reaches the highest value leaves the open ones, so none can exceed it.
            // The total must not be above highest times count, or there would be no slot left to
            // draw from.
            if (++values[static_cast<size_t>(slot)] >= highest) open.erase(open.begin() + k);
        }
        return values;
    }
};

// The candidate splits: non-decreasing lists of denomination values, depth first in list order.
void Splits(const std::vector<int>& amounts, std::vector<int> coins, const int highest, const int sum, const int goal,
            const size_t bound, std::vector<std::vector<int>>& out) {
    // A sum that meets the goal ends the branch, whether or not the list is short enough to be
    // kept. A goal of 0 is met at once and gives one empty list.
    if (sum == goal) {
        if (coins.size() <= bound) out.push_back(coins);
        return;
    }
    // The length test also ends a branch whose amounts do not move the sum, such as a denomination
    // of 0.
    if (sum > goal || coins.size() > bound) return;
    for (const int a : amounts)
        if (a >= highest) {
            // Each branch extends its own copy, so the next amount starts from the same prefix.
            // Amounts of 10, 20 and 50 with a goal of 30 give 10, 10, 10 and then 10, 20. This
            // order matters because Pick chooses a candidate by its index.
            std::vector<int> next = coins;
            next.push_back(a);
            Splits(amounts, next, a, sum + a, goal, bound, out);
        }
}

std::vector<std::vector<int>> SplitsOf(const TCSymbolList& denominations, const int goal, const size_t bound) {
    std::vector<int> amounts;
    for (const auto& d : denominations) amounts.push_back(d->Value);
    std::vector<std::vector<int>> out;
    Splits(amounts, {}, 0, 0, goal, bound, out);
    return out;
}

// The last entry of the value wins, as in AmountOf, and null comes back when there is none. No
// draw is taken.
Symbol ByValue(const TCSymbolList& list, const int value) {
    Symbol found;
    for (const auto& s : list)
        if (s->Value == value) found = s;
    return found;
}

// A main panel as it was before its fill: the fill takes entries out of its lists.
struct Before {
    TCSymbolList possible, winning, denominations;
    int symbols = 0, winningNumbers = 0, minimum = 0;
    bool prizeContainer = false;
    size_t rows = 0;
};

Before Snapshot(const TCPanel& p) {
    // The values follow the field order of Before. The three counts are all plain integers, so
    // swapping two of them would still compile.
    return {p.PossibleSymbols, p.WinningSymbols, DesignOf(p).PrizeDenominations, p.NumberOfSymbols, p.NumberOfWinningNumbers,
            p.MinNumberOfSymbolsNeeded, static_cast<bool>(p.prizeContainer), p.subPanels.size()};
}

// Takes its Before by value because it erases the winning symbol from the copy. With symbolPrize
// the share itself names the symbol, so neither the symbol nor an amount is drawn.
Laid Match3(Before b, const int share, Draws d, const bool symbolPrize) {
    Laid laid;
    TCSymbolList shown;
    if (share == 0) {
        shown = b.possible;
        // Two copies of each symbol go into the pool, so a losing panel cannot show any of them
        // three times.
        shown.insert(shown.end(), b.possible.begin(), b.possible.end());
        d.Shuffle(shown);
        shown.resize(static_cast<size_t>(b.symbols));
        // Without a share the amount is drawn after the shuffle; with one it is drawn before,
        // right after the winning symbol.
        if (b.prizeContainer) laid.amounts.push_back(d.Entry(b.denominations)->Name);
        laid.symbols = NamesOf(shown);
        return laid;
    }
    Symbol w;
    if (symbolPrize) {
        w = ByValue(b.possible, share);
    } else {
        w = d.Entry(b.possible);
        if (b.prizeContainer) laid.amounts.push_back(d.AmountOf(b.denominations, share)->Name);
    }
    // With the winner out of the pool, the fillers cannot add a fourth copy of it.
    b.possible.erase(std::find(b.possible.begin(), b.possible.end(), w));
    shown = b.possible;
    shown.insert(shown.end(), b.possible.begin(), b.possible.end());
    d.Shuffle(shown);
    // Three places are kept for the winner: nine symbols leave six fillers, three leave none. The
    // shuffle above decides which fillers stay, and the one below where the winners land.
    shown.resize(b.symbols < 4 ? 0 : static_cast<size_t>(b.symbols - 3));
    for (int i = 0; i < 3; ++i) shown.push_back(w);
    d.Shuffle(shown);
    laid.symbols = NamesOf(shown);
    return laid;
}

Laid WinningNumbers(Before b, const int share, Draws d) {
    Laid laid;
    TCSymbolList winners;
    for (int i = 0; i < b.winningNumbers; ++i) {
        const int k = d.r.Range(0, static_cast<int>(b.possible.size()));
        winners.push_back(b.possible[static_cast<size_t>(k)]);
        // Taking each number out keeps the winning numbers distinct and also keeps them from the
        // losing spots, which draw from what remains.
        b.possible.erase(b.possible.begin() + k);
    }
    laid.winners = NamesOf(winners);
    if (share == 0) {
        // A losing panel draws the numbers of its spots first and then the amounts. With a share
        // the two alternate, spot by spot.
        for (int i = 0; i < b.symbols; ++i) laid.symbols.push_back(d.Entry(b.possible)->Name);
        for (int i = 0; i < b.symbols; ++i) laid.amounts.push_back(d.Entry(b.denominations)->Name);
        return laid;
    }
    const std::vector<int> split =
        d.Pick(SplitsOf(b.denominations, share, static_cast<size_t>(b.symbols)), share, static_cast<size_t>(b.symbols));
    for (const int a : split) {
        // A zero in the split is a losing spot: it gets a leftover number and a random amount,
        // which it does not pay.
        if (a < 1) {
            laid.symbols.push_back(d.Entry(b.possible)->Name);
            laid.amounts.push_back(d.Entry(b.denominations)->Name);
        } else {
            laid.symbols.push_back(d.Entry(winners)->Name);
            // A part of the split that is a denomination takes no draw for its amount. A whole
            // share that is none, such as 30 among 10, 20 and 50, falls back to a random one and
            // costs a draw.
            const Symbol amount = ByValue(b.denominations, a);
            laid.amounts.push_back((amount ? amount : d.Entry(b.denominations))->Name);
        }
    }
    return laid;
}

Laid HigherNumber(Before b, const int share, Draws d) {
    Laid laid;
    TCSymbolList two;
    for (int i = 0; i < 2; ++i) {
        const int k = d.r.Range(0, static_cast<int>(b.possible.size()));
        two.push_back(b.possible[static_cast<size_t>(k)]);
        b.possible.erase(b.possible.begin() + k);
    }
    // The higher number goes first exactly when there is a share. Drawn as 3 and 8, the pair is
    // swapped to 8 and 3 with a share and left alone without one.
    if ((two[0]->Value < two[1]->Value) == (share != 0)) std::swap(two[0], two[1]);
    laid.symbols = NamesOf(two);
    // Both branches cost one draw, as AmountOf starts with a random entry.
    if (b.prizeContainer)
        laid.amounts.push_back((share != 0 ? d.AmountOf(b.denominations, share) : d.Entry(b.denominations))->Name);
    return laid;
}

// The upper bounds are exclusive. With a minimum of 3 among six symbols, a win shows 3 to 5
// winning symbols and a loss 0 to 2.
Laid MinimumCount(const Before b, const int share, Draws d) {
    Laid laid;
    // The count comes before the winning symbol.
    const int c = share != 0 ? d.r.Range(b.minimum, b.symbols) : d.r.Range(0, b.minimum);
    // One winning symbol is drawn and repeated for the whole count. The draw is taken even when
    // the count is 0.
    const Symbol w = d.Entry(b.winning);
    TCSymbolList shown(static_cast<size_t>(c), w);
    for (int i = c; i < b.symbols; ++i) shown.push_back(d.Entry(b.possible));
    d.Shuffle(shown);
    laid.symbols = NamesOf(shown);
    if (b.prizeContainer) laid.amounts.push_back(d.AmountOf(b.denominations, share)->Name);
    return laid;
}

Laid HigherSum(const Before b, const int share, Draws d) {
    Laid laid;
    int low = 0, high = 0;
    for (const auto& s : b.possible) {
        // Zero stands for "not set yet", so the first symbol sets both ends of the range.
        if (s->Value > high || high == 0) high = s->Value;
        if (s->Value < low || low == 0) low = s->Value;
    }
    const int lowSum = low * b.symbols, highSum = high * b.symbols;
    // Leaves room for a row on either side of the target. Three values from 1 to 9 add up to 3 to
    // 27, so the target is 4 to 25: a losing row can still reach 3 and a winning one 26.
    const int target = d.r.Range(lowSum + 1, highSum - 1);
    for (const int v : d.Row(b.symbols, low, high, target)) laid.symbols.push_back(ByValue(b.possible, v)->Name);
    const std::vector<int> split = d.Pick(SplitsOf(b.denominations, share, b.rows), share, b.rows);
    for (const int amount : split) {
        // For each row: first its total, then its amount, then the units of the row.
        const int total = amount != 0 ? d.r.Range(target + 1, highSum) : d.r.Range(lowSum, target);
        const Symbol shown = amount != 0 ? d.AmountOf(b.denominations, amount) : d.Entry(b.denominations);
        laid.rowAmounts.push_back({shown->Name});
        Names row;
        // The units can land on any value from low to high, so each of these needs a symbol;
        // ByValue returns null for a gap.
        for (const int v : d.Row(b.symbols, low, high, total)) row.push_back(ByValue(b.possible, v)->Name);
        laid.rows.push_back(row);
    }
    return laid;
}

TCPanel& PanelNamed(const TCScratchCardDesign& design, const std::string& name) {
    for (TCPanel* p : Panels(design))
        if (p->Object().Name() == name) return *p;
    // A wrong name in the case table ends the test with this message instead of filling some other
    // panel.
    throw std::runtime_error("no panel " + name);
}

TEST(DrawOrder, EveryMainPanelTypeDrawsAsItsRulesSay) {
    using Replay = std::function<Laid(const Before&, int, Draws)>;
    struct Case {
        const char* what;
        const char* design;
        const char* panel;
        int share;
        Replay replay;
    };
    // Both wrappers use the same replay and differ only in whether the symbol itself carries the
    // amount.
    const Replay match3 = [](const Before& b, const int s, Draws d) { return Match3(b, s, d, false); };
    const Replay symbolPrize = [](const Before& b, const int s, Draws d) { return Match3(b, s, d, true); };
    const Case cases[] = {
        {"match three with a share", "match3", "Panel1", 5, match3},
        {"match three without", "match3", "Panel2", 0, match3},
        {"symbol is the prize", "symbolprize", "Amounts", 500, symbolPrize},
        {"symbol is the prize, without", "symbolprize", "Amounts", 0, symbolPrize},
        {"winning numbers, a split share", "winningnumbers", "Spots1", 30, WinningNumbers},
        {"winning numbers, a denomination", "winningnumbers", "Spots2", 50, WinningNumbers},
        {"winning numbers without", "winningnumbers", "Spots1", 0, WinningNumbers},
        {"higher number with a share", "higher", "Higher", 2, HigherNumber},
        {"higher number without", "higher", "Higher", 0, HigherNumber},
        {"minimum count with a share", "higher", "Stars", 5, MinimumCount},
        {"minimum count without", "higher", "Stars", 0, MinimumCount},
        {"higher sum with a share", "highersum", "Sum", 30, HigherSum},
        {"higher sum without", "highersum", "Sum", 0, HigherSum},
    };
    for (const Case& c : cases)
        for (uint64_t seed = 1; seed <= 25; ++seed) {
            TicketWorld world(seed);
            TCPanel& panel = PanelNamed(world.Generate(c.design), c.panel);
            // The snapshot and the copy of the generator belong between Generate and Fill: earlier
            // they would miss what generation did, later what the fill consumed.
            const Before before = Snapshot(panel);
            foil::Random replay = world.Rand();
            panel.Fill(DesignOf(panel).Facts(), c.share, world.Rand());
            // Draws refers to this local copy, so the replay moves it forward and leaves the
            // world's generator where the fill left it.
            const Laid expected = c.replay(before, c.share, Draws{replay});
            ASSERT_EQ(LaidOut(panel), expected) << c.what << ", seed " << seed;
            ASSERT_EQ(world.Rand().State(), replay.State()) << c.what << ", seed " << seed << ": other draws";
        }
}

// The name of the object a record's template makes.
std::string MadeBy(const Symbol& s) { return s->Symbol.node->value("name", ""); }

Names ShownNames(const TCBonusPanel& panel) {
    Names out;
    for (const foil::SceneObject* o : Shown(panel.symbolContainer)) out.push_back(o->Name());
    return out;
}

Names BonusYesOrNo(const TCBonusPanel& p, Draws d) {
    return {MadeBy(p.winner ? d.Entry(p.WinningSymbols) : d.Entry(p.LosingSymbols))};
}

// A draw is taken only when no winning symbol has the multiplier's value, or when that value is 0.
Names BonusMultiplier(const TCBonusPanel& p, Draws d) {
    const Symbol s = ByValue(p.WinningSymbols, p.multiplier);
    return {MadeBy(s && s->Value != 0 ? s : d.Entry(p.LosingSymbols))};
}

Names BonusTreasure(const TCBonusPanel& p, Draws d) {
    int n = 0, least = 999;
    for (const auto& e : p.MinNumSymbolsForPrizeValue) {
        if (e->Value == p.prize) n = e->MinNumSymbols;
        least = std::min(least, e->MinNumSymbols);
    }
    // The upper bound is exclusive, so a loss shows at least two fewer than the smallest count:
    // with a smallest count of 3, it shows 0 or 1.
    if (!p.winner) n = d.r.Range(0, least - 1);
    TCSymbolList shown;
    for (int i = 0; i < n; ++i) shown.push_back(d.Entry(p.WinningSymbols));
    while (static_cast<int>(shown.size()) < p.NumberOfSymbols) shown.push_back(d.Entry(p.LosingSymbols));
    // The winning symbols are drawn first and then the losing ones, so the shuffle is what mixes
    // them.
    d.Shuffle(shown);
    Names out;
    for (const auto& s : shown) out.push_back(MadeBy(s));
    return out;
}

Names BonusExactSum(const TCBonusPanel& p, Draws d) {
    int low = 0, high = 0;
    for (const auto& s : p.WinningSymbols) {
        if (s->Value > high || high == 0) high = s->Value;
        if (s->Value < low || low == 0) low = s->Value;
    }
    const int lowSum = low * p.NumberOfSymbols, highSum = high * p.NumberOfSymbols;
    int total = p.TargetSum;
    if (!p.winner) {
        total = d.r.Range(lowSum, highSum);
        // A losing total that hits the target is moved by one, and only then is another draw
        // taken. A target of 15 becomes 16 or 14; at either end of the range the move goes inward.
        if (total == p.TargetSum) {
            if (d.r.Range(0.0f, 1.0f) > 0.5f) total = total == highSum ? total - 1 : total + 1;
            else total = total == lowSum ? total + 1 : total - 1;
        }
    }
    Names out;
    for (const int v : d.Row(p.NumberOfSymbols, low, high, total)) out.push_back(MadeBy(ByValue(p.WinningSymbols, v)));
    return out;
}

TEST(DrawOrder, EveryBonusPanelTypeDrawsAsItsRulesSay) {
    using Replay = std::function<Names(const TCBonusPanel&, Draws)>;
    struct Case {
        const char* design;
        Replay replay;
    };
    const Case cases[] = {
        {"match3", BonusYesOrNo},
        {"multiplier", BonusMultiplier},
        {"symbolprize", BonusMultiplier},
        {"winningnumbers", BonusTreasure},
        {"higher", BonusExactSum},
    };
    for (const Case& c : cases) {
        int winners = 0, losers = 0;
        for (uint64_t seed = 1; seed <= 40; ++seed) {
            TicketWorld world(seed);
            TCBonusPanel& panel = *BonusPanels(world.Generate(c.design)).front();
            foil::Random replay = world.Rand();
            panel.Fill(world.Rand());
            // The replay reads the panel after its fill, without a snapshot. That holds only while
            // a bonus fill leaves its symbol lists, prize and counts as they were.
            const Names expected = c.replay(panel, Draws{replay});
            ASSERT_EQ(ShownNames(panel), expected) << c.design << ", seed " << seed;
            ASSERT_EQ(world.Rand().State(), replay.State()) << c.design << ", seed " << seed << ": other draws";
            (panel.prize > 0 || panel.multiplier > 1 ? winners : losers) += 1;
        }
        // The outcome comes from generation, so both kinds must turn up among the 40 seeds;
        // otherwise one branch of the replay would go unchecked.
        EXPECT_GT(winners, 0) << c.design;
        EXPECT_GT(losers, 0) << c.design;
    }
}

// Generation: the score (boosted for a lucky ticket), each active bonus panel's own score in
// subtree order, then the game number's three groups, each from 0 to 9998.
TEST(DrawOrder, GenerationDrawsTheScoresThenTheGameNumber) {
    // Scores are held to six decimals, so 0.12345678 becomes 0.123457. The comparisons below are
    // exact, which makes the rounding part of what is tested.
    const auto rounded = [](const float draw) { return std::nearbyint(draw * 1e6f) / 1e6f; };
    for (const char* design : {"match3", "winningnumbers", "multiplier", "higher"})
        for (const bool lucky : {false, true})
            for (uint64_t seed = 1; seed <= 30; ++seed) {
                TicketWorld world(seed);
                foil::Random r = world.Rand();
                const TCScratchCardDesign& card = world.Generate(design, lucky);

                float score = rounded(r.Range(0.0f, 1.0f));
                if (lucky) {
                    // The boost doubles the score until it reaches 0.5 and then squeezes it into
                    // the top tenth: 0.2 becomes 0.4, then 0.8, then 0.98. A score of 0 could
                    // never grow by doubling, so it starts as 0.5.
                    float s = score > 0 ? score : 0.5f;
                    while (s < 0.5f) s = s + s;
                    score = (s + 9.0f) / 10.0f;
                    float v = r.Value();
                    // Each value of at least 0.5 halves the distance to 1, at most five times, so
                    // 0.98 becomes 0.99. One draw comes before the loop and one after each
                    // halving, which makes one to six in all.
                    for (int halvings = 1; v >= 0.5f && halvings <= 5; ++halvings) {
                        score = (score + 1.0f) * 0.5f;
                        v = r.Value();
                    }
                }
                ASSERT_EQ(card.score, score) << design << ", seed " << seed;
                for (const TCBonusPanel* bonus : BonusPanels(card))
                    ASSERT_EQ(bonus->score, rounded(r.Range(0.0f, 1.0f))) << design << ", seed " << seed;
                char number[32];
                // Separate declarations fix the order of the three draws. As arguments of one call
                // they could be evaluated in any order.
                const int a = r.Range(0, 9999), b = r.Range(0, 9999), c = r.Range(0, 9999);
                std::snprintf(number, sizeof number, "%04d-%04d-%04d", a, b, c);
                ASSERT_EQ(card.GameNumberText->text, number) << design << ", seed " << seed;
                ASSERT_EQ(world.Rand().State(), r.State()) << design << ", seed " << seed << ": other draws";
            }
}

}  // namespace
