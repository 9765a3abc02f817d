#ifdef __EMSCRIPTEN__
#include "platform/web/WebPage.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Render.h"
#include "platform/Resources.h"
#include "platform/web/GlPainter.h"
#include "platform/web/WebAudio.h"
#include "platform/web/WebStore.h"

namespace foil {

namespace {

constexpr const char* CanvasElement = "#canvas";
constexpr const char* AssetsDir = "/assets";
constexpr const char* FontsDir = "/fonts";
constexpr double MaxPixelRatio = 3;  // sharper than this costs fill rate a phone lacks
// A drag whose frames come late draws into a drawing buffer of at most this many pixels a CSS
// pixel, the screen scaled down into it, until the finger lifts: at three a CSS pixel a phone's
// graphics then fill and hand on a ninth of the pixels while a finger scratches (a moving finger
// hides the softer picture), and the ticket is sharp again at rest.
constexpr double DraggingPixelRatio = 1.0;
constexpr double DragCssPixels = 6;  // a press that moves further is a drag
constexpr int LateFramesToLower = 2;  // frames of the drag later than half a frame again
// A lift keeps the lowered buffer this long, so that a finger lifted and put down again, as it
// moves on to the next panel, draws no full frame in between.
constexpr double LoweredAfterLiftMs = 400;

// The inset the game keeps clear, in CSS pixels: the larger of the page's top inset (a notch or
// the status bar, env(safe-area-inset-top)) and its bottom one, since the game moves its top bar
// and what hangs below it by that one inset.
EM_JS(double, foil_safe_area_bottom, (), {
    const probe = document.getElementById("safe-area-probe");
    if (!probe) return 0;
    const style = getComputedStyle(probe);
    const top = parseFloat(style.paddingTop), bottom = parseFloat(style.paddingBottom);
    return Math.max(isFinite(top) ? top : 0, isFinite(bottom) ? bottom : 0);
});

// Says the page that the first frame is on screen (the shell hides its loading note).
EM_JS(void, foil_first_frame, (), {
    if (typeof window.foilFirstFrame === "function") window.foilFirstFrame();
});

// The game's log on the browser's console: errors to its error stream, the rest to its log.
EM_JS(void, foil_console, (int level, const char* text), {
    const line = UTF8ToString(text);
    if (level === 2) console.error(line);
    else if (level === 0) console.debug(line);
    else console.log(line);
});

// A mark in the page's timeline names a step of the start, for a profile and for bench/web.
EM_JS(void, foil_mark_step, (const char* name), {
    if (self.performance && performance.mark) performance.mark("foil step " + UTF8ToString(name));
});

EM_JS(void, foil_audio_suspend, (), {
    const audio = Module.foilAudio;
    if (!audio) return;
    audio.stopped = true;
    if (audio.context) audio.context.suspend();
});

// Queues the next step of the start as a task of its own: the page still handles its input and
// draws between steps, but a step follows at once rather than after the few milliseconds that a
// chain of timers is held back.
using StartStep = void (*)(void*);
EM_JS(void, foil_next_task, (StartStep step), {
    if (!Module.foilSteps) {
        const channel = new MessageChannel();
        Module.foilSteps = {channel, queue: []};
        channel.port1.onmessage = () => {
            const next = Module.foilSteps.queue.shift();
            if (next) getWasmTableEntry(next)(0);
        };
    }
    Module.foilSteps.queue.push(step);
    Module.foilSteps.channel.port2.postMessage(0);
});

// Runs step (which returns whether more remains) in the page's idle periods, one a period, until
// it has no more to do. The game's frames leave short periods between them: a step may outlast
// one, and the next frame follows it. A browser without idle callbacks runs a step every tenth of
// a second.
using IdleStepFn = int (*)(void*);
EM_JS(void, foil_when_idle, (IdleStepFn step), {
    const run = () => { if (getWasmTableEntry(step)(0)) schedule(); };
    const schedule = () => self.requestIdleCallback ? requestIdleCallback(run, {timeout: 1000}) : setTimeout(run, 100);
    schedule();
});

// Whether the page has stopped this tab's game (another tab took it over).
EM_JS(int, foil_page_stopped, (), { return window.foilStopped ? 1 : 0; });

EM_JS(void, foil_fail, (const char* text), {
    if (typeof window.foilFail === "function") window.foilFail(UTF8ToString(text));
});

struct WebGame {
    std::unique_ptr<Engine> engine;
    std::unique_ptr<GlPainter> painter;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
    bool mipmaps = false;  // WebGL 2: pictures of any size may have mipmaps
    double cssWidth = 1, cssHeight = 1;
    double lastFrame = 0;
    long long frames = 0;
    bool stopped = false;  // another tab took the game over
    bool held = false;     // a tool holds the game still (foil_redraw)
    bool firstStepsRun = false;  // the first frame's steps ran in a task of their own
    bool (*idleWork)(Engine&) = nullptr;
    std::unique_ptr<SceneLoad> sceneLoad;
    int sceneSlices = 1;
    int preparePasses = 0;
    double longestPass = 0;
    double longestStep = 0;           // the longest task of the start, and which it was
    const char* longestStepName = "";
    double shaderWait = 0;  // ms spent waiting for the browser's shader compiler
    // When the steps of the start ended (ms since the page opened), for the first frame's line.
    double mainAt = 0, engineAt = 0, painterAt = 0, sceneAt = 0, stepsAt = 0, preparedAt = 0;
    FirstFinger fingers;
    // The drawing buffer's size, and the drag it follows: where the press began, whether it has
    // become a drag, how many of its frames came late, whether it draws lowered, and until when
    // after a lift. Once a drag has come late, the next drags lower at once.
    int bufferWidth = 0, bufferHeight = 0;
    bool pressed = false, dragging = false, lowered = false, dragsCameLate = false;
    Vec2 pressAt{};
    int lateFrames = 0;
    double loweredUntil = 0;
};

WebGame& Game() {
    static WebGame game;
    return game;
}

// Sizes the drawing buffer to the canvas's place on the page at the screen's pixel density.
void FitCanvas(WebGame& game) {
    double w = 0, h = 0;
    emscripten_get_element_css_size(CanvasElement, &w, &h);
    if (w <= 0 || h <= 0) return;
    const double ratio = std::clamp(emscripten_get_device_pixel_ratio(), 1.0, MaxPixelRatio);
    game.cssWidth = w;
    game.cssHeight = h;
    const int pw = std::max(1, static_cast<int>(std::lround(w * ratio)));
    const int ph = std::max(1, static_cast<int>(std::lround(h * ratio)));
    Screen& screen = game.engine->GetScreen();
    screen.width = pw;
    screen.height = ph;
    // The game lays out and picks its textures' sizes at the screen's full resolution whatever
    // the buffer's: lowering it re-makes nothing.
    const double scale = game.lowered ? std::min(1.0, DraggingPixelRatio / ratio) : 1.0;
    const int bw = std::max(1, static_cast<int>(std::lround(pw * scale)));
    const int bh = std::max(1, static_cast<int>(std::lround(ph * scale)));
    if (bw != game.bufferWidth || bh != game.bufferHeight) {
        emscripten_set_canvas_element_size(CanvasElement, bw, bh);
        game.bufferWidth = bw;
        game.bufferHeight = bh;
    }
    screen.safeAreaBottom = static_cast<float>(foil_safe_area_bottom() * static_cast<double>(ph) / h);
}

// CSS pixels from the canvas's upper left to screen pixels from its lower left.
Vec2 ToScreen(const WebGame& game, const double x, const double y) {
    const Screen& screen = game.engine->GetScreen();
    const double sx = static_cast<double>(screen.width) / game.cssWidth;
    const double sy = static_cast<double>(screen.height) / game.cssHeight;
    return {static_cast<float>(x * sx), static_cast<float>(static_cast<double>(screen.height) - y * sy)};
}

// The first finger plays; others are ignored until it lifts. Every touch on the canvas is kept
// from the page, so that scratching never scrolls or zooms it.
EM_BOOL OnTouch(const int type, const EmscriptenTouchEvent* event, void*) {
    WebGame& game = Game();
    if (!game.engine || game.stopped) return EM_TRUE;
    Input& input = game.engine->GetInput();
    for (int i = 0; i < event->numTouches; ++i) {
        const EmscriptenTouchPoint& touch = event->touches[i];
        const Vec2 at = ToScreen(game, static_cast<double>(touch.targetX), static_cast<double>(touch.targetY));
        const int64_t id = touch.identifier;
        if (type == EMSCRIPTEN_EVENT_TOUCHSTART && touch.isChanged) game.fingers.Down(id, at, input);
        else if ((type == EMSCRIPTEN_EVENT_TOUCHEND || type == EMSCRIPTEN_EVENT_TOUCHCANCEL) && touch.isChanged)
            game.fingers.Up(id, at, input);
        else game.fingers.Move(id, at, input);
    }
    return EM_TRUE;
}

EM_BOOL OnMouse(const int type, const EmscriptenMouseEvent* event, void*) {
    WebGame& game = Game();
    if (!game.engine) return EM_FALSE;
    Input& input = game.engine->GetInput();
    input.mousePosition = ToScreen(game, static_cast<double>(event->targetX), static_cast<double>(event->targetY));
    if (event->button == 0) {
        if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) input.PressMouse(input.mousePosition);
        if (type == EMSCRIPTEN_EVENT_MOUSEUP) input.ReleaseMouse();
    }
    return type == EMSCRIPTEN_EVENT_MOUSEMOVE ? EM_FALSE : EM_TRUE;
}

// A window mouse-up releases a press that left the canvas.
EM_BOOL OnWindowMouseUp(const int, const EmscriptenMouseEvent* event, void*) {
    WebGame& game = Game();
    if (!game.engine || event->button != 0) return EM_FALSE;
    game.engine->GetInput().ReleaseMouse();
    return EM_FALSE;
}

// Follows the press: a drag whose frames come late lowers the drawing buffer's resolution, and
// a moment after the lift it is restored (FitCanvas sizes the buffer).
void FollowDrag(WebGame& game, const double now, const double elapsedSeconds, const int target) {
    const Input& input = game.engine->GetInput();
    if (!input.Pressed()) {
        if (game.pressed && game.lowered) game.loweredUntil = now + LoweredAfterLiftMs;
        game.pressed = game.dragging = false;
        game.lateFrames = 0;
        if (now >= game.loweredUntil) game.lowered = false;
        return;
    }
    const Vec2 at = input.PointerPosition();
    if (!game.pressed) {
        game.pressed = true;
        game.pressAt = at;
        return;
    }
    if (!game.dragging) {
        const double perCss = static_cast<double>(game.engine->GetScreen().width) / game.cssWidth;
        const double dx = at.x - game.pressAt.x, dy = at.y - game.pressAt.y;
        game.dragging = std::sqrt(dx * dx + dy * dy) > DragCssPixels * perCss;
    }
    if (game.dragging && (game.dragsCameLate || (elapsedSeconds > 1.5 / target && ++game.lateFrames >= LateFramesToLower)))
        game.lowered = game.dragsCameLate = true;
}

int IdleStep(void*) {
    WebGame& game = Game();
    if (game.stopped || !game.engine || !game.idleWork) return 0;
    return game.idleWork(*game.engine) ? 1 : 0;
}

void DrawFrame(WebGame& game) {
    const Screen& screen = game.engine->GetScreen();
    game.painter->Begin(screen.width, screen.height, game.bufferWidth, game.bufferHeight);
    DrawScene(game.engine->GetScene(), *game.painter, screen.width, screen.height);
    game.painter->End();
}

void Frame() {
    WebGame& game = Game();
    const double now = emscripten_get_now();
    const double elapsed = (now - game.lastFrame) / 1000;
    // A display faster than the game's frame rate skips animation frames.
    const int target = std::max(1, game.engine->GetScreen().targetFrameRate);
    if (game.frames > 0 && elapsed < 0.8 / target) return;
    if (game.held) return;
    game.lastFrame = now;
    if (game.frames > 0) FollowDrag(game, now, elapsed, target);
    FitCanvas(game);
    // After a stall (a hidden tab) the game steps at most a tenth of a second. The first frame's
    // steps have run already (StartSteps).
    if (game.frames > 0 || !game.firstStepsRun) {
        const float dt = game.frames == 0 ? 1.0f / static_cast<float>(target) : static_cast<float>(std::min(0.1, elapsed));
        game.engine->RunFrame(dt);
    }
    // Whether the shaders linked is asked only now: the question waits for the browser's graphics
    // to finish building them, which by the first frame they have done alongside the start.
    if (game.frames == 0) {
        std::string reason;
        if (!game.painter->Ready(&reason)) {
            emscripten_cancel_main_loop();
            foil_fail(("This browser cannot draw the game: " + reason + ".").c_str());
            return;
        }
    }
    DrawFrame(game);
    if (game.frames++ == 0) {
        foil_first_frame();
        PrepareWebAudio();
        if (game.idleWork) foil_when_idle(IdleStep);
        const double frameMs = emscripten_get_now() - now;
        const bool frameLongest = frameMs > game.longestStep;
        char line[384];
        std::snprintf(line, sizeof line,
                      "First frame at %.0f ms: main at %.0f, engine %.0f, painter %.0f, scene %.0f in %d slices, shaders waited "
                      "%.0f, steps %.0f, text %.0f in %d passes (longest %.0f), frame %.0f; longest task %.0f (%s)",
                      emscripten_get_now(), game.mainAt, game.engineAt - game.mainAt, game.painterAt - game.engineAt,
                      game.sceneAt - game.painterAt, game.sceneSlices, game.shaderWait, game.stepsAt - game.sceneAt - game.shaderWait,
                      game.preparedAt - game.stepsAt, game.preparePasses + 1, game.longestPass,
                      frameMs, frameLongest ? frameMs : game.longestStep, frameLongest ? "frame" : game.longestStepName);
        game.engine->GetLog().Debug(line);
    }
}

}  // namespace

}  // namespace foil

extern "C" {

// Another tab takes the game over: what this one changed is saved, and it plays no more.
// A page taken over while it is still starting never starts its game: every step of the start
// looks at stopped first.
EMSCRIPTEN_KEEPALIVE void foil_stop() {
    using namespace foil;
    WebGame& game = Game();
    if (game.stopped) return;
    game.stopped = true;
    if (!game.engine) return;
    std::string failure;
    game.engine->Store().CommitForExit(failure);
    emscripten_cancel_main_loop();
    foil_audio_suspend();
}

// Holds the game still and draws what it shows once more: over the whole screen, or (whole = 0)
// only where it changed, as the frames draw it; a negative whole lets the game go on. Frames
// redraw only what changed, and the browser test checks that what they add up to is what a
// whole redraw draws.
EMSCRIPTEN_KEEPALIVE void foil_redraw(const int whole) {
    using namespace foil;
    WebGame& game = Game();
    if (game.stopped || !game.engine || !game.painter || game.frames == 0) return;
    game.held = whole >= 0;
    if (!game.held) return;
    if (whole > 0) game.painter->ForgetLastFrame();
    DrawFrame(game);
}

}  // extern "C"

namespace foil {
namespace {

// Times one task of the start, for the first frame's log line.
class StepClock {
public:
    explicit StepClock(const char* step) : name(step), from(emscripten_get_now()) {}
    ~StepClock() {
        foil_mark_step(name);
        WebGame& game = Game();
        if (const double took = emscripten_get_now() - from; took > game.longestStep) {
            game.longestStep = took;
            game.longestStepName = name;
        }
    }
    StepClock(const StepClock&) = delete;
    StepClock& operator=(const StepClock&) = delete;

private:
    const char* name;
    double from;
};

// The start runs in steps, each its own task of the page, so that the page stays responsive while
// the game gets ready: the engine, the painter, the sounds, the scene, then the frames (by when
// the browser has compiled the painter's shaders alongside).
void StartAudio(void*);
void StartPictureSizes(void*);
void StartScene(void*);
void StartFrames(void*);

void StartPainter(void*) {
    const StepClock clock("painter");
    WebGame& game = Game();
    if (game.stopped) return;
    FitCanvas(game);
    game.painter = std::make_unique<GlPainter>(AssetsDir, FontsDir, game.mipmaps, game.engine->GetLog());
    foil_next_task(StartAudio);
}

void StartAudio(void*) {
    const StepClock clock("audio");
    WebGame& game = Game();
    if (game.stopped) return;
    if (auto audio = MakeWebAudioOutput(AssetsDir)) game.engine->GetServices().Install<AudioOutput>(std::move(audio));
    else game.engine->GetLog().Info("No audio device: the game plays without sound.");
    foil_next_task(StartPictureSizes);
}

void StartPictureSizes(void*) {
    const StepClock clock("picture sizes");
    WebGame& game = Game();
    if (game.stopped) return;
    game.painter->ReadPictureSizes();
    // The pictures are fetched, not packed: the resources find them by the painter's list.
    game.engine->GetResources().SetPictureList(game.painter->PictureNames());
    game.painterAt = emscripten_get_now();
    foil_next_task(StartScene);
}

// The scene is read a slice of nodes a task, and comes alive (its creation steps) in the last.
void StartScene(void*) {
    const StepClock clock("scene");
    WebGame& game = Game();
    if (game.stopped) return;
    constexpr double SliceMs = 4;
    if (!game.sceneLoad)
        game.sceneLoad = std::make_unique<SceneLoad>(game.engine->GetResources(), std::string(AssetsDir) + "/scene.json");
    const double until = emscripten_get_now() + SliceMs;
    while (game.sceneLoad->Next())
        if (emscripten_get_now() > until) {
            ++game.sceneSlices;
            foil_next_task(StartScene);
            return;
        }
    const bool loaded = game.sceneLoad->Succeeded();
    game.sceneLoad.reset();
    if (!loaded) {
        foil_fail("The game's scene could not be loaded.");
        return;
    }
    game.sceneAt = emscripten_get_now();
    foil_next_task(StartFrames);
}

void StartSteps(void*);
void PrepareFirstFrame(void*);

void StartFrames(void*) {
    const StepClock clock("shaders");
    WebGame& game = Game();
    if (game.stopped) return;
    // The browser compiles the shaders alongside: the start waits for it between tasks, a while
    // at most, rather than stalling the page on the answer.
    if (!game.painter->Compiled() && game.shaderWait < 3000) {
        constexpr int PollMs = 8;
        game.shaderWait += PollMs;
        emscripten_async_call(StartFrames, nullptr, PollMs);
        return;
    }
    emscripten_set_touchstart_callback(CanvasElement, nullptr, EM_FALSE, OnTouch);
    emscripten_set_touchmove_callback(CanvasElement, nullptr, EM_FALSE, OnTouch);
    emscripten_set_touchend_callback(CanvasElement, nullptr, EM_FALSE, OnTouch);
    emscripten_set_touchcancel_callback(CanvasElement, nullptr, EM_FALSE, OnTouch);
    emscripten_set_mousedown_callback(CanvasElement, nullptr, EM_FALSE, OnMouse);
    emscripten_set_mousemove_callback(CanvasElement, nullptr, EM_FALSE, OnMouse);
    emscripten_set_mouseup_callback(CanvasElement, nullptr, EM_FALSE, OnMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnWindowMouseUp);

    foil_next_task(StartSteps);
}

// The first frame's steps (first-active steps: the card list is built here), a task of its own.
void StartSteps(void*) {
    const StepClock clock("first steps");
    WebGame& game = Game();
    if (game.stopped) return;
    FitCanvas(game);
    game.engine->RunFrame(1.0f / static_cast<float>(std::max(1, game.engine->GetScreen().targetFrameRate)));
    game.firstStepsRun = true;
    game.stepsAt = emscripten_get_now();
    foil_next_task(PrepareFirstFrame);
}

// The first frame's text and shapes are made in slices, a task each, before it is drawn; then
// the frames run.
void PrepareFirstFrame(void*) {
    const StepClock clock("text");
    WebGame& game = Game();
    if (game.stopped) return;
    constexpr double SliceMs = 4;
    constexpr int MostPasses = 80;
    const Screen& screen = game.engine->GetScreen();
    const double passFrom = emscripten_get_now();
    game.painter->BeginPrepare(SliceMs);
    DrawScene(game.engine->GetScene(), *game.painter, screen.width, screen.height);
    const bool done = game.painter->EndPrepare();
    game.longestPass = std::max(game.longestPass, emscripten_get_now() - passFrom);
    if (!done && ++game.preparePasses < MostPasses) {
        foil_next_task(PrepareFirstFrame);
        return;
    }
    game.preparedAt = emscripten_get_now();
    game.lastFrame = emscripten_get_now();
    emscripten_set_main_loop(Frame, 0, 0);
}

}  // namespace
}  // namespace foil

namespace foil {

Engine* PageEngine() { return Game().engine.get(); }

void SetIdleWork(bool (*step)(Engine&)) { Game().idleWork = step; }

Vec2 CssPixelsPerScreenPixel() {
    const WebGame& game = Game();
    if (!game.engine) return {1, 1};
    const Screen& screen = game.engine->GetScreen();
    return {static_cast<float>(game.cssWidth / static_cast<double>(screen.width)),
            static_cast<float>(game.cssHeight / static_cast<double>(screen.height))};
}

bool StartOnPage() {
    WebGame& game = Game();
    // Another tab took the game over while this page was loading: the save it would read is
    // that tab's now.
    if (game.stopped || foil_page_stopped()) {
        game.stopped = true;
        return true;
    }
    game.mainAt = emscripten_get_now();
    const StepClock clock("engine");

    // The page made the context already (while the files were on their way); this finds it.
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_FALSE;
    attributes.stencil = EM_FALSE;
    attributes.antialias = EM_FALSE;
    attributes.preserveDrawingBuffer = EM_TRUE;  // a frame redraws only what changed
    attributes.majorVersion = 2;
    game.context = emscripten_webgl_create_context(CanvasElement, &attributes);
    game.mipmaps = game.context > 0;
    if (game.context <= 0) {
        attributes.majorVersion = 1;
        game.context = emscripten_webgl_create_context(CanvasElement, &attributes);
    }
    if (game.context <= 0) {
        foil_fail("This browser cannot draw the game: WebGL is not available.");
        return false;
    }
    emscripten_webgl_make_context_current(game.context);

    EngineConfig config;
    config.assetsDir = AssetsDir;
    config.storePath = DefaultStorePath();
    config.openStore = OpenStore;
    game.engine = std::make_unique<Engine>(config);
    game.engine->GetLog().SetSink([](const LogLine& line) {
        foil_console(line.level == LogLevel::Error ? 2 : line.level == LogLevel::Debug ? 0 : 1, line.text.c_str());
    });
    game.engineAt = emscripten_get_now();
    foil_next_task(StartPainter);
    return true;
}

}  // namespace foil
#endif
