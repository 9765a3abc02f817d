#pragma once
// The wall clock: whole seconds since 1970-01-01 UTC as signed 32 bits (the value wraps as two's
// complement past 2038). Replaceable: tests and drive mode set or advance it.
#include <cstdint>
#include <optional>
#include <string>

namespace foil {

class WallClock {
public:
    int32_t Now() const;
    void Set(int64_t epochSeconds) { fixed = epochSeconds; }
    void Advance(int64_t seconds);

private:
    std::optional<int64_t> fixed;
};

enum class TimeZone { Utc, Local };

// Seconds since 1970-01-01 UTC written as strftime's format writes them, in UTC or in the
// machine's local time; empty when the text would not fit in 64 characters.
std::string FormatTime(int64_t epochSeconds, const char* format, TimeZone zone);

}  // namespace foil
