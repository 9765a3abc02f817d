#pragma once
// What authored content may be before the game reads it: regular files only, no bigger, no deeper
// and no more complex than below. A file past a limit is refused at once with one reason, so a
// wrong or hostile file can neither hang the game (a FIFO, a device, a path whose drawing costs
// minutes) nor exhaust it (a file of gigabytes, nesting that walkers would recurse through). The
// shipped content stays far below every limit; each is set well above the largest asset of its
// kind (noted beside it).
//
// DOES NOT: decide what content means; only how much of it there may be.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace foil {

struct ContentLimits {
    // A JSON file: a resource, the scene, a config file (largest shipped: 67 KB).
    static constexpr size_t JsonBytes = 4u << 20;
    // Arrays and objects inside one another (deepest shipped: 19). A walker over parsed content
    // may recurse this deep and no deeper.
    static constexpr int JsonDepth = 512;
    // An SVG picture (largest shipped: 114 KB).
    static constexpr size_t SvgBytes = 2u << 20;
    // Numbers in one SVG (most shipped: 13,957).
    static constexpr size_t SvgNumbers = 200000;
    // Coordinates in one path or polygon (most shipped: 868): the rasteriser's cost grows with
    // the square of a shape's points.
    static constexpr size_t SvgShapeNumbers = 4000;
    // The sum over a picture's shapes of the square of each one's coordinates (most shipped:
    // 1,775,615): one shape at the limit above, of long random edges, draws in about 0.1 s at a
    // phone's 1080 x 1920 and 0.5 s at 2048 x 2048.
    static constexpr uint64_t SvgShapeWork = 16000000;
    // Elements of one SVG (most shipped: 1,061).
    static constexpr size_t SvgElements = 50000;
    // Any other picture file, PNG (none shipped).
    static constexpr size_t PictureBytes = 16u << 20;
    // A sound file, decoded whole when first played (largest shipped: 546,882 B).
    static constexpr size_t SoundBytes = 32u << 20;
    // A bitmap's declared sides, each and multiplied, before anything is decoded.
    static constexpr uint32_t PictureSide = 8192;
    static constexpr uint64_t PicturePixels = 4096ull * 4096ull;
};

// Reads a whole file of at most maxBytes. Refuses, without waiting, what is no regular file (a
// FIFO, a device, a symlink to one) and a file past the size. False with the reason when refused
// or unreadable ("no such file", "not a regular file (a FIFO)", "5000000 bytes, more than ...").
bool ReadContentFile(const std::string& path, size_t maxBytes, std::string& bytes, std::string& reason);

// Whether JSON text nests arrays and objects at most maxDepth deep; else the reason, with the
// line where it goes deeper. Strings are skipped; the text need not be valid JSON.
bool JsonNestingWithin(std::string_view text, int maxDepth, std::string& reason);

// Whether an SVG's text is within the SVG limits above, and free of what the picture library is
// known to misread (a transform whose parenthesis does not close); else the reason.
bool SvgWithinLimits(std::string_view text, std::string& reason);

// Whether a bitmap file's bytes are within the picture limits: for a PNG, its declared sides.
bool BitmapWithinLimits(std::string_view bytes, std::string& reason);

// Whether a picture file's name ends in ".svg" (any case).
bool IsSvgFile(std::string_view file);

// Reads a picture file (an SVG or a bitmap) and checks it against the limits of its kind.
bool ReadPictureFile(const std::string& path, std::string& bytes, std::string& reason);

}  // namespace foil
