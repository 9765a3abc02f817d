#pragma once
// Four toggles bound to the player's settings. They are set from the store first and only then
// listened to, so opening the panel writes nothing back.
#include "platform/Component.h"
#include "platform/Ref.h"
#include "play/Hub.h"

namespace foil {
class Toggle;
}


class SettingsPanel : public foil::Component {
public:
    HubRef<MenuHub> player;
    foil::Ref<foil::Toggle> ScratchingSoundsToggle;
    foil::Ref<foil::Toggle> MusicToggle;
    foil::Ref<foil::Toggle> ScratchNearlyCompleteCardsToggle;
    foil::Ref<foil::Toggle> VibrationToggle;

    void Describe(foil::Fields& f) override;
    void OnFirstActive() override;

    void LoadPlayerSettings();
    void ScratchingSoundsToggleValueChanged(foil::Toggle* toggle);
    void MusicToggleValueChanged(foil::Toggle* toggle);
    void ScratchNearlyCompleteCardsToggleValueChanged(foil::Toggle* toggle);
    void VibrationToggleValueChanged(foil::Toggle* toggle);
};
