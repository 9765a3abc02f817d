// Any bytes as a line of the automation protocol: answered, never fatal.
#include <cstdint>
#include <memory>
#include <string>

#include "app/DriveSession.h"
#include "app/GameComponents.h"
#include "platform/Engine.h"
#include "platform/Registry.h"

namespace {

struct World {
    std::unique_ptr<foil::Engine> engine;
    std::unique_ptr<foil::DriveSession> session;
    World() {
        foil::RegisterGameComponents(foil::Registry::Get());
        foil::EngineConfig config = foil::QuietEngineConfig(std::string(FOIL_FIXTURES_DIR) + "/play");
        config.width = 270;
        config.height = 480;
        engine = std::make_unique<foil::Engine>(config);
        engine->GetResources().LoadScene(config.assetsDir + "/scene.json");
        session = std::make_unique<foil::DriveSession>(*engine);
        // Long waits are valid commands, only slow: keep each input quick.
        session->maxFramesPerCommand = 120;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, const size_t size) {
    static World world;
    const std::string line(reinterpret_cast<const char*>(data), size);
    const std::string reply = world.session->HandleLine(line);
    if (reply.empty() || reply.front() != '{') __builtin_trap();
    world.engine->GetLog().Take();
    return 0;
}
