#pragma once
// The generic message box: a title, a description and one button, dropping into place while it
// fades in. Shown over the popup mask; hidden and reused, never destroyed.
#include <string>

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Routine.h"
#include "play/HubViews.h"

namespace foil {
class Button;
class Image;
class Text;
}  // namespace foil

class Popup : public MessageView {
public:
    // Found below the popup's object when the component is created.
    foil::Ref<foil::Image> backgroundImage;
    foil::Ref<foil::Text> titleText;
    foil::Ref<foil::Text> descriptionText;
    foil::Ref<foil::Text> buttonText;
    foil::Ref<foil::Image> buttonImage;
    foil::Ref<foil::Button> button;
    foil::Ref<foil::SceneObject> popupMask;

    void OnCreate() override;

    void ShowPopup(const std::string& title, const std::string& description, const std::string& buttonLabel) override;
    // Takes the mask away at once and lets the popup drift up and fade out.
    void HidePopup();
    foil::Button* GetButton() const { return button.get(); }

    void PopupAnimation();
    // The fade step: the title in gold, the background, description and button image in white;
    // the button's label stays as it is.
    void PopupAnimationColor(float value);
    foil::Routine PopupAnimationHide();
};
