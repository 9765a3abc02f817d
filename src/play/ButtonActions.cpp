/*
 * Each call checks the hub reference found at first activation, so a button pressed without a hub
 * does nothing beyond the log line in CollectCoins.
 */
#include "play/ButtonActions.h"

#include "platform/Engine.h"
#include "platform/Scene.h"
#include "play/Player.h"
#include "play/PurchasableTicket.h"
#include "play/TCBuyCardRequest.h"

void ButtonActions::OnFirstActive() {
    player = FindPlayer(Object().GetScene());
}

void ButtonActions::LoadCard(const std::string& cardResource) {
    // The trailing values are singleUse, riggedCoins and riggedCharms: the ticket is not
    // single-use and carries no rigged amounts.
    if (player) player->LoadCard(cardResource, false, 0, 0);
}

void ButtonActions::CheckCard() {
    if (player) player->CheckCard();
}

void ButtonActions::BuyCard(TCBuyCardRequest* request) {
    if (player && request) player->BuyCard(request->CardResource, request->Price);
}

void ButtonActions::BuyLuckyCard(TCBuyCardRequest* request) {
    // Same request and price as BuyCard; only the final lucky flag differs.
    if (player && request) player->BuyCard(request->CardResource, request->Price, true);
}

void ButtonActions::CollectCoins() {
    GetEngine().GetLog().Info("Trying to Collect Pre");
    if (player) player->CollectCoins();
}

void ButtonActions::ShowCardPreview(PurchasableTicket* card) {
    if (player) player->ShowCardPreview(card);
}

