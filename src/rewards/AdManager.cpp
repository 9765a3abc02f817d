#include "rewards/AdManager.h"

#include "platform/Ads.h"
#include "platform/Engine.h"
#include "play/Hub.h"

void AdManager::OnCreate() {
    foil::Engine& engine = GetEngine();
    engine.GetLog().Debug("**** PLATFORM IS ANDROID");
    foil::AdService& ads = foil::AdService::Of(engine);
    ads.Initialize(ads.ConfiguredGameId(), false);
    ShowAdHook = [] { AdManager::showAd(); };
}

void AdManager::showAd() {
    // No readiness check: an advertisement that cannot be shown leaves play as it is.
    if (foil::Engine* engine = foil::Engine::CurrentOrNull()) foil::AdService::Of(*engine).Show("video");
}

