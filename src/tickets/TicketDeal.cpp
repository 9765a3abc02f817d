#include "tickets/TicketDeal.h"

#include <memory>

#include "platform/Random.h"
#include "platform/Resources.h"
#include "platform/Scene.h"
#include "tickets/TCBonusPanel.h"
#include "tickets/TCPanel.h"
#include "tickets/TCScratchCardDesign.h"

DealtTicket DealTicket(foil::Resources& resources, const foil::Template& tmpl, const DealOptions& options,
                       foil::Random& random, foil::SceneObject* parent) {
    DealtTicket dealt;
    const std::shared_ptr<foil::SceneObject> tree = resources.Build(tmpl);
    if (!tree) return dealt;
    dealt.root = tree.get();
    resources.GetScene().Attach(tree, parent);
    dealt.design = tree->GetComponent<TCScratchCardDesign>();
    if (!dealt.design) return dealt;

    TCScratchCardDesign& design = *dealt.design;
    design.SetLucky(options.lucky);
    design.GenerateTicket(random, options.statistics);
    dealt.generated = random.State();
    design.SetSingleUse(options.singleUse);
    design.SetRiggedCoins(options.riggedCoins);
    design.SetRiggedCharms(options.riggedCharms);
    if (options.fill) dealt.split = FillTicket(design, random);
    return dealt;
}

std::vector<int> FillTicket(TCScratchCardDesign& design, foil::Random& random) {
    const DesignFacts facts = design.Facts();
    const std::vector<int> split = design.GetBasePrizeSplitAmongPanels(random);
    const std::vector<TCPanel*> panels = design.Object().GetComponentsInChildren<TCPanel>();
    for (size_t i = 0; i < panels.size(); ++i) panels[i]->Fill(facts, i < split.size() ? split[i] : 0, random);
    const std::vector<TCBonusPanel*> bonusPanels = design.Object().GetComponentsInChildren<TCBonusPanel>();
    for (size_t j = 0; j < bonusPanels.size(); ++j) {
        if (j == 0 && design.GetRiggedCoins() > 0) bonusPanels[j]->SetPrize(design.GetRiggedCoins());
        if (j == 0 && design.GetRiggedCharms() > 0) bonusPanels[j]->SetPrizeCharms(design.GetRiggedCharms());
        bonusPanels[j]->Fill(random);
    }
    return split;
}
