#pragma once
// The engine: scene, resources, store, random generator, log, wall clock, input, screen and
// services, and the frame loop. Engines are independent: any number may live side by side, on
// one thread or several, and be destroyed in any order. Nothing finds an engine through a
// global: a component reaches its own through its scene (Component::GetEngine), and everything
// else is handed the engine, or the part of it it uses.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/Clock.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Resources.h"
#include "platform/Scene.h"
#include "platform/Services.h"
#include "platform/Store.h"

namespace foil {

class UiEvents;

// What an engine is made with: the one set of options a game is started from. The layers above
// extend it rather than copy it: the headless back end adds the scene it loads, and the game's
// commands fill that from the command line.
struct EngineConfig {
    std::string assetsDir = FOIL_ASSETS_DIR;
    std::string storePath = ":memory:";
    std::optional<uint64_t> seed;  // random seed; from the system's entropy when absent
    float safeArea = 0;
    int width = 1080;
    int height = 1920;
    bool logToStandardError = true;
    // Opens the store at storePath; without one the engine keeps everything in memory.
    StoreOpener openStore = nullptr;
};

// The engine of a tool or a test: the assets folder given, an in-memory store, a fixed seed and no
// log on standard error (the caller reads the log).
EngineConfig QuietEngineConfig(std::string assetsDir = FOIL_ASSETS_DIR, uint64_t seed = 1);

class Engine {
public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    Scene& GetScene() { return *scene; }
    Resources& GetResources() { return *resources; }
    KeyValueStore& Store() { return *store; }
    void ReplaceStore(std::unique_ptr<KeyValueStore> s) { store = std::move(s); }
    Random& Rand() { return random; }
    Log& GetLog() { return log; }
    WallClock& Clock() { return clock; }
    Input& GetInput() { return input; }
    Screen& GetScreen() { return screen; }
    Services& GetServices() { return services; }
    UiEvents& Ui() { return *ui; }
    const EngineConfig& Config() const { return config; }

    // One frame: input is already set; UI events, per-frame steps, routines, tweens, layout,
    // deferred destroys, then the store commits the frame's writes.
    void RunFrame(float deltaSeconds);
    void RunFrames(int count, float deltaSeconds = 1.0f / 60.0f);
    // Commits the store (the engine does this after every frame and when it is destroyed).
    void Commit();
    // The commit at exit (KeyValueStore::CommitForExit); false when changes were not kept.
    bool CommitForExit(std::string& failure);

private:
    EngineConfig config;
    Log log;
    Random random;
    WallClock clock;
    Input input;
    Screen screen;
    Services services;
    std::unique_ptr<KeyValueStore> store;
    std::unique_ptr<Resources> resources;
    std::unique_ptr<Scene> scene;
    std::unique_ptr<UiEvents> ui;
};

}  // namespace foil
