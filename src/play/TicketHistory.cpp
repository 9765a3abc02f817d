#include "play/TicketHistory.h"

#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Engine.h"
#include "platform/Ui.h"
#include "tickets/GeneratedSymbol.h"
#include "tickets/TCBonusPanel.h"
#include "tickets/TCPanel.h"
#include "tickets/TCScratchCardDesign.h"
#include "tickets/TicketDeal.h"

namespace {

// Every {"resource": "..."} below a node, in document order; a walk with its own stack, so that
// no nesting costs depth of the call stack.
void CollectResources(const nlohmann::json& top, std::vector<std::string>& out) {
    std::vector<const nlohmann::json*> pending{&top};
    while (!pending.empty()) {
        const nlohmann::json& node = *pending.back();
        pending.pop_back();
        if (node.is_object())
            if (const auto it = node.find("resource"); it != node.end() && it->is_string())
                out.push_back(it->get<std::string>());
        if (node.is_structured())
            for (auto it = node.crbegin(); it != node.crend(); ++it) pending.push_back(&*it);
    }
}

uint64_t Fnv1a(const std::string_view text, uint64_t hash) {
    for (const char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
    return hash;
}

const nlohmann::json* FileOf(const foil::Template& tmpl) { return tmpl.file ? tmpl.file.get() : tmpl.node.get(); }

// A design's hash is worked out once per loaded file; the resources keep their files for the
// engine's life, and the weak handle tells a file loaded anew at the same address apart.
struct CachedHash {
    std::weak_ptr<const nlohmann::json> file;
    std::string hash;
};
// Kept by the engine whose resources the files are.
struct CachedHashes : foil::Service {
    std::map<const nlohmann::json*, CachedHash> byFile;
};

}  // namespace

std::string DesignContentHash(foil::Resources& resources, const std::string_view cardResource) {
    std::string ignored;
    const foil::Template design = resources.TryLoad(cardResource, ignored);
    if (!design.Valid()) return {};
    const std::shared_ptr<const nlohmann::json> designFile = design.file ? design.file : design.node;
    std::map<const nlohmann::json*, CachedHash>& cachedHashes =
        resources.GetScene().GetEngine().GetServices().Get<CachedHashes>().byFile;
    if (const auto it = cachedHashes.find(designFile.get());
        it != cachedHashes.end() && it->second.file.lock() == designFile)
        return it->second.hash;

    // The design first, then what it names in the order first named, each file once; a name
    // that cannot be loaded counts as its name alone, so adding the file later changes the hash.
    uint64_t hash = 0xcbf29ce484222325ull;
    hash = Fnv1a(designFile->dump(), hash);
    std::vector<std::string> pending;
    CollectResources(*designFile, pending);
    std::set<std::string> seen;
    for (size_t i = 0; i < pending.size(); ++i) {
        const std::string path = pending[i];
        if (!seen.insert(path).second) continue;
        hash = Fnv1a(path, hash);
        const foil::Template named = resources.TryLoad(path, ignored);
        if (!named.Valid()) continue;
        const nlohmann::json& file = *FileOf(named);
        hash = Fnv1a(file.dump(), hash);
        CollectResources(file, pending);
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    cachedHashes[designFile.get()] = {designFile, text};
    return text;
}

std::string_view DealKind(const bool singleUse, const bool lucky) {
    if (singleUse) return "envelope";
    return lucky ? "lucky" : "normal";
}

RebuiltTicket RebuildTicket(foil::Engine& engine, const foil::HistoryRow& row, foil::SceneObject* parent) {
    RebuiltTicket ticket;
    foil::Resources& resources = engine.GetResources();
    const std::string resource = ResourceOfDesign(row.design);
    std::string error;
    const foil::Template tmpl = resources.TryLoad(resource, error);
    if (!tmpl.Valid()) {
        ticket.error = "the design " + row.design + " cannot be loaded: " + error;
        return ticket;
    }
    ticket.designChanged = DesignContentHash(resources, resource) != row.designHash;
    if (parent && !parent->ActiveInHierarchy()) {
        // The panels are created when the ticket is first shown, and the fill needs them.
        ticket.error = "the place for the ticket is not shown";
        return ticket;
    }

    // Dealt as the game dealt it, from the recorded state, on a generator of its own: the game's
    // sequence is not touched, and the ticket counts in no statistic.
    foil::Random random;
    random.SetState(row.generatorState);
    DealOptions deal;
    deal.lucky = row.lucky;
    deal.singleUse = row.singleUse;
    deal.riggedCoins = row.riggedCoins;
    deal.riggedCharms = row.riggedCharms;
    const DealtTicket dealt = DealTicket(resources, tmpl, deal, random, parent);
    if (!dealt.design) {
        if (dealt.root) engine.GetScene().Destroy(dealt.root);
        ticket.error = "the design " + row.design + " has no ticket design on its root";
        return ticket;
    }
    ticket.root = dealt.root;
    ticket.design = dealt.design;
    return ticket;
}

void RevealTicket(foil::SceneObject& card) {
    for (TCPanel* panel : card.GetComponentsInChildren<TCPanel>())
        if (auto* image = panel->Object().GetComponent<foil::Image>()) image->enabled = false;
    for (GeneratedSymbol* symbol : card.GetComponentsInChildren<GeneratedSymbol>())
        if (symbol->IsWinner) symbol->Highlight();
    for (TCBonusPanel* bonus : card.GetComponentsInChildren<TCBonusPanel>())
        if (auto* image = bonus->Object().GetComponent<foil::Image>()) image->enabled = false;
}
