#pragma once
// Vibration. The game asks for a pulse or a pattern; the service keeps what was played since it
// was last asked (for the automation protocol and the tests) and hands it to the device's output,
// when the back end has one. Without an output nothing happens, quietly: a device without a
// vibrator is no fault.
//
// DOES NOT: decide when to vibrate or read any setting; callers gate their own pulses.
#include <memory>
#include <string>
#include <vector>

#include "platform/Services.h"

namespace foil {

// One call's vibration as the protocol reports it: its time on (ms) and what it was for.
struct HapticPulse {
    int ms = 0;
    std::string kind;
};

// What a back end vibrates with: alternating on and off times in milliseconds (starting on), at a
// strength from 0 to 1.
class HapticsOutput {
public:
    virtual ~HapticsOutput() = default;
    virtual void Vibrate(const std::vector<int>& pattern, float strength) = 0;
};

class Haptics : public Service {
public:
    Haptics();
    ~Haptics() override;
    // A pattern of on and off times (ms, starting on) for what it marks ("scratch", "win", ...).
    void Play(const std::string& kind, const std::vector<int>& pattern, float strength);
    // The pulses played since the last call.
    std::vector<HapticPulse> Take();
    void SetOutput(std::unique_ptr<HapticsOutput> device) { output = std::move(device); }

private:
    std::unique_ptr<HapticsOutput> output;
    std::vector<HapticPulse> played;
};

}  // namespace foil
