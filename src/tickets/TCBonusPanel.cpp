/*
 * Turns one draw into a bonus panel's result and lays that result out. CalculateScore stores the
 * draw, CalculatePrize reads it against the prize table and sets prize, winner flag and
 * multiplier, and Fill then picks the layout for the panel type from that state, so the calls have
 * to come in this order. Each layout runs inside Guarded, which takes back what was shown when a
 * LayoutFault is thrown and reports it. The two number panels use no symbol list; they write into
 * a text label already in the container.
 */
#include "tickets/TCBonusPanel.h"

#include <map>
#include <string>

#include "platform/Random.h"
#include "platform/Fields.h"
#include "platform/Ui.h"
#include "tickets/GeneratedSymbol.h"
#include "tickets/TicketDraws.h"
#include "tickets/TicketLayout.h"
#include "tickets/TicketPrize.h"

namespace {

// An object without a GeneratedSymbol component is left as it is.
void SetWinner(foil::SceneObject& object) {
    if (auto* generated = object.GetComponent<GeneratedSymbol>()) generated->IsWinner = true;
}

}  // namespace

// Covers the design data; winner, score and prize are not among the fields, since they are worked
// out for each ticket.
void TCBonusPanel::Describe(foil::Fields& f) {
    f.Field("WinningSymbols", WinningSymbols);
    f.Field("LosingSymbols", LosingSymbols);
    f.Field("Prizes", Prizes);
    f.Field("MinNumSymbolsForPrizeValue", MinNumSymbolsForPrizeValue);
    f.Field("ScratchableImage", ScratchableImage);
    f.Enum("panelType", panelType,
           {{"YesOrNo", BonusPanelType::YesOrNo},
            {"Multiplier", BonusPanelType::Multiplier},
            {"TreasureHunt", BonusPanelType::TreasureHunt},
            {"NumberOfCharms", BonusPanelType::NumberOfCharms},
            {"NumberOfCoins", BonusPanelType::NumberOfCoins},
            {"ExactSum", BonusPanelType::ExactSum}});
    f.Field("NumberOfSymbols", NumberOfSymbols);
    f.Field("TargetSum", TargetSum);
}

// The loops over these lists read through each entry without a null check, so this has to run
// before them. The lists are public and can change between OnCreate, CalculatePrize and a layout.
void TCBonusPanel::DropEmptyEntries() {
    DropEmptyRecords(WinningSymbols);
    DropEmptyRecords(LosingSymbols);
    DropEmptyRecords(Prizes);
    DropEmptyRecords(MinNumSymbolsForPrizeValue);
}

void TCBonusPanel::OnCreate() {
    DropEmptyEntries();
    foil::SceneObject& self = Object();
    if (foil::SceneObject* icons = self.Find("ScratchIcons")) {
        // The reference is kept because the container leaves the panel; the layouts use it instead
        // of looking the child up by name.
        symbolContainer = icons;
        MoveBesidePanel(*icons, self);
    }
}

// A new draw alone changes neither prize nor winner; CalculatePrize has to follow.
void TCBonusPanel::CalculateScore(foil::Random& random) { score = DrawScore(random); }

int TCBonusPanel::CalculatePrize(const DesignFacts& facts) {
    DropEmptyEntries();
    // GetPrize passes the panel's own design, and then there is nothing to copy.
    if (&facts != &design) design = facts;
    const BonusPrize reached = BonusPanelPrize(panelType, Prizes, score, design.basePrize, design.topPrize);
    // A panel that once reached a tier stays a winner.
    if (reached.winner) winner = true;
    // Other panel types keep the multiplier they had.
    if (panelType == BonusPanelType::Multiplier) multiplier = reached.multiplier;
    const int result = reached.prize;
    prize = result;
    return result;
}

void TCBonusPanel::Fill(foil::Random& random, SymbolPool* pool) {
    switch (panelType) {
        case BonusPanelType::YesOrNo: FillYesOrNoPanel(random, pool); break;
        case BonusPanelType::Multiplier: FillMultiplierPanel(random, pool); break;
        case BonusPanelType::TreasureHunt: FillTreasureHuntPanel(random, pool); break;
        case BonusPanelType::NumberOfCharms: FillNumberOfCharmsPanel(random, pool); break;
        case BonusPanelType::NumberOfCoins: FillNumberOfCoinsPanel(random, pool); break;
        case BonusPanelType::ExactSum: FillExactSumPanel(random, pool); break;
    }
}

void TCBonusPanel::FillYesOrNoPanel(foil::Random& random, SymbolPool* pool) {
    Guarded(&TCBonusPanel::LayOutYesOrNo, random, pool);
}
void TCBonusPanel::FillMultiplierPanel(foil::Random& random, SymbolPool* pool) {
    Guarded(&TCBonusPanel::LayOutMultiplier, random, pool);
}
void TCBonusPanel::FillTreasureHuntPanel(foil::Random& random, SymbolPool* pool) {
    Guarded(&TCBonusPanel::LayOutTreasureHunt, random, pool);
}
void TCBonusPanel::FillNumberOfCharmsPanel(foil::Random& random, SymbolPool* pool) {
    Guarded(&TCBonusPanel::LayOutNumberOfCharms, random, pool);
}
void TCBonusPanel::FillNumberOfCoinsPanel(foil::Random& random, SymbolPool* pool) {
    Guarded(&TCBonusPanel::LayOutNumberOfCoins, random, pool);
}
void TCBonusPanel::FillExactSumPanel(foil::Random& random, SymbolPool* pool) {
    Guarded(&TCBonusPanel::LayOutExactSum, random, pool);
}

// The layout arrives as a member pointer, so one try block serves all six. ShownObjects is created
// outside the try because the handler needs it to take back symbols shown before the fault.
// Exceptions other than LayoutFault pass through.
void TCBonusPanel::Guarded(const Layout layout, foil::Random& random, SymbolPool* pool) {
    DropEmptyEntries();
    ShownObjects shown(pool);
    try {
        (this->*layout)(shown, random);
    } catch (const LayoutFault& fault) {
        shown.TakeBack();
        ReportLayoutFault(fault, *this, design.name);
    }
}

void TCBonusPanel::LayOutYesOrNo(ShownObjects& shown, foil::Random& random) {
    std::shared_ptr<TCSymbol> symbol;
    if (winner) {
        symbol = RandomEntry(WinningSymbols, random, "WinningSymbols");
        symbol->IsWinningSymbol = true;
    } else {
        symbol = RandomEntry(LosingSymbols, random, "LosingSymbols");
    }
    foil::SceneObject& object = shown.Show(*symbol, symbolContainer.get(), "ScratchIcons");
    if (winner) SetWinner(object);
}

void TCBonusPanel::LayOutMultiplier(ShownObjects& shown, foil::Random& random) {
    std::shared_ptr<TCSymbol> symbol = std::make_shared<TCSymbol>();
    // If several symbols carry the multiplier, the last one is used.
    for (const auto& s : WinningSymbols)
        if (s->Value == multiplier) symbol = s;
    // A Value of 0 counts as no match, so a multiplier of 0 leads to a losing symbol even if
    // WinningSymbols has an entry for 0.
    if (symbol->Value == 0) symbol = RandomEntry(LosingSymbols, random, "LosingSymbols");
    foil::SceneObject& object = shown.Show(*symbol, symbolContainer.get(), "ScratchIcons");
    // A multiplier of 1 shows its symbol without the highlight, and so does a panel whose prize is
    // 0.
    if (multiplier > 1 && prize > 0) SetWinner(object);
}

void TCBonusPanel::LayOutTreasureHunt(ShownObjects& shown, foil::Random& random) {
    int count = 0;
    int least = 999;
    // One pass finds the count for the prize won and the smallest count in the table. With 3
    // symbols for 10 and 5 for 50, a prize of 50 gives a count of 5 and a least of 3; a loss then
    // draws 0 or 1.
    for (const auto& e : MinNumSymbolsForPrizeValue) {
        if (e->Value == prize) count = e->MinNumSymbols;
        if (e->MinNumSymbols < least) least = e->MinNumSymbols;
    }
    // A losing panel shows at least two treasure symbols fewer than the smallest count of any
    // prize. Without any count there is nothing a loss must stay below, so it shows none.
    if (!winner) count = MinNumSymbolsForPrizeValue.empty() ? 0 : random.Range(0, foil::WrapSub(least, 1));

    TCSymbolList symbols;
    for (int i = 0; i < count; ++i) {
        const std::shared_ptr<TCSymbol> treasure = RandomEntry(WinningSymbols, random, "WinningSymbols");
        if (winner) treasure->IsWinningSymbol = true;
        symbols.push_back(treasure);
    }
    // Tops the list up to NumberOfSymbols. A count already at or above that number gets no losing
    // symbols, and no treasure is cut.
    while (static_cast<int>(symbols.size()) < NumberOfSymbols)
        symbols.push_back(RandomEntry(LosingSymbols, random, "LosingSymbols"));
    random.Shuffle(symbols);
    for (const auto& record : symbols) {
        foil::SceneObject& object = shown.Show(*record, symbolContainer.get(), "ScratchIcons");
        if (winner)
            if (auto* generated = object.GetComponent<GeneratedSymbol>()) generated->IsWinner = record->IsWinningSymbol;
    }
}

// The label must already sit inside the container, as nothing is created here. Both faults end in
// the handler of Guarded.
void TCBonusPanel::ShowNumber(const int number) {
    if (!symbolContainer) throw LayoutFault{"it has no \"ScratchIcons\" container for its number"};
    foil::Text* const label = symbolContainer->GetComponentInChildren<foil::Text>();
    if (!label) throw LayoutFault{"its \"ScratchIcons\" container holds no text label for its number"};
    label->text = std::to_string(number);
}

void TCBonusPanel::LayOutNumberOfCharms(ShownObjects&, foil::Random&) { ShowNumber(prizeCharms); }

void TCBonusPanel::LayOutNumberOfCoins(ShownObjects&, foil::Random&) { ShowNumber(prize); }

void TCBonusPanel::CalculateHighestAndLowestPossibleSum() {
    // The scan has to come first, as both sums are built from its results. Values 1 to 9 and 3
    // symbols give sums from 3 to 27.
    ScanSymbolValues(WinningSymbols, lowestPossibleSymbol, highestPossibleSymbol);
    lowestPossibleSum = foil::WrapMul(lowestPossibleSymbol, NumberOfSymbols);
    highestPossibleSum = foil::WrapMul(highestPossibleSymbol, NumberOfSymbols);
}

void TCBonusPanel::LayOutExactSum(ShownObjects& shown, foil::Random& random) {
    CalculateHighestAndLowestPossibleSum();
    int total = TargetSum;
    if (!winner) {
        total = random.Range(lowestPossibleSum, highestPossibleSum);
        if (total == TargetSum) {
            // A losing total must miss the target, so one equal to it moves a step up or down by
            // chance, and inward at an end of the range. With sums from 3 to 27, a total of 10
            // becomes 9 or 11, while 3 becomes 4 on either branch.
            if (random.Range(0.0f, 1.0f) > 0.5f) total = total == highestPossibleSum ? total - 1 : total + 1;
            else total = total == lowestPossibleSum ? total + 1 : total - 1;
        }
    }
    const auto row = BuildRow(NumberOfSymbols, lowestPossibleSymbol, highestPossibleSymbol, total, random);
    if (!row)
        throw LayoutFault{"no row of " + std::to_string(NumberOfSymbols) + " symbols from " +
                          std::to_string(lowestPossibleSymbol) + " to " + std::to_string(highestPossibleSymbol) +
                          " adds up to " + std::to_string(total)};
    std::map<int, std::shared_ptr<TCSymbol>> byValue;
    // emplace keeps the first symbol of a value; a later duplicate is not used.
    for (const auto& s : WinningSymbols) byValue.emplace(s->Value, s);
    for (const int value : *row) {
        const auto it = byValue.find(value);
        // BuildRow is given the lowest and highest value but not the gaps between them: with
        // symbols 1, 2 and 4 a row may ask for 3. The fault can come after some symbols are shown,
        // and Guarded takes those back.
        if (it == byValue.end()) throw LayoutFault{"WinningSymbols has no symbol of the value " + std::to_string(value)};
        foil::SceneObject& object = shown.Show(*it->second, symbolContainer.get(), "ScratchIcons");
        if (winner) SetWinner(object);
    }
}
