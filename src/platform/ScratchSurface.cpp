#include "platform/ScratchSurface.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "platform/CameraView.h"
#include "platform/Engine.h"
#include "platform/Fields.h"
#include "platform/Motion.h"
#include "platform/Scene.h"
#include "platform/Ui.h"

namespace foil {

namespace {

// Beyond this many cells along a side the cells grow instead: a huge rectangle must not exhaust
// memory, and the texture of the cover keeps within what a renderer takes.
constexpr long long MaxCellsAlong = 4096;
// Texels per cell on each axis, at most; the texture follows the size the cover is drawn at.
constexpr int MaxTexelsPerCell = 4;

// The foil's grain: small steps of brightness, a fixed pattern of GrainSide x GrainSide grains
// repeated over the cover (too fine and too random to see repeat). A grain is about two canvas
// units, at most a couple of texels.
constexpr int GrainSide = 128;
constexpr int GrainDepth = 7;  // levels of 255, lighter or darker
// The grains highest in the pattern glint white where the sheen passes.
constexpr int GlintFrom = 249;

const std::array<uint8_t, GrainSide * GrainSide>& GrainPattern() {
    static const std::array<uint8_t, GrainSide * GrainSide> pattern = [] {
        std::array<uint8_t, GrainSide * GrainSide> made{};
        uint32_t state = 0x2545f491u;
        for (uint8_t& grain : made) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            grain = static_cast<uint8_t>(state >> 24);
        }
        return made;
    }();
    return pattern;
}

// The sheen is a band leaning like "/", SheenSlope texels across for each row down, a little
// under a fifth of the cover wide, that lightens the foil towards white by SheenLight at its
// middle; it starts SheenDelay seconds into each cycle.
constexpr float SheenSlope = 0.35f;
constexpr float SheenWidth = 0.09f;  // half the band, as a share of the distance it sweeps
constexpr float SheenLight = 0.42f;
constexpr float SheenDelay = 0.6f;

struct Span {
    float low = std::numeric_limits<float>::infinity();
    float high = -std::numeric_limits<float>::infinity();
    bool Empty() const { return low > high; }
    void Join(const Span& o) {
        if (o.Empty()) return;
        low = std::min(low, o.low);
        high = std::max(high, o.high);
    }
    Span Meet(const Span& o) const { return {std::max(low, o.low), std::min(high, o.high)}; }
};

// The x for which coefficient * x + offset lies within [low, high].
Span LinearSpan(const float coefficient, const float offset, const float low, const float high) {
    constexpr float Inf = std::numeric_limits<float>::infinity();
    if (std::fabs(coefficient) < 1e-12f) {
        if (offset >= low && offset <= high) return {-Inf, Inf};
        return {};
    }
    const float a = (low - offset) / coefficient, b = (high - offset) / coefficient;
    return {std::min(a, b), std::max(a, b)};
}

// Where the horizontal line at height y crosses the capsule of that radius around the segment
// a-b: the union of the two end discs and the band between them. The capsule is convex, so the
// union of the three pieces is one span.
Span CapsuleSpan(const Vec2 a, const Vec2 b, const float radius, const float y) {
    Span span;
    for (const Vec2 end : {a, b}) {
        const float dy = y - end.y;
        const float h2 = radius * radius - dy * dy;
        if (h2 < 0) continue;
        const float h = std::sqrt(h2);
        span.Join({end.x - h, end.x + h});
    }
    const Vec2 d = b - a;
    const float length2 = d.x * d.x + d.y * d.y;
    if (length2 > 0) {
        const float length = std::sqrt(length2);
        // Position along the segment, 0 at a and 1 at b, and signed distance from its line.
        const Span along = LinearSpan(d.x / length2, (-a.x * d.x + (y - a.y) * d.y) / length2, 0, 1);
        const Span across = LinearSpan(d.y / length, (-a.x * d.y - (y - a.y) * d.x) / length, -radius, radius);
        span.Join(along.Meet(across));
    }
    return span;
}

// Streaming textures of destroyed surfaces, by the painter that holds them.
struct PendingRelease {
    Painter* painter;
    const void* owner;
};
// Kept by the engine whose surfaces they were.
struct PendingReleases : Service {
    std::vector<PendingRelease> list;
};

void Defer(Engine* engine, const std::vector<Painter*>& painters, const void* owner) {
    if (!engine || painters.empty()) return;
    auto& list = engine->GetServices().Get<PendingReleases>().list;
    for (Painter* painter : painters) list.push_back({painter, owner});
}

void ReleaseDestroyed(Engine& engine, Painter& painter) {
    auto& list = engine.GetServices().Get<PendingReleases>().list;
    std::erase_if(list, [&painter](const PendingRelease& p) {
        if (p.painter != &painter) return false;
        painter.Release(p.owner);
        return true;
    });
}

float MatrixScale(const Affine& m) { return std::sqrt(std::fabs(m.Determinant())); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Erase progress

float EraseProgress::GetProgress() const {
    const ScratchSurface* surface = Surface();
    return surface ? surface->ErasedFraction() : 0.0f;
}

ScratchSurface* EraseProgress::Surface() const {
    const SceneObject* parent = Object().Parent();
    return parent ? parent->GetComponentInParent<ScratchSurface>() : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Settings and set-up

void ScratchSurface::Describe(Fields& f) {
    f.Enum("renderMode", renderMode,
           {{"Canvas", ScratchRenderMode::Canvas}, {"Mesh", ScratchRenderMode::Mesh}, {"Sprite", ScratchRenderMode::Sprite}});
    f.Field("surfaceImage", surfaceImage);
    f.Field("camera", camera);
    f.Field("cover", cover);
    f.Field("brushRadius", brushRadius);
    f.Field("cellSize", cellSize);
}

ScratchSurface::~ScratchSurface() { DeferTiles(); }

void ScratchSurface::DeferTiles() {
    const int tiles = std::max(1, tilesAcross * tilesDown);
    for (int i = 0; i < tiles; ++i) Defer(drawnIn, drawnWith, TileOwner(i));
}

// The settings arrive while the surface is inactive, so it sets itself up as it becomes active:
// the tracker then exists as soon as the activation returns.
void ScratchSurface::OnEnable() {
    if (!initialised) Initialise();
}

void ScratchSurface::OnFirstActive() {
    if (!initialised) Initialise();
}

void ScratchSurface::OnDestroy() {
    // A painter may be gone by now (a window closed before its scene), so the textures are handed
    // back the next time a surface draws with that same painter, which is then certainly alive.
    DeferTiles();
    drawnWith.clear();
}

bool ScratchSurface::Initialise() {
    const SceneObject* covered = surfaceImage.get();
    if (!covered) return false;
    const Rect area = covered->LocalRect();
    if (!(area.w > 0) || !(area.h > 0)) return false;

    const float units = CanvasUnitsPerLocalUnit();
    float cell = static_cast<float>(std::max(1, cellSize));
    auto cellsAlong = [&](const float length) {
        return static_cast<long long>(std::ceil(std::min(length * units / cell, 1e9f)));
    };
    while (cellsAlong(area.w) > MaxCellsAlong || cellsAlong(area.h) > MaxCellsAlong) cell *= 2;
    gridWidth = static_cast<int>(std::max(1LL, cellsAlong(area.w)));
    gridHeight = static_cast<int>(std::max(1LL, cellsAlong(area.h)));
    coverCells = gridWidth * gridHeight;
    erasedCells = 0;
    mask.assign(static_cast<size_t>(coverCells), 0);
    strokes.clear();
    laidStrokes = 0;
    sparkled = false;
    tileDirty.clear();
    sheenClock = 0;
    sheenShown.reset();
    coverage.clear();
    pixels.clear();
    coverPixels.clear();
    texelsPerCell = 0;
    initialised = true;

    SceneObject& self = Object();
    SceneObject* tracker = self.Find("EraseProgress");
    if (!tracker) tracker = &self.CreateChild("EraseProgress");
    if (!tracker->GetComponent<EraseProgress>()) tracker->AddComponent<EraseProgress>();
    return true;
}

const Camera* ScratchSurface::ViewCamera() const {
    if (const Camera* c = camera.get()) return c;
    return MainCamera(Object().GetScene());
}

float ScratchSurface::CanvasUnitsPerLocalUnit() const {
    const SceneObject* covered = surfaceImage.get();
    if (!covered) return 1;
    const Canvas* canvas = MainCanvas(Object().GetScene());
    const float canvasScale = canvas ? MatrixScale(canvas->Object().WorldMatrix()) : 0.0f;
    const float coveredScale = MatrixScale(covered->WorldMatrix());
    // Without a canvas the covered object's own units are taken as canvas units.
    if (!(canvasScale > 0) || !(coveredScale > 0)) return 1;
    return coveredScale / canvasScale;
}

// ---------------------------------------------------------------------------------------------
// Erasing

float ScratchSurface::ErasedFraction() const {
    if (coverCells <= 0) return 0;
    if (erasedCells >= coverCells) return 1;
    // A float quotient of two large counts can round up to 1; only a full erase may read 1.
    const double fraction = static_cast<double>(erasedCells) / static_cast<double>(coverCells);
    return std::min(static_cast<float>(fraction), std::nextafter(1.0f, 0.0f));
}

bool ScratchSurface::IsErased(const int x, const int y) const {
    if (x < 0 || y < 0 || x >= gridWidth || y >= gridHeight) return false;
    return mask[static_cast<size_t>(y) * static_cast<size_t>(gridWidth) + static_cast<size_t>(x)] != 0;
}

void ScratchSurface::OnFrame() {
    if (!initialised && !Initialise()) return;
    const float dt = GetEngine().GetScene().DeltaTime();
    if (flakes.Alive()) flakes.Advance(dt);
    // The sheen waits while a finger is down: the strokes are what moves then.
    if (!GetEngine().GetInput().Pressed() && std::isfinite(dt) && dt > 0)
        sheenClock = std::fmod(sheenClock + dt, SheenPeriod);
    if (!sparkled) {
        const SceneObject* covered = surfaceImage.get();
        const Image* image = covered ? covered->GetComponent<Image>() : nullptr;
        if (covered && (erasedCells >= coverCells || (image && !image->enabled))) {
            sparkled = true;
            if (!MotionReduced(GetEngine())) flakes.Sparkle(covered->LocalRect());
        }
    }
    // The mask belongs to the covered object's rectangle, and every stroke is mapped through
    // that object's transform of this frame, so the surface follows it without copying it.
    const Input& input = GetEngine().GetInput();
    if (!input.Pressed()) {
        pointerWasDown = false;
        pressChecked = false;
        return;
    }
    // A press that an open panel, a popup or its mask takes is theirs for as long as it lasts.
    if (!pressChecked) {
        pressChecked = true;
        const SceneObject* taker = GetEngine().Ui().PressTaker();
        const SceneObject* drawnAt = CoverAnchor();
        pressTakenInFront = taker && DrawnInFrontOf(*taker, drawnAt ? *drawnAt : Object());
    }
    if (pressTakenInFront) return;
    const Vec2 at = input.PointerPosition();
    EraseStroke(pointerWasDown ? lastPointer : at, at);
    lastPointer = at;
    pointerWasDown = true;
}

const SceneObject* ScratchSurface::CoverAnchor() const {
    const SceneObject* covered = surfaceImage.get();
    const SceneObject* container = Object().Parent();
    const SceneObject* level = container ? container->Parent() : nullptr;
    if (!covered || !level) return nullptr;
    const SceneObject* anchor = covered;
    while (anchor && anchor->Parent() != level) anchor = anchor->Parent();
    return anchor == container ? nullptr : anchor;
}

void ScratchSurface::EraseStroke(const Vec2 fromScreen, const Vec2 toScreen) {
    if (!initialised && !Initialise()) return;
    const SceneObject* covered = surfaceImage.get();
    if (!covered) return;
    const Affine world = covered->WorldMatrix();
    if (std::fabs(world.Determinant()) < 1e-14f) return;
    const Affine toLocal = world.Inverse();
    const Screen& screen = GetEngine().GetScreen();
    const CameraView view = ViewOf(ViewCamera(), screen.width, screen.height);
    const Vec2 from = toLocal.Apply(view.ToWorld(fromScreen));
    const Vec2 to = toLocal.Apply(view.ToWorld(toScreen));
    const float radius = brushRadius / CanvasUnitsPerLocalUnit();
    if (!std::isfinite(from.x) || !std::isfinite(from.y) || !std::isfinite(to.x) || !std::isfinite(to.y) ||
        !std::isfinite(radius))
        return;
    const int before = erasedCells;
    EraseLocal(from, to, radius, covered->LocalRect());
    if (erasedCells > before && !MotionReduced(GetEngine()))
        flakes.Peel(to, radius, CoverColourAt(to, covered->LocalRect()));
}

void ScratchSurface::EraseLocal(const Vec2 from, const Vec2 to, const float radius, const Rect& area) {
    if (!(area.w > 0) || !(area.h > 0) || gridWidth <= 0 || gridHeight <= 0 || radius < 0) return;
    const float cellW = area.w / static_cast<float>(gridWidth);
    const float cellH = area.h / static_cast<float>(gridHeight);
    // The brush as drawn is kept wherever it reaches the rectangle, even where it erases no
    // cell's centre: its soft edge still shows there.
    const bool reaches = std::max(from.x, to.x) + radius > area.x && std::min(from.x, to.x) - radius < area.x + area.w &&
                         std::max(from.y, to.y) + radius > area.y && std::min(from.y, to.y) - radius < area.y + area.h;
    // A finger held still repeats its last dot: it adds nothing to what is drawn.
    const bool repeated = !strokes.empty() && from.x == to.x && from.y == to.y && strokes.back().to.x == to.x &&
                          strokes.back().to.y == to.y && strokes.back().radius == radius;
    if (reaches && !repeated) strokes.push_back({from, to, radius});
    // A cell is erased when its centre lies under the brush somewhere along the segment.
    const float lowY = std::min(from.y, to.y) - radius, highY = std::max(from.y, to.y) + radius;
    // A stroke may reach far off the surface (a pointer at any coordinate): only rows and columns
    // of the grid are visited.
    const int row0 = ClampedInt(std::ceil((lowY - area.y) / cellH - 0.5f), 0, gridHeight);
    const int row1 = ClampedInt(std::floor((highY - area.y) / cellH - 0.5f), -1, gridHeight - 1);
    for (int y = row0; y <= row1; ++y) {
        const float centreY = area.y + (static_cast<float>(y) + 0.5f) * cellH;
        const Span span = CapsuleSpan(from, to, radius, centreY);
        if (span.Empty()) continue;
        const float first = std::ceil((span.low - area.x) / cellW - 0.5f);
        const float last = std::floor((span.high - area.x) / cellW - 0.5f);
        const int x0 = ClampedInt(first, 0, gridWidth);
        const int x1 = ClampedInt(last, -1, gridWidth - 1);
        for (int x = x0; x <= x1; ++x) EraseCell(x, y);
    }
}

void ScratchSurface::EraseCell(const int x, const int y) {
    uint8_t& cell = mask[static_cast<size_t>(y) * static_cast<size_t>(gridWidth) + static_cast<size_t>(x)];
    if (cell) return;
    cell = 1;
    ++erasedCells;
}

Color ScratchSurface::CoverColourAt(const Vec2 local, const Rect& area) const {
    const int width = TextureWidth(), height = TextureHeight();
    if (coverPixels.empty() || width <= 0 || height <= 0) return {0.75f, 0.75f, 0.75f, 1};
    const int x = std::clamp(static_cast<int>((local.x - area.x) / area.w * static_cast<float>(width)), 0, width - 1);
    const int y = std::clamp(static_cast<int>((area.y + area.h - local.y) / area.h * static_cast<float>(height)), 0, height - 1);
    uint8_t bytes[4];
    std::memcpy(bytes, &coverPixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)], 4);
    return {bytes[0] / 255.0f, bytes[1] / 255.0f, bytes[2] / 255.0f, 1};
}

int ScratchSurface::DrawnCoverage(const int x, const int y) const {
    const int width = TextureWidth();
    if (x < 0 || y < 0 || x >= width || y >= TextureHeight() || coverage.empty()) return 255;
    return coverage[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
}

// ---------------------------------------------------------------------------------------------
// Drawing: the cover's pixels, their alpha scaled by the coverage the strokes left, in tiles of
// streaming textures of which only the changed texels are uploaded.

void ScratchSurface::LoadCoverPixels(Painter& painter, const int width, const int height) {
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    coverArriving = false;
    if (cover.Valid()) {
        const std::string file = GetEngine().GetResources().AssetsDir() + "/" + cover.path;
        if (painter.PicturePixels(file, width, height, coverPixels) && coverPixels.size() == count) {
            LayGrain(width, height);
            return;
        }
        // A picture on its way is asked for again at the next frame; until then the cover is
        // drawn as plain silver, without a texture to fill.
        coverArriving = painter.PictureArriving(file);
        if (coverArriving) {
            coverPixels.clear();
            return;
        }
        // The surface still hides what is under it: a plain silver cover.
        GetEngine().GetLog().Error("Scratch cover picture could not be read: " + cover.path);
    }
    coverPixels.assign(count, PackRgba(191, 191, 191, 255));
    LayGrain(width, height);
}

void ScratchSurface::LayGrain(const int width, const int height) {
    // A channel's value after each step of the grain, looked up: the cover's every texel passes
    // here when a ticket is bought, and a phone must not feel it.
    static const auto stepped = [] {
        std::array<std::array<uint8_t, 256>, 2 * GrainDepth + 1> table{};
        for (int step = 0; step <= 2 * GrainDepth; ++step)
            for (int v = 0; v < 256; ++v) table[step][v] = static_cast<uint8_t>(std::clamp(v + step - GrainDepth, 0, 255));
        return table;
    }();
    const int grain = std::max(1, texelsPerCell / 2);
    const auto& pattern = GrainPattern();
    std::vector<uint8_t> steps(static_cast<size_t>(width));
    auto* bytes = reinterpret_cast<uint8_t*>(coverPixels.data());
    for (int y = 0; y < height; ++y) {
        const uint8_t* grains = pattern.data() + static_cast<size_t>((y / grain) % GrainSide) * GrainSide;
        for (int x = 0; x < width; ++x)
            steps[static_cast<size_t>(x)] = static_cast<uint8_t>((grains[(x / grain) % GrainSide] * (2 * GrainDepth + 1)) >> 8);
        for (int x = 0; x < width; ++x, bytes += 4) {
            const std::array<uint8_t, 256>& to = stepped[steps[static_cast<size_t>(x)]];
            bytes[0] = to[bytes[0]];
            bytes[1] = to[bytes[1]];
            bytes[2] = to[bytes[2]];
        }
    }
}

void ScratchSurface::LayStroke(const BrushStroke& stroke, const Rect& area) {
    const int width = TextureWidth(), height = TextureHeight();
    const float texelW = area.w / static_cast<float>(width), texelH = area.h / static_cast<float>(height);
    // The edge falls off over a texel and a half, centred on the brush's radius, so half the
    // cover is gone exactly at the radius and the drawn area is the brush's own.
    const float feather = 1.5f * std::max(texelW, texelH);
    const float inner = std::max(0.0f, stroke.radius - feather / 2), outer = stroke.radius + feather / 2;
    const Vec2 a = stroke.from, d = stroke.to - stroke.from;
    const float length2 = d.x * d.x + d.y * d.y;
    // Texel rows run from the top of the rectangle.
    const float lowY = std::min(a.y, stroke.to.y) - outer, highY = std::max(a.y, stroke.to.y) + outer;
    const int row0 = ClampedInt(std::floor((area.y + area.h - highY) / texelH - 0.5f), 0, height);
    const int row1 = ClampedInt(std::ceil((area.y + area.h - lowY) / texelH - 0.5f), -1, height - 1);
    for (int ty = row0; ty <= row1; ++ty) {
        const float y = area.y + area.h - (static_cast<float>(ty) + 0.5f) * texelH;
        const Span span = CapsuleSpan(a, stroke.to, outer, y);
        if (span.Empty()) continue;
        const int x0 = ClampedInt(std::floor((span.low - area.x) / texelW - 0.5f), 0, width);
        const int x1 = ClampedInt(std::ceil((span.high - area.x) / texelW - 0.5f), -1, width - 1);
        if (x0 > x1) continue;
        uint8_t* row = coverage.data() + static_cast<size_t>(ty) * static_cast<size_t>(width);
        for (int tx = x0; tx <= x1; ++tx) {
            const Vec2 p{area.x + (static_cast<float>(tx) + 0.5f) * texelW, y};
            float t = length2 > 0 ? ((p.x - a.x) * d.x + (p.y - a.y) * d.y) / length2 : 0;
            t = std::clamp(t, 0.0f, 1.0f);
            const float qx = a.x + d.x * t - p.x, qy = a.y + d.y * t - p.y;
            const float distance = std::sqrt(qx * qx + qy * qy);
            if (distance >= outer) continue;
            const float kept = distance <= inner ? 0.0f : (distance - inner) / (outer - inner);
            const auto value = static_cast<uint8_t>(std::lround(kept * 255.0f));
            if (value < row[tx]) row[tx] = value;
        }
        MarkDirty(ty, x0, x1);
    }
}

void ScratchSurface::MarkDirty(const int row, const int x0, const int x1) {
    if (x0 > x1 || row < 0 || row >= TextureHeight() || tilesAcross <= 0) return;
    const int tileRow = row / TileSide;
    for (int tx = std::max(0, x0 / TileSide); tx <= std::min(tilesAcross - 1, x1 / TileSide); ++tx) {
        const int from = std::max(x0, tx * TileSide), to = std::min(x1, tx * TileSide + TileSide - 1);
        TexelRect& dirty = tileDirty[static_cast<size_t>(tileRow * tilesAcross + tx)];
        if (dirty.x0 > dirty.x1) {
            dirty = {from, row, to, row};
        } else {
            dirty.x0 = std::min(dirty.x0, from), dirty.x1 = std::max(dirty.x1, to);
            dirty.y0 = std::min(dirty.y0, row), dirty.y1 = std::max(dirty.y1, row);
        }
    }
}

namespace {

// How far the band's centre travels, in texels along its axis, and half its width.
float SheenSpan(const int width, const int height) {
    return static_cast<float>(width) + SheenSlope * static_cast<float>(height);
}
float SheenHalf(const float span) { return std::max(4.0f, SheenWidth * span); }

}  // namespace

std::optional<float> ScratchSurface::SheenCentre() const {
    if (MotionReduced(GetEngine())) return std::nullopt;
    const float phase = (sheenClock - SheenDelay) / SheenSweep;
    if (!(phase >= 0) || phase > 1) return std::nullopt;
    const float span = SheenSpan(TextureWidth(), TextureHeight()), half = SheenHalf(span);
    // Whole texels: a band that moved by less than one redraws nothing.
    return std::round(-half + phase * (span + 2 * half));
}

// The band's texels on every row, where it lies now, need drawing again.
void ScratchSurface::MarkSheen(const float centre) {
    const int height = TextureHeight();
    const float half = SheenHalf(SheenSpan(TextureWidth(), height));
    for (int y = 0; y < height; ++y) {
        const float middle = centre - SheenSlope * static_cast<float>(y);
        MarkDirty(y, std::max(0, static_cast<int>(std::floor(middle - half))),
                  std::min(TextureWidth() - 1, static_cast<int>(std::ceil(middle + half))));
    }
}

// Brings the texture's pixels x0..x1, y0..y1 (inclusive, rows from the top) up to date: the
// cover's own, with the alpha the strokes left and the light of the sheen where it lies.
void ScratchSurface::RefreshPixels(const int x0, const int y0, const int x1, const int y1) {
    const size_t width = static_cast<size_t>(TextureWidth());
    const int grain = std::max(1, texelsPerCell / 2);
    const auto& pattern = GrainPattern();
    const float half = SheenHalf(SheenSpan(TextureWidth(), TextureHeight()));
    for (int y = y0; y <= y1; ++y) {
        const size_t row = static_cast<size_t>(y) * width;
        int lit0 = 1, lit1 = 0;
        float middle = 0;
        if (sheenShown) {
            middle = *sheenShown - SheenSlope * static_cast<float>(y);
            lit0 = static_cast<int>(std::floor(middle - half));
            lit1 = static_cast<int>(std::ceil(middle + half));
        }
        const uint8_t* grains = pattern.data() + static_cast<size_t>((y / grain) % GrainSide) * GrainSide;
        for (int x = x0; x <= x1; ++x) {
            const size_t i = row + static_cast<size_t>(x);
            const uint32_t kept = coverage.empty() ? 255 : coverage[i];
            const bool lit = x >= lit0 && x <= lit1;
            if (kept == 255 && !lit) {
                pixels[i] = coverPixels[i];
                continue;
            }
            uint8_t bytes[4];
            std::memcpy(bytes, &coverPixels[i], sizeof bytes);
            if (lit) {
                const float d = (static_cast<float>(x) - middle) / half;
                if (d > -1 && d < 1) {
                    const float fall = (1 - d * d) * (1 - d * d);
                    const float light = fall * (grains[(x / grain) % GrainSide] >= GlintFrom ? 1.0f : SheenLight);
                    for (int c = 0; c < 3; ++c)
                        bytes[c] = static_cast<uint8_t>(static_cast<float>(bytes[c]) +
                                                        static_cast<float>(255 - bytes[c]) * light + 0.5f);
                }
            }
            bytes[3] = static_cast<uint8_t>((bytes[3] * kept + 127) / 255);
            std::memcpy(&pixels[i], bytes, sizeof bytes);
        }
    }
}

uint32_t ScratchSurface::DrawnTexel(const int x, const int y) const {
    const int width = TextureWidth();
    if (x < 0 || y < 0 || x >= width || y >= TextureHeight() || coverPixels.empty()) return 0;
    const size_t i = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
    return pixels.empty() ? coverPixels[i] : pixels[i];
}

void ScratchSurface::Draw(RenderContext& context) {
    const SceneObject* covered = surfaceImage.get();
    if (!initialised || !covered) return;
    // The cover belongs to the covered image: once the check switches that image off to reveal
    // the ticket, nothing of the cover stays but its last sparkle.
    if (const Image* image = covered->GetComponent<Image>(); image && !image->enabled) {
        flakes.Draw(context, *covered);
        return;
    }
    const Rect area = covered->LocalRect();

    // About one texel per screen pixel, at most a few per cell.
    const float pixelsPerCell = area.w / static_cast<float>(gridWidth) * context.PixelsPerCanvasUnit(*covered);
    int k = std::clamp(static_cast<int>(std::lround(std::isfinite(pixelsPerCell) ? pixelsPerCell : 1.0f)), 1,
                       MaxTexelsPerCell);
    while (k > 1 && (gridWidth * k > MaxCellsAlong || gridHeight * k > MaxCellsAlong)) --k;

    Painter& painter = context.GetPainter();
    drawnIn = &GetEngine();
    ReleaseDestroyed(*drawnIn, painter);
    if (std::find(drawnWith.begin(), drawnWith.end(), &painter) == drawnWith.end()) drawnWith.push_back(&painter);
    // A texture of the painter's that this surface has not filled (or not at this size) is filled
    // in full, and every stroke is laid again at its resolution.
    if (k != texelsPerCell || coverPixels.empty() || coverArriving) {
        if (k != texelsPerCell) {
            // The tiles of the old size go; those of the new size are made as they are drawn.
            for (int i = 0; i < tilesAcross * tilesDown; ++i) painter.Release(TileOwner(i));
            texelsPerCell = k;
            tilesAcross = (TextureWidth() + TileSide - 1) / TileSide;
            tilesDown = (TextureHeight() + TileSide - 1) / TileSide;
        }
        LoadCoverPixels(painter, TextureWidth(), TextureHeight());
        coverage.clear();
        pixels.clear();
        laidStrokes = 0;
        tileFull.assign(static_cast<size_t>(tilesAcross * tilesDown), 1);
        tileDirty.assign(static_cast<size_t>(tilesAcross * tilesDown), {});
        sheenShown.reset();
    }
    if (coverPixels.empty()) {
        context.Quad(nullptr, context.Corners(*covered, area.x, area.y, area.x + area.w, area.y + area.h),
                     Color{0.75f, 0.75f, 0.75f, 1});
        return;
    }
    const size_t texels = coverPixels.size();
    if (laidStrokes < strokes.size() && coverage.empty()) {
        // The first erase: until now the texture showed the cover's own pixels.
        coverage.assign(texels, 255);
        if (pixels.empty()) pixels = coverPixels;
    }
    for (; laidStrokes < strokes.size(); ++laidStrokes) LayStroke(strokes[laidStrokes], area);
    // Where the band was and where it is now are drawn again.
    if (const std::optional<float> sheen = SheenCentre(); sheen != sheenShown) {
        if (pixels.empty()) pixels = coverPixels;
        if (sheenShown) MarkSheen(*sheenShown);
        sheenShown = sheen;
        if (sheenShown) MarkSheen(*sheenShown);
    }

    const int width = TextureWidth(), height = TextureHeight();
    const int pitch = width * static_cast<int>(sizeof(uint32_t));
    const uint32_t* shown = pixels.empty() ? coverPixels.data() : pixels.data();
    const float texelW = area.w / static_cast<float>(width), texelH = area.h / static_cast<float>(height);
    for (int ty = 0; ty < tilesDown; ++ty) {
        for (int tx = 0; tx < tilesAcross; ++tx) {
            const int tile = ty * tilesAcross + tx;
            const int x0 = tx * TileSide, y0 = ty * TileSide;
            const int x1 = std::min(width, x0 + TileSide), y1 = std::min(height, y0 + TileSide);
            TexelRect& dirty = tileDirty[static_cast<size_t>(tile)];
            if (dirty.x0 <= dirty.x1 && !pixels.empty()) RefreshPixels(dirty.x0, dirty.y0, dirty.x1, dirty.y1);
            bool fresh = false;
            PaintTexture* texture = painter.Streaming(TileOwner(tile), x1 - x0, y1 - y0, fresh);
            if (!texture) continue;
            // Only the texels of this tile that changed are sent.
            TexelRect sent{x0, y0, x1 - 1, y1 - 1};
            if (!fresh && !tileFull[static_cast<size_t>(tile)]) sent = dirty;
            if (sent.x0 <= sent.x1 && sent.y0 <= sent.y1) {
                const size_t first = static_cast<size_t>(sent.y0) * static_cast<size_t>(width) + static_cast<size_t>(sent.x0);
                painter.Upload(texture, sent.x0 - x0, sent.y0 - y0, sent.x1 - sent.x0 + 1, sent.y1 - sent.y0 + 1,
                               shown + first, pitch);
            }
            tileFull[static_cast<size_t>(tile)] = 0;
            dirty = {};
            // Texture rows run from the top of the rectangle.
            const float left = area.x + static_cast<float>(x0) * texelW, right = area.x + static_cast<float>(x1) * texelW;
            const float top = area.y + area.h - static_cast<float>(y0) * texelH;
            const float bottom = area.y + area.h - static_cast<float>(y1) * texelH;
            context.Quad(texture, context.Corners(*covered, left, bottom, right, top), Color{});
        }
    }
    flakes.Draw(context, *covered);
}

}  // namespace foil
