/*
 * Builds an engine's parts in dependency order, drives them one frame at a time and commits the
 * store after each frame and at destruction. Input set before RunFrame passes through UI events,
 * steps, routines and tweens, in that order, and is marked as seen only once they have run.
 */
#include "platform/Engine.h"

#include "platform/Ui.h"

namespace foil {

namespace {

std::unique_ptr<KeyValueStore> OpenEngineStore(const EngineConfig& config, Log& log) {
    // A configured opener decides alone, even for ":memory:". Without one, any other path logs an
    // error and play goes on in memory.
    if (config.openStore) return config.openStore(config.storePath, log);
    if (config.storePath != ":memory:")
        log.Error("This build keeps no save at " + config.storePath + "; progress will not be kept.");
    return std::make_unique<MemoryStore>();
}

}  // namespace

EngineConfig QuietEngineConfig(std::string assetsDir, const uint64_t seed) {
    EngineConfig config;
    config.assetsDir = std::move(assetsDir);
    config.storePath = ":memory:";
    config.seed = seed;
    config.logToStandardError = false;
    return config;
}

Engine::Engine(EngineConfig engineConfig) : config(std::move(engineConfig)) {
    // Comes before the store opens, so that messages from opening it already obey the setting.
    if (!config.logToStandardError) log.SetSink(nullptr);
    random.Seed(PlaySeed(config.seed));
    screen.width = config.width;
    screen.height = config.height;
    screen.safeAreaBottom = config.safeArea;
    store = OpenEngineStore(config, log);
    scene = std::make_unique<Scene>(*this);
    // Resources takes a reference to the scene, so the scene must exist first.
    resources = std::make_unique<Resources>(config.assetsDir, *scene, log);
    ui = std::make_unique<UiEvents>();
}

Engine::~Engine() {
    // The scene goes first, while the UI, resources and store are still there, and the commit
    // after it includes anything written during its teardown.
    scene.reset();
    if (store) store->Commit();
}

void Engine::RunFrame(const float deltaSeconds) {
    scene->BeginFrame(deltaSeconds);
    ui->Process(*scene, input);
    scene->RunFrameSteps();
    scene->RunRoutines();
    scene->RunTweens();
    scene->EndFrame();
    input.FrameSeen();
    store->Commit();
}

void Engine::RunFrames(const int count, const float deltaSeconds) {
    for (int i = 0; i < count; ++i) RunFrame(deltaSeconds);
}

void Engine::Commit() { store->Commit(); }

bool Engine::CommitForExit(std::string& failure) {
    if (store->CommitForExit(failure)) return true;
    log.Error(failure);
    return false;
}

}  // namespace foil
