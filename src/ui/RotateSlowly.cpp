#include "ui/RotateSlowly.h"

#include "platform/Tween.h"

void RotateSlowly::OnFirstActive() {
    // A whole turn per cycle, so the restart of each loop cannot be seen.
    foil::Tween::RotateBy(Object(), {.z = -1}, {.duration = 12, .ease = foil::Ease::Linear, .loop = foil::Loop::Loop});
}

