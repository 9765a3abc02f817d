#pragma once
// The card list's root: collects its entries when it first becomes active and locks those above
// the level the hub tells it, each time the hub shows it. The list knows no player: it is told
// the level, so that the hub that makes the list and the list do not lean on each other.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Ref.h"

class PurchasableTicket;

class Cards : public foil::Component {
public:
    std::vector<foil::Ref<PurchasableTicket>> purchasableTickets;

    void OnFirstActive() override;
    void OnFrame() override;
    void OnDisable() override;
    // Locks the entries above level (once the entries are collected, if they are not yet).
    void CheckLevels(int32_t level);

private:
    // A banner at the top of the list while the game plays without keeping progress: the player
    // must not learn only at the next start that a session's coins are gone.
    void ShowProgressNotice(bool shown);
    void FitAboveBonusPanel();
    // Where the browser may clear the save (it is not installed, nor granted persistent storage),
    // the list suggests installing the game or backing up: once on a device, never again.
    void ShowStorageHint();
    foil::SceneObject& MakeBanner(const char* name, const std::string& text, foil::Color color);
    void ApplyLocks();

    bool hintSettled = false;
    std::optional<int32_t> shownLevel;  // none until the hub tells it: nothing is locked
    foil::Ref<foil::SceneObject> bonusPanel;  // the list ends above it
};
