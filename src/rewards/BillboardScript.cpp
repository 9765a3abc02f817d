/*
 * Keeps one banner at the bottom of the screen and writes its events to the log. First activation
 * requests the smart size through RequestBanner, which replaces any earlier view, connects the
 * handlers and then loads and shows the new one. The handlers only log, so nothing else in this
 * component depends on whether an advertisement arrives.
 */
#include "rewards/BillboardScript.h"

#include "platform/Engine.h"

void BillboardScript::OnFirstActive() {
    RequestBanner(true);
}

void BillboardScript::OnDestroy() {
    // The pointer is still null if no banner was ever requested, for example when the object was
    // never active.
    if (bannerView) bannerView->Destroy();
}

void BillboardScript::RequestBanner(const bool smart) {
    foil::AdService& ads = foil::AdService::Of(GetEngine());
    const foil::AdSize size = smart ? foil::AdSize::SmartBanner() : foil::AdSize::Banner();
    // A repeated request calls Destroy on the old view first, because the assignment below then
    // releases that object.
    if (bannerView) bannerView->Destroy();
    bannerView = std::make_unique<foil::BannerView>(ads, ads.ConfiguredBannerUnitId(), size, foil::AdPosition::Bottom);

    // The view belongs to this component, so its handlers never outlive it.
    foil::BannerView& view = *bannerView;
    // Handlers are connected before LoadAd, so an event raised during loading already finds them
    // in place.
    view.OnAdLoaded = [this](foil::BannerView* s, const foil::AdEventArgs& a) { HandleAdLoaded(s, a); };
    view.OnAdFailedToLoad = [this](foil::BannerView* s, const foil::AdFailedToLoadEventArgs& a) { HandleAdFailedToLoad(s, a); };
    view.OnAdOpening = [this](foil::BannerView* s, const foil::AdEventArgs& a) { HandleAdOpened(s, a); };
    view.OnAdClosed = [this](foil::BannerView* s, const foil::AdEventArgs& a) { HandleAdClosed(s, a); };
    view.OnAdLeavingApplication = [this](foil::BannerView* s, const foil::AdEventArgs& a) { HandleAdLeftApplication(s, a); };

    view.LoadAd(foil::AdRequest::Builder().Build());
    view.Show();
}

void BillboardScript::HandleAdLoaded(foil::BannerView*, const foil::AdEventArgs&) {
    GetEngine().GetLog().Info("HandleAdLoaded event received.");
}

void BillboardScript::HandleAdFailedToLoad(foil::BannerView*, const foil::AdFailedToLoadEventArgs& args) {
    GetEngine().GetLog().Info("HandleFailedToReceiveAd event received with message: " + args.Message);
}

void BillboardScript::HandleAdOpened(foil::BannerView*, const foil::AdEventArgs&) {
    GetEngine().GetLog().Info("HandleAdOpened event received");
}

void BillboardScript::HandleAdClosing(foil::BannerView*, const foil::AdEventArgs&) {
    GetEngine().GetLog().Info("HandleAdClosing event received");
}

void BillboardScript::HandleAdClosed(foil::BannerView*, const foil::AdEventArgs&) {
    GetEngine().GetLog().Info("HandleAdClosed event received");
}

void BillboardScript::HandleAdLeftApplication(foil::BannerView*, const foil::AdEventArgs&) {
    GetEngine().GetLog().Info("HandleAdLeftApplication event received");
}

