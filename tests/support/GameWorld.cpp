/*
 * Builds a headless engine from a set of options, loads scene.json and plays it through a
 * GameDriver, which carries the frames, taps and strokes. Text, hit and log queries read the
 * engine's state as the last frame or touch left it. The constructor depends on its order: store
 * and clock first, then the hook, the scene and the starting frames. PlaySession and RewardsWorld
 * only translate their own options into WorldOptions.
 */
#include "support/GameWorld.h"

#include "platform/Scene.h"
#include "platform/ScratchSurface.h"
#include "platform/Tween.h"
#include "platform/Ui.h"
#include "platform/sdl/SqliteStore.h"
#include "play/Player.h"
#include "support/TestSupport.h"

namespace foil::test {

GameWorld::GameWorld(WorldOptions options) {
    EngineConfig config = QuietConfig(options.assetsDir, options.seed);
    config.storePath = options.storePath;
    config.openStore = OpenStore;
    if (options.openStore) config.openStore = options.openStore;
    config.safeArea = options.safeArea;
    engine = std::make_unique<Engine>(config);
    driver = std::make_unique<GameDriver>(*engine);
    // The clock and the first-run flag are set ahead of beforeLoad, so the hook can still
    // overwrite them, and all of it happens before the scene loads, so its components start on
    // these values.
    if (options.epoch) engine->Clock().Set(*options.epoch);
    if (options.returning) engine->Store().Set("FirstTime", 0);
    if (options.beforeLoad) options.beforeLoad(*engine);
    loaded = engine->GetResources().LoadScene(engine->GetResources().AssetsDir() + "/scene.json");
    // Looked up once, after the load. Progress and the scratch methods dereference it unchecked,
    // so they need a scene with a player.
    player = FindPlayer(engine->GetScene());
    Frames(options.startFrames);
}

GameWorld::~GameWorld() = default;

void GameWorld::Frames(const int count) { driver->Frames(count); }

void GameWorld::Seconds(const float seconds) { driver->Seconds(seconds); }

SceneObject* GameWorld::Find(const std::string_view nameOrPath) const { return driver->Find(nameOrPath); }

// "<no text>" stands for a missing object as well as for one without a Text.
std::string GameWorld::TextOf(const std::string_view nameOrPath) const {
    const SceneObject* object = Find(nameOrPath);
    const Text* text = object ? object->GetComponentInChildren<Text>() : nullptr;
    return text ? text->text : std::string("<no text>");
}

bool GameWorld::IsActive(const std::string_view nameOrPath) const {
    const SceneObject* object = Find(nameOrPath);
    return object && object->ActiveInHierarchy();
}

std::string GameWorld::Tap(const std::string_view nameOrPath) {
    const SceneObject* object = Find(nameOrPath);
    return object ? driver->Tap(*object) : "<not found>";
}

std::string GameWorld::TapAt(const Vec2 at) { return driver->TapAt(at); }

Vec2 GameWorld::CentreOf(const SceneObject& object) const { return driver->PressPoint(object); }

Vec2 GameWorld::ScreenCentre(const std::string_view nameOrPath) const {
    const SceneObject* object = Find(nameOrPath);
    return object ? driver->PressPoint(*object) : Vec2{};
}

// Names whatever the hit test finds at that point, which is a different object when something
// covers this one.
std::string GameWorld::HitAt(const std::string_view nameOrPath) {
    const SceneObject* object = Find(nameOrPath);
    if (!object) return "<not found>";
    const SceneObject* hit = engine->Ui().HitTest(engine->GetScene(), driver->PressPoint(*object));
    return hit ? hit->Name() : "";
}

bool GameWorld::LoggedError(const std::string_view text) const {
    for (const LogLine& line : engine->GetLog().Lines())
        if (line.level == LogLevel::Error && line.text.find(text) != std::string::npos) return true;
    return false;
}

void GameWorld::PointerDown(const Vec2 screen) { driver->Touch(screen); }
void GameWorld::PointerMove(const Vec2 screen) { driver->Touch(screen); }
void GameWorld::PointerUp() { driver->Lift(); }

// An empty tracker yields -1 rather than being skipped, so index i still means surface i: 0.5,
// empty, 0 gives {0.5, -1, 0}.
std::vector<float> GameWorld::Progress() const {
    std::vector<float> out;
    for (const auto& tracker : player->ActiveEraseProgress) out.push_back(tracker ? tracker->GetProgress() : -1.0f);
    return out;
}

float GameWorld::ScratchTo(const int surface, const float fraction) {
    const auto& trackers = player->ActiveEraseProgress;
    if (surface < 0 || surface >= static_cast<int>(trackers.size()) || !trackers[surface]) return -1;
    // Held as its own Ref because the frames run below may change the player's list; it is tested
    // again after them and after the stroke.
    const Ref<EraseProgress> tracker = trackers[surface];
    if (driver->FingerDown()) driver->Lift();
    // A ticket that has just been loaded slides in: strokes start once it rests.
    while (player->ActiveCard && Tween::Count(*player->ActiveCard) > 0) Frames(1);
    ScratchSurface* scratch = tracker ? tracker->Surface() : nullptr;
    if (!scratch || !scratch->surfaceImage) return -1;
    driver->Stroke(*scratch, fraction, false);
    return tracker ? tracker->GetProgress() : -1;
}

void GameWorld::ScratchAll(const float fraction) {
    for (int i = 0; i < static_cast<int>(player->ActiveEraseProgress.size()); ++i) ScratchTo(i, fraction);
    // ScratchTo lifts the finger left down by the call before it, so only the last stroke still
    // needs this.
    PointerUp();
}

namespace {

WorldOptions PlayWorld(PlayOptions play) {
    WorldOptions options;
    options.assetsDir = FOIL_FIXTURES_DIR "/play";
    options.seed = play.seed;
    options.storePath = std::move(play.storePath);
    options.safeArea = play.safeArea;
    options.beforeLoad = std::move(play.beforeLoad);
    options.startFrames = 2;
    return options;
}

// storePath and startFrames keep their defaults, so this world uses ":memory:" and has run one
// frame when construction ends.
WorldOptions RewardsScene(RewardsOptions rewards) {
    WorldOptions options;
    options.assetsDir = FOIL_FIXTURES_DIR "/rewards";
    options.seed = rewards.seed;
    options.safeArea = rewards.safeArea;
    options.epoch = rewards.epoch;
    options.returning = rewards.returning;
    options.beforeLoad = std::move(rewards.beforeLoad);
    return options;
}

}  // namespace

PlaySession::PlaySession(PlayOptions options) : GameWorld(PlayWorld(std::move(options))) {}

RewardsWorld::RewardsWorld(RewardsOptions options) : GameWorld(RewardsScene(std::move(options))) {}

}  // namespace foil::test
