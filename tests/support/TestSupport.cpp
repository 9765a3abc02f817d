/*
 * Passes the directory and seed straight on to QuietEngineConfig.
 */
#include "support/TestSupport.h"

namespace foil::test {

EngineConfig QuietConfig(std::string assetsDir, const uint64_t seed) { return QuietEngineConfig(std::move(assetsDir), seed); }

}  // namespace foil::test
