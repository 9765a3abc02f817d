#pragma once
// The root of a ticket design. GenerateTicket decides the whole ticket with the generator it is
// given: the score, the base prize, the candidate splits among the main panels, the bonus panels'
// prizes, the game number, the price label and the win statistics. The deal (tickets/TicketDeal.h)
// runs it once the tree is in the scene, then picks a split and fills the panels; nothing that
// follows changes what the ticket pays. Creating an instance decides nothing.
#include <string>
#include <vector>

#include "platform/Assets.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "tickets/DesignFacts.h"
#include "tickets/TCRecords.h"
#include "tickets/TicketDraws.h"

namespace foil {
class KeyValueStore;
class Random;
class Text;
}  // namespace foil

class TCPanel;
class TCBonusPanel;

// The active main and bonus panels of a ticket, each in subtree order, as generation and the fill
// look them up. A dealer that keeps its tree from one deal to the next knows them already and
// hands them over instead of having them looked up again.
struct TicketPanels {
    std::vector<TCPanel*> main;
    std::vector<TCBonusPanel*> bonus;
};

class TCScratchCardDesign final : public foil::Component {
public:
    // Design data.
    std::string Name;
    TCPrizeList Prizes;
    TCSymbolList PrizeDenominations;  // their order is the order of the split enumeration
    foil::Sprite BackgroundImage;
    foil::Sprite PreviewImage;
    int Price = 0;
    foil::Ref<foil::Text> PriceText;
    foil::Ref<foil::Text> GameNumberText;

    // State of the instance.
    SplitList prizeSplitAmongPanels;
    float score = 0;
    int basePrize = 0;
    int bonusPrize = 0;
    int numberOfPanels = 0;
    bool singleUse = false;
    int riggedCharms = 0;
    int riggedCoins = 0;
    bool lucky = false;  // drawn with the better odds of a lucky ticket

    void Describe(foil::Fields& f) override;
    void OnFirstActive() override;

    // Decides the ticket with random. The win statistics are counted in statistics; a ticket
    // shown again (the history's) is counted nowhere (null). Runs once the tree is in the scene,
    // active, so that its panels have been created. panels: the ticket's panels when they are
    // known already (else they are looked up).
    void GenerateTicket(foil::Random& random, foil::KeyValueStore* statistics, const TicketPanels* panels = nullptr);
    void CalculateScore(foil::Random& random);
    void CalculateBasePrize();
    void CalculateBasePrizeSplitAmongPanels();
    void Change(std::vector<int> coins, const std::vector<int>& amounts, int highest, int sum, int goal);
    int CalculateBonusPrize(foil::Random& random, const std::vector<TCBonusPanel*>* panels = nullptr);
    void GenerateGameNumber(foil::Random& random);
    void ShowPrice();

    std::vector<int> GetPrizeDenominationValues() const;
    // What the panels are told when they are generated and filled.
    DesignFacts Facts() const;
    // One share per main panel, in the panels' subtree order. Called once per ticket.
    std::vector<int> GetBasePrizeSplitAmongPanels(foil::Random& random);
    float GetScore() const { return score; }
    int GetBasePrize() const { return basePrize; }
    int GetPrize() const;
    int GetTopPrize() const { return TopPrize(Prizes); }
    bool IsLucky() const { return lucky; }
    // Before GenerateTicket.
    void SetLucky(const bool value) { lucky = value; }
    bool GetSingleUse() const { return singleUse; }
    // A single-use ticket is a gift (a red envelope's): its price seal reads FREE.
    void SetSingleUse(bool value);
    int GetRiggedCoins() const { return riggedCoins; }
    void SetRiggedCoins(const int coins) { riggedCoins = coins; }
    int GetRiggedCharms() const { return riggedCharms; }
    void SetRiggedCharms(const int charms) { riggedCharms = charms; }
    bool randomBool(foil::Random& random);

    // How log lines name this design: its root object's name, which is its machine name.
    std::string LogName() const;
};

