#pragma once
// The commentary banner: whenever its object is activated it rises 100 units while fading in,
// rests, then sinks and fades, and deactivates itself 3.2 s after the activation. A message that
// says the player cannot pay comes with a button to the shop of what is missing, and rests
// longer so that it can be pressed.
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Routine.h"

#include <string>

namespace foil {
class Fields;
class Image;
class Text;
}  // namespace foil

class CommentaryShort : public foil::Component {
public:
    foil::Ref<foil::Image> backgroundImage;
    foil::Ref<foil::Text> text;
    // A button on the banner, shown while the message is one that a shop answers.
    foil::Ref<foil::SceneObject> ShopOffer;
    float canvasHeight = 0;  // canvas units, taken at every activation

    void Describe(foil::Fields& f) override;
    void OnCreate() override;
    void OnEnable() override;
    void OnFrame() override { ShowShopOffer(); }

    // The fade step: background and text in white of that opacity.
    void CommentaryAnimation(float value);
    foil::Routine CommentaryAnimationDisappear();

    // Local y of the two places, for the current canvas height and safe area.
    float RestY() const;
    float ShownY() const;

private:
    // The shop panel that answers the message on the banner, or "" when none does.
    std::string ShopFor() const;
    void ShowShopOffer();
    bool offering = false;
};
