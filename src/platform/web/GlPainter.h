#pragma once
// The browser's painter: WebGL (OpenGL ES 2) triangles in batches, SVG pictures rasterised by the
// browser at the size they are drawn, text from the game's font through a glyph atlas.
#ifdef __EMSCRIPTEN__
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "platform/Log.h"
#include "platform/Painter.h"

namespace foil {

class GlPainter : public Painter {
public:
    // assetsDir holds the pictures' sizes in "pictures.json"; fontsDir the two font files.
    GlPainter(std::string assetsDir, const std::string& fontsDir, bool mipmaps);
    ~GlPainter() override;
    GlPainter(const GlPainter&) = delete;
    GlPainter& operator=(const GlPainter&) = delete;

    // Where a picture or font that cannot be made is reported once (standard error without one).
    void SetLog(Log* target) { log = target; }
    // Reads the pictures' sizes (NativeSize) from "pictures.json"; a step of its own at start.
    void ReadPictureSizes();
    // Every picture that "pictures.json" names, by its path below the assets folder.
    std::set<std::string, std::less<>> PictureNames() const;
    // False, with a reason, when the shaders cannot be built. Waits for them the first time: ask
    // some while after making the painter, before the first frame.
    bool Ready(std::string* reason);
    // True once the shaders are built (or have failed), without waiting for the compiler when the
    // browser compiles them alongside; Ready() may be asked then without a stall.
    bool Compiled();
    // A pass that draws nothing and only makes what a frame will need (text lines, rounded
    // rectangles; pictures are asked for), until budgetMs have gone. EndPrepare() is true when the
    // pass made everything it met: a frame drawn next makes no text of its own.
    void BeginPrepare(double budgetMs);
    bool EndPrepare();
    // Starts a frame on a drawing buffer of width x height pixels, cleared to black.
    void Begin(int width, int height);
    // Draws what is batched and releases what has gone unused for a while.
    void End();
    // The next frame draws the whole screen, whatever changed.
    void ForgetLastFrame() { lastFrameDrawn = false; }

    void Triangles(PaintTexture* texture, const PaintVertex* vertices, int vertexCount, const int* indices,
                   int indexCount) override;
    PaintTexture* Picture(const std::string& file, int width, int height) override;
    Vec2 NativeSize(const std::string& file) override;
    bool PicturePixels(const std::string& file, int width, int height, std::vector<uint32_t>& rgba) override;
    bool PictureArriving(const std::string& file) override;
    PaintTexture* RoundedRect(int width, int height, int radius) override;
    int LineSkip(bool bold, int pixelSize) override;
    const TextLineLayout& TextLine(const std::string& text, bool bold, int pixelSize) override;
    const std::vector<std::string>& Wrapped(const std::string& text, bool bold, int pixelSize, int maxWidth) override;
    PaintTexture* Streaming(const void* owner, int width, int height, bool& fresh) override;
    void Upload(PaintTexture* texture, int x, int y, int width, int height, const uint32_t* pixels, int pitch) override;
    void Release(const void* owner) override;

    size_t TextureCount() const { return textures.size(); }

private:
    struct Font;
    struct Glyph;
    struct Page;
    struct Entry;
    struct PictureEntry {
        PaintTexture* shown = nullptr;   // what is drawn
        PaintTexture* coming = nullptr;  // being rasterised at a larger size
        uint64_t lastUsed = 0;
        bool failed = false;
    };

    void Flush();
    PaintTexture* MakeTexture(int width, int height, const void* rgba, bool mipmapped);
    void DestroyTexture(PaintTexture* texture);
    PaintTexture* Remember(int kind, const std::string& name, int w, int h, const void* owner, PaintTexture* texture,
                           bool pinned);
    PaintTexture* Lookup(int kind, const std::string& name, int w, int h, const void* owner);
    std::string PictureUrl(const std::string& file, int width, int height);
    void PumpPictures();
    Font* FontOf(bool bold);
    const Glyph* GlyphOf(bool bold, int pixelSize, uint32_t codepoint);
    int Width(const std::string& text, bool bold, int pixelSize);
    const TextLineLayout& SetLine(const std::string& text, bool bold, int pixelSize, bool mayRetry);
    void ResetAtlas();
    void LogOnce(const std::string& what);
    bool OutOfTime();

    std::string assetsDir;
    Log* log = nullptr;
    bool mipmaps;
    unsigned program = 0, buffer = 0, indexBuffer = 0, vertexShader = 0, fragmentShader = 0;
    bool linkChecked = false;
    bool parallelCompile = false;
    bool preparing = false, deferred = false;  // a BeginPrepare pass, and whether it ran out of time
    double prepareUntil = 0;
    int screenLocation = -1, textureLocation = -1;
    int width = 0, height = 0;
    uint64_t frame = 0;
    PaintTexture* white = nullptr;

    // The frame's triangles, in one vertex and one index list, and its draws, each a run of indices
    // with one texture: all go to the browser at once (Flush) at the end of the frame, or before a
    // texture that a draw reads changes. A software renderer pays for every buffer it is handed.
    struct Draw {
        PaintTexture* texture;
        size_t firstIndex;
        size_t indexCount;
        bool shrunk;  // drawn small enough to want its mipmaps
    };
    std::vector<Draw> draws;
    std::vector<uint8_t> vertexBytes;
    std::vector<uint16_t> indexData;
    int batchVertices = 0;
    bool Pending(const PaintTexture* texture) const;
    void DropBatch();

    // The drawing buffer keeps its pixels between frames, and a frame redraws only the rectangle
    // where its pieces (one Triangles call each) differ from the last frame's: a card list that
    // only pulses a button costs the graphics a sliver of a full frame, and an unchanged one none.
    std::vector<PaintPiece> items, lastItems;
    int lastWidth = 0, lastHeight = 0;
    bool lastFrameDrawn = false;
    bool frameOpen = false;  // this frame has cleared and begun drawing
    uint64_t stamps = 0;
    void OpenFrame(const ScreenRect* damage);

    // Every texture the painter has made; the maps below hold them by what they show.
    std::map<PaintTexture*, std::unique_ptr<PaintTexture>> ownedTextures;
    std::map<std::tuple<int, std::string, int, int, const void*>, std::unique_ptr<Entry>> textures;
    std::map<std::string, Vec2> nativeSizes;
    std::map<std::string, PictureEntry> pictures;
    std::map<unsigned, std::string> comingPictures;  // texture name -> file
    std::map<std::string, std::string> pixelsUrl;     // file -> the bitmap its pixels were last asked of
    std::set<std::string> failed;

    std::unique_ptr<Font> fonts[2];
    std::vector<std::unique_ptr<Page>> pages;
    int atlasGeneration = 0;  // counts the times the atlas was emptied
    std::map<std::tuple<bool, int, uint32_t>, std::unique_ptr<Glyph>> glyphs;
    std::map<std::tuple<std::string, bool, int>, TextLineLayout> lines;
    std::map<std::tuple<std::string, bool, int, int>, std::vector<std::string>> layouts;
    TextLineLayout noLine;
};

}  // namespace foil
#endif
