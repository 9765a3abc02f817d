#pragma once
// A scene of the game played headless through its input, as `foil drive` plays it: frames of
// 1/60 s, taps on buttons and finger strokes over the scratch-off surfaces. The play flow's test
// scene (PlaySession), the rewards' (RewardsWorld) and the shipped scene are each one of these,
// started with their own options.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Engine.h"
#include "platform/GameDriver.h"
#include "platform/Math.h"

class Player;

namespace foil::test {

struct WorldOptions {
    std::string assetsDir;  // the folder whose scene.json is played
    uint64_t seed = 1;
    std::string storePath = ":memory:";
    float safeArea = 0;
    std::optional<int64_t> epoch;  // the wall clock at start, else the system's
    bool returning = false;        // a returning player: no first-run reset
    // Runs before the scene loads: store values of an earlier session, hooks.
    std::function<void(Engine&)> beforeLoad;
    // Frames run once the scene is loaded: the first runs every first-active step (the player's
    // start-up among them); the card list it creates lays itself out on the second.
    int startFrames = 1;
    // Another kind of save than the native one (a test's stand-in for the browser's).
    StoreOpener openStore = nullptr;
};

class GameWorld {
public:
    explicit GameWorld(WorldOptions options);
    ~GameWorld();

    Engine& GetEngine() { return *engine; }
    Scene& GetScene() { return engine->GetScene(); }
    Player& GetPlayer() const { return *player; }
    KeyValueStore& Store() { return engine->Store(); }
    bool Loaded() const { return loaded; }

    void Frames(int count);
    // Runs frames until that much game time has passed.
    void Seconds(float seconds);

    // An active object by scene-wide name or, with a '/', any object by path from a root.
    SceneObject* Find(std::string_view nameOrPath) const;
    std::string TextOf(std::string_view nameOrPath) const;
    bool IsActive(std::string_view nameOrPath) const;
    // Presses and lifts the finger on the object's centre (one frame each); the name of the object
    // whose button or toggle took the tap, "" when none did, "<not found>" without the object.
    std::string Tap(std::string_view nameOrPath);
    // The same tap at a screen point, whatever is there by now.
    std::string TapAt(Vec2 screenPoint);
    // Where a finger presses the object (its rectangle's centre on the screen).
    Vec2 CentreOf(const SceneObject& object) const;
    Vec2 ScreenCentre(std::string_view nameOrPath) const;
    // What a finger at the object's centre would hit.
    std::string HitAt(std::string_view nameOrPath);
    // True when an error line containing text was logged.
    bool LoggedError(std::string_view text) const;

    void PointerDown(Vec2 screen);
    void PointerMove(Vec2 screen);
    void PointerUp();

    // Waits for the ticket on screen to come to rest, then strokes the finger over one of its
    // surfaces until its erased fraction reaches at least fraction, as `foil drive` does; the
    // finger stays down. The fraction reached, or -1 when there is no such surface.
    float ScratchTo(int surface, float fraction);
    // Strokes every surface to fraction, then lifts the finger.
    void ScratchAll(float fraction);
    std::vector<float> Progress() const;

private:
    std::unique_ptr<Engine> engine;
    std::unique_ptr<GameDriver> driver;
    Player* player = nullptr;
    bool loaded = false;
};

// The play flow's test scene (tests/fixtures/play), on a save at storePath.
struct PlayOptions {
    uint64_t seed = 1;
    std::string storePath = ":memory:";
    float safeArea = 0;
    std::function<void(Engine&)> beforeLoad;
};

class PlaySession : public GameWorld {
public:
    explicit PlaySession(PlayOptions options = {});
};

// The rewards test scene (tests/fixtures/rewards): the player hub with its top bar, the bonus-coin
// panel and badge, the advertising object and the menu, with small templates of the envelopes,
// shops and panels, on a wall clock the test sets.
struct RewardsOptions {
    uint64_t seed = 1;
    int64_t epoch = 1700000000;  // the wall clock at start
    float safeArea = 0;
    // A returning player (no first-run reset) unless cleared.
    bool returning = true;
    std::function<void(Engine&)> beforeLoad;
};

class RewardsWorld : public GameWorld {
public:
    explicit RewardsWorld(RewardsOptions options = {});
};

}  // namespace foil::test
