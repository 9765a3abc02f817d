// The collection of bonus coins: every full hour since the last collection pays one period, at
// most three; an unfinished hour is carried forward by moving the accrual start back.
#include "play/Player.h"

#include <string>

#include "platform/Engine.h"
#include "platform/Math.h"
#include "play/Epoch.h"
#include "play/TCLevels.h"

namespace {

constexpr int32_t Period = 3600;
constexpr int32_t MaxPeriods = 3;

}  // namespace

int32_t Player::CollectCoins() {
    foil::Engine& engine = GetEngine();
    engine.GetLog().Info("Trying to Collect");
    foil::KeyValueStore& store = engine.Store();
    const int32_t last = store.Get("LastCollectedCoins", 0);
    const int32_t elapsed = foil::WrapSub(Epoch::Current(GetEngine().Clock()), last);

    if (elapsed < Period) {
        Commentary("No Coins to Collect");
    } else {
        exp = GetPlayerExp();
        level = TCLevels::getLevelFromExp(exp);
        const int32_t perPeriod = TCLevels::getBonusRefillCoins(level);
        int32_t periods = MaxPeriods;
        if (elapsed >= Period * MaxPeriods) {
            // Time beyond the full window is forfeited.
            store.Set("LastCollectedCoins", Epoch::Current(GetEngine().Clock()));
        } else {
            periods = elapsed / Period;
            const int32_t carry = elapsed % Period;
            store.Set("LastCollectedCoins", foil::WrapSub(Epoch::Current(GetEngine().Clock()), carry));
        }
        const int32_t amount = foil::WrapMul(perPeriod, periods);
        AddPlayerCoins(amount);
        Commentary("Collected " + std::to_string(amount) + " coins");
        UpdateCoinCount();

        if (foil::SceneObject* panelObject = engine.GetScene().Find("bonus-coins-panel")) {
            if (auto* panel = panelObject->GetComponent<BonusTimerView>())
                panel->SetBonusCoinsLastCollected(store.Get("LastCollectedCoins", 0));
            else
                engine.GetLog().Error("BonusCoinPanel component of Bonus Coin Panel Entity is null");
        }
    }

    if (BonusBadgeView* badge = coinsNotification.get()) badge->UpdateVisibility();
    return coins;
}
