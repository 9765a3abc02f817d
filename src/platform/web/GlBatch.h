#pragma once
// The browser painter's batcher: a frame's triangles go to WebGL in one vertex and one index list
// at the end of the frame, a draw per run of one texture, and only over the rectangle where the
// frame differs from the last (the drawing buffer keeps its pixels). It also makes and destroys
// the textures the draws read, so that a texture that changes first sends the draws that read it.
//
// It does not know what a texture shows: pictures, glyphs and the rest are the painter's.
#ifdef __EMSCRIPTEN__
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Painter.h"

namespace foil {

// A WebGL texture and its size; one with mipmaps also keeps the filter it samples with now. Its
// stamp is new whenever what a draw of it shows may have changed (made, or its pixels replaced).
struct PaintTexture {
    unsigned id = 0;
    int width = 0, height = 0;
    bool mipmapped = false;
    bool trilinear = false;
    uint64_t stamp = 0;
};

class GlBatch {
public:
    // mipmaps: the context can make mipmaps of a texture of any size (WebGL 2).
    explicit GlBatch(bool mipmaps);
    ~GlBatch();
    GlBatch(const GlBatch&) = delete;
    GlBatch& operator=(const GlBatch&) = delete;

    // False, with a reason, when the shaders cannot be built. Waits for them the first time: ask
    // some while after making the batch, before the first frame.
    bool Ready(std::string* reason);
    // True once the shaders are built (or have failed), without waiting for the compiler when the
    // browser compiles them alongside; Ready() may be asked then without a stall.
    bool Compiled();

    // Starts a frame of a screen of width x height pixels, drawn into a drawing buffer of
    // bufferWidth x bufferHeight (the screen scaled to fit it: smaller while frames are missed).
    void Begin(int width, int height, int bufferWidth, int bufferHeight);
    // Draws what the frame batched, over what changed since the last frame (nothing when nothing
    // did).
    void End();
    // The next frame draws the whole screen, whatever changed.
    void ForgetLastFrame() { lastFrameDrawn = false; }
    // Batches triangles; a null texture draws plain colour.
    void Triangles(PaintTexture* texture, const PaintVertex* vertices, int vertexCount, const int* indices,
                   int indexCount);
    // Sends what is batched now: before a texture that a batched draw reads changes.
    void Flush();
    // Sends what is batched if a batched draw reads the texture, whose pixels are about to change.
    void BeforeChange(const PaintTexture* texture);
    // The texture's pixels changed: the next frame redraws where it is drawn.
    void Changed(PaintTexture* texture);

    // A texture of w x h pixels (rgba, the top row first, or nothing yet), with mipmaps where
    // asked for and the context can make them.
    PaintTexture* MakeTexture(int width, int height, const void* rgba, bool mipmapped);
    // Replaces the pixels x, y, width, height (y from the top) with rows of width pixels, after the
    // batched draws that read the texture; Changed() is the caller's.
    void Upload(PaintTexture* texture, int x, int y, int width, int height, const uint32_t* pixels);
    // Makes the mipmaps of a texture whose pixels have all been uploaded, where the context can.
    void MakeMipmaps(PaintTexture* texture);
    void DestroyTexture(PaintTexture* texture);
    // One white pixel: what plain colour is drawn with.
    PaintTexture* White() const { return white; }

private:
    void OpenFrame(const ScreenRect* damage);
    void DropBatch();
    bool Pending(const PaintTexture* texture) const;

    bool mipmaps;
    unsigned program = 0, buffer = 0, indexBuffer = 0, vertexShader = 0, fragmentShader = 0;
    bool linkChecked = false;
    bool parallelCompile = false;
    int screenLocation = -1, textureLocation = -1;
    int width = 0, height = 0;
    int bufferWidth = 0, bufferHeight = 0;
    PaintTexture* white = nullptr;
    std::map<PaintTexture*, std::unique_ptr<PaintTexture>> ownedTextures;
    uint64_t stamps = 0;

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

    // The drawing buffer keeps its pixels between frames, and a frame redraws only the rectangle
    // where its pieces (one Triangles call each) differ from the last frame's: a card list that
    // only pulses a button costs the graphics a sliver of a full frame, and an unchanged one none.
    std::vector<PaintPiece> items, lastItems;
    int lastWidth = 0, lastHeight = 0, lastBufferWidth = 0, lastBufferHeight = 0;
    bool lastFrameDrawn = false;
    bool frameOpen = false;  // this frame has cleared and begun drawing
};

}  // namespace foil
#endif
