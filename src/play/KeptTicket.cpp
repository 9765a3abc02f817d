#include "play/KeptTicket.h"

#include <algorithm>
#include <array>
#include <typeinfo>

#include "platform/Tween.h"
#include "platform/Ui.h"
#include "tickets/GeneratedSymbol.h"
#include "tickets/SymbolValue.h"
#include "tickets/TCBonusPanel.h"
#include "tickets/TCPanel.h"
#include "tickets/TCScratchCardDesign.h"
#include "tickets/TCSubPanel.h"

namespace {

// The components a ticket dealt in place may hold: none of them has steps that a ticket built
// anew would run again (the design's slide-in is started again by hand), and what the game
// changes of them is put back below.
// The program is linked statically, so each type has one type name and comparing the names'
// addresses is exact (the general comparison compares the texts of unequal names as well).
bool KnownComponentsOnly(const foil::SceneObject& object) {
    static const std::array<const char*, 9> known{
        typeid(foil::Image).name(),         typeid(foil::Text).name(),    typeid(foil::LayoutGroup).name(),
        typeid(TCScratchCardDesign).name(), typeid(TCPanel).name(),       typeid(TCBonusPanel).name(),
        typeid(TCSubPanel).name(),          typeid(GeneratedSymbol).name(), typeid(SymbolValue).name()};
    for (const auto& component : object.Components()) {
        const char* const type = typeid(*component).name();
        if (std::find(known.begin(), known.end(), type) == known.end()) return false;
    }
    for (const auto& child : object.Children())
        if (!KnownComponentsOnly(*child)) return false;
    return true;
}

}  // namespace

KeptTicket::KeptTicket(foil::Resources& resources, foil::Log& log) : refill(resources, log) {}

KeptTicket::~KeptTicket() = default;

bool KeptTicket::Keeps(const foil::SceneObject* card, const foil::Template& tmpl) const {
    return card && card == kept.get() && !card->IsDestroyed() && refill.Keeps(tmpl);
}

DealtTicket KeptTicket::Deal(const foil::SceneObject* card, const foil::Template& tmpl, const DealOptions& options,
                             foil::Random& random, foil::SceneObject* parent) {
    const bool inPlace = Keeps(card, tmpl);
    if (inPlace) PutBack(*kept);
    else refill.Drop();  // whatever it kept is not on screen
    kept.reset();
    const DealtTicket dealt = refill.Deal(tmpl, options, random, parent);
    if (!dealt.root) return dealt;
    if (!inPlace) TakeNote(*dealt.root);
    // It slides in at its next frame, as a ticket built anew does.
    else if (dealt.design) dealt.design->StartAgain();
    // The tree itself is as it was checked at its first deal; what a deal adds is shown symbols,
    // which the refill's pool tells apart.
    const bool known = inPlace ? refill.ShowedPlainSymbolsOnly() : KnownComponentsOnly(*dealt.root);
    if (refill.Keeps(tmpl) && known) kept = dealt.root;
    return dealt;
}

// What the game changes of a ticket after its deal, as the deal left it: the place and size of
// the root and its children (placement and the tall-screen stretch change nothing else; a shown
// symbol is never a child of the root), and the panels' covers, which the check switches off.
void KeptTicket::TakeNote(foil::SceneObject& root) {
    placed.clear();
    looks.clear();
    const auto note = [this](foil::SceneObject& object) {
        placed.push_back({&object, object.Rect(), object.LocalPosition().z, object.LocalScale(), object.LocalEulerAngles()});
    };
    note(root);
    for (const auto& child : root.Children()) note(*child);
    const auto noteCover = [this](foil::SceneObject& panel) {
        if (auto* image = panel.GetComponent<foil::Image>()) looks.push_back({image, image->enabled, image->color});
    };
    for (TCPanel* panel : root.GetComponentsInChildren<TCPanel>(true)) noteCover(panel->Object());
    for (TCBonusPanel* panel : root.GetComponentsInChildren<TCBonusPanel>(true)) noteCover(panel->Object());
}

void KeptTicket::PutBack(foil::SceneObject& root) const {
    // The slide-in, the flight of a checked gift and the winners' pulse end as they would with
    // the ticket they belonged to.
    foil::Tween::StopAllWithin(root);
    for (GeneratedSymbol* symbol : root.GetComponentsInChildren<GeneratedSymbol>(true)) symbol->ClearHighlight();
    for (const Placed& p : placed) {
        p.object->SetLocalPosition({0, 0, p.z});
        p.object->Rect() = p.rect;
        p.object->SetLocalScale(p.scale);
        p.object->SetLocalEulerAngles(p.euler);
    }
    for (const Look& look : looks) {
        look.image->enabled = look.enabled;
        look.image->color = look.color;
    }
}
