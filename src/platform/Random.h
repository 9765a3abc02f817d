#pragma once
// The shared random generator, in the three forms the game draws with.
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

namespace foil {

class Random {
public:
    explicit Random(uint64_t seed = 0x5eed);
    void Seed(uint64_t seed);
    // [low, high): the upper bound excluded; equal (or crossed) bounds give low.
    int Range(int low, int high);
    // [low, high], both bounds included.
    float Range(float low, float high);
    // [0, 1], both included.
    float Value();

    // Shuffles in place: for each i, swap entry i with the entry at Range(i, count).
    template <class T>
    void Shuffle(std::vector<T>& list) {
        const int count = static_cast<int>(list.size());
        for (int i = 0; i < count; ++i) {
            const int j = Range(i, count);
            std::swap(list[i], list[j]);
        }
    }

private:
    uint32_t Next();
    std::mt19937 engine;
};

}  // namespace foil
