/*
 * Fills the banner's lines and then moves it with two routines, the second started by the first.
 * The banner appears below its resting places and climbs through both, then leaves upwards and
 * deactivates its object. ShowLevelUpPopup must measure the canvas before it starts the routine,
 * because every position is worked out from canvasHeight.
 */
#include "ui/LevelUpPopup.h"

#include <string>

#include "platform/Engine.h"
#include "platform/Fields.h"
#include "platform/Tween.h"
#include "platform/Ui.h"
#include "play/Hub.h"

using namespace foil;

namespace {

constexpr float MoveSeconds = 0.3f;

// The banner's places below the top edge of the canvas, in canvas units: where it appears, where
// it rests first and then, and where it leaves to (above the edge).
constexpr float AppearBelowTop = 420, FirstBelowTop = 320, SecondBelowTop = 220, LeaveAboveTop = 120;
constexpr float FirstRestSeconds = 3, SecondRestSeconds = 6;

}  // namespace

void LevelUpPopup::Describe(Fields& f) {
    f.Field("BonusCoins", BonusCoins);
    f.Field("NewCardsAtLevel", NewCardsAtLevel);
    f.Field("LevelReached", LevelReached);
}

// With no bonus coins that line is hidden and its text left alone. The canvas comes from the hub,
// else from the object named "Canvas"; with neither the height is 0.
void LevelUpPopup::ShowLevelUpPopup(const int32_t coins, const bool newCards) {
    const MenuHub* hub = FindHub<MenuHub>(Object().GetScene());
    SceneObject* canvasObject = hub ? hub->GetCanvas() : nullptr;
    if (!canvasObject) canvasObject = Object().GetScene().Find("Canvas");
    canvasHeight = canvasObject ? canvasObject->RectSize().y : 0.0f;

    if (SceneObject* line = BonusCoins.get()) {
        line->SetActive(coins > 0);
        if (coins > 0)
            if (SceneObject* label = line->Find("BonusText"))
                if (Text* text = label->GetComponent<Text>()) text->text = std::to_string(coins) + " Bonus Coins";
    }
    if (SceneObject* line = NewCardsAtLevel.get()) line->SetActive(newCards);
    // The level is stored before the popup is shown, so the store tells which one was reached.
    if (SceneObject* badge = LevelReached.get())
        if (Text* text = badge->GetComponentInChildren<Text>())
            text->text = "LEVEL " + std::to_string(GetEngine().Store().Get("PlayerLevel", 1));
    StartRoutine(PopupAnimation());
}

Routine LevelUpPopup::PopupAnimation() {
    SceneObject& self = Object();
    const Screen& screen = GetEngine().GetScreen();
    // Local y is counted from the middle of the canvas, so half the height is the top edge. At a
    // height of 1920 and no safe area the banner appears at 540 and rests at 640, then 740.
    const float top = canvasHeight * 0.5f;
    self.SetLocalPosition({0, top - AppearBelowTop - screen.safeAreaBottom, 0});
    Tween::StopAll(self);
    Tween::MoveTo(self, {.y = top - FirstBelowTop - screen.safeAreaBottom},
                  {.duration = MoveSeconds, .ease = Ease::OutSine, .local = true});
    // The wait starts together with the move, so the 0.3 s of sliding are part of the 3 s.
    co_await WaitSeconds{FirstRestSeconds};
    Tween::MoveTo(self, {.y = top - SecondBelowTop - screen.safeAreaBottom},
                  {.duration = MoveSeconds, .ease = Ease::OutSine, .local = true});
    co_await WaitSeconds{SecondRestSeconds};
    StartRoutine(PopupAnimationHide());
}

Routine LevelUpPopup::PopupAnimationHide() {
    SceneObject& self = Object();
    const float top = canvasHeight * 0.5f;
    Tween::MoveTo(self, {.y = top + LeaveAboveTop - GetEngine().GetScreen().safeAreaBottom},
                  {.duration = MoveSeconds, .ease = Ease::InSine, .local = true});
    // Waits out the slide, since deactivating sooner would cut it short on screen.
    co_await WaitSeconds{MoveSeconds};
    self.SetActive(false);
}
