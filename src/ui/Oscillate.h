#pragma once
// A gentle pulse: grows by 8 % and back, every 0.6 s, for as long as the element exists.
#include "platform/Component.h"

class Oscillate : public foil::Component {
public:
    void OnFirstActive() override;
};
