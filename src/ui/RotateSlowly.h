#pragma once
// Turns an element clockwise once every 12 s at constant speed, forever.
#include "platform/Component.h"

class RotateSlowly : public foil::Component {
public:
    void OnFirstActive() override;
};
