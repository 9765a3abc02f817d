#pragma once
// The shared random generator, in the three forms the game draws with.
//
// The bit source is a 32-bit permuted congruential generator: its whole state is one 64-bit
// word, so seeding is a few multiplications and a ticket's generator can be stored and
// restored as a single integer (State / SetState).
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace foil {

// One step of a 64-bit mixing function: every bit of the input reaches every bit of the output.
// Seeds the generator, and derives independent seeds from one (a ticket's from its run's).
// Inline: the simulator calls it twice for every ticket.
inline uint64_t MixSeed(uint64_t seed) {
    seed += 0x9e3779b97f4a7c15ULL;
    seed = (seed ^ (seed >> 30)) * 0xbf58476d1ce4e5b9ULL;
    seed = (seed ^ (seed >> 27)) * 0x94d049bb133111ebULL;
    return seed ^ (seed >> 31);
}

// 64 bits from the operating system's entropy source (getentropy: the kernel's getrandom, in the
// browser crypto.getRandomValues), so that play without a seed of its own can neither be guessed
// nor run in step with another game started at the same moment.
uint64_t EntropySeed();
// The seed play starts from: the one given (--seed), else the system's entropy.
inline uint64_t PlaySeed(const std::optional<uint64_t>& seed) { return seed ? *seed : EntropySeed(); }

class Random {
public:
    // Inline: the simulator makes one for every ticket.
    explicit Random(const uint64_t seed = 0x5eed) : state(MixSeed(seed)) {}
    // Mixes the seed into the state, so that neighbouring seeds give unrelated streams.
    void Seed(const uint64_t seed) { state = MixSeed(seed); }
    // The generator's whole state: SetState(State()) continues exactly where it was.
    uint64_t State() const { return state; }
    void SetState(uint64_t value) { state = value; }

    // [low, high): the upper bound excluded; equal (or crossed) bounds give low.
    int Range(int low, int high);
    // [low, high], both bounds included.
    float Range(float low, float high);
    // [0, 1], both included.
    float Value() { return UnitValue(Next()); }
    // Value()'s scaling of one 32-bit word: its top 24 bits over 2^24 - 1 steps, so that each of
    // the 2^24 values, 0 and 1 among them, comes equally often.
    static float UnitValue(uint32_t word);

    // Shuffles in place: for each i, swap entry i with the entry at Range(i, count).
    template <class T>
    void Shuffle(std::vector<T>& list) {
        const int count = static_cast<int>(list.size());
        for (int i = 0; i < count; ++i) {
            const int j = Range(i, count);
            std::swap(list[i], list[j]);
        }
    }

    // 32 uniform bits; every form above is built on this.
    uint32_t Next() {
        const uint64_t old = state;
        state = old * Multiplier + Increment;
        const uint32_t xorShifted = static_cast<uint32_t>(((old >> 18) ^ old) >> 27);
        const uint32_t rotation = static_cast<uint32_t>(old >> 59);
        return (xorShifted >> rotation) | (xorShifted << ((32 - rotation) & 31));
    }

private:
    static constexpr uint64_t Multiplier = 6364136223846793005ULL;
    static constexpr uint64_t Increment = 1442695040888963407ULL;
    uint64_t state = 0;
};

}  // namespace foil
