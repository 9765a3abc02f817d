#pragma once
// Shared helpers for the tests.
#include <memory>
#include <string>

#include "platform/Engine.h"

namespace foil::test {

// An engine with an in-memory store, a fixed seed and no log on standard error.
EngineConfig QuietConfig(std::string assetsDir = FOIL_ASSETS_DIR, uint64_t seed = 1);

}  // namespace foil::test
