// Any bytes as a resource file: loading and instantiating it must never crash or hang. Nothing
// is rendered: what a file can break is its reading, its fields, its refs and the steps its
// components run, and a picture is only ever asked for by name here.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "app/GameComponents.h"
#include "platform/Engine.h"
#include "platform/Registry.h"

namespace {

// The file lives in memory-backed storage where there is one: a run is then a write into RAM,
// not a truncation on disk.
std::string WorkDirectory() {
    std::error_code error;
    const std::filesystem::path shm = "/dev/shm";
    const std::filesystem::path base = std::filesystem::is_directory(shm, error) ? shm : std::filesystem::temp_directory_path();
    const std::string dir = (base / ("foil-fuzz-" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(dir + "/resources");
    foil::RegisterGameComponents(foil::Registry::Get());
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, const size_t size) {
    static const std::string Dir = WorkDirectory();
    const std::string file = Dir + "/resources/Fuzz.json";
    if (FILE* f = std::fopen(file.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    // A new engine for every input: an input's outcome depends on its bytes alone, so a saved
    // case fails again the same way, and whatever it allocates is freed by the end of the run.
    foil::Engine engine(foil::QuietEngineConfig(Dir));
    const foil::Template tmpl = engine.GetResources().Load("Fuzz");
    if (tmpl.Valid()) {
        foil::SceneObject* object = engine.GetResources().Instantiate(tmpl);
        engine.RunFrames(2);
        if (object) engine.GetScene().Destroy(object);
    }
    engine.GetScene().DestroyAllRoots();
    engine.RunFrame(1.0f / 60);
    return 0;
}
