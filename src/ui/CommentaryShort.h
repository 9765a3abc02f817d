#pragma once
// The commentary banner: whenever its object is activated it rises 100 units while fading in,
// rests, then sinks and fades, and deactivates itself 3.2 s after the activation.
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Routine.h"

namespace foil {
class Image;
class Text;
}  // namespace foil

class CommentaryShort : public foil::Component {
public:
    foil::Ref<foil::Image> backgroundImage;
    foil::Ref<foil::Text> text;
    float canvasHeight = 0;  // canvas units, taken at every activation

    void OnCreate() override;
    void OnEnable() override;

    // The fade step: background and text in white of that opacity.
    void CommentaryAnimation(float value);
    foil::Routine CommentaryAnimationDisappear();

    // Local y of the two places, for the current canvas height and safe area.
    float RestY() const;
    float ShownY() const;
};
