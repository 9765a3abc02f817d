#pragma once
// The browser front end: the game on a page's canvas. WebGL draws it, the first finger (or the
// primary mouse button) plays it, the browser's animation frames pace it, and the page's local
// storage keeps the progress. The start runs in steps, each a task of the page of its own, so
// that the page stays responsive while the game gets ready.
//
// It does not register components or answer the page's questions about the game: the program
// that starts it (app/) does both.
#ifdef __EMSCRIPTEN__
#include "platform/Math.h"

namespace foil {

class Engine;

// Starts the game on the page's "#canvas", with the components registered already. False when
// the browser cannot draw it (the page is told why); true when the start is under way, in tasks
// that follow this one.
bool StartOnPage();

// Work the game does ahead, while the page is idle after its first frame, one short step (well
// under an idle period) at a time; a step returns whether more remains.
void SetIdleWork(bool (*step)(Engine&));

// The engine of the game on the page; null until the start has made it.
Engine* PageEngine();

// How many CSS pixels of the canvas one screen pixel spans, across and down.
Vec2 CssPixelsPerScreenPixel();

}  // namespace foil
#endif
