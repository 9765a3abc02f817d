#pragma once
// The card list's root: collects its entries when it first becomes active and locks those above
// the level the hub tells it, each time the hub shows it. The list knows no player: it is told
// the level, so that the hub that makes the list and the list do not lean on each other.
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/Component.h"
#include "platform/Ref.h"

class PurchasableTicket;

class Cards : public foil::Component {
public:
    std::vector<foil::Ref<PurchasableTicket>> purchasableTickets;

    void OnFirstActive() override;
    void OnFrame() override;
    // Locks the entries above level (once the entries are collected, if they are not yet).
    void CheckLevels(int32_t level);

private:
    // A banner at the top of the list while the game plays without keeping progress: the player
    // must not learn only at the next start that a session's coins are gone.
    void ShowProgressNotice(bool shown);
    void FitAboveBonusPanel();
    void ApplyLocks();

    std::optional<int32_t> shownLevel;  // none until the hub tells it: nothing is locked
    foil::Ref<foil::SceneObject> bonusPanel;  // the list ends above it
};
