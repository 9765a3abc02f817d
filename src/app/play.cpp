#include <cstdlib>
#include <iostream>
#include <string>

#include "app/Commands.h"
#include "platform/sdl/Window.h"

namespace foil {

int RunPlay(const GameOptions& options) {
    Headless game(options);
    if (const std::string refusal = game.GetEngine().Store().Refusal(); !refusal.empty()) {
        std::cerr << "foil: " << refusal << "\n";
        ShowMessage("Foil", refusal);
        return 1;
    }
    if (!game.LoadScene()) {
        std::cerr << "foil: cannot load the scene " << ResolveScenePath(options) << "\n";
        return 1;
    }
    WindowOptions window;
    // FOIL_FRAME_TIMES=1 prints the average update and render time of a frame on exit.
    window.printFrameTimes = std::getenv("FOIL_FRAME_TIMES") != nullptr;
    std::string error;
    bool kept = true;
    if (RunWindow(game.GetEngine(), window, &error, &kept)) return kept ? 0 : 1;

    // Without a display the game still runs its first seconds, so that the scene and the save
    // are exercised, and says why no window came up.
    constexpr double Seconds = 3;
    game.RunSeconds(Seconds);
    std::string failure;
    if (!game.GetEngine().CommitForExit(failure)) {
        std::cerr << "foil: " << failure << "\n";
        return 1;
    }
    std::cout << "foil: no window (" << error << "); ran " << Seconds << " s of the game headless instead; "
              << "progress is kept in " << game.GetEngine().Store().Location() << "\n"
              << "foil: to play without a display, start it under a virtual one (xvfb-run scripts/play, "
              << "from the xvfb package) or play it in a browser with scripts/web\n";
    return 0;
}

}  // namespace foil
