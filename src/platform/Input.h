#pragma once
// Pointer input state in screen pixels, origin at the lower left; fed by the back end or tests.
#include "platform/Math.h"

namespace foil {

struct Input {
    int touchCount = 0;
    Vec2 touchPosition{};  // the first touch
    bool mouseButton = false;
    Vec2 mousePosition{};

    bool Pressed() const { return touchCount > 0 || mouseButton; }
    Vec2 PointerPosition() const { return touchCount > 0 ? touchPosition : mousePosition; }
};

// The screen: size in pixels and the lower edge of the safe area.
struct Screen {
    int width = 1080;
    int height = 1920;
    float safeAreaBottom = 0;
    int targetFrameRate = 60;
};

}  // namespace foil
