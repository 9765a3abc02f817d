/*
 * Delays each element's entrance by its sibling index, so the one at index 3 starts after 0.3 s.
 */
#include "ui/AnimatedEntry.h"

#include "platform/Tween.h"

void AnimatedEntry::OnFirstActive() {
    foil::SceneObject& element = Object();
    const float delay = 0.1f * static_cast<float>(element.SiblingIndex());
    foil::Tween::MoveFrom(element, {.x = 10}, {.duration = 0.3f, .delay = delay, .ease = foil::Ease::OutSine});
}

