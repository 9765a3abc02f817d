#pragma once
// Reduced motion: the one policy for everything that moves for show. The player turns it on in
// Settings ("SettingReduceMotion" = 1); until the player has set it, the system's own preference
// (Screen::prefersReducedMotion, which the browser reads from the page) decides.
//
// What it changes, each where the motion is made:
//   - tweens of position, rotation, scale and shakes (Tween.cpp): a one-off lands on its end
//     value at the moment it would have started, so the object stands still where it was going;
//     a looping one (oscillations, slow spins) does not run, so the object keeps its rest pose;
//     value tweens (fades, counters, fill bars) run as written;
//   - particle effects (the confetti) emit nothing;
//   - the scratch cover's flakes and sparkles, the flying coins and the win's burst (their own
//     components ask MotionReduced).
// DOES NOT hide or delay anything a player needs: win highlights, counters, the banner and what
// an envelope holds show as they do with motion, only without travelling there.
#include "platform/Engine.h"

namespace foil {

inline bool MotionReduced(Engine& engine) {
    return engine.Store().Get("SettingReduceMotion", engine.GetScreen().prefersReducedMotion ? 1 : 0) == 1;
}

}  // namespace foil
