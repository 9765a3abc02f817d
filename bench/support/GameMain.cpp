// The benchmarks of the whole game: every component, then every benchmark.
#include <benchmark/benchmark.h>

#include "app/GameComponents.h"
#include "platform/Registry.h"

int main(int argc, char** argv) {
    foil::RegisterGameComponents(foil::Registry::Get());
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
