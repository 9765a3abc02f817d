#include "ui/CommentaryShort.h"

#include "platform/Engine.h"
#include "platform/Scene.h"
#include "platform/Tween.h"
#include "platform/Ui.h"
#include "play/Hub.h"

using namespace foil;

namespace {

constexpr float FadeSeconds = 0.3f;
constexpr float ShowSeconds = 3;
// The banner leaves two thirds of the way through its fade.
constexpr float LeaveSeconds = 0.2f;
// Below the top edge of the canvas, in canvas units.
constexpr float RestBelowTop = 290, ShownBelowTop = 190;

}  // namespace

void CommentaryShort::OnCreate() {
    backgroundImage = Object().GetComponent<Image>();
    text = Object().GetComponentInChildren<Text>();
}

float CommentaryShort::RestY() const {
    return canvasHeight * 0.5f - RestBelowTop - GetEngine().GetScreen().safeAreaBottom;
}

float CommentaryShort::ShownY() const {
    return canvasHeight * 0.5f - ShownBelowTop - GetEngine().GetScreen().safeAreaBottom;
}

// Every activation is a new showing; a commentary that arrives while the banner is up only
// changes the text, since the object is active already.
void CommentaryShort::OnEnable() {
    SceneObject& self = Object();
    const MenuHub* hub = FindHub<MenuHub>(self.GetScene());
    SceneObject* canvasObject = hub ? hub->GetCanvas() : nullptr;
    if (!canvasObject) canvasObject = self.GetScene().Find("Canvas");
    canvasHeight = canvasObject ? canvasObject->RectSize().y : 0.0f;

    constexpr Color Clear{1, 1, 1, 0};
    if (Image* i = backgroundImage.get()) i->color = Clear;
    if (Text* t = text.get()) t->color = Clear;
    self.SetLocalPosition({0, RestY(), 0});
    Tween::StopAll(self);
    Tween::Value(self, 0, 1, "CommentaryAnimation", {.duration = FadeSeconds, .ease = Ease::OutSine});
    Tween::MoveTo(self, {.y = ShownY()}, {.duration = FadeSeconds, .ease = Ease::OutSine, .local = true});
    StartRoutine(CommentaryAnimationDisappear());
}

void CommentaryShort::CommentaryAnimation(const float value) {
    const Color white{1, 1, 1, value};
    if (Image* i = backgroundImage.get()) i->color = white;
    if (Text* t = text.get()) t->color = white;
}

Routine CommentaryShort::CommentaryAnimationDisappear() {
    co_await WaitSeconds{ShowSeconds};
    SceneObject& self = Object();
    Tween::Value(self, 1, 0, "CommentaryAnimation", {.duration = FadeSeconds, .ease = Ease::OutSine});
    Tween::MoveTo(self, {.y = RestY()}, {.duration = FadeSeconds, .ease = Ease::OutSine, .local = true});
    co_await WaitSeconds{LeaveSeconds};
    self.SetActive(false);
}
