#pragma once
// The root of a ticket design. Creating an instance decides the whole ticket: the score, the base
// prize, the candidate splits among the main panels, the bonus panels' prizes, the game number,
// the price label and the win statistics. The loading step then picks a split and fills the
// panels; nothing that follows changes what the ticket pays.
#include <optional>
#include <string>
#include <vector>

#include "platform/Assets.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "tickets/TCRecords.h"
#include "tickets/TicketDraws.h"

namespace foil {
class Resources;
class Text;
struct Template;
}  // namespace foil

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

    // Set before the instance is created to rebuild a recorded ticket: it is generated with the
    // recorded lucky flag instead of the one it was given, and counted in no statistic, so showing a
    // ticket again changes nothing that the first dealing did not.
    struct Rebuild {
        bool lucky = false;
    };
    std::optional<Rebuild> rebuild;

    void Describe(foil::Fields& f) override;
    void OnCreate() override;
    void OnFirstActive() override;

    void GenerateTicket();
    void CalculateScore();
    void CalculateBasePrize();
    void CalculateBasePrizeSplitAmongPanels();
    void Change(std::vector<int> coins, const std::vector<int>& amounts, int highest, int sum, int goal);
    int CalculateBonusPrize();
    void GenerateGameNumber();
    void ShowPrice();

    std::vector<int> GetPrizeDenominationValues() const;
    // One share per main panel, in the panels' subtree order. Called once per ticket.
    std::vector<int> GetBasePrizeSplitAmongPanels();
    float GetScore() const { return score; }
    int GetBasePrize() const { return basePrize; }
    int GetPrize() const;
    int GetTopPrize() const { return TopPrize(Prizes); }
    bool IsLucky() const { return lucky; }
    // Before creation: the ticket is decided while it is created (see InstantiateDesign).
    void SetLucky(const bool value) { lucky = value; }
    bool GetSingleUse() const { return singleUse; }
    // A single-use ticket is a gift (a red envelope's): its price seal reads FREE.
    void SetSingleUse(bool value);
    int GetRiggedCoins() const { return riggedCoins; }
    void SetRiggedCoins(const int coins) { riggedCoins = coins; }
    int GetRiggedCharms() const { return riggedCharms; }
    void SetRiggedCharms(const int charms) { riggedCharms = charms; }
    bool randomBool();

    // How log lines name this design: its root object's name, which is its machine name.
    std::string LogName() const;
};

// Instantiates a design under parent (a scene root when null) as a normal or a lucky ticket:
// whether it is lucky is set on the design before its creation decides the ticket. Null when the
// template is invalid.
foil::SceneObject* InstantiateDesign(foil::Resources& resources, const foil::Template& tmpl, bool lucky,
                                     foil::SceneObject* parent = nullptr);
