#include "tickets/TicketDeal.h"

#include <memory>

#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Resources.h"
#include "platform/Scene.h"
#include "platform/Ui.h"
#include "tickets/TCSubPanel.h"
#include "tickets/TCBonusPanel.h"
#include "tickets/TCPanel.h"
#include "tickets/TCScratchCardDesign.h"

namespace {

// Generates and fills a ticket already in the scene; panels are its panels when they are known.
DealtTicket Generate(foil::SceneObject& root, const DealOptions& options, foil::Random& random, SymbolPool* pool,
                     const TicketPanels* panels = nullptr) {
    DealtTicket dealt;
    dealt.root = &root;
    dealt.design = root.GetComponent<TCScratchCardDesign>();
    if (!dealt.design) return dealt;

    TCScratchCardDesign& design = *dealt.design;
    design.SetLucky(options.lucky);
    design.GenerateTicket(random, options.statistics, panels);
    dealt.generated = random.State();
    design.SetSingleUse(options.singleUse);
    design.SetRiggedCoins(options.riggedCoins);
    design.SetRiggedCharms(options.riggedCharms);
    // A gift's seal switches words off, which might take panels with them.
    if (options.singleUse) panels = nullptr;
    if (options.fill) dealt.split = FillTicket(design, random, pool, panels);
    return dealt;
}

}  // namespace

DealtTicket DealTicket(foil::Resources& resources, const foil::Template& tmpl, const DealOptions& options,
                       foil::Random& random, foil::SceneObject* parent) {
    const std::shared_ptr<foil::SceneObject> tree = resources.Build(tmpl);
    if (!tree) return {};
    resources.GetScene().Attach(tree, parent);
    return Generate(*tree, options, random, nullptr);
}

std::vector<int> FillTicket(TCScratchCardDesign& design, foil::Random& random, SymbolPool* pool,
                            const TicketPanels* known) {
    const DesignFacts facts = design.Facts();
    const std::vector<int> split = design.GetBasePrizeSplitAmongPanels(random);
    const std::vector<TCPanel*> panels = known ? known->main : design.Object().GetComponentsInChildren<TCPanel>();
    for (size_t i = 0; i < panels.size(); ++i)
        panels[i]->Fill(facts, i < split.size() ? split[i] : 0, random, pool);
    // The main panels' symbols are on the ticket now; only plain ones leave the bonus panels as
    // they were known.
    if (pool && pool->ShowedOtherThanPlainSymbols()) known = nullptr;
    const std::vector<TCBonusPanel*> bonusPanels =
        known ? known->bonus : design.Object().GetComponentsInChildren<TCBonusPanel>();
    for (size_t j = 0; j < bonusPanels.size(); ++j) {
        if (j == 0 && design.GetRiggedCoins() > 0) bonusPanels[j]->SetPrize(design.GetRiggedCoins());
        if (j == 0 && design.GetRiggedCharms() > 0) bonusPanels[j]->SetPrizeCharms(design.GetRiggedCharms());
        bonusPanels[j]->Fill(random, pool);
    }
    return split;
}

// Everything a deal changes on the tree itself, as it was before the first deal. What a deal
// assigns before it reads (the design's score and prizes, a panel's share, sums and indexes) needs
// no keeping.
struct TicketRefill::Snapshot {
    struct Lists {
        TCPanel* panel;
        TCSymbolList possible, winning;  // the fill removes the symbols it picks
    };
    struct Bonus {
        TCBonusPanel* panel;
        bool winner;  // stays set once reached
        float score;
        int multiplier, prize, prizeCharms;
    };
    struct Label {
        foil::Text* text;
        std::string value;
        float fontSize;
    };
    std::vector<std::pair<TCSymbol*, bool>> flags;
    std::vector<Lists> panels;
    std::vector<TCSubPanel*> rows;
    std::vector<Bonus> bonus;
    std::vector<Label> labels;                             // the price, the game number, a panel's number
    std::vector<std::pair<foil::SceneObject*, bool>> own;  // a gift's price seal switches words off

    TicketPanels active;  // as every deal finds them: the tree's activity is put back each time

    explicit Snapshot(foil::SceneObject& root) {
        active.main = root.GetComponentsInChildren<TCPanel>();
        active.bonus = root.GetComponentsInChildren<TCBonusPanel>();
        const auto keepFlags = [this](const TCSymbolList& list) {
            for (const auto& record : list)
                if (record) flags.emplace_back(record.get(), record->IsWinningSymbol);
        };
        if (const auto* design = root.GetComponent<TCScratchCardDesign>()) keepFlags(design->PrizeDenominations);
        for (TCPanel* panel : root.GetComponentsInChildren<TCPanel>(true)) {
            panels.push_back({panel, panel->PossibleSymbols, panel->WinningSymbols});
            keepFlags(panel->PossibleSymbols);
            keepFlags(panel->WinningSymbols);
        }
        rows = root.GetComponentsInChildren<TCSubPanel>(true);
        for (TCBonusPanel* panel : root.GetComponentsInChildren<TCBonusPanel>(true)) {
            bonus.push_back({panel, panel->winner, panel->score, panel->multiplier, panel->prize, panel->prizeCharms});
            keepFlags(panel->WinningSymbols);
            keepFlags(panel->LosingSymbols);
        }
        for (foil::Text* text : root.GetComponentsInChildren<foil::Text>(true))
            labels.push_back({text, text->text, text->fontSize});
        KeepActive(root);
    }

    void KeepActive(foil::SceneObject& object) {
        own.emplace_back(&object, object.ActiveSelf());
        for (const auto& child : object.Children()) KeepActive(*child);
    }

    void Restore() const {
        for (const auto& [object, active] : own)
            if (object->ActiveSelf() != active) object->SetActive(active);
        for (const Label& label : labels) {
            if (label.text->text != label.value) label.text->text = label.value;
            label.text->fontSize = label.fontSize;
        }
        for (const auto& [record, flag] : flags) record->IsWinningSymbol = flag;
        for (const Lists& lists : panels) {
            TCPanel& panel = *lists.panel;
            panel.PossibleSymbols = lists.possible;
            panel.WinningSymbols = lists.winning;
            panel.generatedSymbols.clear();
            panel.generatedWinningSymbols.clear();
            panel.generatedPrizeSymbols.clear();
            panel.prizeSplitAmongSymbols.clear();
            panel.prizeSplitAmongSubPanels.clear();
        }
        for (TCSubPanel* row : rows) {
            row->generatedSymbols.clear();
            row->generatedPrizeSymbols.clear();
            row->prize = 0;
        }
        for (const Bonus& b : bonus) {
            b.panel->winner = b.winner;
            b.panel->score = b.score;
            b.panel->multiplier = b.multiplier;
            b.panel->prize = b.prize;
            b.panel->prizeCharms = b.prizeCharms;
        }
    }
};

TicketRefill::TicketRefill(foil::Resources& r, foil::Log& l) : resources(r), log(l), pool(r, l) {}

TicketRefill::~TicketRefill() { Drop(); }

void TicketRefill::Drop() {
    shown = nullptr;
    // A closing scene frees the ticket itself.
    if (!resources.GetScene().Closing()) {
        pool.GiveBackAll();
        if (root && !root->IsDestroyed()) resources.GetScene().Destroy(root.get());
    }
    root.reset();
    before.reset();
}

bool TicketRefill::Keeps(const foil::Template& tmpl) const {
    const std::pair<const void*, const void*> key{tmpl.node.get(), tmpl.file.get()};
    return root && before && key == dealt && !root->IsDestroyed();
}

DealtTicket TicketRefill::Deal(const foil::Template& tmpl, const DealOptions& options, foil::Random& random,
                               foil::SceneObject* parent) {
    DealtTicket ticket;
    if (Keeps(tmpl)) {
        pool.GiveBackAll();
        before->Restore();
        ticket = Generate(*root, options, random, &pool, KnownPanels(options));
    } else {
        Drop();
        const size_t lines = log.Lines().size();
        root = resources.Build(tmpl);
        if (!root) return {};
        resources.GetScene().Attach(root, parent);
        dealt = {tmpl.node.get(), tmpl.file.get()};
        // A tree whose build or creation reported something is built anew every time.
        if (log.Lines().size() == lines) before = std::make_unique<Snapshot>(*root);
        ticket = Generate(*root, options, random, &pool, KnownPanels(options));
    }
    pool.Settle();
    // Asked again after the fill: a symbol it showed may have changed what a walk finds.
    shown = KnownPanels(options);
    return ticket;
}

const TicketPanels* TicketRefill::KnownPanels(const DealOptions& options) const {
    if (!before || options.singleUse || pool.ShowedOtherThanPlainSymbols()) return nullptr;
    return &before->active;
}

