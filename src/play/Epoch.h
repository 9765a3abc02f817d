#pragma once
// Whole seconds since 1970-01-01T00:00:00 UTC as signed 32 bits, read from the engine's wall
// clock. Past 2038-01-19 the value wraps, so elapsed times are wrapping differences.
#include <cstdint>

namespace foil {
class WallClock;
}

class Epoch {
public:
    Epoch() = delete;

    static int32_t Current(const foil::WallClock& clock);
    // |Current(clock) - t1| and |t1 - t2|, both differences wrapping.
    static int32_t SecondsElapsed(const foil::WallClock& clock, int32_t t1);
    static int32_t SecondsElapsed(int32_t t1, int32_t t2);
};
