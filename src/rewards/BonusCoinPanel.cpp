/*
 * Turns the time since the last collection into a bar fill, a label and a lit or dimmed button,
 * once a second. A collection hands in a new time, which halts that pass while the bar runs from
 * the old fill to the new one, then lets it go on. Each pass works from the clock rather than from
 * a running tally, so time spent hidden still counts.
 */
#include "rewards/BonusCoinPanel.h"

#include <algorithm>
#include <cstdio>

#include "platform/Engine.h"
#include "platform/Fields.h"
#include "platform/Math.h"
#include "platform/Tween.h"
#include "platform/Ui.h"
#include "play/Epoch.h"
#include "play/TCLevels.h"

namespace {

// Shared by the tween and the wait after it in DepleteBar, so that the countdown does not resume
// while the bar is still moving.
constexpr float BarAnimationSeconds = 1.5f;

}  // namespace

void BonusCoinPanel::Describe(foil::Fields& f) {
    f.Field("timeRemainingGO", timeRemainingGO);
    f.Field("bonusCoinsBarGO", bonusCoinsBarGO);
    f.Field("CollectButton", CollectButton);
}

// The stored time and both references are in place before the countdown starts, since its passes
// use all three.
void BonusCoinPanel::OnFirstActive() {
    bonusCoinsLastCollected = GetEngine().Store().Get("LastCollectedCoins", 0);
    if (foil::SceneObject* label = timeRemainingGO.get()) timeRemainingText = label->GetComponent<foil::Text>();
    if (foil::SceneObject* bar = bonusCoinsBarGO.get()) bonusCoinsBarImage = bar->GetComponent<foil::Image>();
    StartCountdown();
}

void BonusCoinPanel::OnEnable() {
    // Deactivating the panel ends its routines; a panel shown again keeps counting down.
    if (Started() && updateTimerCoroutine.Ended()) StartCountdown();
}

void BonusCoinPanel::StartCountdown() {
    updateTimerCoroutine = StartRoutine(UpdateTimer());
}

// Goes negative once the bonus is overfull: the window is 3 x 3600 = 10800 s, so 12000 s elapsed
// gives -1200. Callers clamp it at zero.
float BonusCoinPanel::Remaining() const {
    const float window = period * static_cast<float>(maxNumberOfPeriods);
    const int32_t elapsed = foil::WrapSub(Epoch::Current(GetEngine().Clock()), bonusCoinsLastCollected);
    return window - static_cast<float>(elapsed);
}

// 5400 s after a collection this is (10800 - 5400) / 10800 = 0.5; from 10800 s on it stays at 1.
float BonusCoinPanel::GetFillAmount() const {
    const float window = period * static_cast<float>(maxNumberOfPeriods);
    const float remaining = Remaining();
    const float clamped = remaining > 0 ? remaining : 0;
    return (window - clamped) / window;
}

std::string BonusCoinPanel::CountdownText(const float secondsLeft) {
    const auto total = static_cast<long long>(secondsLeft);
    const long long hours = total / 3600 % 24;  // whole days are not shown
    const long long minutes = total / 60 % 60;
    const long long seconds = total % 60;
    char text[64];
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld until full", hours, minutes, seconds);
    return text;
}

std::string BonusCoinPanel::BonusText(const float secondsLeft, const int32_t coinsWaiting) {
    if (secondsLeft <= 0) return foil::GroupDigits(coinsWaiting) + " coins ready to collect!";
    const std::string countdown = CountdownText(secondsLeft);
    if (coinsWaiting <= 0) return countdown;
    return foil::GroupDigits(coinsWaiting) + " coins waiting, " + countdown;
}

int32_t BonusCoinPanel::CoinsWaiting() const {
    // As the collection counts them: whole periods since the last one, at most the window's.
    const int32_t elapsed = foil::WrapSub(Epoch::Current(GetEngine().Clock()), bonusCoinsLastCollected);
    // Truncation drops the unfinished period: 7500 s gives 2, while 20000 s gives 5, which is then
    // capped at 3.
    const auto whole = static_cast<int32_t>(static_cast<float>(elapsed) / period);
    const int32_t periods = elapsed < 0 ? 0 : std::min(whole, maxNumberOfPeriods);
    const int32_t level = TCLevels::getLevelFromExp(GetEngine().Store().Get("PlayerExp", 0));
    return foil::WrapMul(TCLevels::getBonusRefillCoins(level), periods);
}

void BonusCoinPanel::ShowCollectable(const bool collectable) {
    foil::SceneObject* button = CollectButton.get();
    if (!button) return;
    const float shade = collectable ? 1.0f : 0.55f;
    if (auto* face = button->GetComponent<foil::Image>()) face->color = {shade, shade, shade, collectable ? 1.0f : 0.8f};
    if (foil::SceneObject* label = button->Find("CollectLabel"))
        if (auto* text = label->GetComponent<foil::Text>()) text->color.a = collectable ? 1.0f : 0.6f;
}

foil::Routine BonusCoinPanel::UpdateTimer() {
    for (;;) {
        const float remaining = Remaining();
        const float clamped = remaining > 0 ? remaining : 0;
        DepleteBarAmount(GetFillAmount());
        const int32_t waiting = CoinsWaiting();
        if (foil::Text* label = timeRemainingText.get()) label->text = BonusText(clamped, waiting);
        ShowCollectable(waiting > 0);
        co_await foil::WaitSeconds{1};
    }
}

// The fill is taken on both sides of the assignment because GetFillAmount reads the field being
// changed. Collecting at half full with the current time gives 0.5 and 0, the two ends of the run.
// The store is not written here.
void BonusCoinPanel::SetBonusCoinsLastCollected(const int32_t time) {
    startingFillAmount = GetFillAmount();
    bonusCoinsLastCollected = time;
    endingFillAmount = GetFillAmount();
    StartRoutine(DepleteBar());
}

foil::Routine BonusCoinPanel::DepleteBar() {
    // The countdown's per-second pass would overwrite the animated fill, so it waits meanwhile.
    StopRoutine(updateTimerCoroutine);
    if (foil::Text* label = timeRemainingText.get()) label->text = "Collecting coins...";
    ShowCollectable(false);
    foil::Tween::Value(Object(), startingFillAmount, endingFillAmount, "DepleteBarAmount",
                       {.duration = BarAnimationSeconds, .ease = foil::Ease::Linear});
    co_await foil::WaitSeconds{BarAnimationSeconds};
    // Restarts the stopped countdown through its own handle, so OnEnable keeps watching the right
    // routine.
    StartRoutine(updateTimerCoroutine);
}

void BonusCoinPanel::DepleteBarAmount(const float value) {
    if (foil::Image* bar = bonusCoinsBarImage.get()) bar->fillAmount = value;
}

