/*
 * Turns the generator's 32-bit draws into bounded integers and floats. An integer range may use no
 * draw, one or several, so changing a bound can shift the values that follow.
 */
#include "platform/Random.h"

namespace foil {

Random::Random(const uint64_t seed) { Seed(seed); }

void Random::Seed(const uint64_t seed) { state = MixSeed(seed); }

int Random::Range(const int low, const int high) {
    if (high <= low) return low;
    // Unbiased: multiply-shift with rejection of the short first band.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(high) - static_cast<int64_t>(low));
    uint64_t m = static_cast<uint64_t>(Next()) * span;
    uint32_t lowBits = static_cast<uint32_t>(m);
    if (lowBits < span) {
        // For a span of 3 this is 2^32 % 3 = 1, so only a low word of 0 is redrawn. The remainder
        // is below span, hence the cheaper test first.
        const uint32_t threshold = static_cast<uint32_t>((uint64_t{1} << 32) % span);
        while (lowBits < threshold) {
            m = static_cast<uint64_t>(Next()) * span;
            lowBits = static_cast<uint32_t>(m);
        }
    }
    return static_cast<int>(static_cast<int64_t>(low) + static_cast<int64_t>(m >> 32));
}

float Random::Value() {
    // 24 random bits over 2^24 - 1 steps, so that both 0 and 1 occur.
    return static_cast<float>(static_cast<double>(Next() >> 8) / 16777215.0);
}

float Random::Range(const float low, const float high) { return low + (high - low) * Value(); }

}  // namespace foil
