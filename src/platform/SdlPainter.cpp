/*
 * Feeds the scene renderer's drawing to SDL and saves screenshots through the same path. The
 * painter turns screen-space triangles into SDL geometry and takes its textures, fonts and wrapped
 * text from a texture cache, so between Begin and End it mostly converts coordinates, colours and
 * handles. Scene drawing opens the painter on a renderer, clears the target to black, walks the
 * scene and closes the painter again. A screenshot runs that same drawing on a software renderer
 * over a surface in memory, then writes the surface as PNG. That renderer and its cache are shared
 * by all screenshots, so one mutex serialises them.
 */
#include "platform/SdlPainter.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include "platform/Render.h"
#include "platform/Scene.h"
#include "platform/TextureCache.h"

namespace foil {

namespace {

// Clamps before scaling, so a colour pushed outside 0 to 1 saturates and cannot wrap in the byte:
// 1.2 gives 255, -0.1 gives 0, and 0.5 gives 127.5, rounded to 128.
SDL_Color ToSdl(const Color c) {
    const auto channel = [](const float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
}

// The cache's textures travel through the painter interface as they are.
SDL_Texture* ToSdl(PaintTexture* texture) { return reinterpret_cast<SDL_Texture*>(texture); }
PaintTexture* FromSdl(SDL_Texture* texture) { return reinterpret_cast<PaintTexture*>(texture); }

// Compares without regard to case, so "ART.SVG" counts. The unsigned char parameter matters:
// tolower is undefined for the negative values that a plain char can hold in non-ASCII file names.
bool EndsWithSvg(const std::string& file) {
    if (file.size() < 4) return false;
    std::string ext = file.substr(file.size() - 4);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == ".svg";
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Painter

void SdlPainter::Begin(SDL_Renderer* target, const int targetHeight) {
    // The height is kept for the vertical flip in Triangles, so it must be the height of the
    // target that this renderer draws on.
    renderer = target;
    height = static_cast<float>(targetHeight);
    cache.Begin(target);
}

void SdlPainter::End() { cache.End(); }

void SdlPainter::Triangles(PaintTexture* texture, const PaintVertex* vertices, const int vertexCount,
                           const int* indices, const int indexCount) {
    if (!renderer || vertexCount <= 0) return;
    // Kept between calls so that a frame with many small batches does not allocate for each one;
    // resize overwrites nothing by itself, but the loop below fills every entry in use. With a
    // height of 720, a vertex at y 100 goes to SDL's y 620.
    thread_local std::vector<SDL_Vertex> converted;
    converted.resize(static_cast<size_t>(vertexCount));
    for (int i = 0; i < vertexCount; ++i) {
        const PaintVertex& v = vertices[i];
        // Screen space has its origin at the lower left, SDL's at the upper left.
        converted[static_cast<size_t>(i)] = {{v.position.x, height - v.position.y}, ToSdl(v.color), {v.uv.x, v.uv.y}};
    }
    // A null texture draws plain coloured triangles, and null indices make SDL take the vertices
    // in order, three to a triangle.
    SDL_RenderGeometry(renderer, ToSdl(texture), converted.data(), vertexCount, indices, indexCount);
}

PaintTexture* SdlPainter::Picture(const std::string& file, const int width, const int h) {
    return FromSdl(cache.Picture(file, width, h));
}

Vec2 SdlPainter::NativeSize(const std::string& file) { return cache.NativeSize(file); }

// Decodes the file into ordinary memory at exactly width by h, for callers that edit pixels
// themselves. It goes past the cache and reads the file again on each call. When the picture
// cannot be loaded it returns false and leaves rgba as it was.
bool SdlPainter::PicturePixels(const std::string& file, const int width, const int h, std::vector<uint32_t>& rgba) {
    SDL_Surface* loaded = nullptr;
    if (EndsWithSvg(file)) {
        if (SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb")) {
            // A vector picture is rasterised for the requested size, which keeps its edges sharp
            // where scaling a finished bitmap would blur them. The loader leaves the stream open,
            // hence the close that follows.
            loaded = IMG_LoadSizedSVG_RW(rw, width, h);
            SDL_RWclose(rw);
        }
    } else {
        loaded = IMG_Load(file.c_str());
    }
    if (!loaded) return false;
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, width, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    if (target && converted) {
        // Copies alpha as it is. With blending on, a red of 255 at alpha 128 would be mixed into
        // the empty target and arrive as about 128, darkening every soft edge.
        SDL_SetSurfaceBlendMode(converted, SDL_BLENDMODE_NONE);
        SDL_BlitScaled(converted, nullptr, target, nullptr);
        if (SDL_LockSurface(target) == 0) {
            rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(h));
            for (int y = 0; y < h; ++y) {
                // Rows are copied one by one because a surface's pitch is in bytes and may include
                // padding after the last pixel, while rgba is packed without gaps.
                const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(target->pixels) +
                                                                    static_cast<ptrdiff_t>(y) * target->pitch);
                std::copy(row, row + width, rgba.begin() + static_cast<ptrdiff_t>(y) * width);
            }
            SDL_UnlockSurface(target);
        }
    }
    if (converted) SDL_FreeSurface(converted);
    if (target) SDL_FreeSurface(target);
    SDL_FreeSurface(loaded);
    return true;
}

PaintTexture* SdlPainter::RoundedRect(const int width, const int h, const int radius) {
    return FromSdl(cache.RoundedRect(width, h, radius));
}

int SdlPainter::LineSkip(const bool bold, const int pixelSize) {
    TTF_Font* font = cache.Font(bold, pixelSize);
    return font ? TTF_FontLineSkip(font) : 0;
}

// The result is one layout object that the next call overwrites, so a caller must finish with it,
// or copy it, before asking for another line. Without a texture the pieces stay empty, though
// width and height are still set.
const TextLineLayout& SdlPainter::TextLine(const std::string& text, const bool bold, const int pixelSize) {
    // A whole line is one texture.
    const TextureCache::Line made = cache.TextLine(text, bold, pixelSize);
    line.width = made.width;
    line.height = made.height;
    line.pieces.clear();
    if (made.texture)
        line.pieces.push_back({FromSdl(made.texture), 0, 0, static_cast<float>(made.width),
                               static_cast<float>(made.height), 0, 0, 1, 1});
    return line;
}

const std::vector<std::string>& SdlPainter::Wrapped(const std::string& text, const bool bold, const int pixelSize,
                                                    const int maxWidth) {
    return cache.Wrapped(text, bold, pixelSize, maxWidth);
}

PaintTexture* SdlPainter::Streaming(const void* owner, const int width, const int h, bool& fresh) {
    return FromSdl(cache.Streaming(owner, width, h, fresh));
}

// Replaces just the given rectangle of the texture. The pixels pointer is at the rectangle's first
// pixel, and pitch is the length of a source row in bytes, so a part of a larger picture can be
// sent without copying it out first.
void SdlPainter::Upload(PaintTexture* texture, const int x, const int y, const int width, const int h,
                        const uint32_t* pixels, const int pitch) {
    const SDL_Rect rect{x, y, width, h};
    SDL_UpdateTexture(ToSdl(texture), &rect, pixels, pitch);
}

void SdlPainter::Release(const void* owner) { cache.Release(owner); }

// ---------------------------------------------------------------------------------------------
// Scene renderer
SceneRenderer::SceneRenderer()
    : cache(std::make_unique<TextureCache>()), painter(std::make_unique<SdlPainter>(*cache)) {}

SceneRenderer::~SceneRenderer() = default;

void SceneRenderer::Draw(Scene& scene, SDL_Renderer* renderer, const int width, const int height) {
    if (!renderer) return;
    InitialiseMediaLibraries();
    painter->Begin(renderer, height);
    // Needed for triangles without a texture, which take the renderer's blend mode; textured ones
    // use the mode of their texture.
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    DrawScene(scene, *painter, width, height);
    painter->End();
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
    // The order counts: the cached textures belong to the renderer and must go before it, and the
    // renderer draws into the surface, so the surface goes last. Nulling both pointers makes a
    // repeated call harmless.
    void Release() {
        sceneRenderer.Cache().Clear();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
        renderer = nullptr;
        surface = nullptr;
    }
    // Reuses the target while the size stays the same; another size drops the cached textures
    // along with the renderer. On failure the reason is composed before Release, whose own SDL
    // calls could replace the error text.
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
    // The upper bound keeps the four-byte pixels of the largest picture, 16384 by 16384, at 1 GiB.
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
    // SDL may queue drawing commands; the flush makes them reach the surface before its pixels are
    // read for the file.
    SDL_RenderFlush(target.renderer);
    if (IMG_SavePNG(target.surface, path.c_str()) != 0) return fail("cannot write " + path + ": " + SDL_GetError());
    return true;
}

}  // namespace foil
