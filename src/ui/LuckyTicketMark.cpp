#include "ui/LuckyTicketMark.h"

#include "platform/Scene.h"

void LuckyTicketMark::OnFirstActive() {
    player = FindHub<TicketHub>(Object().GetScene());
    mark = Object().Find("Mark");
}

void LuckyTicketMark::OnFrame() {
    const TicketHub* hub = player.get();
    foil::SceneObject* card = hub ? hub->ShownTicket() : nullptr;
    const bool shown = hub && hub->IsLucky() && card && !card->IsDestroyed();
    foil::SceneObject* const markObject = mark.get();
    if (!markObject) return;
    if (markObject->ActiveSelf() != shown) markObject->SetActive(shown);
    // The mark lies on the ticket wherever the ticket goes, as when it flies away.
    if (shown) Object().SetPosition(card->Position());
}
