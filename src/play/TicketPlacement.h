#pragma once
// Where a ticket lies on the screen, and how a screen taller than the design is used.
//
// A design is authored for the 1080 x 1920 reference. On a taller screen its width limits how
// large it may be drawn, so the ticket is drawn as wide as fits and its layout grows taller by
// the height still free: the header keeps to the top edge, the footer to the bottom, and the
// rows between share the extra height in the gaps between them. Nothing of a panel, a symbol
// or a prize changes size or place within its row.
//
// DOES NOT: stretch a symbol, a panel or a caption; move a design's child that spans the
// design (its anchors apart), which follows the design's rectangle by itself.

#include "platform/Math.h"

namespace foil {
class SceneObject;
}

struct TicketPlacement {
    float scale = 1;    // drawn at this scale of the design
    float extra = 0;    // design units the layout grows by (before the scale)
    float centreY = 0;  // canvas units above the canvas's centre
};

// The screen's strips a ticket keeps clear of, in canvas units: the top bar with the
// commentary banner that rests under it, the buy and check buttons with the banner
// advertisement under them, and a margin at the sides (the lucky mark's frame lies there).
struct TicketRoom {
    float top = 240;
    float bottom = 292;
    float sides = 48;
};

// The placement of a design of that size on a canvas of that size, with a screen inset at the
// top (canvas units). The reference screen draws it as authored: scale 1, nothing extra, centred.
TicketPlacement PlaceTicket(foil::Vec2 canvasSize, foil::Vec2 designSize, float inset, TicketRoom room = {});

// Grows a ticket's layout taller by extra design units (see the head of this file).
void StretchTicket(foil::SceneObject& card, float extra);
