// One frame of a scene with 2,000 objects (each with a component) and 200 running tweens.
#include <benchmark/benchmark.h>

#include "platform/Component.h"
#include "platform/Engine.h"
#include "platform/Tween.h"

using namespace foil;

namespace {

// Builds a three-level tree of root, groups and items once, then times RunFrame alone while the
// items' components count up and some items tween.
class Spinner : public Component {
public:
    float angle = 0;
    void OnFrame() override { angle += 1; }
};

void BM_FrameWith2000ObjectsAnd200Tweens(benchmark::State& state) {
    Engine engine(QuietEngineConfig());
    SceneObject& root = engine.GetScene().CreateObject("root");
    int made = 1;
    for (int group = 0; group < 40; ++group) {
        SceneObject& g = root.CreateChild("group");
        ++made;
        // Root and groups count towards made too, so the fortieth group stops after 48 items, at
        // 2000.
        for (int i = 0; i < 49 && made < 2000; ++i, ++made) {
            SceneObject& o = g.CreateChild("item");
            o.AddComponent<Spinner>();
            // The multiples of 10 from 10 to 1990 give 199 tweens.
            if (made % 10 == 0)
                Tween::MoveBy(o, {1, 0, 0}, {.duration = 2, .ease = Ease::InOutQuad, .loop = Loop::PingPong});
        }
    }
    // Untimed, so work that only a first frame does stays out of the figures.
    engine.RunFrame(1.0f / 60);
    for (auto _ : state) engine.RunFrame(1.0f / 60);
    state.counters["objects"] = made;
    state.counters["tweens"] = engine.GetScene().Tweens().Count();
}
BENCHMARK(BM_FrameWith2000ObjectsAnd200Tweens)->Unit(benchmark::kMicrosecond);

}  // namespace
