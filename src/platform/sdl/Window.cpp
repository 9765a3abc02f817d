#include "platform/sdl/Window.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <map>
#include <memory>
#include <vector>

#include "platform/Audio.h"
#include "platform/ContentLimits.h"
#include "platform/Engine.h"
#include "platform/Haptics.h"
#include "platform/Input.h"
#include "platform/Render.h"
#include "platform/Ui.h"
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
            // Read within the limits (a FIFO or an endless device in its place is refused), then
            // decoded from memory.
            std::string bytes, reason;
            if (ReadContentFile(assetsDir + "/" + clip.path, ContentLimits::SoundBytes, bytes, reason))
                if (SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())))
                    chunk = Mix_LoadWAV_RW(rw, 1);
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

// The device's first haptic device (a phone's vibrator, a game pad's rumble), as a rumble of the
// pattern's strength for each of its on times; SDL plays one rumble at a time, so a pattern's
// pulses are played as one rumble of their whole length.
class RumbleOutput : public HapticsOutput {
public:
    explicit RumbleOutput(SDL_Haptic* device) : device(device) {}
    ~RumbleOutput() override { SDL_HapticClose(device); }
    void Vibrate(const std::vector<int>& pattern, const float strength) override {
        int length = 0;
        for (const int ms : pattern) length += ms;
        SDL_HapticRumblePlay(device, std::clamp(strength, 0.0f, 1.0f), static_cast<Uint32>(std::max(0, length)));
    }

private:
    SDL_Haptic* device;
};

// Whether the kernel knows a sound card; a machine without one has no /proc/asound or says so there.
bool HasSoundCard() {
    std::ifstream cards("/proc/asound/cards");
    if (!cards) return false;
    const std::string text((std::istreambuf_iterator<char>(cards)), std::istreambuf_iterator<char>());
    return !text.empty() && text.find("no soundcards") == std::string::npos;
}

// The drivers SDL tries, less those that cannot work here and would print their failure to the
// terminal on their own: Wayland without a Wayland session ("XDG_RUNTIME_DIR is invalid"), ALSA
// or sndio without a sound card ("ALSA lib ... Cannot get card index"). A driver named in the
// environment stays.
void KeepDriversQuiet() {
    const auto list = [](int count, const char* (*name)(int), const auto& skip) {
        std::string out;
        for (int i = 0; i < count; ++i) {
            const std::string driver = name(i) ? name(i) : "";
            // Drivers SDL uses only when asked (no output, a file of samples) stay out.
            if (driver.empty() || skip(driver) || driver == "dummy" || driver == "offscreen" || driver == "disk" ||
                driver == "evdev")
                continue;
            out += (out.empty() ? "" : ",") + driver;
        }
        return out;
    };
    if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("XDG_RUNTIME_DIR")) {
        const std::string drivers = list(SDL_GetNumVideoDrivers(), SDL_GetVideoDriver,
                                         [](const std::string& d) { return d == "wayland"; });
        if (!drivers.empty()) SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
    }
    if (!std::getenv("SDL_AUDIODRIVER") && !HasSoundCard()) {
        const std::string drivers = list(SDL_GetNumAudioDrivers(), SDL_GetAudioDriver, [](const std::string& d) {
            return d == "alsa" || d == "dsp" || d == "sndio";
        });
        if (!drivers.empty()) SDL_SetHint(SDL_HINT_AUDIODRIVER, drivers.c_str());
    }
}

// SDL with a window, its renderer and (when there is a device) audio and vibration: opened
// together, closed together.
class SdlSession {
public:
    SdlSession(const SdlSession&) = delete;
    SdlSession& operator=(const SdlSession&) = delete;

    // Null, with a reason, when no window can be opened.
    static std::unique_ptr<SdlSession> Open(Engine& engine, const WindowOptions& options, std::string* error) {
        auto session = std::unique_ptr<SdlSession>(new SdlSession(engine));
        std::string reason;
        if (session->Start(options, reason)) return session;
        if (error) *error = reason;
        return nullptr;
    }
    ~SdlSession() {
        if (haptics) engine.GetServices().Get<Haptics>().SetOutput(nullptr);
        if (audio) {
            engine.GetServices().Install<AudioOutput>(nullptr);
            Mix_CloseAudio();
        }
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        if (sdl) SDL_Quit();
    }
    SDL_Window* Window() const { return window; }
    SDL_Renderer* Renderer() const { return renderer; }

private:
    explicit SdlSession(Engine& owner) : engine(owner) {}
    bool Start(const WindowOptions& options, std::string& reason) {
        KeepDriversQuiet();
        sdl = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
        if (!sdl && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
            reason = "no display to open a window on";
            return false;
        }
        if (!sdl) return Fail(reason, "cannot open a window: ");
        // Without a display SDL falls back to drivers that draw nowhere: that is no window at all.
        const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
        if (driver == "offscreen" || driver == "dummy" || driver.empty()) {
            reason = "no display to open a window on";
            return false;
        }
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
        const EngineConfig& config = engine.Config();
        window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, config.width,
                                  config.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window) return Fail(reason, "cannot open a window: ");
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer) return Fail(reason, "cannot create a renderer: ");
        // Black until the first frame, instead of whatever the window held; the first present
        // also sets up what presenting needs (a shared image, a context's buffers) and costs
        // several later ones, which the first frame then does not.
        WarmUp();
        audio = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0;
        if (audio) engine.GetServices().Install<AudioOutput>(std::make_unique<MixerOutput>(engine.Config().assetsDir));
        else engine.GetLog().Info("No audio device: the game plays without sound.");
        OpenHaptics();
        return true;
    }
    // Vibration where the device has it; none, quietly, where it has not.
    void OpenHaptics() {
        if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0 || SDL_NumHaptics() < 1) return;
        SDL_Haptic* device = SDL_HapticOpen(0);
        if (!device) return;
        if (SDL_HapticRumbleInit(device) != 0) {
            SDL_HapticClose(device);
            return;
        }
        engine.GetServices().Get<Haptics>().SetOutput(std::make_unique<RumbleOutput>(device));
        haptics = true;
    }
    // Black until the first frame, instead of whatever the window held. Drawing each kind of
    // thing a frame draws once, and presenting, also sets up what the renderer makes on first use
    // (a shared image to present, a driver's compiled shaders for blended textures), which would
    // otherwise cost the first frame several later ones.
    void WarmUp() {
        const uint32_t white[4] = {0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu};
        if (SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 2, 2)) {
            SDL_UpdateTexture(texture, nullptr, white, 8);
            SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
            SDL_SetTextureAlphaMod(texture, 0);
            const SDL_FRect quad{0, 0, 3, 3};
            SDL_RenderCopyF(renderer, texture, nullptr, &quad);
            const SDL_Vertex corners[3] = {{{0, 0}, {0, 0, 0, 0}, {0, 0}}, {{3, 0}, {0, 0, 0, 0}, {1, 0}},
                                           {{0, 3}, {0, 0, 0, 0}, {0, 1}}};
            SDL_RenderGeometry(renderer, texture, corners, 3, nullptr, 0);
            SDL_RenderGeometry(renderer, nullptr, corners, 3, nullptr, 0);
            SDL_RenderFlush(renderer);
            SDL_DestroyTexture(texture);
        }
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
        const SDL_FRect dot{0, 0, 1, 1};
        SDL_RenderFillRectF(renderer, &dot);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_RenderPresent(renderer);
    }
    static bool Fail(std::string& reason, const char* what) {
        reason = std::string(what) + SDL_GetError();
        return false;
    }

    Engine& engine;
    bool sdl = false;
    bool audio = false;
    bool haptics = false;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
};

// SDL's events as the engine's input: window coordinates to screen pixels, the left button, and
// the first finger down (others are ignored until it lifts).
class EventTranslator {
public:
    EventTranslator(SDL_Window* window, Input& input, const Screen& screen) : window(window), input(input), screen(screen) {}

    bool quit = false;
    bool paused = false;  // the window has no focus
    bool back = false;    // Escape or the phone's Back was pressed since the last frame
    bool phoneBack = false;
    int focusSteps = 0;         // Tab (+1) and Shift-Tab (-1) since the last frame
    bool pressFocused = false;  // Enter or Space

    void Translate(const SDL_Event& event) {
        switch (event.type) {
            case SDL_QUIT: quit = true; break;
            case SDL_KEYDOWN:
                if (event.key.repeat) break;
                if (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_AC_BACK) {
                    back = true;
                    phoneBack = phoneBack || event.key.keysym.sym == SDLK_AC_BACK;
                }
                if (event.key.keysym.sym == SDLK_TAB) focusSteps += (event.key.keysym.mod & KMOD_SHIFT) ? -1 : 1;
                if (event.key.keysym.sym == SDLK_RETURN || event.key.keysym.sym == SDLK_KP_ENTER ||
                    event.key.keysym.sym == SDLK_SPACE)
                    pressFocused = true;
                break;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) paused = true;
                if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) paused = false;
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
                const Vec2 at = WindowToPixels(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
                if (event.type == SDL_MOUSEBUTTONDOWN) {
                    input.PressMouse(at);
                } else {
                    input.mousePosition = at;
                    input.ReleaseMouse();
                }
                break;
            }
            case SDL_MOUSEMOTION:
                if (event.motion.which == SDL_TOUCH_MOUSEID) break;
                input.mousePosition = WindowToPixels(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: Finger(event.type, event.tfinger); break;
            default: break;
        }
    }

private:
    void Finger(const Uint32 type, const SDL_TouchFingerEvent& touch) {
        const Vec2 at{touch.x * static_cast<float>(screen.width), (1 - touch.y) * static_cast<float>(screen.height)};
        const int64_t id = touch.fingerId;
        if (type == SDL_FINGERDOWN) fingers.Down(id, at, input);
        else if (type == SDL_FINGERUP) fingers.Up(id, at, input);
        else fingers.Move(id, at, input);
    }
    Vec2 WindowToPixels(const float x, const float y) const {
        int ww = 1, wh = 1;
        SDL_GetWindowSize(window, &ww, &wh);
        return Vec2{x * static_cast<float>(screen.width) / static_cast<float>(ww),
                    static_cast<float>(screen.height) - y * static_cast<float>(screen.height) / static_cast<float>(wh)};
    }

    SDL_Window* window;
    Input& input;
    const Screen& screen;
    FirstFinger fingers;
};

}  // namespace

void ShowMessage(const std::string& title, const std::string& text) {
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr);
}

bool RunWindow(Engine& engine, const WindowOptions& options, std::string* error, bool* progressKept) {
    // The first screen's pixels are made before the window opens, which then shows it at once.
    SceneRenderer sceneRenderer;
    Screen& screen = engine.GetScreen();
    const int preparedWidth = screen.width, preparedHeight = screen.height;
    sceneRenderer.Prepare(engine.GetScene(), preparedWidth, preparedHeight);
    const std::unique_ptr<SdlSession> session = SdlSession::Open(engine, options, error);
    if (!session) return false;
    SDL_Renderer* const renderer = session->Renderer();
    // A window that opened at another size (a high-density display, a screen too small for it)
    // draws its first frame at that size: prepared again for it.
    SDL_GetRendererOutputSize(renderer, &screen.width, &screen.height);
    if (screen.width != preparedWidth || screen.height != preparedHeight)
        sceneRenderer.Prepare(engine.GetScene(), screen.width, screen.height);
    EventTranslator events(session->Window(), engine.GetInput(), screen);
    // The first frame apart: it makes the first screen's textures, and a start should not
    // freeze the window for it.
    double firstUpdateSeconds = 0, firstRenderSeconds = 0, updateSeconds = 0, renderSeconds = 0;
    long long frames = 0;
    using clock = std::chrono::steady_clock;
    auto last = clock::now();

    while (!events.quit) {
        SDL_GetRendererOutputSize(renderer, &screen.width, &screen.height);
        SDL_Event event;
        while (SDL_PollEvent(&event)) events.Translate(event);
        if (events.back) {
            // Back closes what is on top; with nothing open, the phone's Back leaves the game as
            // it leaves any app, and Escape on a desktop does nothing.
            if (!PressBack(engine.GetScene()) && events.phoneBack) events.quit = true;
            events.back = events.phoneBack = false;
        }
        // The keyboard between frames, as Back: Tab steps the focus ring, Enter or Space presses.
        for (; events.focusSteps != 0; events.focusSteps -= events.focusSteps > 0 ? 1 : -1)
            engine.Ui().Focus().Step(engine.GetScene(), events.focusSteps > 0 ? 1 : -1);
        if (events.pressFocused) engine.Ui().PressFocused(engine.GetScene());
        events.pressFocused = false;
        const auto now = clock::now();
        // After a stall (a drag of the window, a debugger) the game steps at most a tenth of a second.
        const float dt = std::min(0.1f, std::chrono::duration<float>(now - last).count());
        last = now;
        if (events.paused) {
            SDL_Delay(50);
            continue;
        }
        const auto t0 = clock::now();
        engine.RunFrame(dt);
        const auto t1 = clock::now();
        sceneRenderer.Draw(engine.GetScene(), renderer, screen.width, screen.height);
        SDL_RenderPresent(renderer);
        const auto t2 = clock::now();
        if (frames == 0) {
            firstUpdateSeconds = std::chrono::duration<double>(t1 - t0).count();
            firstRenderSeconds = std::chrono::duration<double>(t2 - t1).count();
        } else {
            updateSeconds += std::chrono::duration<double>(t1 - t0).count();
            renderSeconds += std::chrono::duration<double>(t2 - t1).count();
        }
        ++frames;
        // Without vsync, keep near the target frame rate.
        const double budget = 1.0 / std::max(1, screen.targetFrameRate);
        const double spent = std::chrono::duration<double>(clock::now() - now).count();
        if (spent < budget) SDL_Delay(static_cast<Uint32>((budget - spent) * 1000));
    }
    // The player learns here, before the window goes, what the save could not keep.
    std::string failure;
    const bool kept = engine.CommitForExit(failure);
    if (!kept) SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Foil: progress not kept", failure.c_str(), session->Window());
    if (progressKept) *progressKept = kept;
    if (options.printFrameTimes && frames > 0) {
        std::fprintf(stderr, "first frame: update %.3f ms, render %.3f ms\n", firstUpdateSeconds * 1000,
                     firstRenderSeconds * 1000);
        if (frames > 1)
            std::fprintf(stderr, "later frames: %lld, update %.3f ms, render %.3f ms on average\n", frames - 1,
                         updateSeconds * 1000 / static_cast<double>(frames - 1),
                         renderSeconds * 1000 / static_cast<double>(frames - 1));
    }
    return true;
}

}  // namespace foil
