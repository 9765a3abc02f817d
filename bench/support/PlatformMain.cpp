// The benchmarks of the engine alone: its own components, then every benchmark.
#include <benchmark/benchmark.h>

#include "platform/PlatformComponents.h"
#include "platform/Registry.h"

int main(int argc, char** argv) {
    foil::RegisterPlatformComponents(foil::Registry::Get());
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
