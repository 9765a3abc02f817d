#pragma once
// Small value types shared by the engine and the game: vectors, colours, 2D affine transforms.
#include <cmath>
#include <cstdint>

namespace foil {

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2 operator+(const Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(const Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(const float s) const { return {x * s, y * s}; }
    constexpr bool operator==(const Vec2&) const = default;
};
constexpr Vec2 Scale(const Vec2 a, const Vec2 b) { return {a.x * b.x, a.y * b.y}; }

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3 operator+(const Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(const Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator*(const float s) const { return {x * s, y * s, z * s}; }
    constexpr bool operator==(const Vec3&) const = default;
    constexpr Vec2 xy() const { return {x, y}; }
};

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr bool operator==(const Color&) const = default;
};

// Row-major 2D affine map: (x, y) -> (a x + b y + tx, c x + d y + ty).
struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    constexpr Vec2 Apply(const Vec2 p) const { return {a * p.x + b * p.y + tx, c * p.x + d * p.y + ty}; }
    constexpr Affine operator*(const Affine& o) const {
        return {a * o.a + b * o.c, a * o.b + b * o.d, c * o.a + d * o.c, c * o.b + d * o.d,
                a * o.tx + b * o.ty + tx, c * o.tx + d * o.ty + ty};
    }
    float Determinant() const { return a * d - b * c; }
    Affine Inverse() const {
        const float det = Determinant();
        if (std::fabs(det) < 1e-12f) return {0, 0, 0, 0, 0, 0};
        const float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        return {ia, ib, ic, id, -(ia * tx + ib * ty), -(ic * tx + id * ty)};
    }
    static Affine Translation(const Vec2 t) { return {1, 0, 0, 1, t.x, t.y}; }
    static Affine RotationScale(const float degrees, const Vec2 s) {
        const float r = degrees * 3.14159265358979f / 180.0f;
        const float cs = std::cos(r), sn = std::sin(r);
        return {cs * s.x, -sn * s.y, sn * s.x, cs * s.y, 0, 0};
    }
};

inline float Lerp(const float a, const float b, float t) {
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    return a + (b - a) * t;
}

// Signed 32-bit arithmetic that wraps as two's complement by definition.
constexpr int32_t WrapAdd(const int32_t a, const int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
constexpr int32_t WrapSub(const int32_t a, const int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
constexpr int32_t WrapMul(const int32_t a, const int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
// Signed 32-bit addition that stops at the ends of the range instead of wrapping.
constexpr int32_t SaturatingAdd(const int32_t a, const int32_t b) {
    const int64_t sum = static_cast<int64_t>(a) + b;
    return sum > INT32_MAX ? INT32_MAX : sum < INT32_MIN ? INT32_MIN : static_cast<int32_t>(sum);
}
constexpr int32_t SaturatingSub(const int32_t a, const int32_t b) {
    const int64_t difference = static_cast<int64_t>(a) - b;
    return difference > INT32_MAX ? INT32_MAX : difference < INT32_MIN ? INT32_MIN : static_cast<int32_t>(difference);
}

// A coordinate or size as an int within [low, high]. The clamp is done in floating point before
// the conversion: a float beyond int's range converts to nothing defined, and NaN gives low.
constexpr int ClampedInt(const double value, const int low, const int high) {
    if (!(value > low)) return low;
    if (!(value < high)) return high;
    return static_cast<int>(value);
}

}  // namespace foil
