#include "platform/sdl/Window.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

#include "platform/Audio.h"
#include "platform/Engine.h"
#include "platform/Render.h"
#include "platform/sdl/SdlPainter.h"

namespace foil {

namespace {

// One mixer channel per audio source; clips are loaded once.
class MixerOutput : public AudioOutput {
public:
    explicit MixerOutput(std::string dir) : assetsDir(std::move(dir)) { Mix_AllocateChannels(16); }
    ~MixerOutput() override {
        Mix_HaltChannel(-1);
        for (auto& [key, chunk] : chunks) Mix_FreeChunk(chunk);
    }
    void Play(const void* source, const AudioClip& clip, const float volume, const bool loop) override {
        Mix_Chunk* chunk = Chunk(clip);
        if (!chunk) return;
        const int channel = Channel(source);
        Mix_Volume(channel, static_cast<int>(volume * MIX_MAX_VOLUME));
        Mix_PlayChannel(channel, chunk, loop ? -1 : 0);
    }
    void Stop(const void* source) override {
        const auto it = channels.find(source);
        if (it != channels.end()) Mix_HaltChannel(it->second);
    }

private:
    int Channel(const void* source) {
        const auto it = channels.find(source);
        if (it != channels.end()) return it->second;
        const int channel = static_cast<int>(channels.size()) % 16;
        channels[source] = channel;
        return channel;
    }
    Mix_Chunk* Chunk(const AudioClip& clip) {
        const std::string key = clip.path.empty() ? "memory:" + clip.name + ":" + std::to_string(clip.samples) : clip.path;
        const auto it = chunks.find(key);
        if (it != chunks.end()) return it->second;
        Mix_Chunk* chunk = nullptr;
        if (!clip.path.empty()) {
            chunk = Mix_LoadWAV((assetsDir + "/" + clip.path).c_str());
        } else {
            // A clip made in memory with no samples of its own plays as silence of its length.
            int frequency = 0, channelsOut = 0;
            Uint16 format = 0;
            Mix_QuerySpec(&frequency, &format, &channelsOut);
            const double seconds = clip.Length();
            const size_t bytes = static_cast<size_t>(seconds * frequency) * static_cast<size_t>(channelsOut) *
                                 (SDL_AUDIO_BITSIZE(format) / 8);
            silence.emplace_back(bytes, static_cast<Uint8>(SDL_AUDIO_ISSIGNED(format) ? 0 : 0x80));
            chunk = Mix_QuickLoad_RAW(silence.back().data(), static_cast<Uint32>(bytes));
        }
        chunks[key] = chunk;
        return chunk;
    }
    std::string assetsDir;
    std::map<const void*, int> channels;
    std::map<std::string, Mix_Chunk*> chunks;
    std::vector<std::vector<Uint8>> silence;
};

}  // namespace

void ShowMessage(const std::string& title, const std::string& text) {
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr);
}

bool RunWindow(Engine& engine, const WindowOptions& options, std::string* error, bool* progressKept) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        if (error) *error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    // Without a display SDL falls back to drivers that draw nowhere: that is no window at all.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (driver == "offscreen" || driver == "dummy" || driver.empty()) {
        if (error) *error = "no display to open a window on";
        SDL_Quit();
        return false;
    }
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    SDL_Window* window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          options.width, options.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        if (error) *error = std::string("cannot open a window: ") + SDL_GetError();
        SDL_Quit();
        return false;
    }
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
        if (error) *error = std::string("cannot create a renderer: ") + SDL_GetError();
        SDL_DestroyWindow(window);
        SDL_Quit();
        return false;
    }

    bool audio = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0;
    if (audio) engine.GetServices().Install<AudioOutput>(std::make_unique<MixerOutput>(engine.Config().assetsDir));
    else engine.GetLog().Info("No audio device: the game plays without sound.");

    SceneRenderer sceneRenderer;
    Input& input = engine.GetInput();
    Screen& screen = engine.GetScreen();
    auto windowToPixels = [&](const float x, const float y) {
        int ww = 1, wh = 1;
        SDL_GetWindowSize(window, &ww, &wh);
        return Vec2{x * static_cast<float>(screen.width) / static_cast<float>(ww),
                    static_cast<float>(screen.height) - y * static_cast<float>(screen.height) / static_cast<float>(wh)};
    };
    SDL_FingerID finger = 0;
    bool fingerDown = false;
    bool paused = false;
    bool running = true;
    double updateSeconds = 0, renderSeconds = 0;
    long long frames = 0;
    using clock = std::chrono::steady_clock;
    auto last = clock::now();

    // A click or tap shorter than a frame would be lost between two frames: its release is
    // held back one frame, so the frame sees the press.
    bool mouseUpPending = false, fingerUpPending = false;
    while (running) {
        SDL_GetRendererOutputSize(renderer, &screen.width, &screen.height);
        if (mouseUpPending) input.mouseButton = false;
        if (fingerUpPending) input.touchCount = 0;
        mouseUpPending = fingerUpPending = false;
        bool mouseDownNow = false, fingerDownNow = false;
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            switch (event.type) {
                case SDL_QUIT: running = false; break;
                case SDL_WINDOWEVENT:
                    if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) paused = true;
                    if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) paused = false;
                    break;
                case SDL_MOUSEBUTTONDOWN:
                case SDL_MOUSEBUTTONUP:
                    if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
                    if (event.type == SDL_MOUSEBUTTONDOWN) {
                        input.mouseButton = true;
                        mouseDownNow = true;
                    } else if (mouseDownNow) {
                        mouseUpPending = true;
                    } else {
                        input.mouseButton = false;
                    }
                    input.mousePosition = windowToPixels(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
                    break;
                case SDL_MOUSEMOTION:
                    if (event.motion.which == SDL_TOUCH_MOUSEID) break;
                    input.mousePosition = windowToPixels(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
                    break;
                case SDL_FINGERDOWN:
                case SDL_FINGERMOTION:
                case SDL_FINGERUP: {
                    if (event.type == SDL_FINGERDOWN && !fingerDown) {
                        finger = event.tfinger.fingerId;
                        fingerDown = true;
                    }
                    if (!fingerDown || event.tfinger.fingerId != finger) break;
                    input.touchPosition = {event.tfinger.x * static_cast<float>(screen.width),
                                           (1 - event.tfinger.y) * static_cast<float>(screen.height)};
                    if (event.type == SDL_FINGERUP) fingerDown = false;
                    if (event.type == SDL_FINGERDOWN) fingerDownNow = true;
                    if (!fingerDown && fingerDownNow) fingerUpPending = true;
                    else input.touchCount = fingerDown ? 1 : 0;
                    break;
                }
                default: break;
            }
        }
        const auto now = clock::now();
        // After a stall (a drag of the window, a debugger) the game steps at most a tenth of a second.
        const float dt = std::min(0.1f, std::chrono::duration<float>(now - last).count());
        last = now;
        if (paused) {
            SDL_Delay(50);
            continue;
        }
        const auto t0 = clock::now();
        engine.RunFrame(dt);
        const auto t1 = clock::now();
        sceneRenderer.Draw(engine.GetScene(), renderer, screen.width, screen.height);
        SDL_RenderPresent(renderer);
        const auto t2 = clock::now();
        updateSeconds += std::chrono::duration<double>(t1 - t0).count();
        renderSeconds += std::chrono::duration<double>(t2 - t1).count();
        ++frames;
        // Without vsync, keep near the target frame rate.
        const double budget = 1.0 / std::max(1, screen.targetFrameRate);
        const double spent = std::chrono::duration<double>(clock::now() - now).count();
        if (spent < budget) SDL_Delay(static_cast<Uint32>((budget - spent) * 1000));
    }
    // The player learns here, before the window goes, what the save could not keep.
    std::string failure;
    const bool kept = engine.CommitForExit(failure);
    if (!kept) SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Foil: progress not kept", failure.c_str(), window);
    if (progressKept) *progressKept = kept;
    if (options.printFrameTimes && frames > 0)
        std::fprintf(stderr, "frames: %lld, update %.3f ms, render %.3f ms on average\n", frames,
                     updateSeconds * 1000 / static_cast<double>(frames), renderSeconds * 1000 / static_cast<double>(frames));
    if (audio) {
        engine.GetServices().Install<AudioOutput>(nullptr);
        Mix_CloseAudio();
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return true;
}

}  // namespace foil
