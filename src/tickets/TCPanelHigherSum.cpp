// The higher-sum panel: a target row, and rows that each win their amount when they add up to
// more than the target. No row ever ties with the target.
#include <string>

#include "platform/Math.h"
#include "platform/Random.h"
#include "tickets/TCPanel.h"
#include "tickets/TCSubPanel.h"
#include "tickets/TicketLayout.h"

// The bounds are the sums of a row made only of the lowest or only of the highest symbol: with
// values 1 to 9 and three symbols they are 3 and 27.
void TCPanel::CalculateHighestAndLowestPossibleSum() {
    ScanSymbolValues(PossibleSymbols, lowestPossibleSymbol, highestPossibleSymbol);
    lowestPossibleSum = foil::WrapMul(lowestPossibleSymbol, NumberOfSymbols);
    highestPossibleSum = foil::WrapMul(highestPossibleSymbol, NumberOfSymbols);
}

const std::shared_ptr<TCSymbol>& TCPanel::SymbolOfValue(const int value) const {
    const auto it = indexedValueTCSymbols.find(value);
    // BuildRow is told only the lowest and highest value, so a gap in the symbols' values between
    // them ends here as a LayoutFault.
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
    return std::move(*row);
}

void TCPanel::FillHigherSum(const int prizeValue, foil::Random& random) {
    // The index serves SymbolOfValue and the bounds serve Row, so both must be ready before the
    // first row is built.
    IndexTCSymbolsByValue();
    CalculateHighestAndLowestPossibleSum();
    // Keeping off both ends leaves a lower sum for losing rows and a higher one for winning rows.
    targetScore = random.Range(foil::WrapAdd(lowestPossibleSum, 1), foil::WrapSub(highestPossibleSum, 1));
    for (const int value : Row(targetScore, random)) generatedSymbols.push_back(SymbolOfValue(value));
    if (!HasSubPanels) return;

    CalculatePrizeSplitAmongSubPanels(prizeValue);
    const std::vector<int> split = GetPrizeSplitAmongSubPanels(random);
    for (size_t i = 0; i < subPanels.size(); ++i) {
        TCSubPanel* const row = subPanels[i].get();
        // A row that is gone is skipped without shifting the index, so later rows keep their own
        // shares.
        if (!row) continue;
        row->prize = split[i];
        int total = 0;
        std::shared_ptr<TCSymbol> amount;
        if (split[i] != 0) {
            // With sums from 3 to 27 and a target of 15, a winning total starts at 16, while a
            // losing one is drawn from 3 upwards.
            total = random.Range(foil::WrapAdd(targetScore, 1), highestPossibleSum);
            amount = GetPrizeDenominationSymbol(split[i], random);
        } else {
            total = random.Range(lowestPossibleSum, targetScore);
            // A losing row still shows an amount, drawn at random; its prize stays 0.
            amount = GetRandomPrizeDenominationSymbol(random);
        }
        row->AddGeneratedPrizeSymbol(amount);
        for (const int value : Row(total, random)) row->AddGeneratedSymbol(SymbolOfValue(value));
    }
}
