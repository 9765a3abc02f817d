#pragma once
// Plays a running engine through its input, as one finger would: frames of 1/60 s, a finger put
// on the screen and lifted, taps on objects and strokes over scratch-off surfaces. The automation
// protocol and the tests play the game through this one driver, so that what a test proves of a
// tap or a stroke is what the protocol does.
#include <string>
#include <string_view>
#include <vector>

#include "platform/Math.h"
#include "platform/SceneObject.h"

namespace foil {

class Engine;
class ScratchSurface;

class GameDriver {
public:
    static constexpr float FrameSeconds = 1.0f / 60.0f;
    // The most frames one pass of a stroke runs before the finger lifts and starts over.
    static constexpr long long MaxFramesPerPass = 4000;

    explicit GameDriver(Engine& engine) : engine(engine) {}

    void Frame();
    void Frames(long long count);
    // Runs frames until that much game time has passed.
    void Seconds(double seconds);

    // The finger on the screen at that point (screen pixels, origin at the lower left) for one
    // frame: a press when it was up, a move when it was down.
    void Touch(Vec2 at);
    // The finger lifted where it is, or at that point, for one frame.
    void Lift();
    void Lift(Vec2 at);
    bool FingerDown() const;

    // An active object by its scene-wide name or, with a '/', any object by its path from a root
    // ("Canvas/TopBar"); null when there is none.
    SceneObject* Find(std::string_view nameOrPath) const;
    // Where a tap on the object presses: the centre of its rectangle on the screen.
    Vec2 PressPoint(const SceneObject& object) const;
    // Presses and lifts the finger at the object's press point (a frame each), so that whatever
    // is drawn in front takes the tap. The name of the object whose button or toggle took it, ""
    // when none did; named even when the tap destroyed it.
    std::string Tap(const SceneObject& object);
    std::string TapAt(Vec2 at);

    // The finger's path over a surface's screen rectangle on one pass: rows a little more than a
    // brush radius apart, back and forth, inset from the edges; odd passes fall between the even
    // passes' rows, so that a second pass takes what the first left between its rows.
    static std::vector<Vec2> StrokePath(Rect area, float radius, int pass);
    // Strokes the finger over the surface until its erased fraction reaches at least fraction,
    // in up to four passes. Each frame moves the finger a distance chosen so that the expected
    // gain is at most half of what is left to erase, so the stroke stops just past the fraction
    // instead of overshooting by a whole row. With lift false and the fraction reached, the
    // finger stays down. The frames may destroy the surface (a checked ticket flies away): the
    // stroke then ends.
    void Stroke(ScratchSurface& surface, float fraction, bool lift, long long maxFramesPerPass = MaxFramesPerPass);

private:
    Engine& engine;
};

}  // namespace foil
