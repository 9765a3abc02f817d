#pragma once
// What the scene's buttons call: each operation forwards to the Player on "EventSystem".
#include <string>

#include "platform/Component.h"
#include "platform/Ref.h"

class Player;
class PurchasableTicket;
class TCBuyCardRequest;

class ButtonActions : public foil::Component {
public:
    foil::Ref<Player> player;

    void OnFirstActive() override;

    // Loads a ticket without payment.
    void LoadCard(const std::string& cardResource);
    void CheckCard();
    void BuyCard(TCBuyCardRequest* request);
    void BuyLuckyCard(TCBuyCardRequest* request);
    void CollectCoins();
    void ShowCardPreview(PurchasableTicket* card);
};
