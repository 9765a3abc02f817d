/*
 * Turns press and release events into state a frame can read: a release waits if FrameSeen has not
 * run since the press, and FirstFinger feeds one finger's events into the touch half.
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
    // Held releases go first, so the seen flags below record only what is still down.
    if (mouseReleaseLater) mouseButton = false;
    if (touchReleaseLater) touchCount = 0;
    mouseReleaseLater = touchReleaseLater = false;
    mouseSeen = mouseButton;
    touchSeen = touchCount > 0;
}

void FirstFinger::Down(const int64_t id, const Vec2 at, Input& input) {
    if (down) return;
    finger = id;
    down = true;
    input.PressTouch(at);
}

void FirstFinger::Move(const int64_t id, const Vec2 at, Input& input) {
    if (down && id == finger) input.touchPosition = at;
}

void FirstFinger::Up(const int64_t id, const Vec2 at, Input& input) {
    if (!down || id != finger) return;
    // A held-back release keeps the touch down for one more frame, which then reads this point.
    input.touchPosition = at;
    down = false;
    input.ReleaseTouch();
}

}  // namespace foil
