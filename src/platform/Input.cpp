/*
 * Holds a release back until a frame has seen its press: presses clear the seen flags, releases
 * consult them, and FrameSeen settles both.
 */
#include "platform/Input.h"

namespace foil {

void Input::PressMouse(const Vec2 at) {
    mousePosition = at;
    mouseButton = true;
    mouseSeen = mouseReleaseLater = false;
}

void Input::ReleaseMouse() {
    if (mouseSeen) mouseButton = false;
    else mouseReleaseLater = mouseButton;
}

void Input::PressTouch(const Vec2 at) {
    touchPosition = at;
    touchCount = 1;
    touchSeen = touchReleaseLater = false;
}

void Input::ReleaseTouch() {
    if (touchSeen) touchCount = 0;
    else touchReleaseLater = touchCount > 0;
}

void Input::FrameSeen() {
    // Held releases apply before the seen flags are set, so a tap within one frame leaves them
    // false.
    if (mouseReleaseLater) mouseButton = false;
    if (touchReleaseLater) touchCount = 0;
    mouseReleaseLater = touchReleaseLater = false;
    mouseSeen = mouseButton;
    touchSeen = touchCount > 0;
}

}  // namespace foil
