/*
 * Ties the type names that content uses to this folder's components and, for the two types with a
 * method list, ties method names to member functions.
 */
#include "play/PlayComponents.h"

#include "platform/Registry.h"
#include "play/ButtonActions.h"
#include "play/Cards.h"
#include "play/Player.h"
#include "play/PurchasableTicket.h"
#include "play/TCBuyCardRequest.h"

namespace foil {

void RegisterPlayComponents(Registry& registry) {
    // Claims the "play" key ahead of every Add, so a repeated call returns before any name is
    // added twice.
    if (!registry.FirstRegistration("play")) return;
    // The strings are independent of the C++ identifiers: renaming a member function is harmless,
    // but changing its string breaks content that still uses the old one.
    registry.Add<ButtonActions>("ButtonActions", [](auto& m) {
        m.Method("LoadCard", &ButtonActions::LoadCard);
        m.Method("CheckCard", &ButtonActions::CheckCard);
        m.Method("BuyCard", &ButtonActions::BuyCard);
        m.Method("BuyLuckyCard", &ButtonActions::BuyLuckyCard);
        m.Method("CollectCoins", &ButtonActions::CollectCoins);
        m.Method("ShowCardPreview", &ButtonActions::ShowCardPreview);
    });
    registry.Add<Cards>("Cards");
    // AddPlayerCoins and ResetPlayer are not listed, so this table gives no way to call them by
    // name.
    registry.Add<Player>("Player", [](auto& m) {
        m.Method("ShowCardList", &Player::ShowCardList);
        m.Method("CheckCard", &Player::CheckCard);
        m.Method("ClearCommentary", &Player::ClearCommentary);
        m.Method("HidePopupsIfExist", &Player::HidePopupsIfExist);
        m.Method("SetTopButtonsInteractable", &Player::SetTopButtonsInteractable);
        m.Method("ShowCardPreview", &Player::ShowCardPreview);
        m.Method("UpdateCoinCount", &Player::UpdateCoinCount);
        m.Method("UpdateCharmCount", &Player::UpdateCharmCount);
        m.Method("CollectCoins", &Player::CollectCoins);
        m.Method("SetSettingScratchingSounds", &Player::SetSettingScratchingSounds);
        m.Method("SetSettingMusic", &Player::SetSettingMusic);
        m.Method("SetSettingScratchNearlyCompleteCards", &Player::SetSettingScratchNearlyCompleteCards);
        m.Method("SetSettingVibration", &Player::SetSettingVibration);
        m.Method("SetSettingReduceMotion", &Player::SetSettingReduceMotion);
        // Commentary is overloaded for a text and for an int32_t prize, so its bare address is
        // ambiguous; the cast picks the text version.
        m.Method("Commentary", static_cast<void (Player::*)(const std::string&)>(&Player::Commentary));
    });
    registry.Add<PurchasableTicket>("PurchasableTicket");
    registry.Add<TCBuyCardRequest>("TCBuyCardRequest");
}

}  // namespace foil
