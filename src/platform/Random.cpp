#include "platform/Random.h"

#include <sys/random.h>
#include <unistd.h>

#include <random>

namespace foil {

uint64_t EntropySeed() {
    uint64_t seed = 0;
    if (getentropy(&seed, sizeof seed) == 0) return seed;
    // Only where the system offers no entropy call: the standard library's device, which reads
    // the same source on every system this game is built for.
    std::random_device device;
    return static_cast<uint64_t>(device()) << 32 | device();
}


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

float Random::UnitValue(const uint32_t word) {
    return static_cast<float>(static_cast<double>(word >> 8) / 16777215.0);
}

float Random::Range(const float low, const float high) { return low + (high - low) * Value(); }

}  // namespace foil
