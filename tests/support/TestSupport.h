#pragma once
// Shared helpers for the tests.
#include <memory>
#include <string>

#include "platform/Engine.h"

namespace foil::test {

// What a shell command printed on standard output, and its exit status (-1: it did not exit).
struct CommandRun {
    int status = -1;
    std::string out;
};
CommandRun RunCommand(const std::string& command);

// An engine with an in-memory store, a fixed seed and no log on standard error.
EngineConfig QuietConfig(std::string assetsDir = FOIL_ASSETS_DIR, uint64_t seed = 1);

}  // namespace foil::test
