#pragma once
// The wall clock: whole seconds since 1970-01-01 UTC as signed 32 bits (the value wraps as two's
// complement past 2038). Replaceable: tests and drive mode set or advance it.
#include <cstdint>
#include <optional>

namespace foil {

class WallClock {
public:
    int32_t Now() const;
    void Set(int64_t epochSeconds) { fixed = epochSeconds; }
    void Advance(int64_t seconds);
    void UseSystemTime() { fixed.reset(); }
    bool IsFixed() const { return fixed.has_value(); }

private:
    std::optional<int64_t> fixed;
};

}  // namespace foil
