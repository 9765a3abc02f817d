#include "ui/SettingsPanel.h"

#include "platform/Fields.h"
#include "platform/Scene.h"
#include "platform/Ui.h"
#include "play/Hub.h"

void SettingsPanel::Describe(foil::Fields& f) {
    f.Field("ScratchingSoundsToggle", ScratchingSoundsToggle);
    f.Field("MusicToggle", MusicToggle);
    f.Field("ScratchNearlyCompleteCardsToggle", ScratchNearlyCompleteCardsToggle);
    f.Field("VibrationToggle", VibrationToggle);
}

void SettingsPanel::OnFirstActive() {
    player = FindHub<MenuHub>(Object().GetScene());
    LoadPlayerSettings();
}

void SettingsPanel::LoadPlayerSettings() {
    MenuHub* const hub = player.get();
    if (!hub) return;
    const foil::Ref<SettingsPanel> self(this);
    // The state is set before the handler is added, so showing a setting never writes it back.
    const auto bind = [&self](const foil::Ref<foil::Toggle>& toggleRef, const int32_t setting,
                              void (SettingsPanel::*changed)(foil::Toggle*)) {
        foil::Toggle* const toggle = toggleRef.get();
        if (!toggle) return;
        toggle->SetIsOnWithoutNotify(setting == 1);
        toggle->AddValueChangedAction([self, toggleRef, changed](bool) {
            if (SettingsPanel* panel = self.get()) (panel->*changed)(toggleRef.get());
        });
    };
    bind(ScratchingSoundsToggle, hub->GetSettingScratchingSounds(), &SettingsPanel::ScratchingSoundsToggleValueChanged);
    bind(MusicToggle, hub->GetSettingMusic(), &SettingsPanel::MusicToggleValueChanged);
    bind(ScratchNearlyCompleteCardsToggle, hub->GetSettingScratchNearlyCompleteCards(),
         &SettingsPanel::ScratchNearlyCompleteCardsToggleValueChanged);
    bind(VibrationToggle, hub->GetSettingVibration(), &SettingsPanel::VibrationToggleValueChanged);
}

void SettingsPanel::ScratchingSoundsToggleValueChanged(foil::Toggle* toggle) {
    if (player && toggle) player->SetSettingScratchingSounds(toggle->isOn ? 1 : 0);
}

void SettingsPanel::MusicToggleValueChanged(foil::Toggle* toggle) {
    if (player && toggle) player->SetSettingMusic(toggle->isOn ? 1 : 0);
}

void SettingsPanel::ScratchNearlyCompleteCardsToggleValueChanged(foil::Toggle* toggle) {
    if (player && toggle) player->SetSettingScratchNearlyCompleteCards(toggle->isOn ? 1 : 0);
}

void SettingsPanel::VibrationToggleValueChanged(foil::Toggle* toggle) {
    if (player && toggle) player->SetSettingVibration(toggle->isOn ? 1 : 0);
}

