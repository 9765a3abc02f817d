// Any bytes as a resource file: loading and instantiating it must never crash or hang.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "app/GameComponents.h"
#include "platform/Engine.h"
#include "platform/Registry.h"

namespace {

struct World {
    std::string dir;
    std::unique_ptr<foil::Engine> engine;
    World() {
        dir = (std::filesystem::temp_directory_path() / ("foil-fuzz-" + std::to_string(::getpid()))).string();
        std::filesystem::create_directories(dir + "/resources");
        foil::RegisterGameComponents(foil::Registry::Get());
        foil::EngineConfig config;
        config.assetsDir = dir;
        config.seed = 1;
        config.logToStandardError = false;
        engine = std::make_unique<foil::Engine>(config);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, const size_t size) {
    static World world;
    const std::string file = world.dir + "/resources/Fuzz.json";
    if (FILE* f = std::fopen(file.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    foil::Resources resources(world.dir, world.engine->GetScene());
    const foil::Template tmpl = resources.Load("Fuzz");
    if (tmpl.Valid()) {
        foil::SceneObject* object = resources.Instantiate(tmpl);
        world.engine->RunFrames(2);
        if (object) world.engine->GetScene().Destroy(object);
    }
    world.engine->GetScene().DestroyAllRoots();
    world.engine->RunFrame(1.0f / 60);
    world.engine->GetLog().Take();
    return 0;
}
