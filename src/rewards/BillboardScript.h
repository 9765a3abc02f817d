#pragma once
// Requests the banner at the bottom of the screen once, when it first becomes active, and logs
// what the banner reports.
#include <memory>

#include "platform/Ads.h"
#include "platform/Component.h"

class BillboardScript : public foil::Component {
public:
    std::unique_ptr<foil::BannerView> bannerView;

    void OnFirstActive() override;
    void OnDestroy() override;

    // Creates, loads and shows the banner: the full-width one when smart, else 320 × 50.
    void RequestBanner(bool smart);
    void InitAds(bool smart) { RequestBanner(smart); }

    void HandleAdLoaded(foil::BannerView* sender, const foil::AdEventArgs& args);
    void HandleAdFailedToLoad(foil::BannerView* sender, const foil::AdFailedToLoadEventArgs& args);
    void HandleAdOpened(foil::BannerView* sender, const foil::AdEventArgs& args);
    void HandleAdClosing(foil::BannerView* sender, const foil::AdEventArgs& args);
    void HandleAdClosed(foil::BannerView* sender, const foil::AdEventArgs& args);
    void HandleAdLeftApplication(foil::BannerView* sender, const foil::AdEventArgs& args);
};
