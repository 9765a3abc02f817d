#pragma once
// A main panel of a ticket. It receives its share of the base prize and lays out symbols that
// show exactly that share under the rules of its type; a share of 0 shows no win.
#include <map>
#include <memory>
#include <vector>

#include "platform/Assets.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "tickets/DesignFacts.h"
#include "tickets/TCRecords.h"
#include "tickets/TicketDraws.h"

namespace foil {
class Random;
}
class TCSubPanel;
class ShownObjects;
class SymbolPool;

enum class PanelType {
    Match3 = 0,             // three equal symbols; the amount is in the prize container
    Match3SymbolPrize = 1,  // three equal symbols; the symbol is the amount
    WinningNumbers = 2,     // a spot showing a winning number wins the amount under it
    HigherNumber = 3,       // the first of two symbols is higher
    MinNumberOfSymbols = 4, // at least MinNumberOfSymbolsNeeded copies of the winning symbol
    HigherSum = 5,          // a row adds up to more than the panel's own row
};

class TCPanel final : public foil::Component {
public:
    // Design data.
    TCSymbolList PossibleSymbols;  // the fill removes the symbols it picks as winners
    TCSymbolList WinningSymbols;
    TCMinNumList MinNumSymbolsForPrizeValue;
    int NumberOfSymbols = 0;
    int NumberOfWinningNumbers = 0;
    int MinNumberOfSymbolsNeeded = 0;
    PanelType PanelPanelType = PanelType::Match3;
    bool HasSubPanels = false;
    foil::Sprite ScratchableImage;

    // State of the instance.
    foil::Ref<foil::SceneObject> symbolContainer;         // "ScratchIcons"
    foil::Ref<foil::SceneObject> winningSymbolContainer;  // "ScratchWinners"
    foil::Ref<foil::SceneObject> prizeContainer;          // "ScratchPrize"
    std::vector<foil::Ref<TCSubPanel>> subPanels;
    TCSymbolList generatedSymbols;
    TCSymbolList generatedWinningSymbols;
    TCSymbolList generatedPrizeSymbols;
    int prize = 0;
    int targetScore = 0;
    int lowestPossibleSum = 0;
    int highestPossibleSum = 0;
    int lowestPossibleSymbol = 0;
    int highestPossibleSymbol = 0;
    SplitList prizeSplitAmongSymbols;
    SplitList prizeSplitAmongSubPanels;
    std::map<int, std::shared_ptr<TCSymbol>> indexedPrizeDenominationTCSymbols;
    std::map<int, std::shared_ptr<TCSymbol>> indexedValueTCSymbols;
    DesignFacts design;  // what the design told it when it was filled

    void Describe(foil::Fields& f) override;
    void OnCreate() override;

    void IndexPrizeDenominationTCSymbolsByValue();
    void IndexTCSymbolsByValue();
    // Lays out the panel for its share of design's base prize, drawing from random; its symbols
    // come from pool when one is given. Called once per ticket.
    void Fill(const DesignFacts& facts, int prizeValue, foil::Random& random, SymbolPool* pool = nullptr);
    void AddGeneratedSymbolsToTicket(bool prizePerSymbol);
    int GetPrize() const { return prize; }

    // Splitting the share among spots and rows.
    void CalculatePrizeSplitAmongSymbols(int totalPrize);
    void CalculatePrizeSplitAmongSubPanels(int totalPrize);
    void Change(std::vector<int> coins, const std::vector<int>& amounts, int highest, int sum, int goal);
    void ChangeSubPanels(std::vector<int> coins, const std::vector<int>& amounts, int highest, int sum, int goal);
    std::vector<int> GetPrizeSplitAmongSymbols(foil::Random& random);
    std::vector<int> GetPrizeSplitAmongSubPanels(foil::Random& random);
    const std::shared_ptr<TCSymbol>& GetRandomPrizeDenominationSymbol(foil::Random& random);
    TCSymbolList GetRandomPrizeDenominationSymbols(int count, foil::Random& random);
    std::shared_ptr<TCSymbol> GetPrizeDenominationSymbol(int value, foil::Random& random);
    static int SortBySymbolValueAsc(const TCSymbol& s1, const TCSymbol& s2);
    static int SortBySymbolValueDesc(const TCSymbol& s1, const TCSymbol& s2);

    void CalculateHighestAndLowestPossibleSum();

private:
    bool LayOut(int prizeValue, foil::Random& random);  // false for a type outside the six
    void FillMatch3(int prizeValue, foil::Random& random);
    void FillWinningNumbers(int prizeValue, foil::Random& random);
    void FillHigherNumber(int prizeValue, foil::Random& random);
    void FillMinNumberOfSymbols(int prizeValue, foil::Random& random);
    void FillHigherSum(int prizeValue, foil::Random& random);
    void AddGeneratedSymbols(bool prizePerSymbol, ShownObjects& shown);
    void ClearLayout();
    const std::shared_ptr<TCSymbol>& SymbolOfValue(int value) const;
    std::vector<int> Row(int total, foil::Random& random);
};
