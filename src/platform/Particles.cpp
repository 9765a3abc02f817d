#include "platform/Particles.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "platform/Engine.h"
#include "platform/Fields.h"
#include "platform/Motion.h"
#include "platform/Ui.h"

namespace foil {

namespace {

constexpr float Pi = 3.14159265358979f;
constexpr float Drag = 1.6f;          // per second: confetti floats rather than falls
constexpr float ConeDegrees = 35;     // spread either side of straight up
constexpr int MaxParticles = 4000;

// Confetti has a generator of its own, one per engine: the look of a burst must not change the
// game's draws.
struct ConfettiRandom : Service {
    std::minstd_rand generator{0xc0ffee};
};

float Uniform(std::minstd_rand& generator, const float low, const float high) {
    return std::uniform_real_distribution<float>(low, high)(generator);
}

}  // namespace

void ParticleEffect::Describe(Fields& f) {
    f.Field("rate", rate);
    f.Field("lifetime", lifetime);
    f.Field("speed", speed);
    f.Field("gravity", gravity);
    f.Field("size", size);
    f.Field("colors", colors);
    f.Field("playOnEnable", playOnEnable);
}

void ParticleEffect::OnEnable() {
    // Pieces left from before a deactivation would hang in the air where they stopped.
    particles.clear();
    carry = 0;
    if (playOnEnable) Play();
}

void ParticleEffect::Play() {
    // Confetti is motion for show only: under reduced motion nothing is thrown.
    if (MotionReduced(GetEngine())) return;
    emitting = true;
    carry = 0;
}

void ParticleEffect::Stop() { emitting = false; }

void ParticleEffect::OnFrame() {
    const float dt = GetEngine().GetScene().DeltaTime();
    if (dt <= 0) return;
    for (Particle& p : particles) {
        p.age += dt;
        p.velocity.y += gravity * dt;
        p.velocity = p.velocity * std::max(0.0f, 1 - Drag * dt);
        p.position = p.position + p.velocity * dt;
    }
    std::erase_if(particles, [this](const Particle& p) { return p.age >= lifetime; });
    if (!emitting || rate <= 0) return;
    carry += rate * dt;
    std::minstd_rand& generator = GetEngine().GetServices().Get<ConfettiRandom>().generator;
    while (carry >= 1 && static_cast<int>(particles.size()) < MaxParticles) {
        carry -= 1;
        const float angle = Uniform(generator, -ConeDegrees, ConeDegrees) * Pi / 180;
        const float s = speed * Uniform(generator, 0.55f, 1.0f);
        Particle p;
        p.position = {Uniform(generator, -size, size), 0};
        p.velocity = {std::sin(angle) * s, std::cos(angle) * s};
        p.age = 0;
        p.spin = Uniform(generator, -720, 720);  // degrees per second
        p.color = colors.empty() ? Color{} : colors[static_cast<size_t>(generator() % colors.size())];
        particles.push_back(p);
    }
    carry = std::min(carry, 1.0f);
}

void ParticleEffect::Draw(RenderContext& context) {
    if (particles.empty()) return;
    // Particles live in canvas units around the emitter, whatever the emitter's own scale.
    const SceneObject& emitter = Object();
    const Vec2 origin = emitter.Position().xy();
    const Canvas* canvas = MainCanvas(emitter.GetScene());
    const float worldPerUnit = canvas ? canvas->Object().LocalScale().y : 10.0f / 1920.0f;
    for (const Particle& p : particles) {
        const float degrees = p.spin * p.age;
        const float turn = degrees * Pi / 180;
        // A flat piece tumbling through the air: it turns and shows more or less of its face.
        const float halfW = size * 0.5f * std::fabs(std::cos(turn * 0.7f)) + size * 0.08f;
        const float halfH = size * 0.3f;
        const float cs = std::cos(turn), sn = std::sin(turn);
        const Vec2 offsets[4] = {{-halfW, -halfH}, {halfW, -halfH}, {halfW, halfH}, {-halfW, halfH}};
        std::array<Vec2, 4> corners;
        for (int i = 0; i < 4; ++i) {
            const Vec2 o = offsets[i];
            const Vec2 local{p.position.x + o.x * cs - o.y * sn, p.position.y + o.x * sn + o.y * cs};
            corners[static_cast<size_t>(i)] = context.ToScreen(origin + local * worldPerUnit);
        }
        Color c = p.color;
        const float fade = lifetime > 0 ? std::clamp((lifetime - p.age) / std::min(0.5f, lifetime), 0.0f, 1.0f) : 0;
        c.a *= fade;
        context.Quad(nullptr, corners, c);
    }
}

}  // namespace foil
