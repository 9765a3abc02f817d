/*
 * Highlights a symbol by recolouring its image and pulsing its scale, and undoes this with the
 * colour saved beforehand.
 */
#include "tickets/GeneratedSymbol.h"

#include "platform/Fields.h"
#include "platform/Tween.h"
#include "platform/Ui.h"

void GeneratedSymbol::Describe(foil::Fields& f) { f.Field("IsWinner", IsWinner); }

void GeneratedSymbol::Highlight() {
    if (auto* image = Object().GetComponent<foil::Image>()) {
        // Only the first call saves the colour; a repeated one would otherwise store the
        // highlight's blue, and ClearHighlight could not bring the original back.
        if (!highlighted) colourBefore = image->color;
        image->color = {0.0f, 34.0f / 255.0f, 1.0f, 1.0f};
    }
    highlighted = true;
    foil::Tween::ScaleBy(Object(), {.x = 1.1f, .y = 1.1f},
                         {.duration = 0.3f, .ease = foil::Ease::InOutQuad, .loop = foil::Loop::PingPong});
}

void GeneratedSymbol::ClearHighlight() {
    if (!highlighted) return;
    highlighted = false;
    if (auto* image = Object().GetComponent<foil::Image>()) image->color = colourBefore;
    foil::Tween::StopAll(Object());
}
