#include "play/Epoch.h"

#include "platform/Clock.h"
#include "platform/Math.h"

namespace {

// The magnitude as two's complement gives it: the most negative value stays itself.
int32_t WrapAbs(const int32_t value) {
    return value < 0 ? foil::WrapSub(0, value) : value;
}

}  // namespace

int32_t Epoch::Current(const foil::WallClock& clock) { return clock.Now(); }

int32_t Epoch::SecondsElapsed(const foil::WallClock& clock, const int32_t t1) {
    return WrapAbs(foil::WrapSub(Current(clock), t1));
}

int32_t Epoch::SecondsElapsed(const int32_t t1, const int32_t t2) {
    return WrapAbs(foil::WrapSub(t1, t2));
}
