#include "platform/Clock.h"

#include <cstdint>
#include <ctime>

namespace foil {

namespace {
int64_t SystemSeconds() { return static_cast<int64_t>(std::time(nullptr)); }
}  // namespace

int32_t WallClock::Now() const {
    const int64_t seconds = fixed ? *fixed : SystemSeconds();
    // The value is signed 32 bits; past 2038 it wraps as two's complement.
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(seconds)));
}

void WallClock::Advance(const int64_t seconds) {
    const int64_t from = fixed ? *fixed : SystemSeconds();
    int64_t to = 0;
    // Saturates at the ends of 64 bits instead of overflowing.
    if (__builtin_add_overflow(from, seconds, &to)) to = seconds < 0 ? INT64_MIN : INT64_MAX;
    fixed = to;
}

std::string FormatTime(const int64_t epochSeconds, const char* format, const TimeZone zone) {
    const std::time_t t = static_cast<std::time_t>(epochSeconds);
    std::tm parts{};
    if (zone == TimeZone::Utc) gmtime_r(&t, &parts);
    else localtime_r(&t, &parts);
    char text[64];
    const size_t length = std::strftime(text, sizeof text, format, &parts);
    return {text, length};
}

}  // namespace foil
