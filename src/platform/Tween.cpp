#include "platform/Tween.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/Motion.h"
#include "platform/Registry.h"
#include "platform/Scene.h"
#include "platform/TweenState.h"

namespace foil {

namespace {

constexpr double Pi = std::numbers::pi;
// Frame times are summed in floating point; a step this close to a boundary counts as on it,
// so that a 0.3 s tween ends on the 18th frame of 1/60 s and not on the 19th.
constexpr double TimeTolerance = 1e-5;

// Expects t strictly between 0 and 1; Evaluate handles the ends, where the exponential curves
// miss: InExpo at 0 would give 2^-10, about 0.001, instead of 0. The InOut curves join two halves
// at 0.5: InOutQuad gives 0.125 at 0.25 and 0.875 at 0.75.
double EaseValue(const Ease ease, const double t) {
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InSine: return 1 - std::cos(t * Pi / 2);
        case Ease::OutSine: return std::sin(t * Pi / 2);
        case Ease::InOutSine: return -(std::cos(Pi * t) - 1) / 2;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return 1 - (1 - t) * (1 - t);
        case Ease::InOutQuad: return t < 0.5 ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2) / 2;
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: return 1 - std::pow(1 - t, 3);
        case Ease::InOutCubic: return t < 0.5 ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3) / 2;
        case Ease::InExpo: return std::pow(2, 10 * t - 10);
        case Ease::OutExpo: return 1 - std::pow(2, -10 * t);
        case Ease::InOutExpo:
            return t < 0.5 ? std::pow(2, 20 * t - 10) / 2 : (2 - std::pow(2, -20 * t + 10)) / 2;
    }
    return t;
}

// These overloads let the loops below treat x, y and z as axes 0, 1 and 2. Any other index lands
// on z, so callers must stay within that range.
float& At(Vec3& v, const int axis) { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); }
float At(const Vec3& v, const int axis) { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); }

const std::optional<float>& At(const Axes& a, const int axis) { return axis == 0 ? a.x : (axis == 1 ? a.y : a.z); }
std::optional<float>& At(Axes& a, const int axis) { return axis == 0 ? a.x : (axis == 1 ? a.y : a.z); }

// Sum of the rotations of the object's ancestors, per axis: world angle = local angle + this.
Vec3 ParentRotation(const SceneObject& object) {
    Vec3 sum;
    for (const SceneObject* o = object.Parent(); o; o = o->Parent()) sum = sum + o->LocalEulerAngles();
    return sum;
}

// Only positions heed local; scale and rotation are read in the object's own terms either way.
// World-space rotations therefore have to be converted by the callers, which subtract the
// ancestors' angles.
Vec3 Read(const SceneObject& object, const TweenProperty property, const bool local) {
    switch (property) {
        case TweenProperty::Position:
        case TweenProperty::Shake: return local ? object.LocalPosition() : object.Position();
        case TweenProperty::Scale: return object.LocalScale();
        case TweenProperty::Rotation: return object.LocalEulerAngles();
        case TweenProperty::Value: break;
    }
    return {};
}

// Writes only the named axes, so that tweens on different axes of one object do not undo
// each other.
void Write(SceneObject& object, const TweenProperty property, const bool local, const Vec3 value,
           const bool (&named)[3]) {
    Vec3 v = Read(object, property, local);
    for (int axis = 0; axis < 3; ++axis)
        if (named[axis]) At(v, axis) = At(value, axis);
    switch (property) {
        case TweenProperty::Position:
        case TweenProperty::Shake:
            if (local) object.SetLocalPosition(v);
            else object.SetPosition(v);
            break;
        case TweenProperty::Scale: object.SetLocalScale(v); break;
        // Expects local angles even when local is false: Begin and StartFrom have already taken
        // off the ancestors' share.
        case TweenProperty::Rotation: object.SetLocalEulerAngles(v); break;
        case TweenProperty::Value: break;
    }
}

void NameAxes(TweenState& s, const Axes& axes) {
    for (int axis = 0; axis < 3; ++axis) s.named[axis] = At(axes, axis).has_value();
}

// Takes the start values when the delay is over.
void Begin(TweenState& s, const SceneObject& object) {
    const bool local = s.options.local;
    // Read after the delay and not at the call, so a delayed tween continues from wherever other
    // tweens have left the object by then.
    s.from = Read(object, s.property, local);
    // Axes that are not named keep an end equal to their start.
    s.to = s.from;
    switch (s.property) {
        case TweenProperty::Value: return;
        case TweenProperty::Shake:
            // An axis without amplitude is left out, so a shake along x leaves a tween on y alone.
            for (int axis = 0; axis < 3; ++axis) s.named[axis] = At(s.amount, axis) != 0;
            return;
        case TweenProperty::Position:
            if (s.mode == TweenMode::By) {
                // Along the object's own axes: the offset turns with the object.
                const double angle = (local ? object.LocalEulerAngles().z : object.WorldRotationZ()) * Pi / 180;
                // A plain turn of the offset by the object's angle: for an object turned by 90
                // degrees, an amount of (10, 0) becomes (0, 10). The angle is taken once, so
                // turning the object during the move does not bend its path.
                const double cs = std::cos(angle), sn = std::sin(angle);
                const Vec3 offset{static_cast<float>(s.amount.x * cs - s.amount.y * sn),
                                  static_cast<float>(s.amount.x * sn + s.amount.y * cs), s.amount.z};
                s.to = s.from + offset;
                // Either component can move both axes once turned, so x and y are named together.
                s.named[0] = s.named[1] = s.amount.x != 0 || s.amount.y != 0;
                s.named[2] = s.amount.z != 0;
                return;
            }
            break;
        case TweenProperty::Scale:
            if (s.mode == TweenMode::By) {
                // The values are factors on the current scale: from 0.5, a factor of 2 ends at 1.
                NameAxes(s, s.axes);
                for (int axis = 0; axis < 3; ++axis)
                    if (s.named[axis]) At(s.to, axis) = At(s.from, axis) * *At(s.axes, axis);
                return;
            }
            break;
        case TweenProperty::Rotation:
            if (s.mode == TweenMode::By) {
                // The values are whole turns, not degrees: from 90 degrees, a quarter turn ends at
                // 180. The sum is not wrapped, so two turns really pass through 720 degrees.
                NameAxes(s, s.axes);
                for (int axis = 0; axis < 3; ++axis)
                    if (s.named[axis]) At(s.to, axis) = At(s.from, axis) + *At(s.axes, axis) * 360.0f;
                return;
            }
            if (s.mode == TweenMode::To && !local) {
                // World angles are the sum over the ancestors; the object holds only its own part.
                const Vec3 parent = ParentRotation(object);
                // With ancestors adding up to 30 degrees, a world target of 90 becomes a local end
                // of 60. The sum is taken once, so an ancestor that turns during the tween carries
                // the object off the world target.
                NameAxes(s, s.axes);
                for (int axis = 0; axis < 3; ++axis)
                    if (s.named[axis]) At(s.to, axis) = *At(s.axes, axis) - At(parent, axis);
                return;
            }
            break;
    }
    // To a target, or back to the destination taken at the call (from-tweens): named axes only.
    NameAxes(s, s.axes);
    // For a from-tween the axes already hold what Read returned at the call, local angles in the
    // case of a rotation, so nothing needs subtracting here.
    for (int axis = 0; axis < 3; ++axis)
        if (s.named[axis]) At(s.to, axis) = *At(s.axes, axis);
}

// Returns the ends exactly, free of rounding, and cuts off any fraction outside 0 to 1. An easing
// curve meant to overshoot its target would be flattened here.
float Mix(const float a, const float b, const double e) {
    if (e <= 0) return a;
    if (e >= 1) return b;
    return static_cast<float>(a + (static_cast<double>(b) - a) * e);
}

// A xorshift step. A state of 0 would stay 0 for good, which is why NextShakeSeed never hands one
// out.
uint32_t NextRandom(uint32_t& state) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

void Apply(TweenState& s, SceneObject& object, const double e, const bool atEnd) {
    if (s.property == TweenProperty::Value) {
        if (s.handler) s.handler(object, Mix(s.valueFrom, s.valueTo, e));
        return;
    }
    Vec3 v;
    if (s.property == TweenProperty::Shake) {
        // Its own generator: a decorative shake must not change the draws of the game's tickets.
        v = s.from;
        if (!atEnd)
            for (int axis = 0; axis < 3; ++axis) {
                // Scales the draw to the range -1 to 1. The amplitude fades as the eased fraction
                // grows: an amount of 8 at fraction 0.75 moves the object by at most 2. Each
                // offset is added to the start position, not to the last frame's, so the shake
                // cannot drift, and at the end the object returns exactly to its start.
                const double r = NextRandom(s.shakeSeed) / 4294967295.0 * 2 - 1;
                At(v, axis) += static_cast<float>(At(s.amount, axis) * (1 - e) * r);
            }
    } else {
        for (int axis = 0; axis < 3; ++axis) At(v, axis) = Mix(At(s.from, axis), At(s.to, axis), e);
    }
    Write(object, s.property, s.options.local, v, s.named);
}

// One frame of one tween.
void Step(TweenState& s, const float deltaSeconds) {
    // A handler that ran earlier in the same pass may have stopped this tween while it was still
    // in the list.
    if (s.finished) return;
    SceneObject* const object = s.object.get();
    if (!object || object->IsDestroyed()) {
        s.finished = true;
        return;
    }
    // A tween is first stepped in a frame after the one that added it, so its start is not
    // shortened by a frame time that passed before it existed.
    if (s.addedFrame >= object->GetScene().FrameCount()) return;
    // Leaves before time is counted: under an inactive ancestor the tween pauses, its delay
    // included, and later resumes where it was.
    if (!object->ActiveInHierarchy()) return;

    s.time += std::max(0.0f, deltaSeconds);
    const double delay = std::max(0.0f, s.options.delay);
    if (s.time + TimeTolerance < delay) return;
    if (!s.started) {
        s.started = true;
        Begin(s, *object);
    }

    const double duration = s.options.duration;
    // The tolerance can let a step through slightly before the delay is over; without the floor at
    // 0, a loop would then begin near the end of its cycle.
    const double active = std::max(0.0, s.time - delay);
    double t = 1;
    bool atEnd = true;
    // A tween of no length has nothing to loop over: it ends at once on its end value.
    if (duration > 0) {
        switch (s.options.loop) {
            case Loop::None:
                atEnd = active + TimeTolerance >= duration;
                t = atEnd ? 1 : active / duration;
                break;
            case Loop::Loop: {
                // The fraction of the current cycle: with a duration of 0.5 s, 1.2 s of running is
                // 2.4 cycles, so t is 0.4. Looping tweens never finish by themselves; they run
                // until stopped or until the object is gone.
                const double cycles = active / duration;
                t = cycles - std::floor(cycles);
                atEnd = false;
                break;
            }
            case Loop::PingPong: {
                // One phase of 2 covers the way there and back: with a duration of 0.5 s, 0.7 s
                // gives phase 1.4 and t 0.6 on the way back. The ease is applied to this t, so the
                // return retraces the same curve.
                const double phase = std::fmod(active / duration, 2.0);
                t = phase <= 1 ? phase : 2 - phase;
                atEnd = false;
                break;
            }
        }
    }
    // The end of a non-looping tween sets its exact end value.
    const double e = atEnd ? 1.0 : Evaluate(s.options.ease, static_cast<float>(t));
    // Set before the last value is applied, so a handler that asks during that call already finds
    // the tween ended.
    if (atEnd) s.finished = true;
    Apply(s, *object, e, atEnd);
}


// Under reduced motion nothing travels, turns or grows for show (Motion.h); fades and other value
// tweens run as written.
bool HeldStill(const TweenProperty property, const SceneObject& object) {
    return property != TweenProperty::Value && MotionReduced(object.GetScene().GetEngine());
}

TweenHandle Start(SceneObject& object, std::shared_ptr<TweenState> s) {
    if (object.IsDestroyed()) return {};
    if (HeldStill(s->property, object)) {
        // A loop keeps the rest pose; a one-off lands on its end value when it would have started.
        if (s->options.loop != Loop::None) return {};
        s->options.duration = 0;
    }
    s->object = Ref<SceneObject>(&object);
    s->addedFrame = object.GetScene().FrameCount();
    TweenHandle handle(s);
    object.GetScene().Tweens().Add(std::move(s));
    return handle;
}

std::shared_ptr<TweenState> Make(const TweenProperty property, const TweenMode mode, const TweenOptions& options) {
    auto s = std::make_shared<TweenState>();
    s->property = property;
    s->mode = mode;
    s->options = options;
    return s;
}

// From-tweens: place the object at the given values now and keep where it was as the destination.
TweenHandle StartFrom(SceneObject& object, const TweenProperty property, const Axes& from, const TweenOptions& options) {
    // Under reduced motion the object is already where a from-tween would bring it back to.
    if (!object.IsDestroyed() && HeldStill(property, object)) return {};
    auto s = Make(property, TweenMode::From, options);
    const bool local = options.local;
    const Vec3 current = Read(object, property, local);
    Vec3 placed = current;
    Vec3 offset;  // world angles of the ancestors, for world-space rotations
    if (property == TweenProperty::Rotation && !local) offset = ParentRotation(object);
    bool named[3];
    for (int axis = 0; axis < 3; ++axis) {
        const auto& value = At(from, axis);
        named[axis] = value.has_value();
        if (!value) continue;
        At(placed, axis) = *value - At(offset, axis);
        At(s->axes, axis) = At(current, axis);
    }
    Write(object, property, local, placed, named);
    return Start(object, std::move(s));
}

}  // namespace

// Gives exactly 0 and 1 at the ends for every curve; OutExpo alone would stop at 1 - 2^-10, about
// 0.999.
float Evaluate(const Ease ease, const float t) {
    if (!(t > 0)) return 0;  // NaN too
    if (t >= 1) return 1;
    return static_cast<float>(EaseValue(ease, t));
}

// Stays true during the delay and while the object is inactive. The handle does not keep the state
// alive, so a tween the runner has dropped simply reads as not running.
bool TweenHandle::Running() const {
    const auto s = state.lock();
    if (!s || s->finished) return false;
    const SceneObject* const object = s->object.get();
    return object && !object->IsDestroyed();
}

// Leaves the object at its last written value, without a jump to the end. The state stays in the
// list until the next Advance clears it.
void TweenHandle::Stop() {
    if (const auto s = state.lock()) s->finished = true;
}

void TweenRunner::Add(std::shared_ptr<TweenState> tween) {
    if (tween) tweens.push_back(std::move(tween));
}

void TweenRunner::Advance(const float deltaSeconds) {
    // Handlers may add tweens (they wait for the next frame) or stop some; only the ones present
    // now are stepped, and ended ones leave the list afterwards.
    const size_t count = tweens.size();
    for (size_t i = 0; i < count; ++i) {
        // A copy of the pointer, not a reference into the list: a handler that adds a tween can
        // make the vector reallocate while this one is being stepped.
        const std::shared_ptr<TweenState> s = tweens[i];
        Step(*s, deltaSeconds);
    }
    std::erase_if(tweens, [](const std::shared_ptr<TweenState>& s) { return s->finished; });
}

void TweenRunner::StopAll(const SceneObject& object) {
    // Marked, not erased: this may run inside a handler while the list is being stepped.
    for (const auto& s : tweens)
        if (s->object.get() == &object) s->finished = true;
}

void TweenRunner::StopAllWithin(const SceneObject& root) {
    for (const auto& s : tweens)
        if (const SceneObject* object = s->object.get(); object && (object == &root || object->IsDescendantOf(&root)))
            s->finished = true;
}

// Setting the lowest bit keeps the seed from being 0. The seeds come from a counter alone, so the
// same sequence of shakes repeats the same motion.
uint32_t TweenRunner::NextShakeSeed() {
    shakeCounter += 0x6D2B79F5u;
    return shakeCounter | 1u;
}

// Skips finished tweens that are still waiting in the list to be removed.
int TweenRunner::Count(const SceneObject& object) const {
    return static_cast<int>(std::count_if(tweens.begin(), tweens.end(), [&](const std::shared_ptr<TweenState>& s) {
        return !s->finished && s->object.get() == &object;
    }));
}

namespace Tween {

// The method is called by name through the registry on every step, with the current value as its
// argument; the lambda owns the name for as long as the tween lives.
TweenHandle Value(SceneObject& object, const float from, const float to, std::string handler, const TweenOptions options) {
    auto s = Make(TweenProperty::Value, TweenMode::To, options);
    s->valueFrom = from;
    s->valueTo = to;
    s->handler = [name = std::move(handler)](SceneObject& o, const float v) {
        Registry::Get().Send(o, name, MethodArg::Float(v));
    };
    return Start(object, std::move(s));
}

TweenHandle Value(SceneObject& object, const float from, const float to, std::function<void(float)> handler,
                  const TweenOptions options) {
    auto s = Make(TweenProperty::Value, TweenMode::To, options);
    s->valueFrom = from;
    s->valueTo = to;
    // With an empty function the state gets no handler: the tween still runs for its full time and
    // counts as running, but changes nothing.
    if (handler) s->handler = [h = std::move(handler)](SceneObject&, const float v) { h(v); };
    return Start(object, std::move(s));
}

TweenHandle MoveTo(SceneObject& object, const Axes target, const TweenOptions options) {
    auto s = Make(TweenProperty::Position, TweenMode::To, options);
    s->axes = target;
    return Start(object, std::move(s));
}

// The amount follows the object's own axes as they are turned when the delay ends.
TweenHandle MoveBy(SceneObject& object, const Vec3 amount, const TweenOptions options) {
    auto s = Make(TweenProperty::Position, TweenMode::By, options);
    s->amount = amount;
    return Start(object, std::move(s));
}

TweenHandle MoveFrom(SceneObject& object, const Axes from, const TweenOptions options) {
    return StartFrom(object, TweenProperty::Position, from, options);
}

TweenHandle ScaleBy(SceneObject& object, const Axes factors, const TweenOptions options) {
    auto s = Make(TweenProperty::Scale, TweenMode::By, options);
    s->axes = factors;
    return Start(object, std::move(s));
}

TweenHandle ScaleFrom(SceneObject& object, const Axes from, const TweenOptions options) {
    return StartFrom(object, TweenProperty::Scale, from, options);
}

TweenHandle RotateTo(SceneObject& object, const Axes degrees, const TweenOptions options) {
    auto s = Make(TweenProperty::Rotation, TweenMode::To, options);
    s->axes = degrees;
    return Start(object, std::move(s));
}

TweenHandle RotateBy(SceneObject& object, const Axes turns, const TweenOptions options) {
    auto s = Make(TweenProperty::Rotation, TweenMode::By, options);
    s->axes = turns;
    return Start(object, std::move(s));
}

TweenHandle RotateFrom(SceneObject& object, const Axes degrees, const TweenOptions options) {
    return StartFrom(object, TweenProperty::Rotation, degrees, options);
}

TweenHandle ShakePosition(SceneObject& object, const Vec3 amount, const TweenOptions options) {
    auto s = Make(TweenProperty::Shake, TweenMode::By, options);
    s->amount = amount;
    // The seed is drawn at the call, so the order in which shakes are requested, not the order in
    // which their delays end, decides which one each gets.
    s->shakeSeed = object.GetScene().Tweens().NextShakeSeed();
    return Start(object, std::move(s));
}

// Matches the object itself; tweens on its children keep running.
void StopAll(SceneObject& object) { object.GetScene().Tweens().StopAll(object); }

void StopAllWithin(SceneObject& root) { root.GetScene().Tweens().StopAllWithin(root); }

int Count(const SceneObject& object) { return object.GetScene().Tweens().Count(object); }

}  // namespace Tween

}  // namespace foil
