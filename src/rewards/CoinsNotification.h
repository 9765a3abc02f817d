#pragma once
// The badge that lights up once at least one hour of bonus coins can be collected. The object
// stays active; only its image is switched.
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Routine.h"
#include "play/HubViews.h"

namespace foil {
class Image;
}

class CoinsNotification : public BonusBadgeView {
public:
    foil::Ref<foil::Image> image;
    foil::RoutineHandle Coins;

    void OnFirstActive() override;
    void OnEnable() override;

    void UpdateVisibility() override;
    foil::Routine CoinsCoroutine();
};
