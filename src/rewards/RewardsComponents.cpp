/*
 * Connects the names used in content to the component classes and to the methods that content may
 * call by name. The names are plain strings, so renaming a class or method in C++ does not change
 * them, and changing a string breaks the content that uses it.
 */
#include "rewards/RewardsComponents.h"

#include "platform/Registry.h"
#include "rewards/AdManager.h"
#include "rewards/BillboardScript.h"
#include "rewards/BonusCoinPanel.h"
#include "rewards/CoinsNotification.h"
#include "rewards/PlayerIAPManager.h"
#include "rewards/RedEnvelope.h"
#include "rewards/RedEnvelopeItem.h"

namespace foil {

void RegisterRewardsComponents(Registry& registry) {
    // Makes a repeated call return before it adds a component twice.
    if (!registry.FirstRegistration("rewards")) return;
    registry.Add<AdManager>("AdManager");
    registry.Add<BillboardScript>("BillboardScript", [](auto& m) { m.Method("RequestBanner", &BillboardScript::RequestBanner); });
    registry.Add<BonusCoinPanel>("BonusCoinPanel", [](auto& m) {
        m.Method("DepleteBarAmount", &BonusCoinPanel::DepleteBarAmount);
        m.Method("SetStartingFillAmount", &BonusCoinPanel::SetStartingFillAmount);
        m.Method("SetEndingFillAmount", &BonusCoinPanel::SetEndingFillAmount);
    });
    registry.Add<CoinsNotification>("CoinsNotification", [](auto& m) { m.Method("UpdateVisibility", &CoinsNotification::UpdateVisibility); });
    // The purchase handlers are listed so that a panel's buttons can be bound to them by name.
    registry.Add<PlayerIAPManager>("PlayerIAPManager", [](auto& m) {
        m.Method("IAP5000CoinsSuccess", &PlayerIAPManager::IAP5000CoinsSuccess);
        m.Method("IAP12000CoinsSuccess", &PlayerIAPManager::IAP12000CoinsSuccess);
        m.Method("IAP20CharmsSuccess", &PlayerIAPManager::IAP20CharmsSuccess);
        m.Method("IAP50CharmsSuccess", &PlayerIAPManager::IAP50CharmsSuccess);
        m.Method("IAPMysteryCoinsSuccess", &PlayerIAPManager::IAPMysteryCoinsSuccess);
        m.Method("IAPMysteryCharmsSuccess", &PlayerIAPManager::IAPMysteryCharmsSuccess);
        m.Method("LoadRedEnvelope", &PlayerIAPManager::LoadRedEnvelope);
        m.Method("OnPurchaseClicked", &PlayerIAPManager::OnPurchaseClicked);
    });
    // Only the entry points are exposed, not the routines behind them, so that a bound event goes
    // through Rerun.
    registry.Add<RedEnvelope>("RedEnvelope", [](auto& m) {
        m.Method("Flip", &RedEnvelope::Flip);
        m.Method("Open", &RedEnvelope::Open);
        m.Method("Close", &RedEnvelope::Close);
    });
    registry.Add<RedEnvelopeItem>("RedEnvelopeItem", [](auto& m) { m.Method("LoadCard", &RedEnvelopeItem::LoadCard); });
}

}  // namespace foil
