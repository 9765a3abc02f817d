#include "rewards/AdManager.h"

#include "platform/Ads.h"
#include "platform/Engine.h"
#include "play/Hub.h"

void AdManager::OnCreate() {
    foil::Engine& engine = GetEngine();
    engine.GetLog().Debug("**** PLATFORM IS ANDROID");
    foil::AdService& ads = foil::AdService::Of(engine);
    ads.Initialize(ads.ConfiguredGameId(), false);
    engine.GetServices().Get<VideoAdvert>().show = [&engine] { AdManager::showAd(engine); };
}

void AdManager::showAd(foil::Engine& engine) {
    // No readiness check: an advertisement that cannot be shown leaves play as it is.
    foil::AdService::Of(engine).Show("video");
}

