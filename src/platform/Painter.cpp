#include "platform/Painter.h"

#include <cmath>
#include <limits>

namespace foil {

int QuantiseTextureSide(const int pixels) {
    const int p = ClampTextureSide(pixels);
    int step = 1;
    while (step * 32 <= p) step *= 2;
    return ClampTextureSide((p + step - 1) / step * step);
}

// How much a triangle shrinks its texture in the direction it shrinks most: the smaller singular
// value of the map from texels to screen pixels. Infinite where the triangle maps no texels.
float TextureShrink(const PaintVertex& a, const PaintVertex& b, const PaintVertex& c, const int w, const int h) {
    const float tx1 = (b.uv.x - a.uv.x) * static_cast<float>(w), ty1 = (b.uv.y - a.uv.y) * static_cast<float>(h);
    const float tx2 = (c.uv.x - a.uv.x) * static_cast<float>(w), ty2 = (c.uv.y - a.uv.y) * static_cast<float>(h);
    const float texels = tx1 * ty2 - tx2 * ty1;
    if (std::fabs(texels) < 1e-6f) return std::numeric_limits<float>::infinity();
    const float px1 = b.position.x - a.position.x, py1 = b.position.y - a.position.y;
    const float px2 = c.position.x - a.position.x, py2 = c.position.y - a.position.y;
    // The map M with M (t1 t2) = (p1 p2): M = P T^-1.
    const float m00 = (px1 * ty2 - px2 * ty1) / texels, m01 = (px2 * tx1 - px1 * tx2) / texels;
    const float m10 = (py1 * ty2 - py2 * ty1) / texels, m11 = (py2 * tx1 - py1 * tx2) / texels;
    const float sum = m00 * m00 + m01 * m01 + m10 * m10 + m11 * m11, det = m00 * m11 - m01 * m10;
    const float root = std::sqrt(std::max(0.0f, sum * sum - 4 * det * det));
    return std::sqrt(std::max(0.0f, (sum - root) / 2));
}

Damage FindDamage(const std::vector<PaintPiece>& last, const std::vector<PaintPiece>& now, const int w, const int h,
                  ScreenRect& part) {
    float x0 = std::numeric_limits<float>::max(), y0 = x0, x1 = -x0, y1 = -x0;
    const auto add = [&](const PaintPiece& p) {
        x0 = std::min(x0, p.x0);
        y0 = std::min(y0, p.y0);
        x1 = std::max(x1, p.x1);
        y1 = std::max(y1, p.y1);
    };
    const size_t both = std::min(last.size(), now.size());
    for (size_t i = 0; i < both; ++i)
        if (now[i].stamp != last[i].stamp || now[i].hash != last[i].hash) {
            add(now[i]);
            add(last[i]);
        }
    for (size_t i = both; i < now.size(); ++i) add(now[i]);
    for (size_t i = both; i < last.size(); ++i) add(last[i]);
    part = {};
    if (x0 > x1 || y0 > y1) return Damage::None;
    // A pixel more on each side: a triangle's edge pixel is drawn where its centre is covered.
    const auto clampTo = [](const float v, const int most) {
        return static_cast<int>(std::clamp(v, 0.0f, static_cast<float>(most)));
    };
    const int left = clampTo(std::floor(x0) - 1, w), bottom = clampTo(std::floor(y0) - 1, h);
    const int right = clampTo(std::ceil(x1) + 1, w), top = clampTo(std::ceil(y1) + 1, h);
    if (right <= left || top <= bottom) return Damage::None;
    part = {left, bottom, right - left, top - bottom};
    if (static_cast<int64_t>(part.w) * part.h * 2 >= static_cast<int64_t>(w) * h) return Damage::Whole;
    return Damage::Part;
}

std::vector<uint32_t> RoundedRectPixels(const int width, const int height, int radius) {
    const int w = std::max(width, 0), h = std::max(height, 0);
    radius = std::clamp(radius, 0, std::min(w, h) / 2);
    std::vector<uint32_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h));
    const float hw = static_cast<float>(w) * 0.5f, hh = static_cast<float>(h) * 0.5f;
    const float r = static_cast<float>(radius);
    const auto row = [&](const int y) { return pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(w); };
    // A panel's texture is large at a phone's pixel density and all but its corner rows are alike:
    // a row whose centre lies between the corners (qy <= 0) depends on x alone, so the first such
    // row is worked out and the others copy it. The pixels are the ones the formula gives each.
    int middle = -1;
    for (int y = 0; y < h; ++y) {
        const float qy = std::fabs(static_cast<float>(y) + 0.5f - hh) - (hh - r);
        if (qy <= 0.0f && middle >= 0) {
            std::copy(row(middle), row(middle) + w, row(y));
            continue;
        }
        if (qy <= 0.0f) middle = y;
        uint32_t* out = row(y);
        for (int x = 0; x < w; ++x) {
            // Signed distance from the pixel centre to the rounded outline.
            const float qx = std::fabs(static_cast<float>(x) + 0.5f - hw) - (hw - r);
            // Only the corners need the square root: beside an edge one side is 0, and
            // hypot(d, 0) is d exactly, so skipping it changes no pixel.
            const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
            const float outside = ox == 0.0f ? oy : oy == 0.0f ? ox : std::hypot(ox, oy);
            const float distance = outside + std::min(std::max(qx, qy), 0.0f) - r;
            const float coverage = std::clamp(0.5f - distance, 0.0f, 1.0f);
            out[x] = PackRgba(255, 255, 255, static_cast<uint8_t>(std::lround(coverage * 255)));
        }
    }
    return pixels;
}

}  // namespace foil
