#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/TextureEviction.h"

namespace foil {
namespace {

struct Kept {
    uint64_t lastUsed;
    size_t bytes;
    bool pinned = false;
};

// Runs the policy at frame `frame` over entries; what it released, in order.
std::vector<std::string> Evict(std::map<std::string, Kept>& entries, const uint64_t frame, const size_t budget,
                               const size_t otherBytes = 0) {
    std::vector<std::string> released;
    EvictTextures(
        entries, frame, budget, otherBytes, [](const Kept& k) { return TextureUse{k.lastUsed, k.bytes, k.pinned}; },
        [&](const Kept& k) {
            for (const auto& [name, kept] : entries)
                if (&kept == &k) released.push_back(name);
        });
    return released;
}

// What goes unused for longer than the frames allowed goes, pinned textures stay whatever their
// age, and what was drawn lately stays while the pixels are within the budget.
TEST(TextureEviction, UnusedTexturesGoAndPinnedOnesStay) {
    const uint64_t now = 1000;
    std::map<std::string, Kept> entries = {
        {"old", {now - TextureUnusedFrames - 1, 10}},
        {"just in time", {now - TextureUnusedFrames, 10}},
        {"pinned", {0, 10, true}},
        {"now", {now, 10}},
    };
    EXPECT_EQ(Evict(entries, now, 1000), std::vector<std::string>{"old"});
    EXPECT_EQ(entries.size(), 3u);
}

// Over the budget the least recently used go, oldest first, until three quarters of it are
// held; neither what this frame drew nor a pinned texture goes, and bytes held elsewhere count.
TEST(TextureEviction, OverTheBudgetTheLeastRecentlyUsedGoFirst) {
    const uint64_t now = 100;
    struct Case {
        const char* what;
        size_t otherBytes;
        std::vector<std::string> released;
    } cases[] = {
        {"within the budget", 0, {}},
        {"just over it", 11, {"a"}},
        {"over it", 20, {"a", "b"}},
        {"far over it", 50, {"a", "b", "c"}},
    };
    for (const Case& c : cases) {
        std::map<std::string, Kept> entries = {
            {"c", {now - 3, 10}}, {"a", {now - 9, 30}}, {"b", {now - 5, 20}},
            {"drawn now", {now, 20}}, {"pinned", {now - 50, 10, true}},
        };
        EXPECT_EQ(Evict(entries, now, 100, c.otherBytes), c.released) << c.what;
    }
}

}  // namespace
}  // namespace foil
