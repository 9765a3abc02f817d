#pragma once
// A bonus panel: an extra scratch area with its own draw and prize table (yes or no, multiplier,
// treasure hunt, exact sum), or a display of the coins or charms given with the ticket.
#include <memory>

#include "platform/Assets.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "tickets/DesignFacts.h"
#include "tickets/TCRecords.h"

namespace foil {
class Random;
}
class ShownObjects;
class SymbolPool;

enum class BonusPanelType {
    YesOrNo = 0,         // a winning symbol when it wins, else a losing one
    Multiplier = 1,      // the symbol of the multiplier reached, or a losing one
    TreasureHunt = 2,    // as many treasure symbols as its prize calls for
    NumberOfCharms = 3,  // the charms given with the ticket
    NumberOfCoins = 4,   // the coins given with the ticket
    ExactSum = 5,        // symbols adding up to TargetSum exactly when it wins
};

class TCBonusPanel final : public foil::Component {
public:
    // Design data.
    TCSymbolList WinningSymbols;
    TCSymbolList LosingSymbols;
    TCPrizeList Prizes;  // for a multiplier panel, each Value is a multiplier
    TCMinNumList MinNumSymbolsForPrizeValue;
    foil::Sprite ScratchableImage;
    BonusPanelType panelType = BonusPanelType::YesOrNo;
    int NumberOfSymbols = 0;
    int TargetSum = 0;

    // State of the instance.
    bool winner = false;
    float score = 0;
    int multiplier = 0;
    int prize = 0;
    int prizeCharms = 0;
    int highestPossibleSum = 0;
    int lowestPossibleSum = 0;
    int highestPossibleSymbol = 0;
    int lowestPossibleSymbol = 0;
    foil::Ref<foil::SceneObject> symbolContainer;  // "ScratchIcons"
    DesignFacts design;  // what the design told it when it was generated

    void Describe(foil::Fields& f) override;
    void OnCreate() override;

    // Run by the design while it generates the ticket, with the design's generator and facts.
    void CalculateScore(foil::Random& random);
    int CalculatePrize(const DesignFacts& facts);
    void SetPrize(const int value) { prize = value; }
    void SetPrizeCharms(const int charms) { prizeCharms = charms; }
    void SetNumberOfCharms(const int charms) { prizeCharms = charms; }
    int GetPrize() { return CalculatePrize(design); }

    // Shows the panel's result, drawing from random; its symbols come from pool when one is
    // given. Called once per ticket.
    void Fill(foil::Random& random, SymbolPool* pool = nullptr);
    void FillYesOrNoPanel(foil::Random& random, SymbolPool* pool = nullptr);
    void FillMultiplierPanel(foil::Random& random, SymbolPool* pool = nullptr);
    void FillTreasureHuntPanel(foil::Random& random, SymbolPool* pool = nullptr);
    void FillNumberOfCharmsPanel(foil::Random& random, SymbolPool* pool = nullptr);
    void FillNumberOfCoinsPanel(foil::Random& random, SymbolPool* pool = nullptr);
    void FillExactSumPanel(foil::Random& random, SymbolPool* pool = nullptr);
    void CalculateHighestAndLowestPossibleSum();

private:
    using Layout = void (TCBonusPanel::*)(ShownObjects&, foil::Random&);
    // Runs one layout; a layout that cannot be completed is taken back and reported.
    void Guarded(Layout layout, foil::Random& random, SymbolPool* pool);
    void LayOutYesOrNo(ShownObjects& shown, foil::Random& random);
    void LayOutMultiplier(ShownObjects& shown, foil::Random& random);
    void LayOutTreasureHunt(ShownObjects& shown, foil::Random& random);
    void LayOutNumberOfCharms(ShownObjects& shown, foil::Random& random);
    void LayOutNumberOfCoins(ShownObjects& shown, foil::Random& random);
    void LayOutExactSum(ShownObjects& shown, foil::Random& random);
    void ShowNumber(int number);
    void DropEmptyEntries();
};
