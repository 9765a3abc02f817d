/*
 * Puts an engine behind a small front that loads a scene, advances game time in fixed steps and
 * takes pictures on request. The options feed both halves: their engine part configures the engine
 * once, at construction, and their scene name is resolved when LoadScene is called. RunSeconds
 * turns seconds into a frame count and hands it to RunFrames.
 */
#include "platform/headless/Headless.h"

#include <cmath>
#include <filesystem>
#include <utility>

#include "platform/sdl/SdlPainter.h"
#include "platform/sdl/SqliteStore.h"

namespace foil {

std::unique_ptr<Engine> BuildHeadlessEngine(const HeadlessOptions& options) {
    EngineConfig config = options;
    if (!config.openStore) config.openStore = OpenStore;
    return std::make_unique<Engine>(std::move(config));
}

std::string ResolveScenePath(const HeadlessOptions& options) {
    if (options.scene.empty()) return (std::filesystem::path(options.assetsDir) / "scene.json").string();
    std::error_code ignored;
    if (std::filesystem::exists(options.scene, ignored)) return options.scene;
    const std::filesystem::path below = std::filesystem::path(options.assetsDir) / options.scene;
    // With neither file present the name goes back as given.
    return std::filesystem::exists(below, ignored) ? below.string() : options.scene;
}

Headless::Headless(const HeadlessOptions& headlessOptions)
    : options(headlessOptions), engine(BuildHeadlessEngine(headlessOptions)) {}

bool Headless::LoadScene() { return engine->GetResources().LoadScene(ResolveScenePath(options)); }

void Headless::RunFrames(const int count) { engine->RunFrames(count, HeadlessFrameSeconds); }

double Headless::RunSeconds(const double seconds) {
    // Whole frames only, so that a run of n seconds is the same 60 n frames every time.
    const double frames = std::ceil(seconds / HeadlessFrameSeconds - 1e-6);
    // 0.02 s is about 1.2 frames and runs 2; zero or negative seconds run none.
    if (frames > 0) RunFrames(static_cast<int>(frames));
    return engine->GetScene().Time();
}

bool Headless::Screenshot(const std::string& path, std::string* error) {
    const Screen& screen = engine->GetScreen();
    return SaveScreenshot(engine->GetScene(), screen.width, screen.height, path, error);
}

}  // namespace foil
