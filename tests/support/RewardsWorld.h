#pragma once
// The rewards test scene (tests/fixtures/rewards): the player hub with its top bar, the bonus-coin
// panel and badge, the advertising object and the menu, with small templates of the envelopes,
// shops and panels. Played headless through its input, on a wall clock the test sets.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/Engine.h"
#include "platform/GameDriver.h"
#include "platform/Math.h"

class Player;

namespace foil::test {

struct RewardsOptions {
    uint64_t seed = 1;
    int64_t epoch = 1700000000;  // the wall clock at start
    float safeArea = 0;
    // A returning player (no first-run reset) unless cleared.
    bool returning = true;
    // Runs before the scene loads: store values of an earlier session.
    std::function<void(Engine&)> beforeLoad;
};

class RewardsWorld {
public:
    explicit RewardsWorld(RewardsOptions options = {});
    ~RewardsWorld();

    Engine& GetEngine() { return *engine; }
    Player& GetPlayer() const { return *player; }
    KeyValueStore& Store() { return engine->Store(); }
    Scene& GetScene() { return engine->GetScene(); }

    void Frames(int count);
    void Seconds(float seconds);

    // An active object by name or, with a '/', any object by path from a root.
    SceneObject* Find(std::string_view nameOrPath) const;
    std::string TextOf(std::string_view nameOrPath) const;
    // Presses and lifts the finger on the object's centre (one frame each); the name of the object
    // whose button or toggle took the tap, or "" when none did.
    std::string Tap(std::string_view nameOrPath);
    // The same tap at a screen point, whatever is there by now.
    std::string TapAt(Vec2 screenPoint);
    // The centre of the object's rectangle on the screen.
    Vec2 ScreenCentre(std::string_view nameOrPath) const;
    // What a finger at the object's centre would hit.
    std::string HitAt(std::string_view nameOrPath);
    // True when an error line containing text was logged.
    bool LoggedError(std::string_view text) const;

private:
    std::unique_ptr<Engine> engine;
    std::unique_ptr<GameDriver> driver;
    Player* player = nullptr;
};

}  // namespace foil::test
