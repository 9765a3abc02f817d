#pragma once
// The one switch of the decorative motion (flakes, sparkles, flying coins, bursts): off when the
// player asked for reduced motion, stored as "SettingReduceMotion" = 1. Nothing that a player
// needs to read depends on it; only what moves for show does.
#include "platform/Engine.h"

namespace foil {

inline bool MotionReduced(Engine& engine) { return engine.Store().Get("SettingReduceMotion", 0) == 1; }

}  // namespace foil
