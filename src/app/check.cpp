/*
 * Builds the designs, the card list, the scene, the remaining resources and the config files with
 * the game's own loader and turns whatever does not hold into a list of faults. CheckContent runs
 * these parts in turn, drops repeated faults and hands the report to RunCheck, which prints it and
 * gives the exit code. For a design, CheckDesign builds the tree, follows its references, checks
 * its economics and then lets DesignChecker work out which shares a panel may receive and hand
 * them to the check for that panel's type. Faults are appended to a vector owned by the caller, so
 * a check carries on after a fault unless what it needs did not load. The loader reports through
 * log pointers that are set for the span of a build and must be cleared before the logs they point
 * to go away.
 */
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <tuple>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <set>

#include <nlohmann/json.hpp>

#include "app/Commands.h"
#include "app/CheckEconomics.h"
#include "app/ContentCheck.h"
#include "app/Designs.h"
#include "platform/Ads.h"
#include "platform/Engine.h"
#include "platform/Purchases.h"
#include "platform/Ui.h"
#include "platform/sdl/TextureCache.h"
#include "play/PurchasableTicket.h"
#include "play/TCLevels.h"
#include "tickets/DesignResource.h"
#include "tickets/Odds.h"
#include "tickets/TCBonusPanel.h"
#include "tickets/TCPanel.h"
#include "tickets/TCScratchCardDesign.h"
#include "tickets/TCSubPanel.h"
#include "tickets/TicketDraws.h"
#include "tickets/TicketReader.h"

namespace foil {

const char* const CheckHelp =
    "Checks every ticket design in resources/Cards/ of the assets folder (--assets) and the card "
    "list (resources/Cards.json) against what the game relies on and never checks: every prize and "
    "every share composable from the denominations within the count bounds of the panels that "
    "receive them, distinct denomination values, each panel type's and bonus type's own needs, and "
    "each card-list entry against its design (MachineName loads, Price and TopPrize equal the "
    "design's, MinimumLevel a level a player reaches); what a normal ticket returns against its "
    "price; the scene, every other resource and the build settings in config/, each with every "
    "resource and picture it names. One line per fault, with the file and "
    "the object path; exit 1 on any fault, 0 with a one-line summary when all is well.";

namespace {

// Sums larger than this are not worked out (no design comes near it).
constexpr int LargestCheckedSum = 20000000;
// The top value of the byte doubles as the mark for no way at all, so 254 is the largest count
// that can be stored; a sum that takes 255 denominations or more reads as unreachable.
constexpr uint8_t Unreachable = std::numeric_limits<uint8_t>::max();

// Walks up the parents and puts each name in front, so the root comes first: a label under TopBar
// under Canvas gives "Canvas/TopBar/label".
std::string PathOf(const SceneObject& object) {
    std::string path = object.Name();
    for (const SceneObject* o = object.Parent(); o; o = o->Parent()) path = o->Name() + "/" + path;
    return path;
}

// Depth first, an object's own components before those of its children. An inactive child cuts off
// its whole subtree, but the object the walk starts from is not asked whether it is active. The
// cast also accepts components of types derived from T.
template <class T>
void CollectActive(const SceneObject& object, std::vector<const T*>& out) {
    for (const auto& c : object.Components())
        if (const auto* t = dynamic_cast<const T*>(c.get())) out.push_back(t);
    for (const auto& child : object.Children())
        if (child->ActiveSelf()) CollectActive(*child, out);
}

// The pointers are borrowed from the tree, so the caller must keep root alive as long as it uses
// them.
template <class T>
std::vector<const T*> ActiveIn(const SceneObject& root) {
    std::vector<const T*> out;
    CollectActive(root, out);
    return out;
}

// Drops the null entries, so the checks can dereference every element without a test. The
// positions that faults name, such as "Prizes/2", count the entries that are left.
template <class T>
std::vector<std::shared_ptr<T>> Present(const std::vector<std::shared_ptr<T>>& list) {
    std::vector<std::shared_ptr<T>> out;
    for (const auto& e : list)
        if (e) out.push_back(e);
    return out;
}

// Gives "1, 5, 10" for three values and "none" for an empty list, so a sentence built around it
// still reads.
std::string List(const std::vector<int>& values) {
    std::string text;
    for (const int v : values) text += (text.empty() ? "" : ", ") + std::to_string(v);
    return text.empty() ? "none" : text;
}

std::string List(const std::set<int>& values) { return List(std::vector<int>(values.begin(), values.end())); }

// The fewest denominations that add up to each sum (Unreachable: none do).
class Composer {
public:
    // Fills a table from 0 up to the largest sum asked for. With the denominations 2 and 5, sum 4
    // takes two (2+2), sum 7 takes two (2+5), and sums 1 and 3 stay unreachable.
    Composer(const std::vector<int>& denominations, const int largest) {
        // Values of zero or less are left out: a negative one would make x - d point past the sums
        // worked out so far, and zero adds nothing. Check reports them as faults of their own.
        for (const int d : denominations)
            if (d > 0) values.insert(d);
        // One more than the largest sum, so that this sum has an index of its own. A negative
        // largest is raised to 0, which leaves a table that holds the sum 0 alone.
        const int size = std::clamp(largest, 0, LargestCheckedSum) + 1;
        fewest.assign(static_cast<size_t>(size), Unreachable);
        fewest[0] = 0;
        // Sums are taken in rising order, so the entry for x - d is final before x reads it. The
        // same denomination may be used again, since x - d may already contain it.
        for (int x = 1; x < size; ++x)
            for (const int d : values)
                if (d <= x && fewest[static_cast<size_t>(x - d)] != Unreachable)
                    fewest[static_cast<size_t>(x)] = std::min<uint8_t>(
                        fewest[static_cast<size_t>(x)], static_cast<uint8_t>(fewest[static_cast<size_t>(x - d)] + 1));
    }
    bool Checked(const int sum) const { return sum >= 0 && sum < static_cast<int>(fewest.size()); }
    // Whether sum can be made of at most bound denominations (sums past the checked range pass).
    bool Composable(const int sum, const int bound) const {
        // The answer is yes for anything outside the table, so a caller for whom an unproven yes
        // matters asks Checked first. Sum 0 takes no denominations and passes even with a bound of
        // 0.
        if (!Checked(sum)) return true;
        const uint8_t n = fewest[static_cast<size_t>(sum)];
        return n != Unreachable && n <= bound;
    }
    bool IsDenomination(const int value) const { return values.contains(value); }
    const std::set<int>& Values() const { return values; }

private:
    std::set<int> values;
    std::vector<uint8_t> fewest;
};

// Checks one design. It keeps references to the engine and to the caller's fault list, so it must
// not outlive either; CheckDesign makes one as a temporary for a single call of Check.
class DesignChecker {
public:
    DesignChecker(Engine& engine, std::string file, std::vector<ContentFault>& faults)
        : engine(engine), file(std::move(file)), faults(faults), reader(engine.GetResources()) {}

    // The order matters: the denominations give the composer, the composer and the prizes give the
    // shares, and the main panels are then checked against both. A fault found early does not stop
    // the later steps, so one run reports as much as it can.
    void Check(const SceneObject& root, const TCScratchCardDesign& design) {
        const TCPrizeList prizes = Present(design.Prizes);
        const TCSymbolList denominations = Present(design.PrizeDenominations);
        const std::vector<const TCPanel*> panels = ActiveIn<TCPanel>(root);
        const std::vector<const TCBonusPanel*> bonusPanels = ActiveIn<TCBonusPanel>(root);
        const std::string at = PathOf(root);
        const int count = static_cast<int>(panels.size());

        if (design.Price <= 0) Fault(at, "Price is " + std::to_string(design.Price) + "; a ticket needs a positive price");
        CheckScores(at, "Prizes", prizes);

        // Maps each value to the entry that had it first. Since emplace keeps the first entry, the
        // values 5, 10, 5, 5 report entries 2 and 3 as repeats of entry 0.
        std::map<int, int> seen;
        std::vector<int> values;
        for (size_t i = 0; i < denominations.size(); ++i) {
            const TCSymbol& d = *denominations[i];
            values.push_back(d.Value);
            CheckSymbol(at, "PrizeDenominations", i, d);
            if (d.Value <= 0)
                Fault(at, "PrizeDenominations/" + std::to_string(i) + " has the value " + std::to_string(d.Value) +
                              "; an amount must be positive");
            if (const auto [it, fresh] = seen.emplace(d.Value, static_cast<int>(i)); !fresh)
                Fault(at, "PrizeDenominations/" + std::to_string(i) + " repeats the value " + std::to_string(d.Value) +
                              " of entry " + std::to_string(it->second) + "; denomination values must be distinct");
        }

        // Starts at 0, so a design with no prizes or with negative ones still gets a valid
        // composer. Every share put together below is at most this value, so the table covers them
        // all up to the limit on checked sums.
        int largest = 0;
        for (const auto& p : prizes) largest = std::max(largest, p->Value);
        const Composer composer(values, largest);

        // The shares a main panel can receive: with one panel the whole base prize; with several,
        // the whole prize on one panel (half the tickets or more) or a part of a stored split,
        // and any panel may get any of them.
        std::set<int> shares;
        // Example with two panels and the denominations 5 and 10: the prize 15 goes in whole, 5
        // goes in because one panel can show the remaining 10, and 10 goes in because one panel
        // can show the remaining 5. The shares are then 5, 10 and 15.
        for (size_t i = 0; i < prizes.size(); ++i) {
            const int v = prizes[i]->Value;
            const std::string entry = "Prizes/" + std::to_string(i) + " (" + std::to_string(v) + ")";
            if (v < 0) {
                Fault(at, entry + " is negative");
                continue;
            }
            if (v == 0) continue;
            // Reported for each positive prize. Nothing is added to the shares, and there is no
            // panel that could use them.
            if (count == 0) {
                Fault(at, entry + ": the design has no main panel to show a base prize");
                continue;
            }
            shares.insert(v);
            // A single panel has nothing to split. Whether it can show the whole prize depends on
            // its type and is left to CheckShares.
            if (count == 1) continue;
            // Past the table Composable says yes to everything, so going on would add
            // denominations as shares without having shown that the rest can be made.
            if (!composer.Checked(v)) continue;
            if (!composer.Composable(v, count))
                Fault(at, entry + " cannot be made of at most " + std::to_string(count) +
                              " denominations (the number of main panels) from " + List(values));
            // A denomination counts as a share when the remaining panels can make up the rest. If
            // the prize itself failed the test above, none is added here, because a rest that fits
            // count - 1 panels would have made the prize fit count.
            for (const int d : composer.Values())
                if (d <= v && composer.Composable(v - d, count - 1)) shares.insert(d);
        }

        // Every main panel is checked against the same full set, as the split does not tie a share
        // to a place.
        for (const TCPanel* panel : panels) CheckPanel(*panel, shares, composer);
        for (const TCBonusPanel* panel : bonusPanels) {
            // The odds are worked out within the time that CheckDesign allows. When it runs out,
            // the exception leaves Check from here: the remaining bonus panels go unchecked, while
            // the faults added so far stay in the list.
            const BonusOdds odds = ComputeBonusOdds(*panel, TopPrize(prizes));
            CheckBonusPanel(*panel, &odds);
        }
    }

private:
    void Fault(const std::string& path, std::string what) { faults.push_back({file, path, std::move(what)}); }

    // A symbol can be shown only through a template that loads.
    void CheckSymbol(const std::string& at, const char* list, const size_t index, const TCSymbol& s) {
        if (!s.Symbol.Valid())
            Fault(at, std::string(list) + "/" + std::to_string(index) + " (\"" + s.Name + "\") has no symbol template");
    }
    void CheckSymbols(const std::string& at, const char* list, const TCSymbolList& symbols) {
        for (size_t i = 0; i < symbols.size(); ++i) CheckSymbol(at, list, i, *symbols[i]);
    }
    // Two entries that look the same cannot be told apart on the ticket.
    void CheckDistinctLooks(const std::string& at, const char* list, const TCSymbolList& symbols) {
        // Maps each look to the first entry that has it, so a third copy is also reported against
        // the first.
        std::map<std::string, size_t> looks;
        for (size_t i = 0; i < symbols.size(); ++i) {
            // An entry without a template has no look to compare, and CheckSymbols reports it
            // separately.
            if (!symbols[i]->Symbol.Valid()) continue;
            const auto [it, fresh] = looks.emplace(reader.LookOf(symbols[i]->Symbol), i);
            if (!fresh)
                Fault(at, std::string(list) + "/" + std::to_string(i) + " looks the same as entry " +
                              std::to_string(it->second) + "; the player cannot tell them apart");
        }
    }
    // Entries of one list that look like entries of another.
    void CheckApart(const std::string& at, const char* list, const TCSymbolList& symbols, const char* otherList,
                    const TCSymbolList& others, const std::string& why) {
        // The other list's looks are gathered once and the entries of symbols are tested against
        // them, so the fault names the position in symbols. Which list comes first therefore
        // decides which one the message points at.
        std::set<std::string> looks;
        for (const auto& s : others)
            if (s->Symbol.Valid()) looks.insert(reader.LookOf(s->Symbol));
        for (size_t i = 0; i < symbols.size(); ++i)
            if (symbols[i]->Symbol.Valid() && looks.contains(reader.LookOf(symbols[i]->Symbol)))
                Fault(at, std::string(list) + "/" + std::to_string(i) + " looks like an entry of " + otherList + "; " + why);
    }
    // Looks at direct children alone, by exact name, and does not ask whether the child is active.
    bool HasChild(const SceneObject& object, const char* name) const {
        for (const auto& child : object.Children())
            if (child->Name() == name) return true;
        return false;
    }
    void NeedChild(const SceneObject& object, const std::string& at, const char* name, const char* what) {
        if (!HasChild(object, name)) Fault(at, std::string("has no child \"") + name + "\" " + what);
    }
    // Every integer from the lowest value to the highest exactly once, all positive.
    bool CheckRun(const std::string& at, const char* list, const TCSymbolList& symbols) {
        // Returns true only for a list that is not empty, whose values are positive and which has
        // neither gap nor repeat. The callers rely on this before they reason about the lowest and
        // highest sums.
        if (symbols.empty()) {
            Fault(at, std::string(list) + " is empty");
            return false;
        }
        // The map is ordered, so its first key is the lowest value and its last the highest. The
        // values 1, 2, 2, 5 give 3 and 4 as missing and 2 as repeated.
        std::map<int, int> counts;
        for (const auto& s : symbols) ++counts[s->Value];
        bool ok = true;
        if (counts.begin()->first <= 0) {
            Fault(at, std::string(list) + " has the value " + std::to_string(counts.begin()->first) +
                          "; every value must be positive");
            ok = false;
        }
        std::vector<int> missing, repeated;
        for (int v = counts.begin()->first; v <= counts.rbegin()->first; ++v) {
            const auto it = counts.find(v);
            if (it == counts.end()) missing.push_back(v);
            else if (it->second > 1) repeated.push_back(v);
            // Keeps the loop and the message short when the values lie far apart: with 1 and
            // 1000000 as the only values, the walk ends once 21 have been named.
            if (missing.size() + repeated.size() > 20) break;
        }
        if (!missing.empty()) {
            Fault(at, std::string(list) + " has no symbol of the value " + List(missing) +
                          "; it needs one for every value from its lowest to its highest");
            ok = false;
        }
        if (!repeated.empty()) {
            Fault(at, std::string(list) + " has more than one symbol of the value " + List(repeated));
            ok = false;
        }
        return ok;
    }

    // A share shown as one amount must be a denomination; one split among spots or rows must be
    // composable within their number, and a denomination too, as the whole share often goes on
    // one spot or row.
    void CheckShares(const std::string& at, const std::set<int>& shares, const Composer& composer, const int bound,
                     const char* places) {
        // A bound of 0 means that the panel shows its share as one amount; a positive bound is the
        // number of spots or rows that can divide it.
        std::vector<int> notComposable, notDenomination;
        for (const int s : shares) {
            // A share lands in one list at most, and the count comes first. With the denominations
            // 5 and 10 and a bound of 2, the share 25 takes three and is not composable, while 15
            // is 10+5 and is reported only as no denomination.
            if (bound > 0 && !composer.Composable(s, bound)) notComposable.push_back(s);
            else if (!composer.IsDenomination(s)) notDenomination.push_back(s);
        }
        const auto named = [](const std::vector<int>& list) {
            return std::string(list.size() == 1 ? "the share " : "the shares ") + List(list);
        };
        if (!notComposable.empty())
            Fault(at, named(notComposable) + " cannot be made of at most " + std::to_string(bound) +
                          " denominations (its " + places + ")");
        if (!notDenomination.empty()) {
            const std::string is = notDenomination.size() == 1 ? " is no denomination" : " are no denominations";
            Fault(at, named(notDenomination) + is +
                          (bound > 0 ? "; when a whole share goes on one of its " + std::string(places) +
                                           ", that one shows a random amount instead"
                                     : "; the amount is shown as a random denomination instead"));
        }
    }

    // What the checker of one panel type is given.
    struct PanelCheck {
        // The references point at things owned by the caller of CheckPanel and hold just for the
        // length of that call, so a checker must not keep this struct.
        const TCPanel& panel;
        const SceneObject& object;
        std::string at;
        // This list and the winning one are copies without null entries, so the checkers
        // dereference their elements freely.
        TCSymbolList possible;
        TCSymbolList winning;
        const std::set<int>& shares;
        const Composer& composer;
        // False when the design has no positive prize that reaches a main panel. The needs that
        // matter only for a win are then passed over.
        bool canWin;
        int n;  // NumberOfSymbols
    };
    using PanelChecker = void (DesignChecker::*)(const PanelCheck&);

    // One checker per panel type, for the needs of that type alone.
    static const std::map<PanelType, PanelChecker>& PanelCheckers() {
        // Built at the first call and shared by all checkers. A new panel type needs an entry
        // here, or CheckPanel reports its panels as being of no known type.
        static const std::map<PanelType, PanelChecker> Checkers = {
            {PanelType::Match3, &DesignChecker::CheckMatch3},
            {PanelType::Match3SymbolPrize, &DesignChecker::CheckMatch3SymbolPrize},
            {PanelType::WinningNumbers, &DesignChecker::CheckWinningNumbers},
            {PanelType::HigherNumber, &DesignChecker::CheckHigherNumber},
            {PanelType::MinNumberOfSymbols, &DesignChecker::CheckMinNumberOfSymbols},
            {PanelType::HigherSum, &DesignChecker::CheckHigherSum},
        };
        return Checkers;
    }

    void CheckPanel(const TCPanel& panel, const std::set<int>& shares, const Composer& composer) {
        const SceneObject& object = panel.Object();
        // The values are matched to the fields of PanelCheck by position, so a change in the order
        // there must be made here too.
        const PanelCheck c{panel, object, PathOf(object), Present(panel.PossibleSymbols), Present(panel.WinningSymbols),
                           shares, composer, !shares.empty(), panel.NumberOfSymbols};
        // What the types have in common is checked first; the checker for the panel's own type
        // runs last and may assume that a negative count has been reported.
        NeedChild(object, c.at, "ScratchIcons", "to show its symbols in");
        CheckSymbols(c.at, "PossibleSymbols", c.possible);
        // A higher-sum panel may draw its rows' symbols from its rows alone.
        if (c.possible.empty() && panel.PanelPanelType != PanelType::HigherSum) Fault(c.at, "PossibleSymbols is empty");
        NotNegative(c.at, "NumberOfSymbols", c.n);
        NotNegative(c.at, "NumberOfWinningNumbers", panel.NumberOfWinningNumbers);
        const auto& checkers = PanelCheckers();
        if (const auto it = checkers.find(panel.PanelPanelType); it != checkers.end()) {
            (this->*(it->second))(c);
        } else {
            Fault(c.at, "PanelPanelType " + std::to_string(static_cast<int>(panel.PanelPanelType)) +
                            " is none of the six panel types");
        }
    }

    void NotNegative(const std::string& at, const char* field, const int value) {
        if (value < 0) Fault(at, std::string(field) + " is " + std::to_string(value) + "; a count cannot be negative");
    }

    // The types that show one amount in a prize container, a random one when they lose.
    void NeedPrize(const PanelCheck& c) {
        // A losing panel fills the container as well, so a container without denominations is a
        // fault even when the design has no prize to win here. Returning then avoids reporting
        // every share again as no denomination.
        const bool container = HasChild(c.object, "ScratchPrize");
        if (container && c.composer.Values().empty()) {
            Fault(c.at, "its prize container shows an amount, but the design has no denominations");
            return;
        }
        if (!c.canWin) return;
        // The bound 0 asks for each share to be a denomination itself, since this container holds
        // one amount that cannot be divided.
        if (!container) Fault(c.at, "has no child \"ScratchPrize\" to show the amount it wins in");
        else CheckShares(c.at, c.shares, c.composer, 0, "");
    }

    void CheckMatch3Places(const PanelCheck& c) {
        // A negative count is left out because CheckPanel has already reported it.
        if (c.canWin && c.n >= 0 && c.n < 3)
            Fault(c.at, "NumberOfSymbols is " + std::to_string(c.n) + "; three of a kind need at least three places");
        // Each symbol may appear twice without making three of a kind, so 4 symbols fill at most 8
        // places and a ninth would force a triple. The size is cast to int so that a negative
        // count compares as a signed number.
        if (2 * static_cast<int>(c.possible.size()) < c.n)
            Fault(c.at, "NumberOfSymbols is " + std::to_string(c.n) + " but " + std::to_string(c.possible.size()) +
                            " PossibleSymbols can fill at most " + std::to_string(2 * c.possible.size()) +
                            " places without a three-of-a-kind");
        CheckDistinctLooks(c.at, "PossibleSymbols", c.possible);
    }

    void CheckMatch3(const PanelCheck& c) {
        CheckMatch3Places(c);
        NeedPrize(c);
    }

    void CheckMatch3SymbolPrize(const PanelCheck& c) {
        CheckMatch3Places(c);
        // This type has no prize container to check: the matched symbol's value is the amount.
        // With the shares 5 and 20 and symbols of the values 5 and 10, the share 20 is reported
        // because no symbol can stand for it.
        std::set<int> symbolValues;
        for (const auto& s : c.possible) symbolValues.insert(s->Value);
        std::vector<int> missing;
        for (const int s : c.shares)
            if (!symbolValues.contains(s)) missing.push_back(s);
        if (!missing.empty())
            Fault(c.at, "no PossibleSymbols entry has the value of the share " + List(missing) +
                            "; the symbol itself is the amount won");
    }

    void CheckWinningNumbers(const PanelCheck& c) {
        const int winners = c.panel.NumberOfWinningNumbers;
        NeedChild(c.object, c.at, "ScratchWinners", "to show the winning numbers in");
        // With distinct symbols, staying below their number leaves at least one that is not a
        // winning number, which a losing spot can show. For 10 symbols, 9 winning numbers pass and
        // 10 do not.
        if (winners >= static_cast<int>(c.possible.size()))
            Fault(c.at, "NumberOfWinningNumbers is " + std::to_string(winners) +
                            " but must be below the number of PossibleSymbols (" + std::to_string(c.possible.size()) + ")");
        if (c.canWin && winners < 1)
            Fault(c.at, "NumberOfWinningNumbers is " + std::to_string(winners) +
                            "; a winning spot needs a winning number to match");
        if (c.n < 1) Fault(c.at, "NumberOfSymbols is " + std::to_string(c.n) + "; the panel needs spots");
        CheckDistinctLooks(c.at, "PossibleSymbols", c.possible);
        for (size_t i = 0; i < c.possible.size(); ++i) {
            if (!c.possible[i]->Symbol.Valid()) continue;
            // The symbol has to be built to look inside it, as the template alone does not show
            // its children. The object is used for this test and released at the end of the turn.
            const std::shared_ptr<SceneObject> built = engine.GetResources().Build(c.possible[i]->Symbol);
            if (built && !built->Find("prize"))
                Fault(c.at, "PossibleSymbols/" + std::to_string(i) + " (\"" + c.possible[i]->Name +
                                "\") has no child \"prize\" to show a spot's amount in");
        }
        if (c.composer.Values().empty()) Fault(c.at, "every spot shows an amount, but the design has no denominations");
        // A share may be divided among the spots, so their number is the bound. Without spots the
        // bound is 0, and CheckShares applies its rule for a single amount.
        if (c.canWin) CheckShares(c.at, c.shares, c.composer, std::max(c.n, 0), "spots");
    }

    void CheckHigherNumber(const PanelCheck& c) {
        // A set smaller than the list means that some value occurs twice. That is tested only from
        // two symbols up, so a list that is too short gets one fault and not two.
        std::set<int> distinct;
        for (const auto& s : c.possible) distinct.insert(s->Value);
        if (c.possible.size() < 2)
            Fault(c.at, "a higher-number panel needs at least two PossibleSymbols");
        else if (distinct.size() != c.possible.size())
            Fault(c.at, "PossibleSymbols repeat a value; two symbols of one value cannot show which is higher");
        NeedPrize(c);
    }

    void CheckMinNumberOfSymbols(const PanelCheck& c) {
        const int need = c.panel.MinNumberOfSymbolsNeeded;
        if (need < 1) Fault(c.at, "MinNumberOfSymbolsNeeded is " + std::to_string(need) + "; it must be at least 1");
        // At least one place must be left over once the needed symbols are shown: with a need of
        // 3, a panel of 3 places fails and one of 4 passes.
        if (c.n <= need)
            Fault(c.at, "NumberOfSymbols is " + std::to_string(c.n) + "; it must be greater than MinNumberOfSymbolsNeeded (" +
                            std::to_string(need) + ")");
        if (c.winning.empty()) Fault(c.at, "WinningSymbols is empty");
        CheckSymbols(c.at, "WinningSymbols", c.winning);
        CheckApart(c.at, "PossibleSymbols", c.possible, "WinningSymbols", c.winning, "a filler would count towards the win");
        NeedPrize(c);
    }

    void CheckHigherSum(const PanelCheck& c) {
        if (c.n == 0) Fault(c.at, "NumberOfSymbols is 0; a row needs symbols to add up");
        // CheckRun stands first in the condition so that its faults are reported even when the
        // count is 0. The sums below make sense only for a run without gaps and at least one
        // symbol per row.
        if (CheckRun(c.at, "PossibleSymbols", c.possible) && c.n > 0) {
            int low = 0, high = 0;
            ScanSymbolValues(c.possible, low, high);
            // Worked out in 64 bits, as a value times a count may not fit an int. Symbols 1 and 2
            // in rows of three give sums from 3 to 6, a span of 3, which passes; in rows of two
            // they give 2 to 4, which is a fault.
            const long long span = (static_cast<long long>(high) - low) * c.n;
            if (span < 3)
                Fault(c.at, "the sums of its rows run from " + std::to_string(static_cast<long long>(low) * c.n) + " to " +
                                std::to_string(static_cast<long long>(high) * c.n) +
                                "; the highest must be at least 3 above the lowest to leave room for a target");
        }
        // Rows are found anywhere below the panel as long as nothing on the way down is inactive.
        // Their containers are checked even if the panel cannot win.
        std::vector<const TCSubPanel*> rows;
        CollectActive(c.object, rows);
        for (const TCSubPanel* row : rows) {
            const std::string rowAt = PathOf(row->Object());
            if (!row->symbolContainer) Fault(rowAt, "the row has no symbolContainer");
            if (!row->prizeContainer) Fault(rowAt, "the row has no prizeContainer");
        }
        if (!c.canWin) return;
        // Returns here because a row count of 0 would make CheckShares treat the panel as one that
        // shows a single amount and add faults that miss the cause.
        if (!c.panel.HasSubPanels || rows.empty()) {
            Fault(c.at, c.panel.HasSubPanels ? "HasSubPanels is set but the panel has no rows (TCSubPanel) to show its share"
                                             : "HasSubPanels is not set, so the panel has no rows to show its share");
            return;
        }
        if (c.composer.Values().empty()) Fault(c.at, "every row shows an amount, but the design has no denominations");
        CheckShares(c.at, c.shares, c.composer, static_cast<int>(rows.size()), "rows");
    }

    // A ticket's score is drawn from [0, 1): a threshold below reaches every ticket, one at or
    // above reaches none.
    void CheckScores(const std::string& at, const char* list, const TCPrizeList& prizes) {
        for (size_t i = 0; i < prizes.size(); ++i) {
            const float score = prizes[i]->MinScore;
            // A value that is not a number fails both comparisons, so it is reported too, as a
            // score that no ticket reaches.
            if (score >= 0 && score < 1) continue;
            char text[32];
            // Printed with %g so that the message shows 1.5 and not 1.500000.
            std::snprintf(text, sizeof text, "%g", static_cast<double>(score));
            Fault(at, std::string(list) + "/" + std::to_string(i) + " (\"" + prizes[i]->Name + "\") has the MinScore " + text +
                          "; scores lie in [0, 1), so it is reached by " + (score < 0 ? "every ticket" : "no ticket"));
        }
    }

    // The positive amounts of a table that the panel can pay.
    static std::set<int> Payouts(const BonusOdds* odds) {
        // Outcomes with no chance are left out, so an amount that stands in the table but cannot
        // come up makes no demand on the panel. Without odds the set is empty.
        std::set<int> values;
        if (odds)
            for (const Outcome& o : odds->outcomes)
                if (o.chance > 0 && o.value > 0) values.insert(o.value);
        return values;
    }

    // A panel that shows no amount can pay one amount only, or the player cannot read it.
    void SingleAmount(const std::string& at, const BonusOdds* odds, const char* kind) {
        // Tests the amounts that can come up, not the entries of the prize list: two prizes of the
        // same value count as one amount and pass.
        const std::set<int> pays = Payouts(odds);
        if (pays.size() > 1)
            Fault(at, std::string("a ") + kind + " panel shows no amount, so it can pay only one; its Prizes pay " +
                          List(pays));
    }

    struct BonusCheck {
        // Like PanelCheck, this lives for one call. The panel, its object and the odds belong to
        // the caller, while the lists and the payable amounts are held here.
        const TCBonusPanel& panel;
        const SceneObject& object;
        std::string at;
        TCSymbolList winning;
        TCSymbolList losing;
        const BonusOdds* odds;
        std::set<int> pays;
    };
    using BonusChecker = void (DesignChecker::*)(const BonusCheck&);

    static const std::map<BonusPanelType, BonusChecker>& BonusCheckers() {
        // The two types that show a number share one checker. As with the main panels, a type
        // without an entry is reported by CheckBonusPanel.
        static const std::map<BonusPanelType, BonusChecker> Checkers = {
            {BonusPanelType::YesOrNo, &DesignChecker::CheckYesOrNo},
            {BonusPanelType::Multiplier, &DesignChecker::CheckMultiplier},
            {BonusPanelType::TreasureHunt, &DesignChecker::CheckTreasureHunt},
            {BonusPanelType::NumberOfCharms, &DesignChecker::CheckShownNumber},
            {BonusPanelType::NumberOfCoins, &DesignChecker::CheckShownNumber},
            {BonusPanelType::ExactSum, &DesignChecker::CheckExactSum},
        };
        return Checkers;
    }

    void CheckBonusPanel(const TCBonusPanel& panel, const BonusOdds* odds) {
        const SceneObject& object = panel.Object();
        const BonusCheck c{panel, object, PathOf(object), Present(panel.WinningSymbols), Present(panel.LosingSymbols),
                           odds, Payouts(odds)};
        NeedChild(object, c.at, "ScratchIcons", "to show its symbols in");
        CheckSymbols(c.at, "WinningSymbols", c.winning);
        CheckSymbols(c.at, "LosingSymbols", c.losing);
        NotNegative(c.at, "NumberOfSymbols", panel.NumberOfSymbols);
        CheckScores(c.at, "Prizes", Present(panel.Prizes));
        const auto& checkers = BonusCheckers();
        if (const auto it = checkers.find(panel.panelType); it != checkers.end()) {
            (this->*(it->second))(c);
        } else {
            Fault(c.at, "panelType " + std::to_string(static_cast<int>(panel.panelType)) +
                            " is none of the six bonus panel types");
        }
    }

    void CheckYesOrNo(const BonusCheck& c) {
        if (c.winning.empty()) Fault(c.at, "WinningSymbols is empty");
        if (c.losing.empty()) Fault(c.at, "LosingSymbols is empty");
        // The order of the lists makes the fault name the losing entry, since that is the one that
        // would be misread.
        CheckApart(c.at, "LosingSymbols", c.losing, "WinningSymbols", c.winning, "a loss would read as a win");
        SingleAmount(c.at, c.odds, "yes-or-no");
    }

    void CheckMultiplier(const BonusCheck& c) {
        if (c.losing.empty()) Fault(c.at, "LosingSymbols is empty");
        std::set<int> shown;
        // Any winning entry's value counts as shown here, while the comparison of looks below
        // takes in only those above 1.
        for (const auto& s : c.winning) shown.insert(s->Value);
        std::vector<int> missing;
        // Outcomes of 1 or less, or without a chance, need no symbol. If 2 and 5 can come up and
        // the winning symbols have the values 2 and 3, the missing list holds 5.
        if (c.odds)
            for (const Outcome& o : c.odds->outcomes)
                if (o.chance > 0 && o.value > 1 && !shown.contains(o.value)) missing.push_back(o.value);
        if (!missing.empty())
            Fault(c.at, "it can reach the multiplier " + List(missing) +
                            " but no WinningSymbols entry has that value; it would show a losing symbol and pay");
        // An entry of value 1 or less is left out, so a losing symbol may look like it without a
        // fault.
        TCSymbolList multipliers;
        for (const auto& s : c.winning)
            if (s->Value > 1) multipliers.push_back(s);
        CheckApart(c.at, "LosingSymbols", c.losing, "WinningSymbols", multipliers, "a loss would read as a multiplier");
    }

    void CheckTreasureHunt(const BonusCheck& c) {
        const auto legend = Present(c.panel.MinNumSymbolsForPrizeValue);
        if (legend.empty()) Fault(c.at, "MinNumSymbolsForPrizeValue is empty");
        if (c.losing.empty()) Fault(c.at, "LosingSymbols is empty");
        // Winning symbols are asked for only when some positive amount can really be paid.
        if (!c.pays.empty() && c.winning.empty()) Fault(c.at, "WinningSymbols is empty");
        CheckApart(c.at, "LosingSymbols", c.losing, "WinningSymbols", c.winning, "a filler would count as treasure");
        // Everything below compares prizes with the legend and would say nothing useful without
        // one.
        if (legend.empty()) return;
        // The text made for each entry is a temporary that lives until the call returns, which is
        // long enough for the pointer passed to NotNegative.
        for (size_t i = 0; i < legend.size(); ++i)
            NotNegative(c.at, ("MinNumSymbolsForPrizeValue/" + std::to_string(i) + "/MinNumSymbols").c_str(),
                        legend[i]->MinNumSymbols);
        // What a count of treasure symbols reads as: the best prize that asks for no more.
        const auto reads = [&](const int count) {
            // With 3 symbols for 10 and 5 symbols for 50, a count of 4 reads as 10, a count of 5
            // as 50 and a count of 2 as 0.
            int best = 0;
            for (const auto& e : legend)
                if (e->MinNumSymbols <= count) best = std::max(best, e->Value);
            return best;
        };
        int least = 999;
        for (const auto& e : legend) least = std::min(least, e->MinNumSymbols);
        for (const int v : c.pays) {
            // The -1 stands for no entry found. If several entries have the prize's value, the
            // last one gives the count, as the loop does not stop at the first.
            int count = -1;
            for (const auto& e : legend)
                if (e->Value == v) count = e->MinNumSymbols;
            if (count < 0) {
                Fault(c.at, "MinNumSymbolsForPrizeValue has no entry for the prize " + std::to_string(v));
                continue;
            }
            // Catches a legend in which a larger prize asks for fewer symbols: with 3 symbols for
            // 50 and 5 for 10, the prize 10 shows 5 symbols, which read as 50.
            if (reads(count) != v)
                Fault(c.at, "the prize " + std::to_string(v) + " shows " + std::to_string(count) +
                                " treasure symbols, which read as " + std::to_string(reads(count)));
        }
        // Two below the smallest count in the legend, but not below 0: a least of 3 gives 1. As
        // that stays under every entry asking for at least one symbol, the fault arises only when
        // an entry with a positive value asks for none.
        const int mostOnALoss = std::max(least - 2, 0);
        if (reads(mostOnALoss) > 0)
            Fault(c.at, "a losing panel can show " + std::to_string(mostOnALoss) +
                            " treasure symbols, which read as a win of " + std::to_string(reads(mostOnALoss)));
    }

    void CheckExactSum(const BonusCheck& c) {
        const int n = c.panel.NumberOfSymbols;
        if (n < 1) Fault(c.at, "NumberOfSymbols is " + std::to_string(n) + "; the panel needs symbols to add up");
        // CheckRun must pass first: with no gaps between the values, every sum from the lowest to
        // the highest can be made, so testing the two ends is enough.
        if (CheckRun(c.at, "WinningSymbols", c.winning) && n >= 1) {
            int low = 0, high = 0;
            ScanSymbolValues(c.winning, low, high);
            // Three symbols from 1 to 6 give sums from 3 to 18, so a target of 2 or 19 is a fault.
            // The products are taken in 64 bits.
            const long long lowest = static_cast<long long>(low) * n, highest = static_cast<long long>(high) * n;
            if (c.panel.TargetSum < lowest || c.panel.TargetSum > highest)
                Fault(c.at, "TargetSum " + std::to_string(c.panel.TargetSum) + " lies outside the sums " +
                                std::to_string(lowest) + " to " + std::to_string(highest) + " its symbols can make");
            else if (highest == lowest) Fault(c.at, "its symbols make only one sum, so a loss cannot be shown");
        }
        SingleAmount(c.at, c.odds, "exact-sum");
    }

    void CheckShownNumber(const BonusCheck& c) {
        const SceneObject* icons = c.object.Find("ScratchIcons");
        // When the container itself is missing, nothing is added here, because CheckBonusPanel has
        // reported that already.
        if (icons && !icons->GetComponentInChildren<Text>(true))
            Fault(c.at, "has no text label inside \"ScratchIcons\" to show the number in");
    }

    Engine& engine;
    std::string file;
    std::vector<ContentFault>& faults;
    TicketReader reader;
};

// Gathers the faults that loading finds while it lives, in place of the log's lines.
class LoadFaults {
public:
    // The loader is given the address of found, so this object must stay where it is while it
    // lives; that is why copying is ruled out.
    explicit LoadFaults(Resources& resources) : resources(resources) { resources.SetFaultLog(&found); }
    // Clears the log and does not put back an earlier one. Two of these must therefore not overlap
    // on the same Resources, or the end of the inner one would leave the outer without further
    // faults.
    ~LoadFaults() { resources.SetFaultLog(nullptr); }
    LoadFaults(const LoadFaults&) = delete;
    LoadFaults& operator=(const LoadFaults&) = delete;

    // Each as a fault of the file it names (fallback for one that names none).
    void AddTo(std::vector<ContentFault>& faults, const std::string& fallback) const {
        for (const LoadFault& f : found) faults.push_back(Of(f, fallback));
    }
    static ContentFault Of(const LoadFault& f, const std::string& fallback) {
        return {f.file.empty() ? fallback : f.file, "", f.Message()};
    }

private:
    Resources& resources;
    std::vector<LoadFault> found;
};

// Builds a resource without creating it; the loader's own faults become faults of the file,
// and what it names by reference (other resources, pictures) is noted in references.
std::shared_ptr<SceneObject> BuildTemplate(Engine& engine, const Template& tmpl, const std::string& file,
                                           std::vector<ContentFault>& faults, ReferenceLog* references) {
    // Gives null for a template that is not valid. Faults met on the way are added whether or not
    // a tree comes out.
    Resources& resources = engine.GetResources();
    const LoadFaults found(resources);
    resources.SetReferenceLog(references);
    std::shared_ptr<SceneObject> tree = tmpl.Valid() ? resources.Build(tmpl) : nullptr;
    // The log belongs to the caller and may be gone after this call, so the loader must not keep
    // pointing at it.
    resources.SetReferenceLog(nullptr);
    found.AddTo(faults, file);
    return tree;
}

// Loading and building are two steps with two ways to report: a failed load fills one LoadFault
// and ends here with null, while faults of the build are gathered by BuildTemplate. In both, file
// is used when the fault names none.
std::shared_ptr<SceneObject> BuildResource(Engine& engine, const std::string& path, const std::string& file,
                                           std::vector<ContentFault>& faults, ReferenceLog* references = nullptr) {
    LoadFault fault;
    const Template tmpl = engine.GetResources().TryLoad(path, fault);
    if (!tmpl.Valid()) {
        faults.push_back(LoadFaults::Of(fault, file));
        return nullptr;
    }
    return BuildTemplate(engine, tmpl, file, faults, references);
}

// Follows every reference of a checked file through the game's own loader: each resource it
// names is built (its faults are its own), each picture decoded, and a resource that leads back
// to one that names it is a fault, since instantiating it would never end.
class ReferenceWalker {
public:
    ReferenceWalker(Engine& engine, std::vector<ContentFault>& faults) : engine(engine), faults(faults) {}

    // Goes depth first. While it runs, chain holds the files from the starting one down to the
    // current one; the push here and the pop at the end must stay paired, or later siblings would
    // be taken for loops.
    void Follow(const std::string& file, const ReferenceLog& references) {
        chain.push_back(file);
        for (const ReferenceLog::Reference& r : references.references) {
            if (!r.picture.empty()) {
                CheckPicture(r);
                continue;
            }
            if (!r.resource.Valid()) continue;
            const std::string& target = r.resource.Source();
            // Must come before the test of built: a resource further up the chain was entered
            // there when it was reached, so testing built first would skip the loop without a
            // word.
            if (std::find(chain.begin(), chain.end(), target) != chain.end()) {
                std::string loop;
                // Names the loop from the point where it starts. If x names y, y names z and z
                // names y, the text reads "y -> z -> y" and leaves out x.
                for (auto it = std::find(chain.begin(), chain.end(), target); it != chain.end(); ++it)
                    loop += ResourceName(*it) + " -> ";
                faults.push_back({r.from, "", r.where + ": refers back to " + ResourceName(target) + " (" + loop +
                                                  ResourceName(target) + "), which instantiating would never finish"});
                continue;
            }
            // A resource is built once per walker, however many others name it, which keeps the
            // work finite and its faults from repeating within one walk.
            if (!built.insert(target).second) continue;
            // Each resource gets a log of its own, so the list being walked one level up does not
            // change during the loop.
            ReferenceLog inner;
            BuildTemplate(engine, r.resource, target, faults, &inner);
            Follow(target, inner);
        }
        chain.pop_back();
    }

private:
    // "assets/resources/Cards/x.json" as the resource path it is loaded by, "Cards/x".
    static std::string ResourceName(const std::string& label) {
        // A label without the usual folder or ending is kept as it is, so a name of another form
        // can still be shown.
        std::string name = label;
        if (name.starts_with("assets/resources/")) name = name.substr(std::string("assets/resources/").size());
        if (name.ends_with(".json")) name.resize(name.size() - 5);
        return name;
    }

    void CheckPicture(const ReferenceLog::Reference& r) {
        // Decoding a picture costs time, so each one is tried once per walker. A broken picture is
        // then reported for the first reference to it alone.
        if (!pictures.insert(r.picture).second) return;
        const std::string& dir = engine.GetResources().AssetsDir();
        // A path that begins with a slash is taken as absolute, any other as relative to the
        // assets folder. The caller has made sure that the text is not empty, which front() needs.
        const std::string file = r.picture.front() == '/' ? r.picture : dir + "/" + r.picture;
        std::string reason;
        if (!PictureReads(file, reason))
            faults.push_back({r.from, "", r.where + ": cannot load picture " + r.picture + ": " + reason});
    }

    Engine& engine;
    std::vector<ContentFault>& faults;
    std::vector<std::string> chain;  // the files that led here
    std::set<std::string> built;
    std::set<std::string> pictures;
};

// Also gives the number of entries through its second parameter, which is left untouched when the
// list does not load. Inactive entries are neither counted nor checked.
std::vector<ContentFault> CheckCardList(Engine& engine, int& entries) {
    std::vector<ContentFault> faults;
    const std::string file = "assets/resources/Cards.json";
    ReferenceLog references;
    const std::shared_ptr<SceneObject> list = BuildResource(engine, "Cards", file, faults, &references);
    if (!list) return faults;
    ReferenceWalker(engine, faults).Follow(file, references);
    const std::vector<const PurchasableTicket*> tickets = ActiveIn<PurchasableTicket>(*list);
    entries = static_cast<int>(tickets.size());
    if (tickets.empty()) faults.push_back({file, PathOf(*list), "the card list has no entry (PurchasableTicket)"});
    std::set<std::string> seen;
    for (const PurchasableTicket* entry : tickets) {
        const std::string at = PathOf(entry->Object());
        const auto fault = [&](std::string what) { faults.push_back({file, at, std::move(what)}); };
        if (!seen.insert(entry->MachineName).second) fault("MachineName \"" + entry->MachineName + "\" is listed twice");
        // The design's own faults are its check's; here only whether it loads counts.
        std::vector<ContentFault> ignored;
        // An empty name goes straight to null and is reported below as one that does not load. The
        // tree is held here because design points into it.
        const std::shared_ptr<SceneObject> tree =
            entry->MachineName.empty()
                ? nullptr
                : BuildResource(engine, ResourceOfDesign(entry->MachineName), DesignFile(entry->MachineName), ignored);
        const TCScratchCardDesign* design = tree ? tree->GetComponent<TCScratchCardDesign>() : nullptr;
        if (!design) {
            fault("MachineName \"" + entry->MachineName + "\" does not load as a ticket design (" +
                  DesignFile(entry->MachineName) + ")");
        } else {
            if (entry->Price != design->Price)
                fault("Price " + std::to_string(entry->Price) + " differs from the design's " + std::to_string(design->Price));
            // Worked out from the design's prizes without their null entries, so the list's figure
            // is compared with what the design really holds.
            const int top = TopPrize(Present(design->Prizes));
            if (entry->TopPrize != top)
                fault("TopPrize " + std::to_string(entry->TopPrize) + " differs from the design's " + std::to_string(top));
        }
        // The entry's level is the one that unlocks its design: it must be one a player reaches.
        if (entry->MinimumLevel < 1 || entry->MinimumLevel > TCLevels::MaxLevel)
            fault("MinimumLevel " + std::to_string(entry->MinimumLevel) + " is no level a player reaches (1 to " +
                  std::to_string(TCLevels::MaxLevel) + ")");
    }
    return faults;
}

}  // namespace

// Ends early when the design does not load or its root has no design component. The references are
// followed before the latter test, so broken pictures and resources are reported in that case too.
std::vector<ContentFault> CheckDesign(Engine& engine, const std::string& machineName) {
    std::vector<ContentFault> faults;
    const std::string file = DesignFile(machineName);
    ReferenceLog references;
    const std::shared_ptr<SceneObject> root = BuildResource(engine, ResourceOfDesign(machineName), file, faults, &references);
    if (!root) return faults;
    ReferenceWalker(engine, faults).Follow(file, references);
    const auto* design = root->GetComponent<TCScratchCardDesign>();
    if (!design) {
        faults.push_back({file, PathOf(*root), "the root has no TCScratchCardDesign"});
        return faults;
    }
    // Odds past their time are reported once, by the economics; the panel checks that need them
    // then stop where they are.
    if (CheckEconomics(*design, file, PathOf(*root), faults)) {
        try {
            // The deadline holds as long as this object lives, so it has to stand in the same
            // block as the check it limits.
            const OddsDeadline deadline(OddsTimeAllowed);
            DesignChecker(engine, file, faults).Check(*root, *design);
        } catch (const OddsOutOfTime&) {
        }
    }
    engine.GetLog().Take();
    return faults;
}

std::vector<ContentFault> CheckScene(Engine& engine, const std::string& assetsDir) {
    std::vector<ContentFault> faults;
    const std::string label = "assets/scene.json";
    const std::string path = assetsDir + "/scene.json";
    std::error_code error;
    if (!std::filesystem::exists(path, error)) return faults;  // the designer tools need no scene
    std::shared_ptr<const nlohmann::json> doc;
    {
        // The block ends this log before BuildTemplate sets one of its own on the same loader. The
        // faults must be taken out before the block closes.
        const LoadFaults found(engine.GetResources());
        doc = engine.GetResources().ReadJson(path, label);
        found.AddTo(faults, label);
    }
    if (!doc) return faults;
    ReferenceLog references;
    // The scene is not loaded by a resource name, so its template is put together by hand from the
    // parsed document, with the label as its origin.
    BuildTemplate(engine, Template{doc, doc, std::make_shared<const TemplateOrigin>(TemplateOrigin{label, "", ""}), nullptr}, label, faults, &references);
    ReferenceWalker(engine, faults).Follow(label, references);
    return faults;
}

// Every other resource the game loads by name (the top menu and its panels, the History panel,
// the red envelopes and their items, the scratch-off template, the symbols): each built and its
// references followed, as a design's are. The designs and the card list have checks of their own.
std::vector<ContentFault> CheckOtherResources(Engine& engine, const std::string& assetsDir) {
    namespace fs = std::filesystem;
    std::vector<ContentFault> faults;
    const fs::path root = fs::path(assetsDir) / "resources";
    std::error_code error;
    std::vector<std::string> paths;
    // The error code takes the place of exceptions: a folder that is missing or cannot be read
    // ends the loop and leaves whatever was found until then.
    for (fs::recursive_directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
        // Anything named as a resource is checked, a FIFO or a device too: the loader refuses it.
        if (it->is_directory(error) || it->path().extension() != ".json") continue;
        // Gives the name that the loader expects, with forward slashes on every platform:
        // "a/b.json" below the root becomes "a/b".
        const std::string relative = it->path().lexically_relative(root).replace_extension().generic_string();
        // Compares with the slash included, so a folder whose name merely begins with Cards is
        // still checked here.
        if (relative == "Cards" || relative.starts_with("Cards/")) continue;
        paths.push_back(relative);
    }
    // A folder is listed in no fixed order; sorting keeps the report the same from one machine to
    // the next.
    std::sort(paths.begin(), paths.end());
    for (const std::string& path : paths) {
        const std::string file = "assets/resources/" + path + ".json";
        ReferenceLog references;
        // The references are followed only if a tree came out. A new walker for each path means
        // that a shared resource may be built and reported again, which CheckContent evens out.
        if (BuildResource(engine, path, file, faults, &references)) ReferenceWalker(engine, faults).Follow(file, references);
    }
    engine.GetLog().Take();
    return faults;
}

// The build settings in config/: the store's catalog and the advertising identifiers read as the
// game reads them, and any other file there as JSON. A folder without config/ (a designer's) has
// none to check.
std::vector<ContentFault> CheckConfig(const std::string& assetsDir) {
    namespace fs = std::filesystem;
    std::vector<ContentFault> faults;
    const fs::path dir = fs::path(assetsDir) / "config";
    std::error_code error;
    if (!fs::is_directory(dir, error)) return faults;
    // A fresh engine: the services read their files once, when they are first asked for.
    Engine engine(QuietEngineConfig(assetsDir));
    // "config/store.json" is a fault of assets/config/store.json.
    std::vector<ContentFault> found;
    {
        // Has to be in place before the services are asked for, since their reading of the files
        // is what produces the faults. It is read out at the end of the block, while it still
        // lives.
        const LoadFaults loading(engine.GetResources());
        PurchaseService::Of(engine);
        AdService::Of(engine);
        std::vector<std::string> others;
        for (fs::directory_iterator it(dir, error), end; !error && it != end; it.increment(error))
            if (const std::string name = it->path().filename().string();
                it->path().extension() == ".json" && name != "store.json" && name != "ads.json")
                others.push_back(name);
        std::sort(others.begin(), others.end());
        // The document itself is not used; reading it serves to bring out its faults.
        for (const std::string& name : others) engine.GetResources().ReadJson((dir / name).string(), "config/" + name);
        loading.AddTo(found, "config/");
    }
    for (ContentFault& f : found) {
        // The labels begin with "config/", so the prefix brings them into the same form as those
        // of the other checks, which CheckContent then turns into real paths.
        f.file = "assets/" + f.file;
        faults.push_back(std::move(f));
    }
    return faults;
}

std::vector<ContentFault> CheckCardList(Engine& engine) {
    int entries = 0;
    return CheckCardList(engine, entries);
}

// The designs, the card list, the scene and the other resources share one engine, while
// CheckConfig makes its own. The faults keep this order in the report.
ContentReport CheckContent(const std::string& assetsDir) {
    Engine engine(QuietEngineConfig(assetsDir));
    ContentReport report;
    for (const std::string& name : DesignNames(assetsDir)) {
        ++report.designs;
        // CheckDesign returns its faults by value and the loop owns that list, so each one can be
        // moved out of it.
        for (ContentFault& f : CheckDesign(engine, name)) report.faults.push_back(std::move(f));
    }
    if (report.designs == 0)
        report.faults.push_back({"assets/resources/Cards/", "", "there is no ticket design"});
    for (ContentFault& f : CheckCardList(engine, report.entries)) report.faults.push_back(std::move(f));
    for (ContentFault& f : CheckScene(engine, assetsDir)) report.faults.push_back(std::move(f));
    for (ContentFault& f : CheckOtherResources(engine, assetsDir)) report.faults.push_back(std::move(f));
    for (ContentFault& f : CheckConfig(assetsDir)) report.faults.push_back(std::move(f));

    // A resource shared by several designs is reported once; each line names the file in the
    // assets folder actually checked.
    std::vector<ContentFault> unique;
    // Two faults are the same when file, object path and text all agree. The first one stays in
    // its place, so the order of the report is kept.
    std::set<std::tuple<std::string, std::string, std::string>> seen;
    for (ContentFault& f : report.faults) {
        // Done before the comparison, so the kept faults and the keys use the same form. With the
        // folder "data", "assets/scene.json" becomes "data/scene.json".
        if (f.file.starts_with("assets/")) f.file = assetsDir + f.file.substr(std::string("assets").size());
        // The set copies the three texts before the fault is moved into the list, so the move does
        // not empty the key.
        if (seen.emplace(f.file, f.path, f.fault).second) unique.push_back(std::move(f));
    }
    report.faults = std::move(unique);
    return report;
}

// The exit code depends on the faults alone and is the same for both forms of output.
int RunCheck(const CheckOptions& options) {
    const ContentReport report = CheckContent(AssetsDirOr(options.assetsDir));
    if (options.json) {
        nlohmann::json out;
        // Set to an array at the start so that a report without faults prints an empty list and
        // not null.
        out["faults"] = nlohmann::json::array();
        for (const ContentFault& f : report.faults)
            out["faults"].push_back({{"file", f.file}, {"path", f.path}, {"fault", f.fault}});
        out["designs"] = report.designs;
        out["entries"] = report.entries;
        std::cout << out.dump(2) << "\n";
    } else if (report.faults.empty()) {
        std::cout << "foil check: " << report.designs << " ticket design" << (report.designs == 1 ? "" : "s")
                  << " and the card list of " << report.entries << " entr" << (report.entries == 1 ? "y" : "ies")
                  << ": no faults\n";
    } else {
        std::string text;
        // One line per fault, with the object path left out when it is empty, as it is for faults
        // of the loader.
        for (const ContentFault& f : report.faults)
            text += f.file + (f.path.empty() ? "" : ": " + f.path) + ": " + f.fault + "\n";
        std::cout << text;
    }
    return report.faults.empty() ? 0 : 1;
}

}  // namespace foil
