/*
 * Compares the stored time of the last collection with the clock every 30 seconds and switches the
 * badge's image to match.
 */
#include "rewards/CoinsNotification.h"

#include "platform/Engine.h"
#include "platform/Math.h"
#include "platform/Ui.h"
#include "play/Epoch.h"

namespace {

constexpr float RefreshSeconds = 30;

}  // namespace

void CoinsNotification::OnFirstActive() {
    image = Object().GetComponent<foil::Image>();
    Coins = StartRoutine(CoinsCoroutine());
}

void CoinsNotification::OnEnable() {
    // Deactivation ends the refresh; a badge shown again refreshes again.
    if (Started() && Coins.Ended()) Coins = StartRoutine(CoinsCoroutine());
}

void CoinsNotification::UpdateVisibility() {
    const int32_t last = GetEngine().Store().Get("LastCollectedCoins", 0);
    // 3599 s is still too early, 3600 s lights the badge. The hour is written out here, apart from
    // BonusCoinPanel's period, so the two must change together.
    const bool ready = foil::WrapSub(Epoch::Current(GetEngine().Clock()), last) >= 3600;
    if (foil::Image* badge = image.get()) badge->enabled = ready;
}

foil::Routine CoinsNotification::CoinsCoroutine() {
    for (;;) {
        UpdateVisibility();
        co_await foil::WaitSeconds{RefreshSeconds};
    }
}

