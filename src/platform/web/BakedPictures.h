#pragma once
// How the browser build's pictures are baked from their SVGs: the baker (web/BakeAssets.cpp)
// makes these bitmaps, and the painter asks for them by the same rules.
#include <algorithm>
#include <cmath>
#include <string>

namespace foil::baked {

// A third larger than authored: the game lays its screen out at 1080 x 1920, and a tall phone
// (1170 x 2532 pixels) draws it that much larger.
constexpr double Scale = 4.0 / 3.0;

// Besides the full bitmap, smaller ones at a half and a quarter of its size, for pictures drawn
// far smaller than authored (a design's preview in the card list), while their shorter side
// keeps at least MinSide pixels.
constexpr int Divisions[] = {4, 2};  // smallest first
constexpr int MinSide = 160;

inline int Side(const double authored, const int division = 1) {
    const int full = std::max(1, static_cast<int>(std::ceil(authored * Scale)));
    return std::max(1, (full + division - 1) / division);
}

inline bool Has(const double width, const double height, const int division) {
    return division == 1 || std::min(Side(width, division), Side(height, division)) >= MinSide;
}

// "art/x.svg" -> "art/x.webp", or "art/x.2.webp" for a division.
inline std::string File(const std::string& svg, const int division = 1) {
    std::string stem = svg;
    if (stem.size() > 4 && stem.compare(stem.size() - 4, 4, ".svg") == 0) stem.resize(stem.size() - 4);
    return division == 1 ? stem + ".webp" : stem + "." + std::to_string(division) + ".webp";
}

// The smallest division whose bitmap holds width x height pixels (1: the full one).
inline int DivisionFor(const double authoredWidth, const double authoredHeight, const int width, const int height) {
    for (const int division : Divisions)
        if (Has(authoredWidth, authoredHeight, division) && Side(authoredWidth, division) >= width &&
            Side(authoredHeight, division) >= height)
            return division;
    return 1;
}

}  // namespace foil::baked
