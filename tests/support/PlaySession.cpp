/*
 * Plays the fixture scene of the play flow on an engine of its own, with a GameDriver turning
 * calls into frames and touches. Construction loads the scene, finds the player and runs two
 * frames, after which the queries and scratch methods can be used. The scratch methods share the
 * player's list of erase trackers and the driver's finger, which stays down between strokes.
 */
#include "support/PlaySession.h"

#include "platform/Scene.h"
#include "platform/ScratchSurface.h"
#include "platform/Tween.h"
#include "platform/Ui.h"
#include "platform/sdl/SqliteStore.h"
#include "play/Player.h"
#include "support/TestSupport.h"

namespace foil::test {

PlaySession::PlaySession(PlayOptions options) {
    EngineConfig config = QuietConfig(FOIL_FIXTURES_DIR "/play", options.seed);
    config.storePath = options.storePath;
    config.openStore = OpenStore;
    config.safeArea = options.safeArea;
    engine = std::make_unique<Engine>(config);
    driver = std::make_unique<GameDriver>(*engine);
    // The engine and its store already exist here but no scene does, so values the hook stores are
    // there when components start.
    if (options.beforeLoad) options.beforeLoad(*engine);
    engine->GetResources().LoadScene("scene.json");
    player = FindPlayer(engine->GetScene());
    // The first frame runs every first-active step, the player's start-up among them; the card
    // list it creates lays itself out on the second.
    Frames(2);
}

// Members are destroyed in reverse order of declaration, so the driver goes before the engine it
// was built on.
PlaySession::~PlaySession() = default;

void PlaySession::Frames(const int count) { driver->Frames(count); }

void PlaySession::Seconds(const float seconds) { driver->Seconds(seconds); }

SceneObject* PlaySession::Find(const std::string_view nameOrPath) const { return driver->Find(nameOrPath); }

std::string PlaySession::TextOf(const std::string_view nameOrPath) const {
    const SceneObject* object = Find(nameOrPath);
    const Text* text = object ? object->GetComponentInChildren<Text>() : nullptr;
    return text ? text->text : std::string("<no text>");
}

bool PlaySession::IsActive(const std::string_view nameOrPath) const {
    const SceneObject* object = Find(nameOrPath);
    return object && object->ActiveInHierarchy();
}

Vec2 PlaySession::CentreOf(const SceneObject& object) const { return driver->PressPoint(object); }

std::string PlaySession::Tap(const std::string_view nameOrPath) {
    const SceneObject* object = Find(nameOrPath);
    return object ? driver->Tap(*object) : "<not found>";
}

void PlaySession::PointerDown(const Vec2 screen) { driver->Touch(screen); }
void PlaySession::PointerMove(const Vec2 screen) { driver->Touch(screen); }
void PlaySession::PointerUp() { driver->Lift(); }

std::vector<float> PlaySession::Progress() const {
    std::vector<float> out;
    for (const auto& tracker : player->ActiveEraseProgress) out.push_back(tracker ? tracker->GetProgress() : -1.0f);
    return out;
}

float PlaySession::ScratchTo(const int surface, const float fraction) {
    const auto& trackers = player->ActiveEraseProgress;
    // The size is cast to int so that the comparison stays signed; with 3 trackers, 0 to 2 pass
    // while -1 and 3 return -1.
    if (surface < 0 || surface >= static_cast<int>(trackers.size()) || !trackers[surface]) return -1;
    const Ref<EraseProgress> tracker = trackers[surface];
    // A finger still down from an earlier stroke is lifted before the wait, so the slide-in frames
    // run without a touch.
    if (driver->FingerDown()) driver->Lift();
    // A ticket that has just been loaded slides in: strokes start once it rests.
    while (player->ActiveCard && Tween::Count(*player->ActiveCard) > 0) Frames(1);
    ScratchSurface* scratch = tracker ? tracker->Surface() : nullptr;
    if (!scratch || !scratch->surfaceImage) return -1;
    driver->Stroke(*scratch, fraction, false);
    // The tracker is tested once more, as the stroke itself may end with it gone; that also gives
    // -1.
    return tracker ? tracker->GetProgress() : -1;
}

void PlaySession::ScratchAll(const float fraction) {
    for (int i = 0; i < static_cast<int>(player->ActiveEraseProgress.size()); ++i) ScratchTo(i, fraction);
    PointerUp();
}

}  // namespace foil::test
