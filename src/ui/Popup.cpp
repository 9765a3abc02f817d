/*
 * Looks up the popup's parts by child name at creation and tests each before use, so a missing
 * part is skipped. ShowPopup activates the object, fills the texts and starts the drop and fade;
 * HidePopup runs the fade backwards and deactivates the object at the end. Both fades go through
 * PopupAnimationColor.
 */
#include "ui/Popup.h"

#include "platform/Scene.h"
#include "platform/Tween.h"
#include "platform/Ui.h"

using namespace foil;

namespace {

constexpr float FadeSeconds = 0.3f;
constexpr float DropHeight = 2.75f;  // world units above its place at which the popup appears
constexpr Color Gold{232.0f / 255.0f, 214.0f / 255.0f, 116.0f / 255.0f, 1};

// Passes a null object through as null, so a child that Find does not return leaves its Ref empty.
template <class T>
T* ComponentOn(SceneObject* object) {
    return object ? object->GetComponent<T>() : nullptr;
}

}  // namespace

void Popup::OnCreate() {
    SceneObject& self = Object();
    SceneObject* const buttonObject = self.Find("PopupButton");
    backgroundImage = self.GetComponent<Image>();
    titleText = ComponentOn<Text>(self.Find("PopupTitle"));
    descriptionText = ComponentOn<Text>(self.Find("PopupDescription"));
    buttonText = buttonObject ? buttonObject->GetComponentInChildren<Text>() : nullptr;
    buttonImage = ComponentOn<Image>(buttonObject);
    button = ComponentOn<Button>(buttonObject);
    popupMask = self.GetScene().Find("PopupMask");
}

// Does not switch the mask on, though HidePopup switches it off; a caller that wants the mask must
// show it.
void Popup::ShowPopup(const std::string& title, const std::string& description, const std::string& buttonLabel) {
    SceneObject& self = Object();
    self.SetActive(true);
    if (Text* t = titleText.get()) t->text = title;
    if (Text* t = descriptionText.get()) t->text = description;
    if (Text* t = buttonText.get()) t->text = buttonLabel;
    self.SetAsLastSibling();
    PopupAnimation();
}

void Popup::HidePopup() {
    if (SceneObject* mask = popupMask.get()) mask->SetActive(false);
    StartRoutine(PopupAnimationHide());
}

void Popup::PopupAnimation() {
    SceneObject& self = Object();
    constexpr Color Clear{1, 1, 1, 0};
    if (Text* t = titleText.get()) t->color = Clear;
    if (Image* i = backgroundImage.get()) i->color = Clear;
    if (Text* t = descriptionText.get()) t->color = Clear;
    // Placed anew on every showing, so the drift of the last exit never adds up.
    self.SetPosition({0, DropHeight, 0});
    // Ends tweens left from an earlier exit, which would otherwise pull position and opacity
    // against the new ones.
    Tween::StopAll(self);
    // The step method is given by name, so renaming it means changing this string and the one in
    // PopupAnimationHide.
    Tween::Value(self, 0, 1, "PopupAnimationColor", {.duration = FadeSeconds, .ease = Ease::OutSine});
    Tween::MoveTo(self, {.y = 0}, {.duration = FadeSeconds, .ease = Ease::OutSine});
}

void Popup::PopupAnimationColor(const float value) {
    const Color white{1, 1, 1, value};
    if (Image* i = backgroundImage.get()) i->color = white;
    if (Text* t = descriptionText.get()) t->color = white;
    if (Image* i = buttonImage.get()) i->color = white;
    if (Text* t = titleText.get()) t->color = {Gold.r, Gold.g, Gold.b, value};
}

Routine Popup::PopupAnimationHide() {
    SceneObject& self = Object();
    Tween::Value(self, 1, 0, "PopupAnimationColor", {.duration = FadeSeconds, .ease = Ease::OutSine});
    Tween::MoveBy(self, {0, 1, 0}, {.duration = FadeSeconds, .ease = Ease::InSine});
    // Lasts as long as the fade, so the object is deactivated only once it has faded out.
    co_await WaitSeconds{FadeSeconds};
    self.SetActive(false);
}
