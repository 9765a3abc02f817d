// The first frame after a start against later ones: the game's first screen (the card list)
// drawn with the software renderer at 540 x 960. "Cold" has no kept rasterisations (every picture
// is rasterised from its SVG), "kept" reads the picture cache that an earlier run (or the build)
// filled; both draw with a fresh renderer in a process that has drawn before. "Prepared" is
// "kept" after the preparation that the window makes before it opens. "NewProcess" is what a
// start costs: a new process loads the scene, prepares, and runs and draws its first frame
// (update and draw, as the window does), then later frames, and reports both; the time is the first
// frame's, later_ms and ratio say how it compares, and the cpu_ counters say the same in the
// time the process ran (a busy machine stretches the wall clock of a start by far more).
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <ctime>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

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

void FirstFrame(benchmark::State& state, const bool kept, const bool prepared = false) {
    const std::string dir = CacheDir(kept ? "kept" : "cold");
    std::filesystem::remove_all(dir);
    setenv("FOIL_PICTURE_CACHE", kept ? dir.c_str() : "", 1);
    auto game = CardList();
    Target target;
    if (kept) SceneRenderer().Draw(game->GetEngine().GetScene(), target.renderer, Width, Height);  // fills it
    for (auto _ : state) {
        state.PauseTiming();
        auto renderer = std::make_unique<SceneRenderer>();
        if (prepared) renderer->Prepare(game->GetEngine().GetScene(), Width, Height);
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

// Kept, with the preparation a start does before its window opens (not timed: see NewProcess's
// prepare_ms).
void BM_FirstFramePrepared(benchmark::State& state) { FirstFrame(state, true, true); }
BENCHMARK(BM_FirstFramePrepared)->Unit(benchmark::kMillisecond);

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

// ---------------------------------------------------------------------------------------------
// A new process for each start. The child is this program again, told by its environment to run
// StartChild alone and write its times (milliseconds) to a file.

constexpr const char* ChildResult = "FOIL_START_BENCH_RESULT";

double Milliseconds(const std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// The time this thread has run, which a busy machine does not stretch as it does the wall clock.
double ThreadMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1000 + static_cast<double>(now.tv_nsec) / 1e6;
}

void StartChild(benchmark::State& state) {
    for (auto _ : state) {
        using clock = std::chrono::steady_clock;
        HeadlessOptions options;
        options.width = Width;
        options.height = Height;
        options.seed = 4;
        options.logToStandardError = false;
        Headless game(options);
        game.LoadScene();
        Target target;
        SceneRenderer renderer;
        // As the window does before it opens.
        const auto p0 = clock::now();
        renderer.Prepare(game.GetEngine().GetScene(), Width, Height);
        const double prepare = Milliseconds(clock::now() - p0);
        const auto frame = [&] {
            game.RunFrames(1);
            renderer.Draw(game.GetEngine().GetScene(), target.renderer, Width, Height);
        };
        const auto t0 = clock::now();
        const double c0 = ThreadMilliseconds();
        frame();
        const double first = Milliseconds(clock::now() - t0), firstCpu = ThreadMilliseconds() - c0;
        std::vector<double> later, laterCpu;
        for (int i = 0; i < 15; ++i) {
            const auto t = clock::now();
            const double c = ThreadMilliseconds();
            frame();
            later.push_back(Milliseconds(clock::now() - t));
            laterCpu.push_back(ThreadMilliseconds() - c);
        }
        std::sort(later.begin(), later.end());
        std::sort(laterCpu.begin(), laterCpu.end());
        std::ofstream(std::getenv(ChildResult)) << first << " " << later[later.size() / 2] << " " << firstCpu << " "
                                                 << laterCpu[laterCpu.size() / 2] << " " << prepare << "\n";
    }
}
[[maybe_unused]] const bool ChildRegistered =
    std::getenv(ChildResult) && benchmark::RegisterBenchmark("StartChild", StartChild)->Iterations(1);

// Runs one child: its first and a later frame by the wall clock, the same in thread time, and its
// preparation before the first frame. False when it could not be run or reported nothing.
bool RunChild(const std::string& resultFile, double (&times)[5]) {
    std::filesystem::remove(resultFile);
    const std::string setting = std::string(ChildResult) + "=" + resultFile;
    std::vector<std::string> environment{setting};
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind(std::string(ChildResult) + "=", 0) != 0) environment.emplace_back(*e);
    std::vector<char*> envp;
    for (std::string& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string(), filter = "--benchmark_filter=^StartChild/";
    char* argv[] = {self.data(), filter.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return false;
    int status = 0;
    waitpid(pid, &status, 0);
    std::ifstream in(resultFile);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && static_cast<bool>(in >> times[0] >> times[1] >> times[2] >> times[3] >> times[4]);
}

void BM_FirstFrameNewProcess(benchmark::State& state) {
    const std::string dir = CacheDir("process");
    std::filesystem::remove_all(dir);
    setenv("FOIL_PICTURE_CACHE", dir.c_str(), 1);
    {
        auto game = CardList();
        Target target;
        SceneRenderer().Draw(game->GetEngine().GetScene(), target.renderer, Width, Height);  // fills it
    }
    const std::string resultFile = CacheDir("process-result");
    double sums[5] = {0, 0, 0, 0, 0};
    int runs = 0;
    for (auto _ : state) {
        double times[5] = {0, 0, 0, 0, 0};
        if (!RunChild(resultFile, times)) {
            state.SkipWithError("the child process reported nothing");
            break;
        }
        state.SetIterationTime(times[0] / 1000);
        for (int i = 0; i < 5; ++i) sums[i] += times[i];
        ++runs;
    }
    if (runs > 0) {
        state.counters["later_ms"] = sums[1] / runs;
        state.counters["ratio"] = sums[0] / sums[1];
        state.counters["cpu_first_ms"] = sums[2] / runs;
        state.counters["cpu_later_ms"] = sums[3] / runs;
        state.counters["cpu_ratio"] = sums[2] / sums[3];
        state.counters["prepare_ms"] = sums[4] / runs;
    }
    std::filesystem::remove(resultFile);
    unsetenv("FOIL_PICTURE_CACHE");
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_FirstFrameNewProcess)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

}  // namespace
