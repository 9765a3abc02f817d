#include "support/RewardsWorld.h"

#include "platform/Ui.h"
#include "play/Player.h"
#include "support/TestSupport.h"

namespace foil::test {

namespace {

Vec2 CentreOf(Scene& scene, const SceneObject& object) {
    const Rect bounds = ScreenBounds(object, MainCamera(scene));
    return {bounds.x + bounds.w * 0.5f, bounds.y + bounds.h * 0.5f};
}

}  // namespace

RewardsWorld::RewardsWorld(RewardsOptions options) {
    EngineConfig config = QuietConfig(FOIL_FIXTURES_DIR "/rewards", options.seed);
    config.safeArea = options.safeArea;
    engine = std::make_unique<Engine>(config);
    engine->Clock().Set(options.epoch);
    if (options.returning) engine->Store().Set("FirstTime", 0);
    if (options.beforeLoad) options.beforeLoad(*engine);
    engine->GetResources().LoadScene(engine->GetResources().AssetsDir() + "/scene.json");
    player = FindPlayer(engine->GetScene());
    Frames(1);
}

RewardsWorld::~RewardsWorld() = default;

void RewardsWorld::Frames(const int count) {
    engine->RunFrames(count);
}

void RewardsWorld::Seconds(const float seconds) {
    const double end = engine->GetScene().Time() + seconds - 1e-6;
    while (engine->GetScene().Time() < end) engine->RunFrames(1);
}

SceneObject* RewardsWorld::Find(const std::string_view nameOrPath) const {
    Scene& scene = engine->GetScene();
    return nameOrPath.find('/') == std::string_view::npos ? scene.Find(nameOrPath) : scene.FindPath(nameOrPath);
}

std::string RewardsWorld::TextOf(const std::string_view nameOrPath) const {
    const SceneObject* object = Find(nameOrPath);
    const Text* text = object ? object->GetComponentInChildren<Text>() : nullptr;
    return text ? text->text : std::string("<none>");
}

std::string RewardsWorld::Tap(const std::string_view nameOrPath) {
    SceneObject* object = Find(nameOrPath);
    if (!object) return "";
    return TapAt(CentreOf(engine->GetScene(), *object));
}

Vec2 RewardsWorld::ScreenCentre(const std::string_view nameOrPath) const {
    const SceneObject* object = Find(nameOrPath);
    return object ? CentreOf(engine->GetScene(), *object) : Vec2{};
}

std::string RewardsWorld::TapAt(const Vec2 centre) {
    Input& input = engine->GetInput();
    engine->Ui().ClearLastClicked();
    // Held through the tap, so that a button which the tap itself destroys can still be named.
    SceneObject* const target = engine->Ui().HitTest(engine->GetScene(), centre);
    const std::shared_ptr<SceneObject> keep = target ? target->shared_from_this() : nullptr;
    input.touchCount = 1;
    input.touchPosition = centre;
    Frames(1);
    input.touchCount = 0;
    Frames(1);
    const SceneObject* clicked = engine->Ui().LastClicked();
    return clicked ? clicked->Name() : "";
}

std::string RewardsWorld::HitAt(const std::string_view nameOrPath) {
    SceneObject* object = Find(nameOrPath);
    if (!object) return "";
    const SceneObject* hit = engine->Ui().HitTest(engine->GetScene(), CentreOf(engine->GetScene(), *object));
    return hit ? hit->Name() : "";
}

bool RewardsWorld::LoggedError(const std::string_view text) const {
    for (const LogLine& line : engine->GetLog().Lines())
        if (line.level == LogLevel::Error && line.text.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace foil::test
