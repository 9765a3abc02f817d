#pragma once
// The headless back end: the game without a window. Frames are exactly 1/60 s of game time and
// nothing is drawn until a picture is asked for (SDL's software renderer into a surface).
//
//     Headless game(options);
//     if (!game.LoadScene()) return 1;
//     game.RunSeconds(3);
//     game.Screenshot("shot.png", &error);
#include <memory>
#include <string>

#include "platform/Engine.h"

namespace foil {

// The engine's options and the scene to load into it. Without an openStore of its own the game
// keeps its save at storePath in SQLite.
struct HeadlessOptions : EngineConfig {
    std::string scene;  // empty: scene.json in the assets folder
};

inline constexpr float HeadlessFrameSeconds = 1.0f / 60.0f;

// An engine configured from the options (not yet holding a scene).
std::unique_ptr<Engine> BuildHeadlessEngine(const HeadlessOptions& options);
// The scene file the options name: as given when it exists, else below the assets folder.
std::string ResolveScenePath(const HeadlessOptions& options);

class Headless {
public:
    explicit Headless(const HeadlessOptions& options);

    Engine& GetEngine() { return *engine; }
    const HeadlessOptions& Options() const { return options; }
    // Loads the options' scene; false (and the reason logged) when it cannot be loaded.
    bool LoadScene();
    void RunFrames(int count);
    // Runs whole frames until at least that much game time has passed; returns the game time.
    double RunSeconds(double seconds);
    // The current frame as a PNG of the screen's size.
    bool Screenshot(const std::string& path, std::string* error);

private:
    HeadlessOptions options;
    std::unique_ptr<Engine> engine;
};

}  // namespace foil
