// Tickets per second, one core: a ticket generated (built, attached, generated), generated and
// filled, and a filled ticket read back, for each fixture design.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/Engine.h"
#include "platform/Scene.h"
#include "platform/Ui.h"
#include "tickets/DesignResource.h"
#include "tickets/TCScratchCardDesign.h"
#include "tickets/TicketDeal.h"
#include "tickets/TicketReader.h"

namespace {

// Times ticket work by design and by how far it goes. A run takes its design by index from this
// table and loads the template once, before timing; an iteration then deals a ticket, optionally
// fills and reads it, takes its prize and destroys it. Dealing and filling share the engine's one
// random source, so tickets vary between iterations.
const char* const Designs[] = {"match3", "symbolprize", "multiplier", "winningnumbers", "higher", "highersum"};

struct World {
    World() : engine(Config()) {}
    static foil::EngineConfig Config() {
        return foil::QuietEngineConfig(std::string(FOIL_FIXTURES_DIR) + "/tickets");
    }
    TCScratchCardDesign& Generate(const foil::Template& tmpl) {
        DealOptions deal;
        deal.statistics = &engine.Store();
        // Filling is left to Tickets, so that the generate case can be timed without it.
        deal.fill = false;
        return *DealTicket(engine.GetResources(), tmpl, deal, engine.Rand()).design;
    }
    // Destroys the ticket; the objects go in batches, at the end of a frame step.
    void Done(TCScratchCardDesign& ticket, const int64_t iteration) {
        engine.GetScene().Destroy(&ticket.Object());
        // With i counting from 0, the step runs after tickets 255, 511 and so on, so its cost is
        // spread over 256 iterations.
        if (iteration % 256 == 255) engine.GetScene().EndFrame();
    }
    foil::Engine engine;
};

enum class Work { Generate, GenerateAndFill, GenerateFillAndRead };

void Tickets(benchmark::State& state, const Work work) {
    World world;
    const char* design = Designs[state.range(0)];
    const foil::Template tmpl = world.engine.GetResources().Load(ResourceOfDesign(design));
    TicketReader reader(world.engine.GetResources());
    int64_t prize = 0, i = 0;
    for (auto _ : state) {
        TCScratchCardDesign& ticket = world.Generate(tmpl);
        // Reading needs a filled ticket, so both larger cases fill.
        if (work != Work::Generate) FillTicket(ticket, world.engine.Rand());
        if (work == Work::GenerateFillAndRead) benchmark::DoNotOptimize(reader.Read(ticket.Object()).total);
        // Taken before Done, which destroys the ticket.
        prize += ticket.GetPrize();
        world.Done(ticket, i++);
    }
    benchmark::DoNotOptimize(prize);
    state.SetLabel(design);
    state.SetItemsProcessed(state.iterations());
}

}  // namespace

// DenseRange includes both ends: 0 to 5 must match the six entries of Designs.
BENCHMARK_CAPTURE(Tickets, generate, Work::Generate)->DenseRange(0, 5);
BENCHMARK_CAPTURE(Tickets, generate_and_fill, Work::GenerateAndFill)->DenseRange(0, 5);
BENCHMARK_CAPTURE(Tickets, generate_fill_and_read, Work::GenerateFillAndRead)->DenseRange(0, 5);
