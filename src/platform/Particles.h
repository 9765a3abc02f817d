#pragma once
// A particle effect (the confetti bursts): emits while playing; emitted particles run out.
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Render.h"

namespace foil {

class ParticleEffect : public Component, public Drawable {
public:
    float rate = 60;        // particles per second while emitting
    float lifetime = 3;     // seconds
    float speed = 900;      // canvas units per second
    float gravity = -900;   // canvas units per second squared
    float size = 22;        // canvas units
    std::vector<Color> colors{{1, 0.3f, 0.3f, 1}, {1, 0.85f, 0.2f, 1}, {0.3f, 0.8f, 1, 1}, {0.5f, 1, 0.4f, 1}};
    bool playOnEnable = false;
    void Describe(Fields& f) override;
    void OnEnable() override;
    void OnFrame() override;
    void Draw(RenderContext& context) override;

    void Play();
    void Stop();
    bool IsEmitting() const { return emitting; }
    int AliveCount() const { return static_cast<int>(particles.size()); }

private:
    struct Particle { Vec2 position, velocity; float age, spin; Color color; };
    bool emitting = false;
    float carry = 0;
    std::vector<Particle> particles;
};

}  // namespace foil
