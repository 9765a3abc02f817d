#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "app/Commands.h"
#include "app/DriveSession.h"

namespace foil {

// The game headless, one JSON command a line on standard input and one reply a line on standard
// output (flushed after each). Log lines go to standard error, never into the replies.
int RunDrive(const GameOptions& command) {
    // Screenshots and protocol coordinates are those of a 540 x 960 screen. FOIL_DRIVE_SCREEN=WxH
    // gives another, to look at the layout on a taller or wider phone.
    GameOptions options = command;
    options.width = 540;
    options.height = 960;
    if (const char* screen = std::getenv("FOIL_DRIVE_SCREEN")) {
        int w = 0, h = 0;
        if (std::sscanf(screen, "%dx%d", &w, &h) == 2 && w >= 100 && h >= 100 && w <= 4096 && h <= 4096) {
            options.width = w;
            options.height = h;
        }
    }
    Headless game(options);
    // A save that another game holds is not played on: the first reply says so.
    if (const std::string refusal = game.GetEngine().Store().Refusal(); !refusal.empty()) {
        std::cout << nlohmann::json({{"ok", false}, {"error", refusal}}).dump() << '\n' << std::flush;
        std::cerr << "foil: " << refusal << "\n";
        return 1;
    }
    if (!game.LoadScene())
        game.GetEngine().GetLog().Error("Cannot load the scene " + ResolveScenePath(options) + "; the session goes on without it.");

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
    if (session.QuitRequested()) return session.QuitFailed() ? 1 : 0;
    // Input ended without a quit: the same last commit, reported on standard error.
    std::string failure;
    return game.GetEngine().CommitForExit(failure) ? 0 : 1;
}

}  // namespace foil
