#pragma once
// Tweens: each belongs to one object, advances once per frame in game time (not while the object
// is inactive in the hierarchy) and ends with the object.
//
//     Tween::MoveTo(card, {.y = 10}, {.duration = 2, .delay = 2});          // world y, ease-out-expo
//     Tween::ScaleBy(symbol, {.x = 1.1f, .y = 1.1f}, {.duration = 0.3f, .ease = Ease::InOutQuad,
//                    .loop = Loop::PingPong});
//     Tween::Value(panel, 1, 0, "DepleteBarAmount", {.duration = 1.5f, .ease = Ease::Linear});
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/SceneObject.h"

namespace foil {

enum class Ease { Linear, InSine, OutSine, InOutSine, InQuad, OutQuad, InOutQuad, InCubic, OutCubic,
                  InOutCubic, InExpo, OutExpo, InOutExpo };
enum class Loop { None, Loop, PingPong };

// The standard easing equations, t from 0 to 1, giving 0 at t = 0 and 1 at t = 1.
float Evaluate(Ease ease, float t);

struct TweenOptions {
    float duration = 1;
    float delay = 0;
    Ease ease = Ease::OutExpo;
    Loop loop = Loop::None;
    bool local = false;  // world space unless set
};

// Axes a tween names; the others keep the value they have when the tween starts.
struct Axes {
    std::optional<float> x{}, y{}, z{};  // {} lets a call name one axis, {.y = 10}, without a warning
};

struct TweenState;

class TweenHandle {
public:
    TweenHandle() = default;
    explicit TweenHandle(std::weak_ptr<TweenState> s) : state(std::move(s)) {}
    bool Running() const;
    void Stop();

private:
    std::weak_ptr<TweenState> state;
};

namespace Tween {
// Calls handler (a method bound by name on the object's components) with the value every step.
TweenHandle Value(SceneObject& object, float from, float to, std::string handler, TweenOptions options = {});
TweenHandle Value(SceneObject& object, float from, float to, std::function<void(float)> handler, TweenOptions options = {});
TweenHandle MoveTo(SceneObject& object, Axes target, TweenOptions options = {});
// Along the object's own axes.
TweenHandle MoveBy(SceneObject& object, Vec3 amount, TweenOptions options = {});
// Places the object at the given values at once, then moves it back.
TweenHandle MoveFrom(SceneObject& object, Axes from, TweenOptions options = {});
// Multiplies the local scale.
TweenHandle ScaleBy(SceneObject& object, Axes factors, TweenOptions options = {});
TweenHandle ScaleFrom(SceneObject& object, Axes from, TweenOptions options = {});
// Degrees.
TweenHandle RotateTo(SceneObject& object, Axes degrees, TweenOptions options = {});
// Full turns (1 = 360 degrees) about the object's own axes.
TweenHandle RotateBy(SceneObject& object, Axes turns, TweenOptions options = {});
TweenHandle RotateFrom(SceneObject& object, Axes degrees, TweenOptions options = {});
// Shakes the position by up to amount on each axis, settling back over the duration.
TweenHandle ShakePosition(SceneObject& object, Vec3 amount, TweenOptions options = {});
void StopAll(SceneObject& object);
// Stops every tween of the object and of the objects below it.
void StopAllWithin(SceneObject& root);
int Count(const SceneObject& object);
}  // namespace Tween

// Owned by the scene; advances every tween once per frame.
class TweenRunner {
public:
    void Add(std::shared_ptr<TweenState> tween);
    void Advance(float deltaSeconds);
    void StopAll(const SceneObject& object);
    void StopAllWithin(const SceneObject& root);
    int Count(const SceneObject& object) const;
    int Count() const { return static_cast<int>(tweens.size()); }
    // Each shake of this scene its own wobble; odd, never zero.
    uint32_t NextShakeSeed();

private:
    std::vector<std::shared_ptr<TweenState>> tweens;
    uint32_t shakeCounter = 0x9E3779B9u;
};

}  // namespace foil
