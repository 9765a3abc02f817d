#pragma once
// Slides an element in from the right when it first becomes active, 0.1 s after its previous
// sibling, so that the rows of a list arrive one after another.
#include "platform/Component.h"

class AnimatedEntry : public foil::Component {
public:
    void OnFirstActive() override;
};
