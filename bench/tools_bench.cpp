// The designer tools' work: tickets per second that the simulator plays through the game's own
// code for each shipped design, on one core and on all of them, and the exact odds of every
// design. Without shipped designs the tools' own fixture designs stand in.
#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "app/Designs.h"
#include "app/Simulation.h"
#include "platform/Engine.h"
#include "tickets/Odds.h"

namespace {

struct Content {
    std::string assets;
    std::vector<std::string> designs;
};

const Content& Designs() {
    static const Content content = [] {
        Content c{FOIL_ASSETS_DIR, foil::DesignNames(FOIL_ASSETS_DIR)};
        if (c.designs.empty()) {
            c.assets = std::string(FOIL_FIXTURES_DIR) + "/tools";
            c.designs = {"bootycove", "merrymoney", "luckyclovers"};
        }
        return c;
    }();
    return content;
}

// One ticket after another on one engine: generate, fill, read, destroy.
void OneCore(benchmark::State& state, const std::string& design, const bool lucky) {
    foil::TicketTable table(Designs().assets);
    uint64_t seed = 1;
    for (auto _ : state) {
        const foil::PlayedTicket ticket = table.Play(design, lucky, seed++);
        benchmark::DoNotOptimize(ticket.pays);
    }
    state.SetItemsProcessed(state.iterations());
}

// The simulator's whole run over every core: a batch of tickets per iteration.
void AllCores(benchmark::State& state, const std::string& design) {
    const int threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    constexpr long long kBatch = 20000;
    uint64_t seed = 1;
    for (auto _ : state) {
        const foil::SimFigures f = foil::Simulate({Designs().assets, design, false, kBatch, seed++, threads, nullptr});
        benchmark::DoNotOptimize(f.mismatches);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
    state.counters["threads"] = threads;
}

// Every design's exact odds, normal and lucky, as foil odds works them out (the score table is
// built once per process, before the first iteration).
void OddsOfAllDesigns(benchmark::State& state) {
    foil::EngineConfig config;
    config.assetsDir = Designs().assets;
    config.logToStandardError = false;
    config.seed = 1;
    foil::Engine engine(config);
    benchmark::DoNotOptimize(ScoreChances().size());
    for (auto _ : state)
        for (const std::string& name : Designs().designs)
            benchmark::DoNotOptimize(ComputeOdds(engine.GetResources(), "Cards/" + name));
    state.counters["designs"] = static_cast<double>(Designs().designs.size());
}

const bool registered = [] {
    for (const std::string& name : Designs().designs) {
        benchmark::RegisterBenchmark(("SimOneCore/" + name).c_str(), OneCore, name, false);
        benchmark::RegisterBenchmark(("SimOneCoreLucky/" + name).c_str(), OneCore, name, true);
        benchmark::RegisterBenchmark(("SimAllCores/" + name).c_str(), AllCores, name)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("OddsOfAllDesigns", OddsOfAllDesigns)->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace
