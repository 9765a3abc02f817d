#pragma once
// One in each shop panel: fulfils the packs that the panel's purchase buttons sell. Each pack
// handler is bound in the panel to its button's purchase-complete event.
#include <string>

#include "platform/Component.h"
#include "platform/Purchases.h"
#include "platform/Ref.h"
#include "play/Hub.h"
#include "play/HubViews.h"


class PlayerIAPManager : public foil::Component, public foil::StoreListener {
public:
    bool isCharms = false;
    foil::StoreController* controller = nullptr;
    foil::ExtensionProvider* extensions = nullptr;
    HubRef<RewardsHub> player;
    foil::Ref<PanelCloser> Closer;

    void Describe(foil::Fields& f) override;
    void OnFirstActive() override;

    void IAP5000CoinsSuccess();
    void IAP12000CoinsSuccess();
    void IAP20CharmsSuccess();
    void IAP50CharmsSuccess();
    void IAPMysteryCoinsSuccess();
    void IAPMysteryCharmsSuccess();

    // Creates the red envelope from a resource, named "RedEnvelope", in front of everything.
    void LoadRedEnvelope(const std::string& resourceName);
    void IAPPurchaseSuccess(const foil::PurchaseEvent& event);

    void OnInitialized(foil::StoreController* storeController, foil::ExtensionProvider* storeExtensions) override;
    void OnInitializeFailed(foil::InitializationFailureReason reason) override;
    foil::PurchaseProcessingResult ProcessPurchase(const foil::PurchaseEvent& event) override;
    void OnPurchaseFailed(const foil::Product& product, foil::PurchaseFailureReason reason) override;
    void LogProducts();
    // Starts a purchase through the kept controller; nothing while none is kept.
    void OnPurchaseClicked(const std::string& productId);
};
