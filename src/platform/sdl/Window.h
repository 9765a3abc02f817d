#pragma once
// The window front end: a resizable portrait window whose canvas keeps the 1080 × 1920 reference
// layout, the accelerated renderer (software when none is available), mouse and touch (the first
// finger), audio through SDL_mixer, real frame time clamped after a stall, and a pause while the
// window has no focus. Closing the window commits the store; what it could not keep is shown.
#include <string>

namespace foil {

class Engine;

// The window opens at the size of the engine's screen (EngineConfig's width and height).
struct WindowOptions {
    std::string title = "Foil";
    bool printFrameTimes = false;  // average update and render times on exit
};

// Runs the engine until the window is closed. False, with a reason, when no window can be opened.
// progressKept (when given) tells whether the last commit kept everything; when it did not, the
// player has been shown what was lost.
bool RunWindow(Engine& engine, const WindowOptions& options, std::string* error, bool* progressKept = nullptr);

// A message box, when there is a display to show it on; nothing otherwise.
void ShowMessage(const std::string& title, const std::string& text);

}  // namespace foil
