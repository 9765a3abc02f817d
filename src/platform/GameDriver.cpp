/*
 * Plays the game from code by setting the engine's input and running frames, so each touch or lift
 * is seen by a frame of its own. Taps and strokes are built from Touch and Lift, and Stroke steers
 * by reading the erased fraction back after each frame.
 */
#include "platform/GameDriver.h"

#include <algorithm>
#include <cmath>

#include "platform/Engine.h"
#include "platform/Ref.h"
#include "platform/ScratchSurface.h"
#include "platform/Ui.h"

namespace foil {

void GameDriver::Frame() { engine.RunFrame(FrameSeconds); }

void GameDriver::Frames(const long long count) {
    for (long long i = 0; i < count; ++i) Frame();
}

// Counts scene time rather than frames; the small tolerance keeps rounding in the summed time from
// adding a frame.
void GameDriver::Seconds(const double seconds) {
    Scene& scene = engine.GetScene();
    const double until = scene.Time() + seconds;
    while (scene.Time() + 1e-6 < until) Frame();
}

void GameDriver::Touch(const Vec2 at) {
    Input& input = engine.GetInput();
    input.touchCount = 1;
    input.touchPosition = at;
    Frame();
}

void GameDriver::Lift() {
    engine.GetInput().touchCount = 0;
    Frame();
}

// The position is set first, so the frame that sees the release sees it at the new point.
void GameDriver::Lift(const Vec2 at) {
    engine.GetInput().touchPosition = at;
    Lift();
}

bool GameDriver::FingerDown() const { return engine.GetInput().touchCount > 0; }

SceneObject* GameDriver::Find(const std::string_view nameOrPath) const {
    Scene& scene = engine.GetScene();
    return nameOrPath.find('/') == std::string_view::npos ? scene.Find(nameOrPath) : scene.FindPath(nameOrPath);
}

Vec2 GameDriver::PressPoint(const SceneObject& object) const {
    const Rect r = ScreenBounds(object, MainCamera(engine.GetScene()));
    return {r.x + r.w / 2, r.y + r.h / 2};
}

std::string GameDriver::Tap(const SceneObject& object) { return TapAt(PressPoint(object)); }

// The last click is cleared first, so the name returned can only come from this tap's two frames.
std::string GameDriver::TapAt(const Vec2 at) {
    engine.Ui().ClearLastClicked();
    Touch(at);
    Lift();
    return engine.Ui().LastClickedName();
}

// Zigzag rows from the top down. For a 100 by 100 rect at the origin and radius 10, rows are 12
// apart and inset by 6: pass 0 runs from 94 to 10. Odd passes start half a row lower, at 88, and
// their last row at 4 is raised to 6.
std::vector<Vec2> GameDriver::StrokePath(const Rect r, const float radius, const int pass) {
    const float spacing = radius * 1.2f;
    const float inset = std::min(radius * 0.6f, std::min(r.w, r.h) / 2);
    std::vector<Vec2> path;
    const float top = r.y + r.h - inset - (pass % 2 ? spacing / 2 : 0.0f);
    int row = 0;
    for (float y = top; y >= r.y + inset - spacing * 0.5f; y -= spacing, ++row) {
        const float yy = std::max(y, r.y + inset);
        const Vec2 left{r.x + inset, yy}, right{r.x + r.w - inset, yy};
        path.push_back(row % 2 ? right : left);
        path.push_back(row % 2 ? left : right);
    }
    // Guarantees the two points that Stroke relies on when it takes path[0].
    if (path.size() < 2) path = {Vec2{r.x + r.w / 2, r.y + r.h / 2}, Vec2{r.x + r.w / 2, r.y + r.h / 2}};
    return path;
}

void GameDriver::Stroke(ScratchSurface& target, const float fraction, const bool lift, const long long maxFramesPerPass) {
    Scene& scene = engine.GetScene();
    // Frames run here, and a frame may destroy the ticket: the surface is held weakly.
    const Ref<ScratchSurface> held(&target);
    // Has to be asked again after each frame, before surface is used.
    auto gone = [&] { return !held || held->Object().IsDestroyed() || !held->surfaceImage; };
    if (gone()) return;
    ScratchSurface& surface = *held;
    const Camera* camera = MainCamera(scene);
    const Canvas* canvas = MainCanvas(scene);
    const float scale = canvas ? canvas->ScaleFactor() : 1.0f;
    const float radius = std::max(1.0f, surface.brushRadius * scale);

    for (int pass = 0; pass < 4 && !gone() && surface.ErasedFraction() < fraction; ++pass) {
        const Rect r = ScreenBounds(*surface.surfaceImage, camera);
        const std::vector<Vec2> path = StrokePath(r, radius, pass);
        const float area = std::max(1.0f, r.w * r.h);
        size_t segment = 0;
        Vec2 at = path[0];
        Touch(at);
        // Near the asked-for fraction the finger slows down to stop just past it; a full erase
        // needs no such care.
        const float slowest = fraction >= 1 ? radius : 1.0f;
        for (long long frames = 0; frames < maxFramesPerPass && segment + 1 < path.size(); ++frames) {
            // A ticket that goes mid-stroke still leaves the finger as asked.
            if (gone()) break;
            const float erased = surface.ErasedFraction();
            if (erased >= fraction) break;
            const float gainPerPixel = 2 * radius / area;
            // Aims to cover half the missing fraction per frame. With radius 10 and area 10000 a
            // pixel gains 0.002, so going from 0.3 to 0.5 gives a step of 50 pixels.
            const float step = std::clamp((fraction - erased) / 2 / gainPerPixel, slowest, r.w + r.h);
            // A frame's stroke is one straight segment, so it never cuts across a turn.
            const Vec2 to = path[segment + 1];
            const Vec2 d = to - at;
            const float length = std::sqrt(d.x * d.x + d.y * d.y);
            // Also catches a zero length, which the division below could not take.
            if (length <= step) {
                at = to;
                ++segment;
            } else {
                at = at + d * (step / length);
            }
            Touch(at);
        }
        if (gone()) break;
        // Lifting between passes makes the next one begin with a new touch. Once the fraction is
        // reached, the finger stays down unless lift is set.
        if (surface.ErasedFraction() < fraction || lift) Lift();
    }
    // Covers the exits where the surface went away; the check avoids an extra frame when the
    // finger is already up.
    if (lift && FingerDown()) Lift();
}

}  // namespace foil
