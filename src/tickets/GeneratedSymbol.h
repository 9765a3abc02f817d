#pragma once
// On the root of symbol and amount templates: whether this shown object is part of a win, and
// the highlight the check gives it.
#include "platform/Component.h"
#include "platform/Math.h"

class GeneratedSymbol final : public foil::Component {
public:
    bool IsWinner = false;

    void Describe(foil::Fields& f) override;
    // Colours the object's image and makes it pulse between its size and 1.1 times its size.
    void Highlight();
    // Gives the image its colour back and stops the pulse (its size is the shower's to set), for
    // a symbol shown again on another ticket.
    void ClearHighlight();

private:
    bool highlighted = false;
    foil::Color colourBefore{};
};
