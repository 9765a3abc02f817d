#include "ui/LuckyTicketMark.h"

#include "platform/Scene.h"
#include "play/Player.h"

void LuckyTicketMark::OnFirstActive() {
    player = FindPlayer(Object().GetScene());
    mark = Object().Find("Mark");
}

void LuckyTicketMark::OnFrame() {
    foil::SceneObject* card = player ? player->ActiveCard.get() : nullptr;
    const bool shown = player && player->IsLucky() && card && !card->IsDestroyed();
    foil::SceneObject* const markObject = mark.get();
    if (!markObject) return;
    if (markObject->ActiveSelf() != shown) markObject->SetActive(shown);
    // The mark lies on the ticket wherever the ticket goes, as when it flies away.
    if (shown) Object().SetPosition(card->Position());
}
