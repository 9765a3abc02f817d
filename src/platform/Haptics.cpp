#include "platform/Haptics.h"

#include <utility>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace foil {

namespace {

// The most pulses kept for a reader that never asks: a game played without the protocol keeps
// only its last few.
constexpr size_t MostKept = 256;

#ifdef __EMSCRIPTEN__
EM_JS(void, foil_vibrate, (const int* pattern, int count), {
    if (!navigator.vibrate) return;
    const times = [];
    for (let i = 0; i < count; ++i) times.push(HEAP32[(pattern >> 2) + i]);
    try { navigator.vibrate(times); } catch (e) {}
});

// A browser needs no set-up to vibrate, so wherever the game runs in one, the page's own
// navigator.vibrate is the output; it has no strength, only times.
class BrowserVibration : public HapticsOutput {
public:
    void Vibrate(const std::vector<int>& pattern, float) override {
        foil_vibrate(pattern.data(), static_cast<int>(pattern.size()));
    }
};
#endif

}  // namespace

Haptics::Haptics() {
#ifdef __EMSCRIPTEN__
    output = std::make_unique<BrowserVibration>();
#endif
}

Haptics::~Haptics() = default;

void Haptics::Play(const std::string& kind, const std::vector<int>& pattern, const float strength) {
    int on = 0;
    for (size_t i = 0; i < pattern.size(); i += 2) on += pattern[i];
    if (played.size() >= MostKept) played.erase(played.begin());
    played.push_back({on, kind});
    if (output) output->Vibrate(pattern, strength);
}

std::vector<HapticPulse> Haptics::Take() { return std::exchange(played, {}); }

}  // namespace foil
