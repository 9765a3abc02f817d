#pragma once
// The inside of one tween; only Tween.cpp builds and steps these.
#include <cstdint>
#include <functional>

#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/SceneObject.h"
#include "platform/Tween.h"

namespace foil {

enum class TweenProperty { Value, Position, Scale, Rotation, Shake };
enum class TweenMode { To, By, From };

struct TweenState {
    TweenProperty property = TweenProperty::Value;
    TweenMode mode = TweenMode::To;
    Ref<SceneObject> object;
    TweenOptions options;
    // The scene frame in which the tween was added: it first advances on the frame after.
    long long addedFrame = 0;

    // As given at the call: targets (to), factors or turns (by), destinations (from; taken at the call).
    Axes axes;
    Vec3 amount;  // move-by offset and shake amplitude

    float valueFrom = 0, valueTo = 0;
    std::function<void(SceneObject&, float)> handler;

    // Taken when the tween starts, after its delay.
    Vec3 from, to;
    bool named[3] = {false, false, false};

    uint32_t shakeSeed = 0;
    double time = 0;  // game time advanced so far, delay included
    bool started = false;
    bool finished = false;
};

}  // namespace foil
