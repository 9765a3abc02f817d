/*
 * Turns completed shop purchases into rewards and passes purchase requests to the store. Fixed
 * packs credit the hub directly, while mystery packs put a red envelope on the canvas, which draws
 * and credits its own amount. The store's callbacks run beside this: they keep the controller and
 * log, but grant nothing.
 */
#include "rewards/PlayerIAPManager.h"

#include "platform/Engine.h"
#include "platform/Fields.h"

void PlayerIAPManager::Describe(foil::Fields& f) {
    f.Field("isCharms", isCharms);
}

void PlayerIAPManager::OnFirstActive() {
    foil::Scene& scene = Object().GetScene();
    player = FindHub<RewardsHub>(scene);
    // Each shop has its own close button, so isCharms must be set before this runs.
    if (foil::SceneObject* close = scene.Find(isCharms ? "CloseCharms" : "CloseCoinsS"))
        Closer = close->GetComponent<PanelCloser>();
}

void PlayerIAPManager::IAP5000CoinsSuccess() {
    if (!player) return;
    // Adding the coins does not refresh the counter on screen, hence the separate update call.
    player->AddPlayerCoins(5000);
    player->UpdateCoinCount();
    player->Commentary("5,000 coins added!");
}

void PlayerIAPManager::IAP12000CoinsSuccess() {
    if (!player) return;
    player->AddPlayerCoins(12000);
    player->UpdateCoinCount();
    player->Commentary("12,000 coins added!");
}

void PlayerIAPManager::IAP20CharmsSuccess() {
    if (!player) return;
    player->AddPlayerCharms(20);
    player->UpdateCharmCount();
}

void PlayerIAPManager::IAP50CharmsSuccess() {
    if (!player) return;
    player->AddPlayerCharms(50);
    player->UpdateCharmCount();
}

// The envelope is created before the shop closes, and it still appears when no closer was found.
void PlayerIAPManager::IAPMysteryCoinsSuccess() {
    LoadRedEnvelope("RedEnvelopeCoins");
    if (Closer) Closer->CloseParent();
}

void PlayerIAPManager::IAPMysteryCharmsSuccess() {
    LoadRedEnvelope("RedEnvelope");
    if (Closer) Closer->CloseParent();
}

// Both envelope resources end up under one object name. The local position and scale are set after
// attaching because they are relative to the new parent, and moving it to the last sibling puts it
// in front of the rest of the canvas.
void PlayerIAPManager::LoadRedEnvelope(const std::string& resourceName) {
    foil::Engine& engine = GetEngine();
    const foil::Template tmpl = engine.GetResources().Load(resourceName);
    const std::shared_ptr<foil::SceneObject> envelope = engine.GetResources().Build(tmpl);
    if (!envelope) return;
    // The flick-away of its last ticket finds the envelope by this name.
    envelope->SetName("RedEnvelope");
    const RewardsHub* const hub = FindHub<RewardsHub>(engine.GetScene());
    foil::SceneObject* const canvas = hub ? hub->GetCanvas() : nullptr;
    engine.GetScene().Attach(envelope, canvas);
    envelope->SetLocalPosition({0, 0, 0});
    envelope->SetLocalScale({1, 1, 1});
    envelope->SetAsLastSibling();
}

void PlayerIAPManager::IAPPurchaseSuccess(const foil::PurchaseEvent& event) {
    GetEngine().GetLog().Info(event.ToString());
}

void PlayerIAPManager::OnInitialized(foil::StoreController* storeController, foil::ExtensionProvider* storeExtensions) {
    // Both pointers are borrowed: nothing here frees them. Until this call the controller is null,
    // and LogProducts and OnPurchaseClicked do nothing.
    controller = storeController;
    extensions = storeExtensions;
    LogProducts();
}

void PlayerIAPManager::OnInitializeFailed(foil::InitializationFailureReason) {}

foil::PurchaseProcessingResult PlayerIAPManager::ProcessPurchase(const foil::PurchaseEvent& event) {
    // Granting belongs to the purchase buttons' completion events; this only records the sale.
    foil::Log& log = GetEngine().GetLog();
    log.Info("PURCHASE SUCCESS");
    log.Info(event.ToString());
    return foil::PurchaseProcessingResult::Complete;
}

void PlayerIAPManager::OnPurchaseFailed(const foil::Product&, foil::PurchaseFailureReason) {}

void PlayerIAPManager::LogProducts() {
    if (controller) GetEngine().GetLog().Info(controller->ToString());
}

void PlayerIAPManager::OnPurchaseClicked(const std::string& productId) {
    if (controller) controller->InitiatePurchase(productId);
}

