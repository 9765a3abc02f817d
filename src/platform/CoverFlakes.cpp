/*
 * Keeps two sets of short-lived particles, flakes that fall and stars that swell and shrink, and
 * draws them as plain quads placed on the covered object. Peel and Sparkle add particles, Advance
 * ages, moves and removes them, and Draw only reads them. Randomness comes through Uniform and its
 * one state word, so the same seed and the same calls give the same particles.
 */
#include "platform/CoverFlakes.h"

#include <algorithm>
#include <cmath>

#include "platform/Render.h"

namespace foil {

namespace {

constexpr float Gravity = 1800;  // local units per second squared
constexpr float StarLife = 0.45f;
constexpr int Stars = 10;

}  // namespace

float CoverFlakes::Uniform(const float low, const float high) {
    // xorshift32: cheap, and the cover's own.
    state ^= state << 13;
    // The constructor sets the seed's lowest bit because a zero state would stay zero through
    // these shifts for good.
    state ^= state >> 17;
    state ^= state << 5;
    // The top 24 bits fit a float exactly, so the fraction runs from 0 to just under 1.
    return low + (high - low) * static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
}

void CoverFlakes::Peel(const Vec2 at, const float radius, const Color color) {
    // The cap is tested before each flake: with 47 alive one is added, with 48 none.
    for (int i = 0; i < 2 && static_cast<int>(flakes.size()) < MostFlakes; ++i) {
        // One angle picks both the spot on the rim and the sideways direction. The absolute sine
        // sends flakes from the lower rim upwards too, at 60 to 220 units per second.
        const float angle = Uniform(0, 6.2831853f);
        const Vec2 edge{at.x + radius * std::cos(angle), at.y + radius * std::sin(angle)};
        // Thrown a little outwards and up, then falling.
        const Vec2 velocity{std::cos(angle) * Uniform(60, 200), std::fabs(std::sin(angle)) * Uniform(40, 160) + 60};
        // Shade can pass 1, hence the clamp on each channel below.
        const float shade = Uniform(0.8f, 1.05f);
        flakes.push_back({edge, velocity, Uniform(6, 12), Uniform(0, 6.28f), Uniform(8, 20), 0, Uniform(0.35f, 0.6f),
                          {std::min(1.0f, color.r * shade), std::min(1.0f, color.g * shade),
                           std::min(1.0f, color.b * shade), 1}});
    }
}

// Each call adds its stars to those still alive. With the longest delay of 0.25 s they are gone
// about 0.7 s later.
void CoverFlakes::Sparkle(const Rect& area) {
    for (int i = 0; i < Stars; ++i)
        stars.push_back({{Uniform(area.x, area.x + area.w), Uniform(area.y, area.y + area.h)}, Uniform(18, 36),
                         Uniform(0, 0.25f), 0});
}

void CoverFlakes::Advance(const float dt) {
    for (Flake& f : flakes) {
        f.age += dt;
        f.velocity.y -= Gravity * dt;
        f.position = f.position + f.velocity * dt;
        f.spin += f.spinRate * dt;
    }
    // Removing at the full life keeps age / life below 1 for Draw.
    std::erase_if(flakes, [](const Flake& f) { return f.age >= f.life; });
    for (Star& s : stars) s.age += dt;
    std::erase_if(stars, [](const Star& s) { return s.age >= s.delay + StarLife; });
}

void CoverFlakes::Draw(const RenderContext& context, const SceneObject& covered) const {
    for (const Flake& f : flakes) {
        // A flake turning over shows as a square whose width swings; it fades as it goes.
        const float half = f.size / 2, width = half * std::max(0.15f, std::fabs(std::cos(f.spin)));
        Color c = f.color;
        // Opaque for the first third of its life, then a linear fade: 0.75 at the halfway point.
        c.a = std::clamp(1.5f * (1 - f.age / f.life), 0.0f, 1.0f);
        context.Quad(nullptr,
                     context.Corners(covered, f.position.x - width, f.position.y - half, f.position.x + width,
                                     f.position.y + half),
                     c);
    }
    for (const Star& s : stars) {
        const float t = (s.age - s.delay) / StarLife;
        // Still waiting out its delay, which staggers the stars.
        if (t < 0) continue;
        // Grows and shrinks once: a cross of two thin bars and a bright core.
        const float size = s.size * std::sin(3.14159265f * std::min(t, 1.0f));
        // Half the bar's thickness: a star at full size 30 gets 3.6, and the floor of 1.5 keeps
        // small ones visible.
        const float thin = std::max(1.5f, size * 0.12f);
        const Color gold{1, 0.93f, 0.6f, 1};
        const Vec2 p = s.position;
        context.Quad(nullptr, context.Corners(covered, p.x - size, p.y - thin, p.x + size, p.y + thin), gold);
        context.Quad(nullptr, context.Corners(covered, p.x - thin, p.y - size, p.x + thin, p.y + size), gold);
        const float core = thin * 2;
        context.Quad(nullptr, context.Corners(covered, p.x - core, p.y - core, p.x + core, p.y + core),
                     Color{1, 1, 1, 1});
    }
}

}  // namespace foil
