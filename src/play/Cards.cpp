#include "play/Cards.h"

#include <string>

#include "platform/Scene.h"
#include "platform/Ui.h"
#include "play/Player.h"
#include "play/PurchasableTicket.h"

void Cards::OnFirstActive() {
    purchasableTickets.clear();
    for (PurchasableTicket* ticket : Object().GetComponentsInChildren<PurchasableTicket>())
        purchasableTickets.emplace_back(ticket);
    player = FindPlayer(Object().GetScene());
    CheckLevels();
}

void Cards::CheckLevels() {
    if (!player) return;
    const int32_t level = player->GetPlayerLevel();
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

