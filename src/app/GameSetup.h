#pragma once
// What every game-running command (play, drive) sets up the same way.
#include "app/Commands.h"
#include "platform/headless/Headless.h"

namespace foil {

// The engine options of a game-running command, for a screen of width x height pixels. A scene
// kept beside its own resources/ folder (a test scene) brings its own assets folder.
HeadlessOptions HeadlessOptionsFor(const GameOptions& options, int width, int height);

}  // namespace foil
