#pragma once
// Pointer input state in screen pixels, origin at the lower left. Tests set it directly; a front
// end reports what happens as it happens (PressMouse, ReleaseTouch, ...), and the engine tells it
// when a frame has run.
#include <cstdint>

#include "platform/Math.h"

namespace foil {

struct Input {
    int touchCount = 0;
    Vec2 touchPosition{};  // the first touch
    bool mouseButton = false;
    Vec2 mousePosition{};

    bool Pressed() const { return touchCount > 0 || mouseButton; }
    Vec2 PointerPosition() const { return touchCount > 0 ? touchPosition : mousePosition; }

    // A press and release quicker than a frame would be lost between two frames, so the release
    // of a press that no frame has seen yet waits for the end of the next frame.
    void PressMouse(Vec2 at);
    void ReleaseMouse();
    void PressTouch(Vec2 at);
    void ReleaseTouch();
    // The end of a frame: every press so far has been seen, and a release held back applies.
    void FrameSeen();

private:
    bool mouseSeen = false, touchSeen = false;
    bool mouseReleaseLater = false, touchReleaseLater = false;
};

// The finger that plays: the first to touch down, until it lifts; other fingers are ignored
// meanwhile. A front end reports each finger's events by the id its system gives the finger.
class FirstFinger {
public:
    void Down(int64_t id, Vec2 at, Input& input);
    void Move(int64_t id, Vec2 at, Input& input);
    void Up(int64_t id, Vec2 at, Input& input);

private:
    int64_t finger = 0;
    bool down = false;
};

// The screen: size in pixels and the lower edge of the safe area.
struct Screen {
    int width = 1080;
    int height = 1920;
    float safeAreaBottom = 0;
    int targetFrameRate = 60;
    // The system asks for reduced motion (the browser's prefers-reduced-motion); the player's own
    // setting wins once made (see Motion.h).
    bool prefersReducedMotion = false;
};

}  // namespace foil
