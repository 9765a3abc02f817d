#include "ui/LuckyTicketMark.h"

#include "platform/Scene.h"

namespace {

// The frame stands this far beyond the ticket (both sides together), and the ribbon's centre
// this far above the ticket's top edge.
constexpr float FrameMargin = 40;
constexpr float RibbonRise = 2;

}  // namespace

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
    if (!shown) return;
    // The mark lies on the ticket wherever the ticket goes, as when it flies away, and at its
    // size: a tall screen draws the ticket larger and taller than authored.
    Object().SetPosition(card->Position());
    Object().SetLocalScale(card->LocalScale());
    const float height = card->RectSize().y;
    if (foil::SceneObject* frame = markObject->Find("Frame"))
        frame->Rect().sizeDelta = card->RectSize() + foil::Vec2{FrameMargin, FrameMargin};
    if (foil::SceneObject* ribbon = markObject->Find("Ribbon")) ribbon->Rect().anchoredPosition.y = height / 2 + RibbonRise;
}
