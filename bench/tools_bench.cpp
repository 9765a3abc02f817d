// The designer tools' work for each shipped design: tickets per second of the simulator's
// draws-only path and of its full path on one core, the draws-only path's scaling over 1, 2, 4,
// 8 and all cores, and the exact odds of every design. Without shipped designs the tools' own
// fixture designs stand in.
#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "app/Designs.h"
#include "app/Simulation.h"
#include "platform/Engine.h"
#include "tickets/DesignResource.h"
#include "tickets/Odds.h"

namespace {

struct Content {
    std::string assets;
    std::vector<std::string> designs;
};

const Content& Designs() {
    static const Content Loaded = [] {
        Content c{FOIL_ASSETS_DIR, foil::DesignNames(FOIL_ASSETS_DIR)};
        if (c.designs.empty()) {
            c.assets = std::string(FOIL_FIXTURES_DIR) + "/tools";
            c.designs = {"bootycove", "merrymoney", "luckyclovers"};
        }
        return c;
    }();
    return Loaded;
}

int AllThreads() { return static_cast<int>(std::max(1u, std::thread::hardware_concurrency())); }

// The simulator's own loop with no ticket on the full path: seed, draw, count.
void DrawsOnly(benchmark::State& state, const std::string& design, const bool lucky) {
    const int threads = static_cast<int>(state.range(0));
    const long long batch = 2000000LL * threads;
    uint64_t seed = 1;
    for (auto _ : state) {
        const foil::SimFigures f =
            foil::Simulate({Designs().assets, design, lucky, batch, seed++, threads, 0, nullptr});
        benchmark::DoNotOptimize(f.prizes.size());
    }
    state.SetItemsProcessed(state.iterations() * batch);
    state.counters["threads"] = threads;
}

// The full path, one ticket after another on one engine: generate, fill, read, destroy.
void FullPath(benchmark::State& state, const std::string& design, const bool lucky) {
    foil::TicketTable table(Designs().assets);
    uint64_t seed = 1;
    for (auto _ : state) {
        const foil::PlayedTicket ticket = table.Play(design, lucky, seed++);
        benchmark::DoNotOptimize(ticket.pays);
    }
    state.SetItemsProcessed(state.iterations());
}

// Every design's exact odds, normal and lucky, as foil odds works them out.
void OddsOfAllDesigns(benchmark::State& state) {
    foil::Engine engine(foil::QuietEngineConfig(Designs().assets));
    for (auto _ : state)
        for (const std::string& name : Designs().designs)
            benchmark::DoNotOptimize(ComputeOdds(engine.GetResources(), ResourceOfDesign(name)));
    state.counters["designs"] = static_cast<double>(Designs().designs.size());
}

const bool Registered = [] {
    for (const std::string& name : Designs().designs) {
        for (const bool lucky : {false, true}) {
            const std::string kind = lucky ? "Lucky/" : "/";
            benchmark::RegisterBenchmark(("SimDrawsOnly" + kind + name).c_str(), DrawsOnly, name, lucky)
                ->Arg(1)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
            benchmark::RegisterBenchmark(("SimFullPath" + kind + name).c_str(), FullPath, name, lucky);
        }
    }
    // Scaling: the same work per thread, so a linear speed-up keeps the time per iteration.
    const std::string first = Designs().designs.front();
    auto* scaling = benchmark::RegisterBenchmark(("SimDrawsOnlyScaling/" + first).c_str(), DrawsOnly, first, false);
    for (const int threads : {1, 2, 4, 8}) scaling->Arg(threads);
    scaling->Arg(AllThreads())->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("OddsOfAllDesigns", OddsOfAllDesigns)->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace
