// Instantiating a resource of 100 objects: a card-sized tree of rows of symbols, each with a
// few components, fields and refs, as a ticket design has.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/Engine.h"
#include "platform/Fields.h"
#include "platform/Registry.h"
#include "platform/Resources.h"
#include "platform/Ui.h"

namespace {

// On every row: an object ref, a component ref and a bound call, resolved on every copy.
class BenchRowLabel : public foil::Component {
public:
    foil::Ref<foil::SceneObject> Ticket;
    foil::Ref<foil::Image> FirstImage;
    std::vector<foil::Binding> OnTap;
    int pokes = 0;
    void Describe(foil::Fields& f) override {
        f.Field("Ticket", Ticket);
        f.Field("FirstImage", FirstImage);
        foil::ReadBindings(f, "OnTap", OnTap);
    }
    void Poke() { ++pokes; }
};
// The label of these benchmarks, beside the engine's own components.
void RegisterProbes(foil::Registry& registry) {
    registry.Add<BenchRowLabel>("BenchRowLabel", [](auto& m) { m.Method("Poke", &BenchRowLabel::Poke); });
}

// A root and 9 rows of 10 symbols: 100 objects. Every symbol carries an image and a text; every
// row refers to the ticket and to its own first image.
std::string HundredObjects() {
    std::string rows;
    for (int r = 0; r < 9; ++r) {
        std::string symbols;
        for (int s = 0; s < 10; ++s) {
            if (s) symbols += ",";
            symbols += R"({"name": "S)" + std::to_string(s) +
                       R"(", "rect": {"position": [)" + std::to_string(s * 90) + R"(, 0], "size": [80, 80]},
                "components": [{"type": "Image", "sprite": "art/coin.svg", "color": [1, 0.8, 0.2, 1]},
                               {"type": "Text", "text": "500", "fontSize": 32}]})";
        }
        const std::string row = "Row" + std::to_string(r);
        if (r) rows += ",";
        rows += R"({"name": ")" + row + R"(", "rect": {"anchorMin": [0, 1], "anchorMax": [1, 1],
                  "position": [0, )" + std::to_string(-100 * r) + R"(], "size": [0, 90]},
                  "components": [{"type": "BenchRowLabel", "Ticket": {"ref": ""}, "FirstImage": {"ref": ")" + row +
                R"(/S0"}, "OnTap": [{"call": "BenchRowLabel.Poke"}]}],
                  "children": [)" + symbols + "]}";
    }
    return R"({"name": "Ticket", "rect": {"size": [960, 1400]}, "children": [)" + rows + "]}";
}

void InstantiateHundredObjects(benchmark::State& state) {
    RegisterProbes(foil::Registry::Get());
    std::string pattern = (std::filesystem::temp_directory_path() / "foil-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    std::filesystem::create_directories(pattern + "/resources");
    std::ofstream(pattern + "/resources/Ticket.json") << HundredObjects();
    {
        foil::EngineConfig config;
        config.assetsDir = pattern;
        config.logToStandardError = false;
        foil::Engine engine(config);
        foil::Resources& resources = engine.GetResources();
        const foil::Template tmpl = resources.Load("Ticket");
        engine.GetScene().Destroy(resources.Instantiate(tmpl));
        for (const auto& line : engine.GetLog().Take())
            if (line.level == foil::LogLevel::Error) state.SkipWithError(line.text.c_str());
        for (auto _ : state) {
            foil::SceneObject* ticket = resources.Instantiate(tmpl);
            benchmark::DoNotOptimize(ticket);
            state.PauseTiming();
            engine.GetScene().Destroy(ticket);
            engine.GetScene().EndFrame();
            state.ResumeTiming();
        }
        state.counters["objects"] = 100;
    }
    std::filesystem::remove_all(pattern);
}
BENCHMARK(InstantiateHundredObjects)->Unit(benchmark::kMicrosecond);

}  // namespace
