// The first frame after a start against later ones: the game's first screen (the card list)
// drawn with the software renderer at 540 x 960, by a fresh renderer each time. "Cold" has no
// kept rasterisations (every picture is rasterised from its SVG), "kept" reads the picture cache
// that an earlier run (or the build) filled; "later" is a frame after the first.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/headless/Headless.h"
#include "platform/sdl/SdlPainter.h"

using namespace foil;

namespace {

constexpr int Width = 540, Height = 960;

std::unique_ptr<Headless> CardList() {
    HeadlessOptions options;
    options.width = Width;
    options.height = Height;
    options.seed = 4;
    options.logToStandardError = false;
    auto game = std::make_unique<Headless>(options);
    game->LoadScene();
    game->RunFrames(1);
    return game;
}

struct Target {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, Width, Height, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    ~Target() {
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
};

std::string CacheDir(const char* name) {
    const auto dir = std::filesystem::temp_directory_path() / (std::string("foil-start-bench-") + name);
    return dir.string();
}

void FirstFrame(benchmark::State& state, const bool kept) {
    const std::string dir = CacheDir(kept ? "kept" : "cold");
    std::filesystem::remove_all(dir);
    setenv("FOIL_PICTURE_CACHE", kept ? dir.c_str() : "", 1);
    auto game = CardList();
    Target target;
    if (kept) SceneRenderer().Draw(game->GetEngine().GetScene(), target.renderer, Width, Height);  // fills it
    for (auto _ : state) {
        state.PauseTiming();
        auto renderer = std::make_unique<SceneRenderer>();
        state.ResumeTiming();
        renderer->Draw(game->GetEngine().GetScene(), target.renderer, Width, Height);
        state.PauseTiming();
        renderer.reset();
        state.ResumeTiming();
    }
    unsetenv("FOIL_PICTURE_CACHE");
    std::filesystem::remove_all(dir);
}

void BM_FirstFrameCold(benchmark::State& state) { FirstFrame(state, false); }
BENCHMARK(BM_FirstFrameCold)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FirstFrameKept(benchmark::State& state) { FirstFrame(state, true); }
BENCHMARK(BM_FirstFrameKept)->Unit(benchmark::kMillisecond);

void BM_LaterFrame(benchmark::State& state) {
    setenv("FOIL_PICTURE_CACHE", "", 1);
    auto game = CardList();
    Target target;
    SceneRenderer renderer;
    renderer.Draw(game->GetEngine().GetScene(), target.renderer, Width, Height);
    for (auto _ : state) {
        game->RunFrames(1);
        renderer.Draw(game->GetEngine().GetScene(), target.renderer, Width, Height);
    }
    unsetenv("FOIL_PICTURE_CACHE");
}
BENCHMARK(BM_LaterFrame)->Unit(benchmark::kMillisecond);

}  // namespace
