#pragma once
// Five toggles bound to the player's settings. They are set from the store first and only then
// listened to, so opening the panel writes nothing back. Below them, "Back up progress" hands the
// player a file of the whole save (natively beside the save, in the browser a download) and
// "Restore progress" takes one back (the browser's file picker; natively it says how): the file
// is checked whole, books included, and replaces the save only after a second tap confirms.
#include <optional>
#include <string>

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
    foil::Ref<foil::Toggle> ReduceMotionToggle;

    void Describe(foil::Fields& f) override;
    void OnFirstActive() override;

    void LoadPlayerSettings();
    void ScratchingSoundsToggleValueChanged(foil::Toggle* toggle);
    void MusicToggleValueChanged(foil::Toggle* toggle);
    void ScratchNearlyCompleteCardsToggleValueChanged(foil::Toggle* toggle);
    void VibrationToggleValueChanged(foil::Toggle* toggle);
    void ReduceMotionToggleValueChanged(foil::Toggle* toggle);

    void OnFrame() override;
    void BackUp();
    void Restore();

private:
    void Say(const std::string& text);

    bool awaitingFile = false;
    bool saidProtection = false;
    std::optional<std::string> confirmedFile;  // checked, waiting for the confirming tap
};
