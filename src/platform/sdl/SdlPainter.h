#pragma once
// The painter of an SDL renderer: SDL_RenderGeometry over the textures of a TextureCache.
#include <memory>
#include <string>
#include <vector>

#include "platform/Painter.h"

struct SDL_Renderer;

namespace foil {

class Scene;
class TextureCache;

class SdlPainter : public Painter {
public:
    explicit SdlPainter(TextureCache& cache) : cache(cache) {}
    // Starts a frame on a renderer whose output is height pixels tall (the cache drops the
    // textures of another renderer).
    void Begin(SDL_Renderer* target, int height);
    void End();

    void Triangles(PaintTexture* texture, const PaintVertex* vertices, int vertexCount, const int* indices,
                   int indexCount) override;
    PaintTexture* Picture(const std::string& file, int width, int height) override;
    Vec2 NativeSize(const std::string& file) override;
    bool PicturePixels(const std::string& file, int width, int height, std::vector<uint32_t>& rgba) override;
    PaintTexture* RoundedRect(int width, int height, int radius) override;
    int LineSkip(bool bold, int pixelSize) override;
    const TextLineLayout& TextLine(const std::string& text, bool bold, int pixelSize) override;
    const std::vector<std::string>& Wrapped(const std::string& text, bool bold, int pixelSize, int maxWidth) override;
    PaintTexture* Streaming(const void* owner, int width, int height, bool& fresh) override;
    void Upload(PaintTexture* texture, int x, int y, int width, int height, const uint32_t* pixels, int pitch) override;
    void Release(const void* owner) override;

private:
    // An upright rectangle with one colour: a blit, far cheaper than triangles in SDL's software
    // renderer. False when the quad is anything else.
    bool Blit(PaintTexture* texture, const PaintVertex* vertices, int vertexCount, const int* indices, int indexCount);
    TextureCache& cache;
    SDL_Renderer* renderer = nullptr;
    float height = 0;
    TextLineLayout line;
};

// Draws a scene onto an SDL renderer (a window's, or a software one over a surface).
class SceneRenderer {
public:
    SceneRenderer();
    ~SceneRenderer();
    void Draw(Scene& scene, SDL_Renderer* renderer, int width, int height);
    // Makes, without a renderer, the pixels of what the next Draw of the scene at that size will
    // draw (pictures, rounded rectangles, lines of text), so that the Draw only makes textures of
    // them. A start does this before its window opens: rasterising and reading pictures and
    // setting text made its first frame cost several later ones.
    void Prepare(Scene& scene, int width, int height);
    TextureCache& Cache() { return *cache; }

private:
    std::unique_ptr<TextureCache> cache;
    std::unique_ptr<SdlPainter> painter;
};

// Renders the scene with SDL's software renderer into an off-screen surface and saves it as a
// PNG. Returns false, with a reason, when the picture cannot be made or written.
bool SaveScreenshot(Scene& scene, int width, int height, const std::string& path, std::string* error);
// The same picture's pixels, RGBA bytes a pixel (the top row first), for code that measures it.
bool RenderPixels(Scene& scene, int width, int height, std::vector<uint32_t>& rgba, std::string* error);

}  // namespace foil
