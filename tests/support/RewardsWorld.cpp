/*
 * Sets up an engine over the rewards fixtures and plays it through a GameDriver. Clock and store
 * are prepared before the scene loads, then one frame runs, so the player starts up with the
 * chosen time and history. Objects are looked up by name at the time of the call, and a missing
 * one gives a fallback value rather than a failure.
 */
#include "support/RewardsWorld.h"

#include "platform/Ui.h"
#include "play/Player.h"
#include "support/TestSupport.h"

namespace foil::test {

RewardsWorld::RewardsWorld(RewardsOptions options) {
    EngineConfig config = QuietConfig(FOIL_FIXTURES_DIR "/rewards", options.seed);
    config.safeArea = options.safeArea;
    engine = std::make_unique<Engine>(config);
    driver = std::make_unique<GameDriver>(*engine);
    engine->Clock().Set(options.epoch);
    // Written ahead of beforeLoad, so the hook can still override it.
    if (options.returning) engine->Store().Set("FirstTime", 0);
    if (options.beforeLoad) options.beforeLoad(*engine);
    engine->GetResources().LoadScene(engine->GetResources().AssetsDir() + "/scene.json");
    player = FindPlayer(engine->GetScene());
    Frames(1);
}

RewardsWorld::~RewardsWorld() = default;

void RewardsWorld::Frames(const int count) { driver->Frames(count); }

void RewardsWorld::Seconds(const float seconds) { driver->Seconds(seconds); }

SceneObject* RewardsWorld::Find(const std::string_view nameOrPath) const { return driver->Find(nameOrPath); }

std::string RewardsWorld::TextOf(const std::string_view nameOrPath) const {
    const SceneObject* object = Find(nameOrPath);
    const Text* text = object ? object->GetComponentInChildren<Text>() : nullptr;
    return text ? text->text : std::string("<none>");
}

std::string RewardsWorld::Tap(const std::string_view nameOrPath) {
    SceneObject* object = Find(nameOrPath);
    // A missing object looks the same to the caller as a tap that no button took.
    if (!object) return "";
    return driver->Tap(*object);
}

Vec2 RewardsWorld::ScreenCentre(const std::string_view nameOrPath) const {
    const SceneObject* object = Find(nameOrPath);
    return object ? driver->PressPoint(*object) : Vec2{};
}

std::string RewardsWorld::TapAt(const Vec2 at) { return driver->TapAt(at); }

std::string RewardsWorld::HitAt(const std::string_view nameOrPath) {
    SceneObject* object = Find(nameOrPath);
    if (!object) return "";
    // Goes to the hit test directly rather than through the driver's tap, so the button there is
    // not pressed.
    const SceneObject* hit = engine->Ui().HitTest(engine->GetScene(), driver->PressPoint(*object));
    return hit ? hit->Name() : "";
}

bool RewardsWorld::LoggedError(const std::string_view text) const {
    // Searches the lines the log holds, so errors from loading the scene count too.
    for (const LogLine& line : engine->GetLog().Lines())
        if (line.level == LogLevel::Error && line.text.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace foil::test
