#pragma once
// The browser's painter: WebGL (OpenGL ES 2) triangles in batches, pictures baked from the SVGs
// and decoded by the browser at the size they are drawn, text from the game's font through a
// glyph atlas.
//
// [SECTIONS] GlBatch.h: the batches, the frame's damage and the textures they read.
//            WebPictures.h (and WebPictures.js): the pictures. GlyphAtlas.h: the text.
//            Here: the start (shaders, preparing passes), rounded rectangles, streaming textures,
//            and letting go of what has gone unused (platform/TextureEviction.h).
#ifdef __EMSCRIPTEN__
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "platform/Painter.h"
#include "platform/web/GlBatch.h"
#include "platform/web/GlyphAtlas.h"
#include "platform/web/WebPictures.h"

namespace foil {

class Log;

class GlPainter : public Painter {
public:
    // assetsDir holds the pictures' sizes in "pictures.json"; fontsDir the two font files. What
    // cannot be drawn is logged to log, once each.
    GlPainter(std::string assetsDir, const std::string& fontsDir, bool mipmaps, Log& log);
    ~GlPainter() override;
    GlPainter(const GlPainter&) = delete;
    GlPainter& operator=(const GlPainter&) = delete;

    // Reads the pictures' sizes (NativeSize) from "pictures.json"; a step of its own at start.
    void ReadPictureSizes() { pictures.ReadSizes(); }
    // Every picture that "pictures.json" names, by its path below the assets folder.
    std::set<std::string, std::less<>> PictureNames() const { return pictures.Names(); }
    // False, with a reason, when the shaders cannot be built. Waits for them the first time: ask
    // some while after making the painter, before the first frame.
    bool Ready(std::string* reason) { return batch.Ready(reason); }
    // True once the shaders are built (or have failed), without waiting for the compiler when the
    // browser compiles them alongside; Ready() may be asked then without a stall.
    bool Compiled() { return batch.Compiled(); }
    // A pass that draws nothing and only makes what a frame will need (text lines, rounded
    // rectangles; pictures are asked for), until budgetMs have gone. EndPrepare() is true when the
    // pass made everything it met: a frame drawn next makes no text of its own.
    void BeginPrepare(double budgetMs);
    bool EndPrepare();
    // Starts a frame of a screen of width x height pixels, drawn into a drawing buffer of
    // bufferWidth x bufferHeight.
    void Begin(int width, int height, int bufferWidth, int bufferHeight);
    // Draws what is batched and releases what has gone unused for a while.
    void End();
    // The next frame draws the whole screen, whatever changed.
    void ForgetLastFrame() { batch.ForgetLastFrame(); }

    void Triangles(PaintTexture* texture, const PaintVertex* vertices, int vertexCount, const int* indices,
                   int indexCount) override;
    PaintTexture* Picture(const std::string& file, int width, int height) override;
    Vec2 NativeSize(const std::string& file) override { return pictures.NativeSize(file); }
    bool PicturePixels(const std::string& file, int width, int height, std::vector<uint32_t>& rgba) override;
    bool PictureArriving(const std::string& file) override { return pictures.Arriving(file); }
    PaintTexture* RoundedRect(int width, int height, int radius) override;
    int LineSkip(bool bold, int pixelSize) override { return text.LineSkip(bold, pixelSize); }
    const TextLineLayout& TextLine(const std::string& line, bool bold, int pixelSize) override;
    const std::vector<std::string>& Wrapped(const std::string& line, bool bold, int pixelSize, int maxWidth) override;
    PaintTexture* Streaming(const void* owner, int width, int height, bool& fresh) override;
    void Upload(PaintTexture* texture, int x, int y, int width, int height, const uint32_t* pixels, int pitch) override;
    void Release(const void* owner) override;

    size_t TextureCount() const { return textures.size(); }

private:
    struct Entry {
        PaintTexture* texture = nullptr;
        uint64_t lastUsed = 0;
        bool pinned = false;  // streaming textures stay until their owner releases them
    };
    PaintTexture* Remember(int kind, const std::string& name, int w, int h, const void* owner, PaintTexture* texture,
                           bool pinned);
    PaintTexture* Lookup(int kind, const std::string& name, int w, int h, const void* owner);
    void LogOnce(const std::string& what);

    Log& log;
    std::set<std::string> failed;
    uint64_t frame = 0;
    PrepareBudget prepare;
    // Made before the pictures and the glyphs and destroyed after them: they give it their textures.
    GlBatch batch;
    WebPictures pictures;
    GlyphAtlas text;
    // Rounded rectangles and streaming textures, by kind, name, size and owner.
    std::map<std::tuple<int, std::string, int, int, const void*>, Entry> textures;
};

}  // namespace foil
#endif
