#pragma once
// Drawing. Every visible element is a textured quad with its object's full transform; the window,
// the headless screenshots and the browser draw through this same code, each with its painter.
#include <array>
#include <memory>
#include <string>

#include "platform/Assets.h"
#include "platform/Math.h"
#include "platform/Painter.h"

namespace foil {

class Scene;
class SceneObject;
class Camera;

// What a drawable component draws with.
class RenderContext {
public:
    RenderContext(Painter& painter, const Camera* camera, int width, int height);
    Painter& GetPainter() const { return painter; }
    const Camera* GetCamera() const { return camera; }
    int Width() const { return width; }
    int Height() const { return height; }
    // Screen corners (origin lower left: LL, LR, UR, UL) of a local rectangle of an object.
    std::array<Vec2, 4> Corners(const SceneObject& object, float x0, float y0, float x1, float y1) const;
    // A textured quad (null texture: a plain colour) with texture coordinates u0..u1, v0..v1
    // (v0 at the top of the picture).
    void Quad(PaintTexture* texture, const std::array<Vec2, 4>& corners, Color color,
              float u0 = 0, float v0 = 0, float u1 = 1, float v1 = 1) const;
    // Screen pixels per unit of the object's own space (its world scale seen through the camera).
    float PixelsPerCanvasUnit(const SceneObject& object) const;
    // A world point in screen pixels, origin lower left.
    Vec2 ToScreen(Vec2 world) const;

private:
    Painter& painter;
    const Camera* camera;
    int width, height;
};

// A component that draws itself when its object is active in the hierarchy.
class Drawable {
public:
    virtual ~Drawable() = default;
    virtual void Draw(RenderContext& context) = 0;
    // Where it is drawn in the order: null in its own place in the tree, else right after the
    // subtree of that object (so that what lies on another object stays on it, wherever the two
    // stand in the tree).
    virtual const SceneObject* DrawnAfter() const { return nullptr; }
};

// Draws every active object of a scene through a painter, parents before their children and
// later children in front; the painter's target is cleared by its back end beforehand.
void DrawScene(Scene& scene, Painter& painter, int width, int height);

}  // namespace foil
