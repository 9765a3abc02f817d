// One brush stroke on a small and on a large scratch-off surface. A stroke touches only the
// cells under the brush's path, so its cost must stay the same whatever the surface's size.
#include <benchmark/benchmark.h>

#include "platform/Engine.h"
#include "platform/ScratchSurface.h"
#include "platform/Ui.h"

using namespace foil;

namespace {

// A square surface of side canvas units (cells of 4, brush of radius 40) at the screen's centre;
// each stroke is 120 canvas units long, one frame's swipe of a quick finger.
void BM_BrushStroke(benchmark::State& state) {
    Engine engine(QuietEngineConfig());
    Scene& scene = engine.GetScene();
    scene.CreateObject("Main Camera").AddComponent<Camera>();
    SceneObject& canvas = scene.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    SceneObject& panel = canvas.CreateChild("Panel");
    const float side = static_cast<float>(state.range(0));
    panel.Rect().sizeDelta = {side, side};
    SceneObject& holder = canvas.CreateChild("ScratchCard");
    holder.SetActive(false);
    ScratchSurface& surface = holder.AddComponent<ScratchSurface>();
    surface.surfaceImage = &panel;
    holder.SetActive(true);

    // Screen pixels are canvas units on the default 1080 x 1920 screen, centred on the panel.
    float x = -300;
    for (auto _ : state) {
        surface.EraseStroke({540 + x, 960 - 30}, {540 + x + 120, 960 + 30});
        x = x >= 180 ? -300 : x + 40;
        benchmark::DoNotOptimize(surface.ErasedCells());
    }
    state.counters["cells"] = static_cast<double>(surface.CoverCells());
}

}  // namespace

BENCHMARK(BM_BrushStroke)->Arg(400)->Arg(4000)->Arg(16000)->ArgName("side");
