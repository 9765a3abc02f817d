#include <algorithm>
#include <cmath>
#include <vector>

#include "app/DriveSession.h"
#include "platform/Engine.h"
#include "platform/ScratchSurface.h"
#include "platform/Ui.h"

namespace foil {

// A finger going back and forth over the surface, row by row. Each frame moves it a distance
// chosen so that the expected gain is at most half of what is left to erase, so the stroke
// stops just past the asked-for fraction instead of overshooting by a whole row.
void DriveSession::ScratchTo(ScratchSurface& target, const float fraction, const bool lift) {
    Scene& scene = engine.GetScene();
    Input& input = engine.GetInput();
    // Frames run here, and a frame may destroy the ticket (a checked single-use ticket flies
    // away): the surface is held weakly and the stroke ends when it is gone.
    const Ref<ScratchSurface> held(&target);
    auto gone = [&] { return !held || held->Object().IsDestroyed() || !held->surfaceImage; };
    if (gone()) return;
    ScratchSurface& surface = *held;
    const Camera* camera = MainCamera(scene);
    const Canvas* canvas = MainCanvas(scene);
    const float scale = canvas ? canvas->ScaleFactor() : 1.0f;
    const float radius = std::max(1.0f, surface.brushRadius * scale);

    for (int pass = 0; pass < 4 && !gone() && surface.ErasedFraction() < fraction; ++pass) {
        const Rect r = ScreenBounds(*surface.surfaceImage, camera);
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
        if (path.size() < 2) path = {Vec2{r.x + r.w / 2, r.y + r.h / 2}, Vec2{r.x + r.w / 2, r.y + r.h / 2}};

        const float area = std::max(1.0f, r.w * r.h);
        size_t segment = 0;
        Vec2 at = path[0];
        input.touchCount = 1;
        input.touchPosition = at;
        Frame();
        // Near the asked-for fraction the finger slows down to stop just past it; a full erase
        // needs no such care.
        const float slowest = fraction >= 1 ? radius : 1.0f;
        for (long long frames = 0; frames < std::min<long long>(4000, maxFramesPerCommand) && segment + 1 < path.size(); ++frames) {
            if (gone()) return;
            const float erased = surface.ErasedFraction();
            if (erased >= fraction) break;
            const float gainPerPixel = 2 * radius / area;
            float step = std::clamp((fraction - erased) / 2 / gainPerPixel, slowest, r.w + r.h);
            // A frame's stroke is one straight segment, so it never cuts across a turn.
            const Vec2 to = path[segment + 1];
            const Vec2 d = to - at;
            const float length = std::sqrt(d.x * d.x + d.y * d.y);
            if (length <= step) {
                at = to;
                ++segment;
            } else {
                at = at + d * (step / length);
            }
            input.touchPosition = at;
            Frame();
        }
        if (gone()) break;
        if (surface.ErasedFraction() < fraction || lift) {
            input.touchCount = 0;
            Frame();
        }
    }
    if (lift && input.touchCount > 0) {
        input.touchCount = 0;
        Frame();
    }
}

}  // namespace foil
