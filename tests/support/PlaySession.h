#pragma once
// The test scene of the play flow, played headless through its input: frames of 1/60 s, taps on
// buttons and finger strokes over the scratch-off surfaces.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Engine.h"
#include "platform/GameDriver.h"
#include "platform/Math.h"

class Player;

namespace foil::test {

struct PlayOptions {
    uint64_t seed = 1;
    std::string storePath = ":memory:";
    float safeArea = 0;
    // Runs before the scene loads: store values of an earlier session, hooks.
    std::function<void(Engine&)> beforeLoad;
};

class PlaySession {
public:
    explicit PlaySession(PlayOptions options = {});
    ~PlaySession();

    Engine& GetEngine() { return *engine; }
    Player& GetPlayer() const { return *player; }
    KeyValueStore& Store() { return engine->Store(); }

    void Frames(int count);
    // Runs frames until that much game time has passed.
    void Seconds(float seconds);

    // An object by scene-wide name (active only) or, with a '/', by path from a root.
    SceneObject* Find(std::string_view nameOrPath) const;
    std::string TextOf(std::string_view nameOrPath) const;
    bool IsActive(std::string_view nameOrPath) const;
    // Presses and lifts the finger on the object's centre; returns the name of the object whose
    // button took the tap, or "" when none did.
    std::string Tap(std::string_view nameOrPath);
    Vec2 CentreOf(const SceneObject& object) const;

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
};

}  // namespace foil::test
