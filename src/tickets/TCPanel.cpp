// A main panel: its share of the prize split among its spots and rows, and the layout of each of
// the six panel types; the higher-sum panel's rows last.
#include "tickets/TCPanel.h"

#include <algorithm>
#include <string>

#include "platform/Engine.h"
#include "platform/Random.h"
#include "platform/Fields.h"
#include "platform/Math.h"
#include "tickets/GeneratedSymbol.h"
#include "tickets/TCSubPanel.h"
#include "tickets/TicketLayout.h"

namespace {

// Shortens a list to its first count entries; a list that has fewer cannot be laid out.
void KeepFirst(TCSymbolList& list, const int count) {
    // The sign is tested before the cast, because a negative count turned into size_t becomes a
    // huge number and would be reported as too few symbols. The size test matters as well: resize
    // would pad a short list with null pointers, which AddGeneratedSymbols dereferences.
    if (count < 0) throw LayoutFault{"NumberOfSymbols is negative (" + std::to_string(count) + ")"};
    if (static_cast<size_t>(count) > list.size())
        throw LayoutFault{"PossibleSymbols holds too few symbols to show " + std::to_string(count) +
                          " of them at most twice each"};
    list.resize(static_cast<size_t>(count));
}

// Five symbols add ten entries. Both copies point at the same record, so a flag set on it later
// holds for each. The two arguments must be different lists, since a container may not be given
// its own range to insert.
void AppendTwice(TCSymbolList& to, const TCSymbolList& from) {
    to.insert(to.end(), from.begin(), from.end());
    to.insert(to.end(), from.begin(), from.end());
}

// Writes false as well as true, so the result does not depend on what the object held before.
void SetWinner(foil::SceneObject& object, const bool winner) {
    if (auto* generated = object.GetComponent<GeneratedSymbol>()) generated->IsWinner = winner;
}

}  // namespace

// Covers the design data; the generated lists, splits and containers are built at run time and are
// not listed here.
void TCPanel::Describe(foil::Fields& f) {
    f.Field("PossibleSymbols", PossibleSymbols);
    f.Field("WinningSymbols", WinningSymbols);
    f.Field("MinNumSymbolsForPrizeValue", MinNumSymbolsForPrizeValue);
    f.Field("NumberOfSymbols", NumberOfSymbols);
    f.Field("NumberOfWinningNumbers", NumberOfWinningNumbers);
    f.Field("MinNumberOfSymbolsNeeded", MinNumberOfSymbolsNeeded);
    f.Enum("PanelPanelType", PanelPanelType,
           {{"Match3", PanelType::Match3},
            {"Match3SymbolPrize", PanelType::Match3SymbolPrize},
            {"WinningNumbers", PanelType::WinningNumbers},
            {"HigherNumber", PanelType::HigherNumber},
            {"MinNumberOfSymbols", PanelType::MinNumberOfSymbols},
            {"HigherSum", PanelType::HigherSum}});
    f.Field("HasSubPanels", HasSubPanels);
    f.Field("ScratchableImage", ScratchableImage);
}

void TCPanel::OnCreate() {
    DropEmptyRecords(PossibleSymbols);
    DropEmptyRecords(WinningSymbols);
    DropEmptyRecords(MinNumSymbolsForPrizeValue);

    // The containers leave the panel for its parent, so that the panel's own image (which the
    // scratch-off surface covers) is drawn in front of the symbols until the check hides it.
    foil::SceneObject& self = Object();
    const std::pair<const char*, foil::Ref<foil::SceneObject>*> containers[] = {
        {"ScratchIcons", &symbolContainer}, {"ScratchPrize", &prizeContainer}, {"ScratchWinners", &winningSymbolContainer}};
    for (const auto& [name, field] : containers) {
        // A missing child leaves its field empty. For "ScratchPrize" this is a valid design: the
        // match-3, higher-number and minimum-count layouts test prizeContainer and choose no
        // amount without it.
        foil::SceneObject* child = self.Find(name);
        *field = child;
        if (child) MoveBesidePanel(*child, self);
    }

    subPanels.clear();
    // The order found here is the order in which FillHigherSum hands the parts of the split to the
    // rows.
    for (TCSubPanel* row : self.GetComponentsInChildren<TCSubPanel>()) subPanels.emplace_back(row);
    // The layouts append to generatedSymbols and generatedPrizeSymbols, so these have to be empty
    // when Fill starts.
    generatedSymbols.clear();
    generatedPrizeSymbols.clear();
    generatedWinningSymbols.clear();
    prizeSplitAmongSymbols.clear();
    prizeSplitAmongSubPanels.clear();
}

void TCPanel::IndexPrizeDenominationTCSymbolsByValue() {
    // A map keeps the first record of a value and refuses any later one.
    indexedPrizeDenominationTCSymbols.clear();
    // Null entries are skipped because this panel does not clean the design's list.
    for (const auto& d : design.PrizeDenominations())
        if (d) indexedPrizeDenominationTCSymbols.emplace(d->Value, d);
}

// Needs a PossibleSymbols without null entries, which Fill sees to. When two symbols share a
// value, the first one stands for it in the rows.
void TCPanel::IndexTCSymbolsByValue() {
    indexedValueTCSymbols.clear();
    for (const auto& s : PossibleSymbols) indexedValueTCSymbols.emplace(s->Value, s);
}

// Choosing and showing are separate steps: LayOut fills the generated lists with records, then
// AddGeneratedSymbols turns the records into objects. Some layouts remove what they draw from
// PossibleSymbols, so the panel's state allows for one Fill, after OnCreate.
void TCPanel::Fill(const DesignFacts& facts, const int prizeValue, foil::Random& random, SymbolPool* pool) {
    // The facts are copied first because the index is built from design. prize is stored before
    // LayOut because the picking of a split reads it.
    design = facts;
    IndexPrizeDenominationTCSymbolsByValue();
    prize = prizeValue;
    DropEmptyRecords(PossibleSymbols);
    DropEmptyRecords(WinningSymbols);
    ShownObjects shown(pool);
    try {
        // False means a panel type outside the enumeration; nothing is shown then.
        if (!LayOut(prizeValue, random)) return;
        // Winning-numbers panels are the one type with an amount under each spot.
        AddGeneratedSymbols(PanelPanelType == PanelType::WinningNumbers, shown);
    } catch (const LayoutFault& fault) {
        shown.TakeBack();
        ClearLayout();
        ReportLayoutFault(fault, *this, design.name);
    }
}

bool TCPanel::LayOut(const int prizeValue, foil::Random& random) {
    switch (PanelPanelType) {
        case PanelType::Match3:
        case PanelType::Match3SymbolPrize: FillMatch3(prizeValue, random); return true;
        case PanelType::WinningNumbers: FillWinningNumbers(prizeValue, random); return true;
        case PanelType::HigherNumber: FillHigherNumber(prizeValue, random); return true;
        case PanelType::MinNumberOfSymbols: FillMinNumberOfSymbols(prizeValue, random); return true;
        case PanelType::HigherSum: FillHigherSum(prizeValue, random); return true;
    }
    return false;
}

// Drops a half-made choice after a fault, in the panel and in its rows, so that a later
// AddGeneratedSymbolsToTicket has none of it to show.
void TCPanel::ClearLayout() {
    generatedSymbols.clear();
    generatedWinningSymbols.clear();
    generatedPrizeSymbols.clear();
    for (const auto& row : subPanels)
        if (row) {
            row->generatedSymbols.clear();
            row->generatedPrizeSymbols.clear();
        }
}

void TCPanel::FillMatch3(const int prizeValue, foil::Random& random) {
    if (prizeValue == 0) {
        // A losing panel draws from a pool with two of each symbol, so three alike cannot come up
        // as long as PossibleSymbols lists each symbol once. Five symbols make a pool of ten,
        // enough for nine spots.
        AppendTwice(generatedSymbols, PossibleSymbols);
        random.Shuffle(generatedSymbols);
        KeepFirst(generatedSymbols, NumberOfSymbols);
        if (prizeContainer) generatedPrizeSymbols.push_back(GetRandomPrizeDenominationSymbol(random));
        return;
    }

    std::shared_ptr<TCSymbol> winner;
    if (PanelPanelType == PanelType::Match3SymbolPrize) {
        // If several symbols carry the value, the last one is used.
        for (const auto& s : PossibleSymbols)
            if (s->Value == prizeValue) winner = s;
        // Without a symbol of the share's value the panel cannot show its share; it stays empty
        // rather than show an amount it does not pay.
        if (!winner) throw LayoutFault{"There is no matching symbol for that prize value.", true};
    } else {
        winner = RandomEntry(PossibleSymbols, random, "PossibleSymbols");
        if (prizeContainer) generatedPrizeSymbols.push_back(GetPrizeDenominationSymbol(prizeValue, random));
    }
    winner->IsWinningSymbol = true;
    // The winner leaves the list before the fillers are drawn from it; otherwise two more copies
    // could join the three added below.
    RemoveFirst(PossibleSymbols, winner);

    // Every other symbol occurs twice in the pool, so no second three-of-a-kind can be shown.
    AppendTwice(generatedSymbols, PossibleSymbols);
    random.Shuffle(generatedSymbols);
    // Three places belong to the winner, so nine spots take six fillers. With fewer than four
    // spots there are no fillers and the three winners stand alone; this branch also keeps a
    // negative count away from KeepFirst.
    if (NumberOfSymbols < 4) generatedSymbols.clear();
    else KeepFirst(generatedSymbols, NumberOfSymbols - 3);
    for (int i = 0; i < 3; ++i) generatedSymbols.push_back(winner);
    // The first shuffle decided which fillers stay; this one spreads the winners, which were added
    // at the end.
    random.Shuffle(generatedSymbols);
}

void TCPanel::FillWinningNumbers(const int prizeValue, foil::Random& random) {
    generatedWinningSymbols.clear();
    // Each winning number leaves PossibleSymbols once drawn. That keeps the numbers different from
    // one another, and a losing spot, drawn from what is left, cannot match one, provided the
    // design lists each number once.
    for (int i = 0; i < NumberOfWinningNumbers; ++i) {
        const std::shared_ptr<TCSymbol> number = RandomEntry(PossibleSymbols, random, "PossibleSymbols");
        generatedWinningSymbols.push_back(number);
        RemoveFirst(PossibleSymbols, number);
    }

    if (prizeValue == 0) {
        for (int i = 0; i < NumberOfSymbols; ++i)
            generatedSymbols.push_back(RandomEntry(PossibleSymbols, random, "PossibleSymbols"));
        // One amount for each spot, because AddGeneratedSymbols pairs the two lists by index.
        generatedPrizeSymbols = GetRandomPrizeDenominationSymbols(NumberOfSymbols, random);
        return;
    }

    CalculatePrizeSplitAmongSymbols(prizeValue);
    // Each entry is the amount of one spot, and an entry below 1 makes it a losing spot. A split
    // of 5, 0, 5 for a share of 10 puts winning numbers with a 5 on two spots and a losing number
    // between them.
    for (const int amount : GetPrizeSplitAmongSymbols(random)) {
        if (amount < 1) {
            generatedSymbols.push_back(RandomEntry(PossibleSymbols, random, "PossibleSymbols"));
            // A losing spot needs an amount too: leaving it out would shift the later amounts to
            // the wrong spots.
            generatedPrizeSymbols.push_back(GetRandomPrizeDenominationSymbol(random));
            continue;
        }
        // The number stays in the list after the draw, so two winning spots may show the same one.
        const std::shared_ptr<TCSymbol> number =
            RandomEntry(generatedWinningSymbols, random, "the winning numbers (NumberOfWinningNumbers)");
        number->IsWinningSymbol = true;
        generatedSymbols.push_back(number);
        if (const auto it = indexedPrizeDenominationTCSymbols.find(amount); it != indexedPrizeDenominationTCSymbols.end()) {
            it->second->IsWinningSymbol = true;
            generatedPrizeSymbols.push_back(it->second);
        } else {
            GetEngine().GetLog().Info("Error: invalid prize value of " + std::to_string(amount) + ".");
            generatedPrizeSymbols.push_back(GetRandomPrizeDenominationSymbol(random));
        }
    }
}

void TCPanel::FillHigherNumber(const int prizeValue, foil::Random& random) {
    for (int i = 0; i < 2; ++i) {
        if (PossibleSymbols.empty()) throw LayoutFault{"PossibleSymbols holds fewer than two symbols"};
        // Range leaves out its upper end, so the index stays inside the list. Erasing the entry
        // afterwards keeps the second draw from returning it again.
        const int index = random.Range(0, static_cast<int>(PossibleSymbols.size()));
        generatedSymbols.push_back(PossibleSymbols[static_cast<size_t>(index)]);
        PossibleSymbols.erase(PossibleSymbols.begin() + index);
    }
    if (prizeValue != 0) {
        // A win puts the higher number first, a loss the lower: 3 and 7 are laid out as 7, 3 or as
        // 3, 7. std::sort wants a yes-or-no "comes before", hence the test of the three-way result
        // against 0.
        std::sort(generatedSymbols.begin(), generatedSymbols.end(),
                  [](const auto& a, const auto& b) { return SortBySymbolValueDesc(*a, *b) < 0; });
        for (const auto& s : generatedSymbols) s->IsWinningSymbol = true;
        if (prizeContainer) {
            const std::shared_ptr<TCSymbol> amount = GetPrizeDenominationSymbol(prizeValue, random);
            amount->IsWinningSymbol = true;
            generatedPrizeSymbols.push_back(amount);
        }
    } else {
        std::sort(generatedSymbols.begin(), generatedSymbols.end(),
                  [](const auto& a, const auto& b) { return SortBySymbolValueAsc(*a, *b) < 0; });
        if (prizeContainer) generatedPrizeSymbols.push_back(GetRandomPrizeDenominationSymbol(random));
    }
}

void TCPanel::FillMinNumberOfSymbols(const int prizeValue, foil::Random& random) {
    // Both ranges leave out their upper end. With 3 symbols needed and 9 spots, a win lays out 3
    // to 8 copies and a loss 0 to 2, so a loss stays below the number needed.
    const int copies = prizeValue != 0 ? random.Range(MinNumberOfSymbolsNeeded, NumberOfSymbols)
                                       : random.Range(0, MinNumberOfSymbolsNeeded);
    const std::shared_ptr<TCSymbol> winner = RandomEntry(WinningSymbols, random, "WinningSymbols");
    if (prizeValue > 0) winner->IsWinningSymbol = true;
    for (int i = 0; i < copies; ++i) generatedSymbols.push_back(winner);
    // Fillers may repeat. The number of copies holds only if PossibleSymbols does not contain the
    // winning symbol as well, since such a filler would add to it.
    for (int i = copies; i < NumberOfSymbols; ++i)
        generatedSymbols.push_back(RandomEntry(PossibleSymbols, random, "PossibleSymbols"));
    random.Shuffle(generatedSymbols);
    if (prizeContainer) {
        const std::shared_ptr<TCSymbol> amount = GetPrizeDenominationSymbol(prizeValue, random);
        amount->IsWinningSymbol = true;
        generatedPrizeSymbols.push_back(amount);
    }
}

// Shows lists that are already filled, with a rollback of its own. Unlike Fill it keeps the
// generated lists after a fault.
void TCPanel::AddGeneratedSymbolsToTicket(const bool prizePerSymbol) {
    ShownObjects shown;
    try {
        AddGeneratedSymbols(prizePerSymbol, shown);
    } catch (const LayoutFault& fault) {
        shown.TakeBack();
        ReportLayoutFault(fault, *this, design.name);
    }
}

// prizePerSymbol puts an amount under each spot, and HasSubPanels shows the rows with their own
// amounts. The panel's single prize container is used when neither is set.
void TCPanel::AddGeneratedSymbols(const bool prizePerSymbol, ShownObjects& shown) {
    for (size_t i = 0; i < generatedSymbols.size(); ++i) {
        const TCSymbol& record = *generatedSymbols[i];
        foil::SceneObject& object = shown.Show(record, symbolContainer.get(), "ScratchIcons");
        SetWinner(object, record.IsWinningSymbol);
        // Amounts belong to spots by index; a spot past the end of the amount list is shown
        // without one.
        if (!prizePerSymbol || i >= generatedPrizeSymbols.size()) continue;
        // The slot is looked up in the object just shown, so each symbol template used with
        // prizePerSymbol needs a "prize" child.
        foil::SceneObject* const slot = object.Find("prize");
        if (!slot) throw LayoutFault{"the template of the symbol \"" + record.Name + "\" has no \"prize\" child"};
        foil::SceneObject& amount = shown.Show(*generatedPrizeSymbols[i], slot, "prize");
        // Clears both offsets, so the amount brings none from its template into the slot.
        amount.Rect().SetOffsetMin({0, 0});
        amount.Rect().SetOffsetMax({0, 0});
        // The amount under a spot is highlighted with the spot, not by its own record's flag.
        SetWinner(amount, record.IsWinningSymbol);
    }
    if (HasSubPanels) {
        for (const auto& row : subPanels) {
            if (!row) continue;
            for (const auto& record : row->generatedSymbols) {
                foil::SceneObject& object = shown.Show(*record, row->symbolContainer.get(), "symbolContainer");
                // The row's prize decides here, not the record's flag: SymbolOfValue hands out one
                // shared record per value, so a flag on it would also light up the same symbol in
                // losing rows and in the target row.
                if (row->prize >= 1) SetWinner(object, true);
            }
            for (const auto& record : row->generatedPrizeSymbols)
                shown.Show(*record, row->prizeContainer.get(), "prizeContainer");
        }
    }
    // Without a "ScratchPrize" child no amount is laid out.
    if (!prizePerSymbol && !HasSubPanels && prizeContainer)
        for (const auto& record : generatedPrizeSymbols) shown.Show(*record, prizeContainer.get(), "ScratchPrize");
    // FillWinningNumbers is what fills this list; the other layouts leave it alone.
    for (const auto& record : generatedWinningSymbols)
        shown.Show(*record, winningSymbolContainer.get(), "ScratchWinners");
}

// ---- Splitting the share ----

void TCPanel::CalculatePrizeSplitAmongSymbols(const int totalPrize) {
    // Starts from no parts and a sum of 0. The splits gather in prizeSplitAmongSymbols, which is
    // emptied in OnCreate and not here.
    Change({}, design.denominationValues, 0, 0, totalPrize);
}

void TCPanel::CalculatePrizeSplitAmongSubPanels(const int totalPrize) {
    ChangeSubPanels({}, design.denominationValues, 0, 0, totalPrize);
}

void TCPanel::Change(std::vector<int> coins, const std::vector<int>& amounts, const int highest, const int sum,
                     const int goal) {
    EnumerateSplits(std::move(coins), amounts, highest, sum, goal, NumberOfSymbols, prizeSplitAmongSymbols);
}

void TCPanel::ChangeSubPanels(std::vector<int> coins, const std::vector<int>& amounts, const int highest,
                              const int sum, const int goal) {
    // Same enumeration as in Change, with the number of rows in place of the number of spots and a
    // separate result list.
    EnumerateSplits(std::move(coins), amounts, highest, sum, goal, static_cast<int>(subPanels.size()),
                    prizeSplitAmongSubPanels);
}

std::vector<int> TCPanel::GetPrizeSplitAmongSymbols(foil::Random& random) {
    // Reads prize and not an argument, so the splits must have been worked out for that same
    // amount. Fill ensures this by storing the value it passes on to LayOut.
    return PickSplit(prizeSplitAmongSymbols, prize, NumberOfSymbols, random);
}

std::vector<int> TCPanel::GetPrizeSplitAmongSubPanels(foil::Random& random) {
    return PickSplit(prizeSplitAmongSubPanels, prize, static_cast<int>(subPanels.size()), random);
}

const std::shared_ptr<TCSymbol>& TCPanel::GetRandomPrizeDenominationSymbol(foil::Random& random) {
    // The pointer has to be tested before it is dereferenced below; it comes with the facts handed
    // to Fill.
    if (!design.prizeDenominations)
        throw LayoutFault{"it belongs to no ticket design, so it has no PrizeDenominations"};
    return RandomEntry(*design.prizeDenominations, random, "the design's PrizeDenominations");
}

TCSymbolList TCPanel::GetRandomPrizeDenominationSymbols(const int count, foil::Random& random) {
    TCSymbolList list;
    for (int i = 0; i < count; ++i) list.push_back(GetRandomPrizeDenominationSymbol(random));
    return list;
}

std::shared_ptr<TCSymbol> TCPanel::GetPrizeDenominationSymbol(const int value, foil::Random& random) {
    // The random entry is the fallback when no denomination has the value; otherwise the last
    // match replaces it. The draw happens in both cases, so making it conditional would shift the
    // later draws from the same generator.
    std::shared_ptr<TCSymbol> symbol = GetRandomPrizeDenominationSymbol(random);
    for (const auto& d : design.PrizeDenominations())
        if (d->Value == value) symbol = d;
    return symbol;
}

int TCPanel::SortBySymbolValueAsc(const TCSymbol& s1, const TCSymbol& s2) {
    // Compares instead of subtracting, since a difference of two ints can overflow.
    return s1.Value < s2.Value ? -1 : (s1.Value > s2.Value ? 1 : 0);
}

int TCPanel::SortBySymbolValueDesc(const TCSymbol& s1, const TCSymbol& s2) { return SortBySymbolValueAsc(s2, s1); }

// ---------------------------------------------------------------------------------------------
// The higher-sum panel: a target row, and rows that each win their amount when they add up to
// more than the target. No row ever ties with the target.

void TCPanel::CalculateHighestAndLowestPossibleSum() {
    // The sums below are built from the two values found here, and Row uses those values too, so
    // this has to run before a row is built.
    ScanSymbolValues(PossibleSymbols, lowestPossibleSymbol, highestPossibleSymbol);
    lowestPossibleSum = foil::WrapMul(lowestPossibleSymbol, NumberOfSymbols);
    highestPossibleSum = foil::WrapMul(highestPossibleSymbol, NumberOfSymbols);
}

// Needs IndexTCSymbolsByValue to have run. The reference points into the index and holds until
// that is rebuilt. A value can be missing when the symbols have gaps, as with 1, 2 and 4 when a
// row contains a 3.
const std::shared_ptr<TCSymbol>& TCPanel::SymbolOfValue(const int value) const {
    const auto it = indexedValueTCSymbols.find(value);
    if (it == indexedValueTCSymbols.end())
        throw LayoutFault{"PossibleSymbols has no symbol of the value " + std::to_string(value)};
    return it->second;
}

std::vector<int> TCPanel::Row(const int total, foil::Random& random) {
    auto row = BuildRow(NumberOfSymbols, lowestPossibleSymbol, highestPossibleSymbol, total, random);
    if (!row)
        throw LayoutFault{"no row of " + std::to_string(NumberOfSymbols) + " symbols from " +
                          std::to_string(lowestPossibleSymbol) + " to " + std::to_string(highestPossibleSymbol) +
                          " adds up to " + std::to_string(total)};
    // The vector is moved out of the local result, which saves a copy.
    return std::move(*row);
}

void TCPanel::FillHigherSum(const int prizeValue, foil::Random& random) {
    IndexTCSymbolsByValue();
    CalculateHighestAndLowestPossibleSum();
    // Leaves room for a higher and a lower row. With values 1 to 9 and 3 symbols the sums run from
    // 3 to 27, and the target is drawn from 4 to 25 because the upper end is left out. Even a
    // target of 25 then leaves 26 for a winning row, and a target of 4 leaves 3 for a losing one.
    targetScore = random.Range(foil::WrapAdd(lowestPossibleSum, 1), foil::WrapSub(highestPossibleSum, 1));
    // The target row goes into the panel's own list; the rows to compare with it go into the
    // sub-panels.
    for (const int value : Row(targetScore, random)) generatedSymbols.push_back(SymbolOfValue(value));
    if (!HasSubPanels) return;

    CalculatePrizeSplitAmongSubPanels(prizeValue);
    const std::vector<int> split = GetPrizeSplitAmongSubPanels(random);
    // The index runs over the empty rows as well, so that each row keeps its own entry of the
    // split.
    for (size_t i = 0; i < subPanels.size(); ++i) {
        TCSubPanel* const row = subPanels[i].get();
        if (!row) continue;
        // AddGeneratedSymbols reads this later to decide whether the row is highlighted.
        row->prize = split[i];
        int total = 0;
        std::shared_ptr<TCSymbol> amount;
        // With a target of 10 and sums from 3 to 27, a winning row adds up to 11 to 26 and a
        // losing row to 3 to 9. The excluded upper end is what keeps a losing row from tying with
        // the target.
        if (split[i] != 0) {
            total = random.Range(foil::WrapAdd(targetScore, 1), highestPossibleSum);
            amount = GetPrizeDenominationSymbol(split[i], random);
        } else {
            total = random.Range(lowestPossibleSum, targetScore);
            // A losing row still shows an amount, drawn at random because the row pays nothing.
            amount = GetRandomPrizeDenominationSymbol(random);
        }
        row->AddGeneratedPrizeSymbol(amount);
        for (const int value : Row(total, random)) row->AddGeneratedSymbol(SymbolOfValue(value));
    }
}
