// One frame of the game with a ticket on screen and the finger scratching across its panels.
#include <benchmark/benchmark.h>

#include <cmath>

#include "platform/Engine.h"
#include "platform/GameDriver.h"
#include "platform/Scene.h"
#include "platform/Ui.h"
#include "play/Player.h"

namespace {

void FrameWhileScratching(benchmark::State& state) {
    foil::Engine engine(foil::QuietEngineConfig(FOIL_FIXTURES_DIR "/play", 7));
    engine.GetResources().LoadScene("scene.json");
    engine.RunFrames(2);
    engine.Store().Set("PlayerLevel", 2);
    Player& player = *FindPlayer(engine.GetScene());
    player.LoadCard("Cards/trio", false, 0, 0);
    engine.RunFrames(40);  // the ticket has slid in

    const foil::Rect area = foil::ScreenBounds(*player.ActiveCardRect, foil::MainCamera(engine.GetScene()));
    foil::GameDriver driver(engine);
    // A finger sweeping the ticket in wide strokes, as a player does; the covers wear through
    // quickly, so each run keeps stroking the same already-scratched ticket.
    double t = 0;
    for (auto _ : state) {
        t += 1.0 / 60.0;
        driver.Touch({area.x + area.w * static_cast<float>(0.5 + 0.45 * std::sin(t * 7.0)),
                      area.y + area.h * static_cast<float>(0.5 + 0.45 * std::sin(t * 1.3))});
    }
}
BENCHMARK(FrameWhileScratching)->Unit(benchmark::kMicrosecond);

}  // namespace
