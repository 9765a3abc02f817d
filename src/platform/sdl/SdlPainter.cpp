/*
 * Draws scenes through an SDL renderer, onto a window or into an off-screen surface for
 * screenshots. A frame runs from Begin through the drawing calls to End; pictures, rounded
 * rectangles and text come as textures from a TextureCache, and Triangles tries a plain rectangle
 * copy before it falls back to SDL geometry. The same walk of the scene without a renderer fills
 * the cache ahead of a frame. Screenshots reuse one software renderer and its cache under a lock,
 * then hand back the pixels or encode them as PNG in memory and write the file.
 */
#include "platform/sdl/SdlPainter.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <cstring>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include "platform/Engine.h"
#include "platform/FileWrite.h"
#include "platform/Render.h"
#include "platform/Scene.h"
#include "platform/sdl/TextureCache.h"

namespace foil {

namespace {

// Clamps before scaling, because a Uint8 would wrap: 1.2 would become 306 and end as 50. Rounding
// to the nearest step turns 0.5 (127.5) into 128.
SDL_Color ToSdl(const Color c) {
    const auto channel = [](const float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
}

// The cache's textures travel through the painter interface as they are.
SDL_Texture* ToSdl(PaintTexture* texture) { return reinterpret_cast<SDL_Texture*>(texture); }
PaintTexture* FromSdl(SDL_Texture* texture) { return reinterpret_cast<PaintTexture*>(texture); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Painter

void SdlPainter::Begin(SDL_Renderer* target, const int targetHeight) {
    // A null target is allowed: Prepare passes one, and Triangles then draws nothing while the
    // cache is still asked for its pieces.
    renderer = target;
    height = static_cast<float>(targetHeight);
    cache.Begin(target);
}

void SdlPainter::End() { cache.End(); }

// Takes a quad only if a copy with optional mirroring shows the same as its two triangles would.
// Each false comes before anything is drawn, so Triangles can still draw the whole quad as
// geometry.
bool SdlPainter::Blit(PaintTexture* texture, const PaintVertex* vertices, const int vertexCount, const int* indices,
                      const int indexCount) {
    if (vertexCount != 4 || indexCount != 6 || !indices) return false;
    for (int i = 0; i < 6; ++i)
        if (indices[i] < 0 || indices[i] > 3) return false;
    const Color colour = vertices[0].color;
    float x0 = vertices[0].position.x, x1 = x0, y0 = vertices[0].position.y, y1 = y0;
    for (int i = 1; i < 4; ++i) {
        if (!(vertices[i].color == colour)) return false;
        x0 = std::min(x0, vertices[i].position.x);
        x1 = std::max(x1, vertices[i].position.x);
        y0 = std::min(y0, vertices[i].position.y);
        y1 = std::max(y1, vertices[i].position.y);
    }
    // Positions and texture coordinates share this tolerance, a hundredth of a pixel for the first
    // and a hundredth of the texture's extent for the second.
    constexpr float Eps = 0.01f;
    auto near = [](const float a, const float b) { return std::fabs(a - b) <= Eps; };
    // Each corner of the box once, with texture coordinates that vary along one axis each.
    float uLeft = 0, uRight = 0, vTop = 0, vBottom = 0;
    int seen = 0;
    for (int i = 0; i < 4; ++i) {
        const PaintVertex& v = vertices[i];
        const bool left = near(v.position.x, x0), right = near(v.position.x, x1);
        const bool low = near(v.position.y, y0), high = near(v.position.y, y1);
        // Equal flags mean either that the vertex lies on neither edge (a rotated or skewed quad)
        // or on both (a box no wider or taller than the tolerance).
        if (left == right || low == high) return false;
        // Bit 0 is the right side, bit 1 the upper one, as y rises upwards here: 0 is lower left,
        // 3 upper right. These two opposite corners give all four texture edges.
        const int corner = (left ? 0 : 1) + (low ? 0 : 2);
        // A corner met twice means that another is missing. Four vertices without a repeat cover
        // all four corners, so both corner 0 and corner 3 have been read by the end of the loop.
        if (seen & (1 << corner)) return false;
        seen |= 1 << corner;
        if (corner == 0) { uLeft = v.uv.x; vBottom = v.uv.y; }
        if (corner == 3) { uRight = v.uv.x; vTop = v.uv.y; }
    }
    // The other two corners must agree with the edges taken from the first pair; a texture turned
    // by a quarter or sheared fails here, since a copy can only mirror it.
    for (int i = 0; i < 4; ++i) {
        const PaintVertex& v = vertices[i];
        const bool left = near(v.position.x, x0), low = near(v.position.y, y0);
        if (!near(v.uv.x, left ? uLeft : uRight) || !near(v.uv.y, low ? vBottom : vTop)) return false;
    }
    // The box's edges are snapped to whole pixels, each edge on its own: boxes that share an edge
    // (the tiles of a scratch cover) then meet on one pixel line, where a box placed by its corner
    // and its size would leave a gap or an overlap at scales that put the edge between pixels.
    SDL_FRect dst{x0, height - y1, x1 - x0, y1 - y0};
    const float left = std::round(x0), right = std::round(x1);
    const float top = std::round(height - y1), bottom = std::round(height - y0);
    // For example, x from 10.4 to 20.6 becomes 10 to 21. A box whose edges round to the same pixel
    // (10.1 to 10.4) would vanish, so it keeps its unrounded place and size.
    if (right > left && bottom > top) dst = {left, top, right - left, bottom - top};
    const SDL_Color c = ToSdl(colour);
    SDL_Texture* sdl = ToSdl(texture);
    // Without a texture the quad is a plain fill in the vertex colour.
    if (!sdl) {
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
        SDL_RenderFillRectF(renderer, &dst);
        return true;
    }
    int w = 0, h = 0;
    if (SDL_QueryTexture(sdl, nullptr, nullptr, &w, &h) != 0) return false;
    // The source rectangle needs rising coordinates; a falling direction is remembered in flip
    // below instead.
    const float su0 = std::min(uLeft, uRight), su1 = std::max(uLeft, uRight);
    const float sv0 = std::min(vTop, vBottom), sv1 = std::max(vTop, vBottom);
    const auto texel = [](const float v, const int low, const int size) { return ClampedInt(std::round(v * static_cast<float>(size)), low, size); };
    // Texture fractions become whole texels: 0.25 to 0.75 of a texture 64 wide gives x 16 and
    // width 32. The size is at least 1, so a sliver of a texture still has a texel to copy.
    const SDL_Rect src{texel(su0, 0, w), texel(sv0, 0, h), std::max(1, texel(su1 - su0, 1, w)), std::max(1, texel(sv1 - sv0, 1, h))};
    const int flip = (uLeft > uRight ? SDL_FLIP_HORIZONTAL : 0) | (vTop > vBottom ? SDL_FLIP_VERTICAL : 0);
    SDL_SetTextureColorMod(sdl, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(sdl, c.a);
    SDL_RenderCopyExF(renderer, sdl, &src, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
    // The modulation stays with the texture, which the cache may hand out again, so it goes back
    // to neutral after the copy.
    SDL_SetTextureColorMod(sdl, 255, 255, 255);
    SDL_SetTextureAlphaMod(sdl, 255);
    return true;
}

void SdlPainter::Triangles(PaintTexture* texture, const PaintVertex* vertices, const int vertexCount,
                           const int* indices, const int indexCount) {
    if (!renderer || vertexCount <= 0) return;
    if (Blit(texture, vertices, vertexCount, indices, indexCount)) return;
    // Kept between calls so that its memory is reused; each call overwrites all the vertices it
    // passes on.
    thread_local std::vector<SDL_Vertex> converted;
    converted.resize(static_cast<size_t>(vertexCount));
    for (int i = 0; i < vertexCount; ++i) {
        const PaintVertex& v = vertices[i];
        // Screen space has its origin at the lower left, SDL's at the upper left.
        converted[static_cast<size_t>(i)] = {{v.position.x, height - v.position.y}, ToSdl(v.color), {v.uv.x, v.uv.y}};
    }
    SDL_RenderGeometry(renderer, ToSdl(texture), converted.data(), vertexCount, indices, indexCount);
}

PaintTexture* SdlPainter::Picture(const std::string& file, const int width, const int h) {
    return FromSdl(cache.Picture(file, width, h));
}

Vec2 SdlPainter::NativeSize(const std::string& file) { return cache.NativeSize(file); }

// Loads the surface directly rather than through the cache's textures, so it needs no renderer.
// The target has exactly the size asked for, whatever size the loaded surface has.
bool SdlPainter::PicturePixels(const std::string& file, const int width, const int h, std::vector<uint32_t>& rgba) {
    std::string reason;
    SDL_Surface* loaded = LoadPictureSurface(file, width, h, reason);
    if (!loaded) return false;
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, width, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    if (target && converted) {
        // Without blending, the scaled copy carries colour and alpha over unchanged instead of
        // mixing them into the empty target.
        SDL_SetSurfaceBlendMode(converted, SDL_BLENDMODE_NONE);
        SDL_BlitScaled(converted, nullptr, target, nullptr);
        if (SDL_LockSurface(target) == 0) {
            rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(h));
            for (int y = 0; y < h; ++y) {
                // Rows are found by pitch, in bytes, because a surface row may be padded beyond
                // its pixels; the result is packed without gaps.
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

// The reference returned is to a member that the next call overwrites, so a caller must finish
// with one line before asking for another.
const TextLineLayout& SdlPainter::TextLine(const std::string& text, const bool bold, const int pixelSize) {
    // A whole line is one texture.
    const TextureCache::Line made = cache.TextLine(text, bold, pixelSize);
    line.width = made.width;
    line.height = made.height;
    line.pieces.clear();
    // Without a texture the line has no pieces, but its width and height are still given.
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

// The pitch is in bytes, as SDL takes it, though the pixels are passed as 32-bit values.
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

// Defined here because the header only declares TextureCache, and the unique_ptr needs the
// complete type to delete it. The painter, declared after the cache it refers to, is destroyed
// first.
SceneRenderer::~SceneRenderer() = default;

void SceneRenderer::Draw(Scene& scene, SDL_Renderer* renderer, const int width, const int height) {
    if (!renderer) return;
    InitialiseMediaLibraries();
    cache->SetLog(&scene.GetEngine().GetLog());
    painter->Begin(renderer, height);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    DrawScene(scene, *painter, width, height);
    painter->End();
}

void SceneRenderer::Prepare(Scene& scene, const int width, const int height) {
    if (width <= 0 || height <= 0 || !InitialiseMediaLibraries()) return;
    cache->BeginPreparing();
    // With no renderer the scene makes the same requests as in Draw, but Triangles returns at
    // once, so only the cache is filled.
    painter->Begin(nullptr, height);
    DrawScene(scene, *painter, width, height);
    painter->End();
    cache->EndPreparing();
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
    // The order matters: the cached textures belong to the renderer, which draws into the surface.
    // Destroying the renderer first would free textures that the cache still points to.
    void Release() {
        sceneRenderer.Cache().Clear();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
        renderer = nullptr;
        surface = nullptr;
    }
    bool Ensure(const int width, const int height, std::string& reason) {
        // The surface alone tells that the target is ready, because a failure to make the renderer
        // releases the surface as well. Another size discards everything, cached pictures
        // included.
        if (surface && surface->w == width && surface->h == height) return true;
        Release();
        surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
        if (surface) renderer = SDL_CreateSoftwareRenderer(surface);
        if (renderer) return true;
        // The message is built before Release, whose SDL calls could replace SDL's last error.
        reason = std::string("cannot make a picture of ") + std::to_string(width) + "x" + std::to_string(height) + ": " +
                 SDL_GetError();
        Release();
        return false;
    }
};

// SDL writes the PNG into memory; the file itself is written by WriteFileWhole, which checks
// every write (SDL's own file writer does not report a full disk).
size_t CollectBytes(SDL_RWops* context, const void* data, const size_t size, const size_t count) {
    // The stream's private pointer leads to the caller's string. The return value counts objects
    // rather than bytes, as SDL expects of a write.
    auto* bytes = static_cast<std::string*>(context->hidden.unknown.data1);
    bytes->append(static_cast<const char*>(data), size * count);
    return count;
}
Sint64 CollectedSize(SDL_RWops* context) {
    return static_cast<Sint64>(static_cast<std::string*>(context->hidden.unknown.data1)->size());
}
// Offsets are ignored: writes only append, so the position is always the end.
Sint64 SeekToEnd(SDL_RWops* context, Sint64, int) { return CollectedSize(context); }
// Frees the stream alone; the string belongs to the caller of EncodePng.
int CloseCollector(SDL_RWops* context) {
    SDL_FreeRW(context);
    return 0;
}

bool EncodePng(SDL_Surface* surface, std::string& bytes) {
    SDL_RWops* out = SDL_AllocRW();
    if (!out) return false;
    out->size = CollectedSize;
    out->seek = SeekToEnd;
    out->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    out->write = CollectBytes;
    out->close = CloseCollector;
    out->type = SDL_RWOPS_UNKNOWN;
    out->hidden.unknown.data1 = &bytes;
    // The last argument has SDL_image close the stream, which runs CloseCollector, so it is not
    // freed here.
    return IMG_SavePNG_RW(surface, out, 1) == 0;
}

}  // namespace

namespace {

// Draws the scene off screen; with pixels, hands them back, else writes them to path as PNG.
bool Render(Scene& scene, const int width, const int height, const std::string& path, std::vector<uint32_t>* pixels,
            std::string* error) {
    // Returns false so that each failure can be reported and returned in one statement; a null
    // error drops the reason.
    const auto fail = [error](std::string reason) {
        if (error) *error = std::move(reason);
        return false;
    };
    // The upper bound also limits memory: 16384 by 16384 pixels of 4 bytes are 1 GiB.
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384)
        return fail("cannot make a picture of " + std::to_string(width) + "x" + std::to_string(height));
    if (!pixels && path.empty()) return fail("no file named for the screenshot");
    if (!InitialiseMediaLibraries()) return fail(std::string("cannot start the picture libraries: ") + SDL_GetError());

    static std::mutex mutex;
    static ScreenshotTarget target;
    // Held until the pixels are copied or the file is written, since another thread's call could
    // redraw or free the shared surface meanwhile.
    const std::lock_guard lock(mutex);
    std::string reason;
    if (!target.Ensure(width, height, reason)) return fail(reason);
    target.sceneRenderer.Draw(scene, target.renderer, width, height);
    // SDL may queue drawing commands; they must have reached the surface before its pixels are
    // read.
    SDL_RenderFlush(target.renderer);
    if (pixels) {
        pixels->resize(static_cast<size_t>(width) * static_cast<size_t>(height));
        // Copied row by row, as the surface's pitch may exceed four bytes times the width.
        for (int y = 0; y < height; ++y)
            std::memcpy(pixels->data() + static_cast<size_t>(y) * static_cast<size_t>(width),
                        static_cast<const uint8_t*>(target.surface->pixels) + static_cast<ptrdiff_t>(y) * target.surface->pitch,
                        static_cast<size_t>(width) * 4);
        return true;
    }
    std::string png;
    if (!EncodePng(target.surface, png)) return fail("cannot encode " + path + ": " + SDL_GetError());
    std::string written;
    if (!WriteFileWhole(path, png, written)) return fail(written);
    return true;
}

}  // namespace

bool SaveScreenshot(Scene& scene, const int width, const int height, const std::string& path, std::string* error) {
    return Render(scene, width, height, path, nullptr, error);
}

// The empty path is never looked at, because a pixel buffer is given.
bool RenderPixels(Scene& scene, const int width, const int height, std::vector<uint32_t>& rgba, std::string* error) {
    return Render(scene, width, height, {}, &rgba, error);
}

}  // namespace foil
