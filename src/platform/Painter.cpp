#include "platform/Painter.h"

#include <cmath>

namespace foil {

int QuantiseTextureSide(const int pixels) {
    const int p = ClampTextureSide(pixels);
    int step = 1;
    while (step * 32 <= p) step *= 2;
    return ClampTextureSide((p + step - 1) / step * step);
}

std::vector<uint32_t> RoundedRectPixels(const int width, const int height, int radius) {
    const int w = std::max(width, 0), h = std::max(height, 0);
    radius = std::clamp(radius, 0, std::min(w, h) / 2);
    std::vector<uint32_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h));
    const float hw = static_cast<float>(w) * 0.5f, hh = static_cast<float>(h) * 0.5f;
    const float r = static_cast<float>(radius);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Signed distance from the pixel centre to the rounded outline.
            const float qx = std::fabs(static_cast<float>(x) + 0.5f - hw) - (hw - r);
            const float qy = std::fabs(static_cast<float>(y) + 0.5f - hh) - (hh - r);
            // Only the corners need the square root: beside an edge one side is 0, and
            // hypot(d, 0) is d exactly, so skipping it changes no pixel.
            const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
            const float outside = ox == 0.0f ? oy : oy == 0.0f ? ox : std::hypot(ox, oy);
            const float distance = outside + std::min(std::max(qx, qy), 0.0f) - r;
            const float coverage = std::clamp(0.5f - distance, 0.0f, 1.0f);
            pixels[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] =
                PackRgba(255, 255, 255, static_cast<uint8_t>(std::lround(coverage * 255)));
        }
    return pixels;
}

}  // namespace foil
