#pragma once
// The scratch-off cover's light particles: flakes of foil that peel off where the brush erases
// and fall, and a short sparkle of stars when a panel's last cover goes. They live in the covered
// object's own units, so they follow it as the cover does. Few and short-lived: at most
// MostFlakes at once, a flake lasting about half a second; nothing runs while none is alive.
//
// DOES NOT: draw from the engine's shared random numbers (a ticket's draws must not depend on how
// it was scratched: it has its own small generator), or decide whether motion is reduced.
#include <cstdint>
#include <vector>

#include "platform/Math.h"
#include "platform/SceneObject.h"

namespace foil {

class RenderContext;
class SceneObject;

class CoverFlakes {
public:
    static constexpr int MostFlakes = 48;

    explicit CoverFlakes(uint32_t seed = 0x9e3779b9u) : state(seed | 1u) {}
    // A couple of flakes from the brush's edge at a point (local units) of a brush of that radius,
    // in the cover's colour there.
    void Peel(Vec2 at, float radius, Color color);
    // Stars over the rectangle (local units).
    void Sparkle(const Rect& area);
    // Moves everything alive on by dt seconds; down is local -y.
    void Advance(float dt);
    bool Alive() const { return !flakes.empty() || !stars.empty(); }
    int FlakeCount() const { return static_cast<int>(flakes.size()); }
    int StarCount() const { return static_cast<int>(stars.size()); }
    void Draw(const RenderContext& context, const SceneObject& covered) const;

private:
    struct Flake {
        Vec2 position, velocity;
        float size, spin, spinRate, age, life;
        Color color;
    };
    struct Star {
        Vec2 position;
        float size, delay, age;
    };
    float Uniform(float low, float high);

    uint32_t state;
    std::vector<Flake> flakes;
    std::vector<Star> stars;
};

}  // namespace foil
