#pragma once
// When a painter lets go of the textures it keeps, one policy for every back end: a texture
// unused for UnusedFrames frames goes; then, while what is kept holds more bytes of pixels than
// the back end's budget, the least recently used go (never one drawn this frame, nor a pinned
// one, which its owner releases) until it holds three quarters of the budget.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace foil {

// About ten seconds of frames.
inline constexpr uint64_t TextureUnusedFrames = 600;

struct TextureUse {
    uint64_t lastUsed = 0;  // the frame it was last drawn in
    size_t bytes = 0;
    bool pinned = false;
};

// Releases what the policy lets go of in entries (a std::map): useOf(value) says how a texture
// was used, release(value) frees it before its entry is erased. otherBytes are kept elsewhere,
// count against the budget and are not released here.
template <class Map, class UseOf, class Release>
void EvictTextures(Map& entries, const uint64_t frame, const size_t budgetBytes, const size_t otherBytes,
                   const UseOf& useOf, const Release& release) {
    size_t bytes = otherBytes;
    std::vector<std::pair<uint64_t, typename Map::key_type>> byAge;
    for (auto it = entries.begin(); it != entries.end();) {
        const TextureUse use = useOf(it->second);
        if (!use.pinned && frame - use.lastUsed > TextureUnusedFrames) {
            release(it->second);
            it = entries.erase(it);
            continue;
        }
        bytes += use.bytes;
        if (!use.pinned && use.lastUsed != frame) byAge.emplace_back(use.lastUsed, it->first);
        ++it;
    }
    if (bytes <= budgetBytes) return;
    std::sort(byAge.begin(), byAge.end());
    for (const auto& [age, key] : byAge) {
        if (bytes <= budgetBytes * 3 / 4) break;
        const auto it = entries.find(key);
        bytes -= useOf(it->second).bytes;
        release(it->second);
        entries.erase(it);
    }
}

}  // namespace foil
