#include "support/TestSupport.h"

namespace foil::test {

EngineConfig QuietConfig(std::string assetsDir, const uint64_t seed) {
    EngineConfig config;
    config.assetsDir = std::move(assetsDir);
    config.storePath = ":memory:";
    config.seed = seed;
    config.logToStandardError = false;
    return config;
}

}  // namespace foil::test
