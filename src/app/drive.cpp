#include <filesystem>
#include <iostream>
#include <string>

#include "app/Commands.h"
#include "app/DriveSession.h"
#include "platform/Headless.h"

namespace foil {

// The game headless, one JSON command a line on standard input and one reply a line on standard
// output (flushed after each). Log lines go to standard error, never into the replies.
int RunDrive(const DriveOptions& options) {
    HeadlessOptions headless;
    headless.storePath = options.storePath;
    headless.seed = options.seed;
    headless.safeArea = options.safeArea;
    headless.scene = options.scene;
    // A scene kept beside its own resources (a test scene) brings its own assets folder.
    if (!options.scene.empty()) {
        const std::filesystem::path dir = std::filesystem::path(options.scene).parent_path();
        std::error_code ec;
        if (std::filesystem::is_directory(dir / "resources", ec)) headless.assetsDir = dir.empty() ? "." : dir.string();
    }
    headless.width = 540;
    headless.height = 960;
    Headless game(headless);
    if (!game.LoadScene())
        game.GetEngine().GetLog().Error("Cannot load the scene " + ResolveScenePath(headless) + "; the session goes on without it.");

    // The first frame completes the start-up (every first-active step), as a player's first
    // frame would, so the first reply already sees the game started.
    game.RunFrames(1);

    std::ios::sync_with_stdio(false);
    DriveSession session(game.GetEngine());
    std::string line;
    while (std::getline(std::cin, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::cout << session.HandleLine(line) << '\n' << std::flush;
        if (session.QuitRequested()) break;
    }
    game.GetEngine().Commit();
    return 0;
}

}  // namespace foil
