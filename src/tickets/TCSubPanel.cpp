/*
 * Names a row's two containers for design data and, on creation, moves them from the row to its
 * panel's parent.
 */
#include "tickets/TCSubPanel.h"

#include "platform/Fields.h"

void TCSubPanel::Describe(foil::Fields& f) {
    f.Field("symbolContainer", symbolContainer);
    f.Field("prizeContainer", prizeContainer);
}

void TCSubPanel::OnCreate() {
    generatedSymbols.clear();
    foil::SceneObject* const panel = Object().Parent();
    foil::SceneObject* const destination = panel ? panel->Parent() : nullptr;
    // A row outside any panel keeps its containers where they are.
    if (!destination) return;
    if (prizeContainer) prizeContainer->SetSiblingIndex(1);
    if (prizeContainer) prizeContainer->SetParent(destination, true);
    if (symbolContainer) symbolContainer->SetParent(destination, true);
    // Positions count among the new siblings, so they are set after the move. Both containers go
    // to 1, and the later one pushes the earlier back: symbols end at 1, the amount at 2.
    if (prizeContainer) prizeContainer->SetSiblingIndex(1);
    if (symbolContainer) symbolContainer->SetSiblingIndex(1);
}
