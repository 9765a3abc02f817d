#pragma once
// The mapping between world units and screen pixels (origin lower left) that a camera gives on a
// screen of a certain size. Without a camera the view is the default one: centred on the origin,
// 10 world units from the bottom of the screen to the top.
#include "platform/Math.h"

namespace foil {

class Camera;

struct CameraView {
    Vec2 centre{};              // world point at the middle of the screen
    float pixelsPerUnit = 192;  // screen pixels per world unit
    float width = 1080, height = 1920;

    Vec2 ToScreen(const Vec2 world) const {
        return {(world.x - centre.x) * pixelsPerUnit + width * 0.5f, (world.y - centre.y) * pixelsPerUnit + height * 0.5f};
    }
    Vec2 ToWorld(const Vec2 screen) const {
        return {centre.x + (screen.x - width * 0.5f) / pixelsPerUnit, centre.y + (screen.y - height * 0.5f) / pixelsPerUnit};
    }
};

CameraView ViewOf(const Camera* camera, int width, int height);

}  // namespace foil
