/*
 * Each leg takes 0.3 s, and the ping-pong loop supplies the way back.
 */
#include "ui/Oscillate.h"

#include "platform/Tween.h"

void Oscillate::OnFirstActive() {
    foil::Tween::ScaleBy(Object(), {.x = 1.08f, .y = 1.08f},
                         {.duration = 0.3f, .ease = foil::Ease::InOutQuad, .loop = foil::Loop::PingPong});
}

