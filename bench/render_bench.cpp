// A frame of the shipped game with a ticket on screen and the finger scratching: the update
// alone, and the update plus drawing with the software renderer at 540 × 960.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cmath>
#include <memory>

#include "platform/GameDriver.h"
#include "platform/Render.h"
#include "platform/ScratchSurface.h"
#include "platform/Ui.h"
#include "platform/headless/Headless.h"
#include "platform/sdl/SdlPainter.h"
#include "play/Player.h"

using namespace foil;

namespace {

struct TicketOnScreen {
    std::unique_ptr<Headless> game;
    Rect area;
    int frame = 0;

    TicketOnScreen() {
        HeadlessOptions options;
        options.width = 540;
        options.height = 960;
        options.seed = 4;
        options.logToStandardError = false;
        game = std::make_unique<Headless>(options);
        game->LoadScene();
        game->RunFrames(30);
        Scene& scene = game->GetEngine().GetScene();
        if (Player* player = FindPlayer(scene)) player->BuyCard("Cards/bootycove", 10);
        game->RunFrames(60);
        const auto surfaces = scene.FindAll<ScratchSurface>();
        if (!surfaces.empty() && surfaces[0]->surfaceImage)
            area = ScreenBounds(*surfaces[0]->surfaceImage, MainCamera(scene));
    }
    // The finger goes round in circles over the first panel, so it keeps erasing fresh cells
    // for a while and then rubs over erased ones, as a player does.
    void Step() {
        const float t = static_cast<float>(frame++) * 0.15f;
        GameDriver(game->GetEngine()).Touch({area.x + area.w * (0.5f + 0.4f * std::cos(t)), area.y + area.h * (0.5f + 0.4f * std::sin(t * 1.3f))});
    }
};

void BM_FrameScratchingUpdate(benchmark::State& state) {
    TicketOnScreen world;
    for (auto _ : state) world.Step();
}
BENCHMARK(BM_FrameScratchingUpdate)->Unit(benchmark::kMicrosecond);

void BM_FrameScratchingUpdateAndSoftwareRender540x960(benchmark::State& state) {
    TicketOnScreen world;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    SceneRenderer sceneRenderer;
    for (auto _ : state) {
        world.Step();
        sceneRenderer.Draw(world.game->GetEngine().GetScene(), renderer, 540, 960);
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}
BENCHMARK(BM_FrameScratchingUpdateAndSoftwareRender540x960)->Unit(benchmark::kMicrosecond);

}  // namespace
