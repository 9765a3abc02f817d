#pragma once
// The scratch-off surface: covers an image's rectangle with a cover picture that the pointer
// erases with a round brush, and an erase-progress tracker among its children.
//
// Created inactive from a template; before activation it takes its settings (render mode, the
// image object it covers, the camera, the cover picture); it initialises when activated.
#include <cstdint>
#include <vector>

#include "platform/Assets.h"
#include "platform/Component.h"
#include "platform/Render.h"

namespace foil {

class Camera;
class ScratchSurface;

enum class ScratchRenderMode { Canvas, Mesh, Sprite };

class EraseProgress : public Component {
public:
    // Erased fraction of the surface's cover, 0 to 1.
    float GetProgress() const;
    ScratchSurface* Surface() const;
};

class ScratchSurface : public Component, public Drawable {
public:
    ScratchRenderMode renderMode = ScratchRenderMode::Canvas;
    Ref<SceneObject> surfaceImage;  // the image object it covers
    Ref<Camera> camera;
    Sprite cover;
    float brushRadius = 40;  // canvas units
    int cellSize = 4;        // canvas units per mask cell
    void Describe(Fields& f) override;

    float ErasedFraction() const;
    // Erases the brush along the segment between two screen points (origin lower left).
    void EraseStroke(Vec2 fromScreen, Vec2 toScreen);
    void Draw(RenderContext& context) override;

protected:
    int gridWidth = 0, gridHeight = 0;
    int erasedCells = 0, coverCells = 0;
    std::vector<uint8_t> mask;  // 1 = erased
};

}  // namespace foil
