#pragma once
// What a back end draws with: blended, textured triangles in screen pixels, and the textures they
// are drawn from (pictures, rounded rectangles, lines of text, pixels that a component streams).
// The SDL renderer and the browser's WebGL each implement it; the scene is drawn through it alone,
// so both show the same picture.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/Math.h"

namespace foil {

// A texture that a painter owns. Drawing code keeps it no longer than the frame it was got in.
struct PaintTexture;

struct PaintVertex {
    Vec2 position;  // screen pixels, origin lower left
    Color color;    // multiplies the texture
    Vec2 uv;        // texture coordinates, v = 0 at the top of the picture
};

// One line of text as a painter sets it: pieces of texture, placed in pixels from the line's
// upper left corner.
struct TextLineLayout {
    struct Piece {
        PaintTexture* texture = nullptr;
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // pixels, y downwards
        float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    };
    int width = 0, height = 0;  // pixels
    std::vector<Piece> pieces;
};

// Packs one pixel as the RGBA bytes that streaming textures and picture pixels hold.
inline uint32_t PackRgba(const uint8_t r, const uint8_t g, const uint8_t b, const uint8_t a) {
    const uint8_t bytes[4] = {r, g, b, a};
    uint32_t pixel = 0;
    static_assert(sizeof pixel == sizeof bytes);
    std::memcpy(&pixel, bytes, sizeof pixel);
    return pixel;
}

// The longest side of a texture that a painter makes.
inline constexpr int MaxTextureSide = 4096;
inline int ClampTextureSide(const int pixels) { return std::clamp(pixels, 1, MaxTextureSide); }
// Rasterised sizes are rounded up a little (in steps of at most 1/16 of the size), so that a
// tween that scales a picture does not rasterise it again every frame. Every painter rounds the
// same way, so that all of them make their rounded rectangles and pictures at the same sizes.
int QuantiseTextureSide(int pixels);
// How much a triangle shrinks its w x h texture in the direction it shrinks it most (1 at the
// texture's own size, 0.5 at half of it, whatever the rotation); infinite where it maps no texels.
float TextureShrink(const PaintVertex& a, const PaintVertex& b, const PaintVertex& c, int w, int h);
// What a frame drew, piece by piece, as the next frame compares it: the stamp of the texture it
// read (new whenever the texture's pixels change), a hash of its triangles, its bounds in pixels.
struct PaintPiece {
    uint64_t stamp = 0, hash = 0;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
struct ScreenRect {
    int x = 0, y = 0, w = 0, h = 0;
};
enum class Damage { None, Part, Whole };
// What a frame must redraw of a w x h screen that still shows the last frame: nothing, a part
// (the rectangle around every piece that is not the same piece at the same place in the list, as
// it was and as it is, a pixel wider on each side, within the screen), or the whole screen where
// that rectangle is half of it or more.
Damage FindDamage(const std::vector<PaintPiece>& last, const std::vector<PaintPiece>& now, int w, int h,
                  ScreenRect& part);
// The pixels of a white rounded rectangle with smooth edges (half a pixel of ramp) as RGBA, the
// top row first; the radius is clamped to half the shorter side.
std::vector<uint32_t> RoundedRectPixels(int width, int height, int radius);

class Painter {
public:
    virtual ~Painter() = default;

    // Triangles over what is drawn, blended by their alpha; a null texture draws plain colour.
    virtual void Triangles(PaintTexture* texture, const PaintVertex* vertices, int vertexCount, const int* indices,
                           int indexCount) = 0;

    // A picture file drawn at about width x height pixels; null when it cannot be read (logged
    // once).
    virtual PaintTexture* Picture(const std::string& file, int width, int height) = 0;
    // The picture's own size in pixels; 0 x 0 when it cannot be read.
    virtual Vec2 NativeSize(const std::string& file) = 0;
    // The picture scaled to width x height, as RGBA pixels with the top row first; false when the
    // file cannot be read.
    virtual bool PicturePixels(const std::string& file, int width, int height, std::vector<uint32_t>& rgba) = 0;
    // True while the picture's file is still on its way (a painter that fetches pictures as
    // they are first needed): asking again later may succeed.
    virtual bool PictureArriving(const std::string&) { return false; }
    // A white rounded rectangle with smooth edges, to be tinted.
    virtual PaintTexture* RoundedRect(int width, int height, int radius) = 0;

    // Pixels from one baseline to the next in the font of that weight and size; 0 when the font
    // cannot be opened (logged once).
    virtual int LineSkip(bool bold, int pixelSize) = 0;
    // One line of white text, to be tinted; valid until the next call. No pieces when it cannot
    // be drawn.
    virtual const TextLineLayout& TextLine(const std::string& text, bool bold, int pixelSize) = 0;
    // Text broken into lines no wider than maxWidth pixels (see BreakLines).
    virtual const std::vector<std::string>& Wrapped(const std::string& text, bool bold, int pixelSize,
                                                    int maxWidth) = 0;

    // A streaming RGBA texture that a drawable owns, made anew when its size changes; fresh is
    // set when its pixels must be uploaded in full.
    virtual PaintTexture* Streaming(const void* owner, int width, int height, bool& fresh) = 0;
    // Replaces the pixels x, y, width, height (y from the top) of a streaming texture with rows
    // of pitch bytes.
    virtual void Upload(PaintTexture* texture, int x, int y, int width, int height, const uint32_t* pixels,
                        int pitch) = 0;
    virtual void Release(const void* owner) = 0;
};

// Text broken at line breaks, and at spaces into lines no wider than maxWidth by widthOf; a word
// longer than that keeps a line of its own. Every painter breaks lines this same way.
template <class WidthOf>
std::vector<std::string> BreakLines(const std::string& text, const int maxWidth, const WidthOf& widthOf) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t end = std::min(text.find('\n', start), text.size());
        std::string paragraph = text.substr(start, end - start);
        if (!paragraph.empty() && paragraph.back() == '\r') paragraph.pop_back();
        std::string current;
        size_t pos = 0;
        bool any = false;
        while (pos <= paragraph.size()) {
            const size_t space = std::min(paragraph.find(' ', pos), paragraph.size());
            const std::string word = paragraph.substr(pos, space - pos);
            pos = space + 1;
            if (word.empty()) continue;
            const std::string candidate = current.empty() ? word : current + " " + word;
            if (!current.empty() && widthOf(candidate) > maxWidth) {
                lines.push_back(current);
                current = word;
            } else {
                current = candidate;
            }
            any = true;
        }
        lines.push_back(any ? current : std::string{});
        start = end + 1;
    }
    return lines;
}

}  // namespace foil
