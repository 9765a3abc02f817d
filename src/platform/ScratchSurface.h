#pragma once
// The scratch-off surface: covers an image's rectangle with a cover picture that the pointer
// erases with a round brush, and an erase-progress tracker among its children.
//
// Created inactive from a template; before activation it takes its settings (render mode, the
// image object it covers, the camera, the cover picture); it initialises when activated: it lays
// a mask of cells over the covered rectangle and creates the child "EraseProgress".
//
// The mask lives in the covered object's own rectangle, so the surface follows that object
// wherever it moves. A stroke touches only the cells under the brush: its cost grows with the
// brush's path, never with the size of the surface.
//
// The mask measures; it is not what shows. What is drawn is the brush itself: each stroke is
// kept and laid, at the texture's resolution, into a coverage map whose edge falls off over a
// texel and a half, so the erased edge is smooth at the density it is drawn at while the erased
// fraction stays the exact count of cells.
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/Assets.h"
#include "platform/Component.h"
#include "platform/CoverFlakes.h"
#include "platform/Math.h"
#include "platform/Render.h"

namespace foil {

class Camera;
class Engine;
class ScratchSurface;

// A segment of the brush in the covered object's local units (a dot when both ends are one).
struct BrushStroke {
    Vec2 from, to;
    float radius = 0;
};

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
    void OnEnable() override;
    void OnFirstActive() override;
    void OnFrame() override;
    void OnDestroy() override;
    ~ScratchSurface() override;

    // Erased cells over all cells of the mask: exactly 1 only when every cell is erased.
    float ErasedFraction() const;
    // Erases the brush along the segment between two screen points (origin lower left); both
    // points the same: a dot.
    void EraseStroke(Vec2 fromScreen, Vec2 toScreen);
    void Draw(RenderContext& context) override;
    // The object after whose subtree the cover is drawn: the top of the covered ticket among the
    // siblings of the surface's container, so the cover lies on the ticket and under whatever is
    // in front of it. Null when the surface is drawn where it stands in the tree.
    const SceneObject* CoverAnchor() const;
    const SceneObject* DrawnAfter() const override { return CoverAnchor(); }

    // The mask: gridWidth x gridHeight cells, row 0 at the bottom of the rectangle, 1 = erased.
    bool Initialised() const { return initialised; }
    int GridWidth() const { return gridWidth; }
    int GridHeight() const { return gridHeight; }
    int ErasedCells() const { return erasedCells; }
    int CoverCells() const { return coverCells; }
    bool IsErased(int x, int y) const;
    // How much of the cover the drawn texel at column x, row y (from the top) keeps, 0 to 255, in
    // the texture last drawn; 255 where nothing was erased.
    int DrawnCoverage(int x, int y) const;
    // Texels along a side of the tiles the cover is drawn in.
    static constexpr int TileSide = 256;
    int TextureWidth() const { return gridWidth * texelsPerCell; }
    // Flakes peeling off along the stroke and the sparkle of a panel's last cover going.
    const CoverFlakes& Flakes() const { return flakes; }
    int TextureHeight() const { return gridHeight * texelsPerCell; }
    // The texel at column x, row y (from the top) as last sent to the texture, RGBA bytes in
    // memory order; 0 outside the texture or before it was first drawn.
    uint32_t DrawnTexel(int x, int y) const;
    // The foil's sheen: a soft band of light that sweeps across the cover every SheenPeriod
    // seconds, the grain glinting in it. It holds still while a finger is down and never shows
    // when motion is reduced.
    static constexpr float SheenPeriod = 4.5f;
    static constexpr float SheenSweep = 1.1f;
    // Whether the band shows in the texture last drawn.
    bool SheenShown() const { return sheenShown.has_value(); }

protected:
    int gridWidth = 0, gridHeight = 0;
    int erasedCells = 0, coverCells = 0;
    std::vector<uint8_t> mask;  // 1 = erased

private:
    bool Initialise();
    const Camera* ViewCamera() const;
    // Canvas units per unit of the covered object's own space, as it is placed now.
    float CanvasUnitsPerLocalUnit() const;
    void EraseLocal(Vec2 from, Vec2 to, float radius, const Rect& area);
    void EraseCell(int x, int y);
    void LoadCoverPixels(Painter& painter, int width, int height);
    // The foil's grain over the cover's pixels as they were read.
    void LayGrain(int width, int height);
    // The tile's streaming texture's owner key: an address inside this surface, one per tile.
    const void* TileOwner(int tile) const { return &tileKeys[tile]; }
    void DeferTiles();
    // Lays one kept stroke into the coverage map of the texture's size.
    void LayStroke(const BrushStroke& stroke, const Rect& area);
    void RefreshPixels(int x0, int y0, int x1, int y1);
    // Where the sheen's band lies in the texture now (its centre, in texels along the band's
    // axis), or nothing when none shows.
    std::optional<float> SheenCentre() const;
    void MarkSheen(float centre);

    bool initialised = false;
    bool pointerWasDown = false;
    // The current press was taken by an element drawn in front of the cover: it does not scratch.
    bool pressChecked = false;
    bool pressTakenInFront = false;
    Vec2 lastPointer{};

    // Every stroke that reached the rectangle, in its local units; those from laidStrokes on are
    // not yet in the coverage map.
    std::vector<BrushStroke> strokes;
    size_t laidStrokes = 0;

    // Texels changed since the texture was last brought up to date, one rectangle a tile
    // (inclusive, rows from the top of the texture; empty when x0 > x1).
    struct TexelRect {
        int x0 = 1, y0 = 1, x1 = 0, y1 = 0;
    };
    std::vector<TexelRect> tileDirty;
    void MarkDirty(int row, int x0, int x1);

    // Drawing: the cover's pixels at the texture's size, how much of the cover each texel keeps
    // (255 all of it; empty while nothing is erased), and the texture's current pixels (empty
    // while they are the cover's own).
    std::vector<Painter*> drawnWith;
    Engine* drawnIn = nullptr;  // whose scene it was drawn in: where its textures are handed back
    int texelsPerCell = 0;
    std::vector<uint32_t> coverPixels;
    bool coverArriving = false;  // the cover picture is still being fetched
    std::vector<uint8_t> coverage;
    std::vector<uint32_t> pixels;
    // The texture is drawn in tiles, each a streaming texture of its own, so that a stroke changes
    // only the tiles it touches and a renderer that redraws what changed redraws only those.
    int tilesAcross = 0, tilesDown = 0;
    std::vector<uint8_t> tileFull;  // 1: the tile's texture must be filled in full
    // Light particles, none when motion is reduced; the sparkle comes once, when the last of the
    // cover goes (erased, or taken away by the check).
    CoverFlakes flakes;
    bool sparkled = false;
    // Seconds into the sheen's cycle (it runs only while no finger is down), and the band's
    // centre as the texture shows it.
    float sheenClock = 0;
    std::optional<float> sheenShown;
    Color CoverColourAt(Vec2 local, const Rect& area) const;
    unsigned char tileKeys[(MaxTextureSide / TileSide) * (MaxTextureSide / TileSide)] = {};
};

}  // namespace foil
