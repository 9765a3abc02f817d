#pragma once
// Reads a filled ticket as a player would: only from what is laid out in the panels' containers
// (the shown objects in order, the numbers they show, which of them are highlighted as winners)
// and from each panel's rules and legend (its type, TargetSum, MinNumberOfSymbolsNeeded, its
// prize table and treasure counts, and what its winning symbols look like). It never looks at
// what generation recorded, so holding a reading against the generated prize shows whether every
// panel shows exactly what it pays.
//
// Two shown objects are the same symbol when they look the same: the same pictures, texts and
// numbers in their subtrees (a spot's "prize" child left out). The number a symbol shows is the
// SymbolValue on its root, or else its first text when that is a whole number.
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Assets.h"
#include "tickets/TCRecords.h"

namespace foil {
class Resources;
class SceneObject;
}
class TCBonusPanel;
class TCPanel;

struct PanelReading {
    std::string name;  // the panel's object
    bool bonus = false;
    int type = 0;      // its PanelType or BonusPanelType
    bool wins = false;
    int pays = 0;      // coins the layout shows the panel pays
    // A number panel shows what came with the ticket; the ticket itself does not pay it.
    int shownCoins = 0;
    int shownCharms = 0;
    // What the layout shows that the panel's rules cannot read, or a highlight that does not
    // match the win the rules read.
    std::vector<std::string> faults;
};

struct TicketReading {
    std::vector<PanelReading> panels;       // main panels, in subtree order
    std::vector<PanelReading> bonusPanels;  // in subtree order
    int basePrize = 0;                      // what the main panels show they pay
    int bonusPrize = 0;
    int total = 0;

    bool Clean() const;
    // Every fault, one line each, prefixed with its panel's name.
    std::string Faults() const;
};

class TicketReader {
public:
    // Symbol templates are built with resources to see how they look.
    explicit TicketReader(foil::Resources& resources) : resources(resources) {}

    TicketReading Read(const foil::SceneObject& ticket);
    // The same for a ticket whose active panels are known already, each list in subtree order.
    TicketReading Read(const std::vector<TCPanel*>& panels, const std::vector<TCBonusPanel*>& bonusPanels);

    // How a template looks once shown; built once per template.
    const std::string& LookOf(const foil::Template& tmpl);
    // The looks of a list's templates.
    const std::set<std::string_view>& LooksOf(const TCSymbolList& symbols);

private:
    template <class Panel, class BonusPanel>
    TicketReading ReadPanels(const std::vector<Panel*>& panels, const std::vector<BonusPanel*>& bonusPanels);
    foil::Resources& resources;
    std::map<const void*, std::string> templateLooks;
    struct KeptLooks {
        std::vector<const void*> templates;  // the list's templates when the looks were worked out
        std::set<std::string_view> looks;
    };
    std::map<const TCSymbolList*, KeptLooks> listLooks;
};
