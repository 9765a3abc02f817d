#include "play/Cards.h"

#include <string>

#include "platform/Engine.h"
#include "platform/Scene.h"
#include "platform/Ui.h"
#include "play/PurchasableTicket.h"

namespace {

// The notice's height and the gap under it, in canvas units: what it pushes the list down by.
constexpr float NoticeRoom = 120;

// Moves the list's header down and its entries' top edge with it, by room (negative moves back).
void MakeRoomAtTop(foil::SceneObject& list, const float room) {
    if (foil::SceneObject* header = list.Find("Header")) header->Rect().anchoredPosition.y -= room;
    if (foil::SceneObject* entries = list.Find("Entries")) {
        entries->Rect().sizeDelta.y -= room;
        entries->Rect().anchoredPosition.y -= room / 2;
    }
}

}  // namespace

void Cards::OnFirstActive() {
    bonusPanel = GetEngine().GetScene().Find("bonus-coins-panel");
    FitAboveBonusPanel();
    purchasableTickets.clear();
    for (PurchasableTicket* ticket : Object().GetComponentsInChildren<PurchasableTicket>())
        purchasableTickets.emplace_back(ticket);
    ApplyLocks();
    ShowProgressNotice(!GetEngine().Store().IsKeepingProgress());
}

// The entries end a gap above the bonus panel and the line on what it gives lies between it and
// the banner advertisement, wherever the screen's height and its inset put the panel.
void Cards::FitAboveBonusPanel() {
    constexpr float EntriesGap = 20, FooterGap = 10;
    const foil::SceneObject* panel = bonusPanel.get();
    const foil::Canvas* canvas = panel ? panel->GetComponentInParent<foil::Canvas>() : nullptr;
    if (!panel || !canvas) return;
    // Heights from the bottom of the screen, which is the list's bottom too.
    const float middle = canvas->Object().RectSize().y / 2;
    const float panelTop = middle + panel->Rect().anchoredPosition.y + panel->Rect().sizeDelta.y / 2;
    const float panelBottom = panelTop - panel->Rect().sizeDelta.y;
    // Both rectangles are anchored at the list's middle height.
    const float listMiddle = Object().RectSize().y / 2;
    if (foil::SceneObject* entries = Object().Find("Entries")) {
        foil::RectTransform& rect = entries->Rect();
        rect.SetOffsetMin({rect.OffsetMin().x, panelTop + EntriesGap - listMiddle});
    }
    if (foil::SceneObject* footer = Object().Find("Footer")) {
        foil::RectTransform& rect = footer->Rect();
        rect.SetOffsetMax({rect.OffsetMax().x, panelBottom - FooterGap - listMiddle});
    }
}

void Cards::OnFrame() {
    // A window may change height under the list: it keeps to the bonus panel's new place.
    FitAboveBonusPanel();
    ShowProgressNotice(!GetEngine().Store().IsKeepingProgress());
    ShowStorageHint();
}

void Cards::OnDisable() {
    // The suggestion is made once: it goes with the list it was shown on.
    if (foil::SceneObject* hint = Object().Find("StorageHint"); hint && hint->ActiveSelf()) {
        hint->SetActive(false);
        MakeRoomAtTop(Object(), -NoticeRoom);
    }
}

foil::SceneObject& Cards::MakeBanner(const char* name, const std::string& text, const foil::Color color) {
    foil::SceneObject& banner = Object().CreateChild(name);
    foil::RectTransform& rect = banner.Rect();
    rect.anchorMin = {0, 1};
    rect.anchorMax = {1, 1};
    rect.pivot = {0.5f, 1};
    rect.sizeDelta = {-40, 96};
    rect.anchoredPosition = {0, -12};
    foil::Image& back = banner.AddComponent<foil::Image>();
    // Opaque: the list moves down to make room for it, nothing lies beneath.
    back.color = color;
    back.cornerRadius = 18;
    // Taps go through to the entries beneath.
    back.raycastTarget = false;
    foil::SceneObject& label = banner.CreateChild(std::string(name) + "Text");
    label.Rect().anchorMin = {0, 0};
    label.Rect().anchorMax = {1, 1};
    label.Rect().sizeDelta = {-32, -12};
    foil::Text& words = label.AddComponent<foil::Text>();
    words.text = text;
    words.fontSize = 34;
    words.bold = true;
    return banner;
}

void Cards::ShowProgressNotice(const bool shown) {
    foil::SceneObject* notice = Object().Find("ProgressNotice");
    if (!shown) {
        if (notice && notice->ActiveSelf()) {
            notice->SetActive(false);
            MakeRoomAtTop(Object(), -NoticeRoom);
        }
        return;
    }
    if (notice && notice->ActiveSelf()) return;
    // The warning takes the suggestion's place: it says more.
    if (foil::SceneObject* hint = Object().Find("StorageHint"); hint && hint->ActiveSelf()) {
        hint->SetActive(false);
        MakeRoomAtTop(Object(), -NoticeRoom);
    }
    if (!notice)
        notice = &MakeBanner("ProgressNotice",
                             "Progress is not being saved on this device: coins and tickets of this session will be lost.",
                             {0.55f, 0.08f, 0.08f, 1});
    notice->SetAsLastSibling();
    notice->SetActive(true);
    MakeRoomAtTop(Object(), NoticeRoom);
}

void Cards::ShowStorageHint() {
    if (hintSettled) return;
    foil::KeyValueStore& store = GetEngine().Store();
    if (store.Find("StorageHintShown")) {
        hintSettled = true;
        return;
    }
    // Asked only of a save that is kept, and once the browser has answered.
    if (!store.IsKeepingProgress()) return;
    const std::optional<bool> is = store.IsProtected();
    if (!is) return;
    hintSettled = true;
    if (*is) return;
    // Once on this device, whatever the player does with it: a suggestion, not a nag.
    store.Set("StorageHintShown", 1);
    foil::SceneObject& hint = MakeBanner(
        "StorageHint", "The browser may clear your progress if Foil goes unplayed a while: install it, or back up in Settings.",
        {0.10f, 0.30f, 0.42f, 1});
    hint.SetAsLastSibling();
    MakeRoomAtTop(Object(), NoticeRoom);
}

void Cards::CheckLevels(const int32_t level) {
    shownLevel = level;
    ApplyLocks();
}

void Cards::ApplyLocks() {
    if (!shownLevel) return;
    const int32_t level = *shownLevel;
    for (const foil::Ref<PurchasableTicket>& ticket : purchasableTickets) {
        if (!ticket) continue;
        foil::SceneObject& entry = ticket->Object();
        foil::Button* entryButton = entry.GetComponent<foil::Button>();
        foil::SceneObject* buttonObject = entry.Find("Button");
        foil::Button* childButton = buttonObject ? buttonObject->GetComponent<foil::Button>() : nullptr;
        foil::SceneObject* lock = entry.Find("LevelLock");
        const bool locked = level < ticket->MinimumLevel;
        if (entryButton) entryButton->interactable = !locked;
        if (childButton) childButton->interactable = !locked;
        // What the keyboard and a screen reader call the entry: the picture shows the lock.
        if (entryButton)
            entryButton->label = locked ? ticket->Name + ", locked until level " + std::to_string(ticket->MinimumLevel)
                                        : "Play " + ticket->Name + ", " + foil::GroupDigits(ticket->Price) + " coins";
        if (!lock) continue;
        lock->SetActive(locked);
        if (!locked) continue;
        // The label sits among the lock's children: search below it, not on the lock itself.
        for (const auto& child : lock->Children()) {
            if (!child->ActiveInHierarchy()) continue;
            if (foil::Text* label = child->GetComponentInChildren<foil::Text>()) {
                label->text = "LEVEL " + std::to_string(ticket->MinimumLevel);
                break;
            }
        }
    }
}

