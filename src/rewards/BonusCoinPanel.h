#pragma once
// The bonus-coin panel ("bonus-coins-panel"): a bar that fills over the three hours of bonus
// coins and a countdown to full, refreshed each second and animated down on a collection.
#include <cstdint>
#include <string>

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Routine.h"
#include "play/HubViews.h"

namespace foil {
class Fields;
class Image;
class Text;
}  // namespace foil

class BonusCoinPanel : public BonusTimerView {
public:
    int32_t bonusCoinsLastCollected = 0;
    foil::Ref<foil::SceneObject> timeRemainingGO;
    foil::Ref<foil::SceneObject> bonusCoinsBarGO;
    // Looks dimmed while no coins are waiting; still pressed, it says there are none.
    foil::Ref<foil::SceneObject> CollectButton;
    foil::Ref<foil::Text> timeRemainingText;
    foil::Ref<foil::Image> bonusCoinsBarImage;
    float startingFillAmount = 0;
    float endingFillAmount = 0;
    float period = 3600;
    int32_t maxNumberOfPeriods = 3;
    foil::RoutineHandle updateTimerCoroutine;

    void Describe(foil::Fields& f) override;
    void OnFirstActive() override;
    void OnEnable() override;

    void SetBonusCoinsLastCollected(int32_t time) override;
    float GetFillAmount() const;
    foil::Routine UpdateTimer();
    foil::Routine DepleteBar();
    void DepleteBarAmount(float value);
    void SetStartingFillAmount(float fillAmount) { startingFillAmount = fillAmount; }
    void SetEndingFillAmount(float fillAmount) { endingFillAmount = fillAmount; }

    // The countdown label for that many seconds left, "2:03:04 until full".
    static std::string CountdownText(float secondsLeft);
    // The label for that many seconds left with that many coins waiting: the countdown alone
    // while none wait, both while some do, and what a full bonus holds once it is full.
    static std::string BonusText(float secondsLeft, int32_t coinsWaiting);
    // The coins a collection would pay now, at the stored level.
    int32_t CoinsWaiting() const;

private:
    float Remaining() const;
    void StartCountdown();
    void ShowCollectable(bool collectable);
};
