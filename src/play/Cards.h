#pragma once
// The card list's root: collects its entries when it first becomes active and locks those above
// the player's stored level. A new list is created each time it is shown, so the locks are
// always those of the current level.
#include <vector>

#include "platform/Component.h"
#include "platform/Ref.h"

class Player;
class PurchasableTicket;

class Cards : public foil::Component {
public:
    std::vector<foil::Ref<PurchasableTicket>> purchasableTickets;
    foil::Ref<Player> player;

    void OnFirstActive() override;
    void OnFrame() override;
    void CheckLevels();

private:
    // A banner at the top of the list while the game plays without keeping progress: the player
    // must not learn only at the next start that a session's coins are gone.
    void ShowProgressNotice(bool shown);
};
