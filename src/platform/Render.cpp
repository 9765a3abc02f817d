#include "platform/Render.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include "platform/CameraView.h"
#include "platform/Engine.h"
#include "platform/TextureCache.h"
#include "platform/Ui.h"

namespace foil {

namespace {

constexpr float Pi = 3.14159265358979f;

SDL_Color ToSdl(const Color c) {
    const auto channel = [](const float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
}

float Distance(const Vec2 a, const Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

std::string AssetFile(const std::string& assetsDir, const std::string& path) {
    if (path.empty() || path.front() == '/') return path;
    return assetsDir + "/" + path;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Render context

RenderContext::RenderContext(SDL_Renderer* sdlRenderer, TextureCache& textureCache, const Camera* sceneCamera,
                             const int w, const int h)
    : renderer(sdlRenderer), cache(textureCache), camera(sceneCamera), width(w), height(h) {}

Vec2 RenderContext::ToScreen(const Vec2 world) const { return ViewOf(camera, width, height).ToScreen(world); }

std::array<Vec2, 4> RenderContext::Corners(const SceneObject& object, const float x0, const float y0, const float x1,
                                           const float y1) const {
    const CameraView view = ViewOf(camera, width, height);
    const Affine world = object.WorldMatrix();
    return {view.ToScreen(world.Apply({x0, y0})), view.ToScreen(world.Apply({x1, y0})),
            view.ToScreen(world.Apply({x1, y1})), view.ToScreen(world.Apply({x0, y1}))};
}

void RenderContext::Quad(SDL_Texture* texture, const std::array<Vec2, 4>& corners, const Color color, const float u0,
                         const float v0, const float u1, const float v1) const {
    if (color.a <= 0) return;
    const SDL_Color c = ToSdl(color);
    const float h = static_cast<float>(height);
    // Screen space has its origin at the lower left, SDL's at the upper left.
    const SDL_Vertex vertices[4] = {
        {{corners[0].x, h - corners[0].y}, c, {u0, v1}},
        {{corners[1].x, h - corners[1].y}, c, {u1, v1}},
        {{corners[2].x, h - corners[2].y}, c, {u1, v0}},
        {{corners[3].x, h - corners[3].y}, c, {u0, v0}},
    };
    static constexpr int indices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer, texture, vertices, 4, indices, 6);
}

float RenderContext::PixelsPerCanvasUnit(const SceneObject& object) const {
    return ViewOf(camera, width, height).pixelsPerUnit * std::sqrt(std::fabs(object.WorldMatrix().Determinant()));
}

// ---------------------------------------------------------------------------------------------
// Elements

namespace {

struct DrawState {
    RenderContext& context;
    std::string assetsDir;
    float textPixelsPerUnit = 0;  // the canvas scale; 0 without a canvas
};

// A fan around the centre of a rectangle: the part of it swept clockwise from twelve o'clock.
void DrawRadial(const DrawState& state, const SceneObject& object, SDL_Texture* texture, const Color color,
                const foil::Rect r, const float amount) {
    const float sweep = amount * 2 * Pi;
    const float hw = r.w * 0.5f, hh = r.h * 0.5f;
    const Vec2 centre{r.x + hw, r.y + hh};
    std::vector<float> angles;
    constexpr int steps = 64;
    for (int i = 0; i <= steps; ++i) angles.push_back(sweep * static_cast<float>(i) / steps);
    // The corners, so that the outline follows the rectangle exactly.
    for (const Vec2 corner : {Vec2{hw, hh}, Vec2{hw, -hh}, Vec2{-hw, -hh}, Vec2{-hw, hh}}) {
        float a = std::atan2(corner.x, corner.y);
        if (a < 0) a += 2 * Pi;
        if (a < sweep) angles.push_back(a);
    }
    std::sort(angles.begin(), angles.end());

    const CameraView view = ViewOf(state.context.GetCamera(), state.context.Width(), state.context.Height());
    const Affine world = object.WorldMatrix();
    const float height = static_cast<float>(state.context.Height());
    const SDL_Color c = ToSdl(color);
    const auto vertex = [&](const Vec2 local) {
        const Vec2 s = view.ToScreen(world.Apply(local));
        return SDL_Vertex{{s.x, height - s.y}, c, {(local.x - r.x) / r.w, 1 - (local.y - r.y) / r.h}};
    };
    std::vector<SDL_Vertex> vertices{vertex(centre)};
    for (const float a : angles) {
        const float dx = std::sin(a), dy = std::cos(a);
        const float t = std::min(std::fabs(dx) > 1e-6f ? hw / std::fabs(dx) : 1e30f,
                                 std::fabs(dy) > 1e-6f ? hh / std::fabs(dy) : 1e30f);
        vertices.push_back(vertex({centre.x + dx * t, centre.y + dy * t}));
    }
    std::vector<int> indices;
    for (int i = 1; i + 1 < static_cast<int>(vertices.size()); ++i) indices.insert(indices.end(), {0, i, i + 1});
    SDL_RenderGeometry(state.context.Renderer(), texture, vertices.data(), static_cast<int>(vertices.size()),
                       indices.data(), static_cast<int>(indices.size()));
}

void DrawImage(const DrawState& state, const SceneObject& object, const Image& image) {
    if (!image.enabled || image.color.a <= 0) return;
    const foil::Rect rect = object.LocalRect();
    if (rect.w <= 0 || rect.h <= 0) return;
    RenderContext& context = state.context;
    TextureCache& cache = context.Cache();
    foil::Rect r = rect;

    SDL_Texture* texture = nullptr;
    if (image.sprite.Valid()) {
        const std::string file = AssetFile(state.assetsDir, image.sprite.path);
        if (image.preserveAspect) {
            const Vec2 native = cache.NativeSize(file);
            if (native.x > 0 && native.y > 0) {
                const float fit = std::min(rect.w / native.x, rect.h / native.y);
                r = {rect.x + (rect.w - native.x * fit) * 0.5f, rect.y + (rect.h - native.y * fit) * 0.5f, native.x * fit,
                     native.y * fit};
            }
        }
        const auto corners = context.Corners(object, r.x, r.y, r.x + r.w, r.y + r.h);
        texture = cache.Picture(file, static_cast<int>(std::ceil(Distance(corners[0], corners[1]))),
                                static_cast<int>(std::ceil(Distance(corners[0], corners[3]))));
        if (!texture) return;  // reported once by the cache
    } else if (image.cornerRadius > 0) {
        const auto corners = context.Corners(object, r.x, r.y, r.x + r.w, r.y + r.h);
        const float pw = Distance(corners[0], corners[1]), ph = Distance(corners[0], corners[3]);
        texture = cache.RoundedRect(static_cast<int>(std::ceil(pw)), static_cast<int>(std::ceil(ph)),
                                    static_cast<int>(std::lround(image.cornerRadius * ph / r.h)));
    }

    float x1 = r.x + r.w, y1 = r.y + r.h, u1 = 1, v0 = 0;
    if (image.filled) {
        const float amount = std::clamp(image.fillAmount, 0.0f, 1.0f);
        if (amount <= 0) return;
        switch (image.fillMethod) {
            case FillMethod::Horizontal:
                x1 = r.x + r.w * amount;
                u1 = amount;
                break;
            case FillMethod::Vertical:
                y1 = r.y + r.h * amount;
                v0 = 1 - amount;
                break;
            case FillMethod::Radial:
                if (amount < 1) {
                    DrawRadial(state, object, texture, image.color, r, amount);
                    return;
                }
                break;
        }
    }
    context.Quad(texture, context.Corners(object, r.x, r.y, x1, y1), image.color, 0, v0, u1, 1);
}

void DrawText(const DrawState& state, const SceneObject& object, const Text& text) {
    if (text.text.empty() || text.color.a <= 0 || text.fontSize <= 0) return;
    RenderContext& context = state.context;
    TextureCache& cache = context.Cache();
    // Glyphs are made at the canvas's scale, so that a text that moves, turns or is scaled by a
    // tween keeps its cached lines; the quads carry the object's own transform.
    const float scale = state.textPixelsPerUnit > 0 ? state.textPixelsPerUnit : context.PixelsPerCanvasUnit(object);
    const int pixelSize = std::clamp(static_cast<int>(std::lround(text.fontSize * scale)), 1, 512);
    TTF_Font* font = cache.Font(text.bold, pixelSize);
    if (!font) return;
    const float unitsPerPixel = text.fontSize / static_cast<float>(pixelSize);  // local units
    const foil::Rect r = object.LocalRect();
    const int maxWidth = text.wrap ? std::max(1, static_cast<int>(std::floor(r.w / unitsPerPixel))) : 1 << 30;
    const std::vector<std::string> lines = cache.Wrapped(text.text, text.bold, pixelSize, maxWidth);
    const float lineHeight = static_cast<float>(TTF_FontLineSkip(font)) * unitsPerPixel;
    const float total = lineHeight * static_cast<float>(lines.size());

    const int align = static_cast<int>(text.alignment);
    const int row = align / 3, column = align % 3;  // upper/middle/lower, left/centre/right
    float top = r.y + r.h;
    if (row == 1) top = r.y + r.h * 0.5f + total * 0.5f;
    else if (row == 2) top = r.y + total;

    for (size_t i = 0; i < lines.size(); ++i) {
        const TextureCache::Line line = cache.TextLine(lines[i], text.bold, pixelSize);
        if (!line.texture) continue;
        const float w = static_cast<float>(line.width) * unitsPerPixel;
        const float h = static_cast<float>(line.height) * unitsPerPixel;
        float x = r.x;
        if (column == 1) x = r.x + (r.w - w) * 0.5f;
        else if (column == 2) x = r.x + r.w - w;
        const float y1 = top - lineHeight * static_cast<float>(i);
        context.Quad(line.texture, context.Corners(object, x, y1 - h, x + w, y1), text.color);
    }
}

void DrawTree(const DrawState& state, SceneObject& object) {
    if (!object.ActiveSelf() || object.IsDestroyed()) return;
    for (const auto& component : object.Components()) {
        Component* const c = component.get();
        if (const auto* image = dynamic_cast<const Image*>(c)) DrawImage(state, object, *image);
        else if (const auto* text = dynamic_cast<const Text*>(c)) DrawText(state, object, *text);
        else if (auto* drawable = dynamic_cast<Drawable*>(c)) drawable->Draw(state.context);
    }
    // Children after their parent, later ones in front; a drawable may change the child list.
    const auto children = object.Children();
    for (const auto& child : children) DrawTree(state, *child);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Scene renderer

SceneRenderer::SceneRenderer() : cache(std::make_unique<TextureCache>()) {}

SceneRenderer::~SceneRenderer() = default;

void SceneRenderer::Draw(Scene& scene, SDL_Renderer* renderer, const int width, const int height) {
    if (!renderer) return;
    InitialiseMediaLibraries();
    cache->Begin(renderer);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);

    RenderContext context(renderer, *cache, MainCamera(scene), width, height);
    DrawState state{context, scene.GetEngine().GetResources().AssetsDir()};
    if (const Canvas* canvas = MainCanvas(scene)) state.textPixelsPerUnit = context.PixelsPerCanvasUnit(canvas->Object());
    const auto roots = scene.Roots();
    for (const auto& root : roots) DrawTree(state, *root);
    cache->End();
}

// ---------------------------------------------------------------------------------------------
// Screenshots

namespace {

// One software renderer over one surface, kept between screenshots so that the pictures and
// lines of text it has made are made only once.
struct ScreenshotTarget {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    SceneRenderer sceneRenderer;

    ~ScreenshotTarget() { Release(); }
    void Release() {
        sceneRenderer.Cache().Clear();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
        renderer = nullptr;
        surface = nullptr;
    }
    bool Ensure(const int width, const int height, std::string& reason) {
        if (surface && surface->w == width && surface->h == height) return true;
        Release();
        surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
        if (surface) renderer = SDL_CreateSoftwareRenderer(surface);
        if (renderer) return true;
        reason = std::string("cannot make a picture of ") + std::to_string(width) + "x" + std::to_string(height) + ": " +
                 SDL_GetError();
        Release();
        return false;
    }
};

}  // namespace

bool SaveScreenshot(Scene& scene, const int width, const int height, const std::string& path, std::string* error) {
    const auto fail = [error](std::string reason) {
        if (error) *error = std::move(reason);
        return false;
    };
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384)
        return fail("cannot make a picture of " + std::to_string(width) + "x" + std::to_string(height));
    if (path.empty()) return fail("no file named for the screenshot");
    if (!InitialiseMediaLibraries()) return fail(std::string("cannot start the picture libraries: ") + SDL_GetError());

    static std::mutex mutex;
    static ScreenshotTarget target;
    const std::lock_guard lock(mutex);
    std::string reason;
    if (!target.Ensure(width, height, reason)) return fail(reason);
    target.sceneRenderer.Draw(scene, target.renderer, width, height);
    SDL_RenderFlush(target.renderer);
    if (IMG_SavePNG(target.surface, path.c_str()) != 0) return fail("cannot write " + path + ": " + SDL_GetError());
    return true;
}

}  // namespace foil
