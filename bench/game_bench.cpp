// What a player waits for in the shipped game: a ticket of each design loaded onto the screen
// (the design instantiated and generated, its panels filled, its scratch-off surfaces laid) and
// a red envelope opened, each followed by the frame that shows it; and the exact odds the
// preview works out the first time it shows a design.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "app/Designs.h"
#include "platform/Engine.h"
#include "platform/Resources.h"
#include "platform/Scene.h"
#include "platform/Ui.h"
#include "play/Player.h"
#include "tickets/DesignResource.h"
#include "tickets/Odds.h"

namespace {

foil::EngineConfig GameConfig() {
    foil::EngineConfig config;
    config.assetsDir = FOIL_ASSETS_DIR;
    config.storePath = ":memory:";
    config.seed = 3;
    config.logToStandardError = false;
    return config;
}

struct Game {
    Game() : engine(GameConfig()) {
        engine.GetResources().LoadScene("scene.json");
        engine.RunFrames(2);
        engine.Store().Set("PlayerLevel", 99);
        player = engine.GetScene().Find("EventSystem")->GetComponent<Player>();
    }
    foil::Engine engine;
    Player* player = nullptr;
};

void LoadTicket(benchmark::State& state, const std::string& design) {
    Game game;
    for (auto _ : state) {
        game.player->LoadCard(ResourceOfDesign(design), false, 0, 0);
        game.engine.RunFrame(1.0f / 60.0f);
    }
    state.SetItemsProcessed(state.iterations());
}

void OpenRedEnvelope(benchmark::State& state) {
    Game game;
    foil::Resources& resources = game.engine.GetResources();
    foil::SceneObject* canvas = game.engine.GetScene().Find("Canvas");
    for (auto _ : state) {
        const std::shared_ptr<foil::SceneObject> envelope = resources.Build(resources.Load("RedEnvelope"));
        game.engine.GetScene().Attach(envelope, canvas);
        game.engine.RunFrame(1.0f / 60.0f);
        state.PauseTiming();
        game.engine.GetScene().Destroy(envelope.get());
        game.engine.RunFrame(1.0f / 60.0f);
        state.ResumeTiming();
    }
}

// The odds of one design from a resources cache of its own, as the preview's first showing of
// it finds them: the file is read, the design built and its odds worked out.
void PreviewOddsFirstTime(benchmark::State& state, const std::string& design) {
    foil::Engine engine(GameConfig());
    for (auto _ : state) {
        foil::Resources fresh(FOIL_ASSETS_DIR, engine.GetScene(), engine.GetLog());
        benchmark::DoNotOptimize(ComputeOdds(fresh, ResourceOfDesign(design)));
    }
}

const bool Registered = [] {
    for (const std::string& name : foil::DesignNames(FOIL_ASSETS_DIR)) {
        benchmark::RegisterBenchmark(("LoadTicket/" + name).c_str(), LoadTicket, name)->Unit(benchmark::kMicrosecond);
        // Once: the first showing in a process is the one that waits for whatever is worked out
        // once per process.
        benchmark::RegisterBenchmark(("PreviewOddsFirstTime/" + name).c_str(), PreviewOddsFirstTime, name)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("OpenRedEnvelope", OpenRedEnvelope)->Unit(benchmark::kMicrosecond);
    return true;
}();

}  // namespace
