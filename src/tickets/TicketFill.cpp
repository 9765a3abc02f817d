/*
 * Splits the base prize once and hands the shares to the main panels by index, and only then fills
 * the bonus panels.
 */
#include "tickets/TicketFill.h"

#include "tickets/TCBonusPanel.h"
#include "tickets/TCPanel.h"
#include "tickets/TCScratchCardDesign.h"

std::vector<int> FillTicket(TCScratchCardDesign& design) {
    const std::vector<int> split = design.GetBasePrizeSplitAmongPanels();
    const std::vector<TCPanel*> panels = design.Object().GetComponentsInChildren<TCPanel>();
    // Panels past the end of the split get 0: a split of {50, 20} over three panels gives 50, 20
    // and 0.
    for (size_t i = 0; i < panels.size(); ++i) panels[i]->Fill(i < split.size() ? split[i] : 0);
    const std::vector<TCBonusPanel*> bonusPanels = design.Object().GetComponentsInChildren<TCBonusPanel>();
    for (size_t j = 0; j < bonusPanels.size(); ++j) {
        if (j == 0 && design.GetRiggedCoins() > 0) bonusPanels[j]->SetPrize(design.GetRiggedCoins());
        if (j == 0 && design.GetRiggedCharms() > 0) bonusPanels[j]->SetPrizeCharms(design.GetRiggedCharms());
        bonusPanels[j]->Fill();
    }
    return split;
}
