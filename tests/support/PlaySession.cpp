#include "support/PlaySession.h"

#include <algorithm>
#include <cmath>

#include "platform/Scene.h"
#include "platform/ScratchSurface.h"
#include "platform/Tween.h"
#include "platform/Ui.h"
#include "platform/sdl/SqliteStore.h"
#include "play/Player.h"
#include "support/TestSupport.h"

namespace foil::test {

namespace {
constexpr float frame = 1.0f / 60.0f;
}

PlaySession::PlaySession(PlayOptions options) {
    EngineConfig config = QuietConfig(FOIL_FIXTURES_DIR "/play", options.seed);
    config.storePath = options.storePath;
    config.openStore = OpenStore;
    config.safeArea = options.safeArea;
    engine = std::make_unique<Engine>(config);
    if (options.beforeLoad) options.beforeLoad(*engine);
    engine->GetResources().LoadScene("scene.json");
    player = FindPlayer(engine->GetScene());
    // The first frame runs every first-active step, the player's start-up among them; the card
    // list it creates lays itself out on the second.
    Frames(2);
}

PlaySession::~PlaySession() = default;

void PlaySession::Frames(const int count) { engine->RunFrames(count, frame); }

void PlaySession::Seconds(const float seconds) {
    const double end = engine->GetScene().Time() + seconds - 1e-6;
    while (engine->GetScene().Time() < end) engine->RunFrame(frame);
}

SceneObject* PlaySession::Find(const std::string_view nameOrPath) const {
    Scene& scene = engine->GetScene();
    if (nameOrPath.find('/') != std::string_view::npos) return scene.FindPath(nameOrPath);
    return scene.Find(nameOrPath);
}

std::string PlaySession::TextOf(const std::string_view nameOrPath) const {
    const SceneObject* object = Find(nameOrPath);
    const Text* text = object ? object->GetComponentInChildren<Text>() : nullptr;
    return text ? text->text : std::string("<no text>");
}

bool PlaySession::IsActive(const std::string_view nameOrPath) const {
    const SceneObject* object = Find(nameOrPath);
    return object && object->ActiveInHierarchy();
}

Vec2 PlaySession::CentreOf(const SceneObject& object) const {
    const Rect bounds = ScreenBounds(object, MainCamera(engine->GetScene()));
    return {bounds.x + bounds.w / 2, bounds.y + bounds.h / 2};
}

std::string PlaySession::Tap(const std::string_view nameOrPath) {
    const SceneObject* object = Find(nameOrPath);
    if (!object) return "<not found>";
    engine->Ui().ClearLastClicked();
    PointerDown(CentreOf(*object));
    PointerUp();
    const SceneObject* clicked = engine->Ui().LastClicked();
    return clicked ? clicked->Name() : std::string();
}

void PlaySession::PointerDown(const Vec2 screen) {
    Input& input = engine->GetInput();
    input.touchCount = 1;
    input.touchPosition = screen;
    Frames(1);
}

void PlaySession::PointerMove(const Vec2 screen) {
    engine->GetInput().touchPosition = screen;
    Frames(1);
}

void PlaySession::PointerUp() {
    engine->GetInput().touchCount = 0;
    Frames(1);
}

std::vector<float> PlaySession::Progress() const {
    std::vector<float> out;
    for (const auto& tracker : Player::ActiveEraseProgress) out.push_back(tracker ? tracker->GetProgress() : -1.0f);
    return out;
}

float PlaySession::ScratchTo(const int surface, const float fraction) {
    const auto& trackers = Player::ActiveEraseProgress;
    if (surface < 0 || surface >= static_cast<int>(trackers.size()) || !trackers[surface]) return -1;
    EraseProgress& tracker = *trackers[surface];
    ScratchSurface* scratch = tracker.Surface();
    if (!scratch || !scratch->surfaceImage) return -1;
    Input& input = engine->GetInput();
    if (input.touchCount > 0) PointerUp();
    // A ticket that has just been loaded slides in: strokes start once it rests.
    while (Player::ActiveCard && Tween::Count(*Player::ActiveCard) > 0) Frames(1);

    // Rows a radius apart cover the whole rectangle; far from the goal a row takes one frame,
    // near it the finger moves a radius per frame so the fraction rises in small steps.
    Scene& scene = engine->GetScene();
    const Rect area = ScreenBounds(*scratch->surfaceImage, MainCamera(scene));
    const Canvas* canvas = MainCanvas(scene);
    const float radius = std::max(1.0f, scratch->brushRadius * (canvas ? canvas->ScaleFactor() : 1.0f));
    bool down = false;
    bool rightwards = true;
    for (float y = area.y; y <= area.y + area.h + radius && tracker.GetProgress() < fraction; y += radius) {
        const float rowY = std::min(y, area.y + area.h);
        const float from = rightwards ? area.x : area.x + area.w;
        const float to = rightwards ? area.x + area.w : area.x;
        if (!down) {
            PointerDown({from, rowY});
            down = true;
        } else {
            PointerMove({from, rowY});
        }
        const int steps = static_cast<int>(std::ceil(area.w / radius));
        for (int i = 1; i <= steps && tracker.GetProgress() < fraction; ++i) {
            const bool coarse = fraction - tracker.GetProgress() > 0.05f;
            if (coarse) i = steps;
            const float t = static_cast<float>(i) / static_cast<float>(steps);
            PointerMove({from + (to - from) * t, rowY});
        }
        rightwards = !rightwards;
    }
    return tracker.GetProgress();
}

void PlaySession::ScratchAll(const float fraction) {
    for (int i = 0; i < static_cast<int>(Player::ActiveEraseProgress.size()); ++i) ScratchTo(i, fraction);
    PointerUp();
}

}  // namespace foil::test
