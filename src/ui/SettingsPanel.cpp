/*
 * Binds the settings toggles to the hub and runs the backup and restore buttons. On first
 * activation the panel finds the hub, shows its settings and starts listening for changes.
 * Restoring spans several calls: the first tap opens the picker, OnFrame polls for the chosen file
 * and checks it, and a second tap replaces the save. Two fields carry that state between calls,
 * awaitingFile while polling and confirmedFile while waiting for the confirming tap.
 */
#include "ui/SettingsPanel.h"

#include "platform/Engine.h"
#include "platform/Fields.h"
#include "platform/SaveFile.h"
#include "platform/Scene.h"
#include "platform/Ui.h"
#include "play/Hub.h"
#include "play/SaveBooks.h"

void SettingsPanel::Describe(foil::Fields& f) {
    f.Field("ScratchingSoundsToggle", ScratchingSoundsToggle);
    f.Field("MusicToggle", MusicToggle);
    f.Field("ScratchNearlyCompleteCardsToggle", ScratchNearlyCompleteCardsToggle);
    f.Field("VibrationToggle", VibrationToggle);
    f.Field("ReduceMotionToggle", ReduceMotionToggle);
}

void SettingsPanel::OnFirstActive() {
    // The hub must be found before the settings are loaded: without it LoadPlayerSettings returns
    // at once, with no toggle set and no handler added.
    player = FindHub<MenuHub>(Object().GetScene());
    LoadPlayerSettings();
}

void SettingsPanel::LoadPlayerSettings() {
    MenuHub* const hub = player.get();
    if (!hub) return;
    // The handlers below hold copies of this reference and of the toggle's, not raw pointers, and
    // look both up again when a toggle changes.
    const foil::Ref<SettingsPanel> self(this);
    // The state is set before the handler is added, so showing a setting never writes it back.
    const auto bind = [&self](const foil::Ref<foil::Toggle>& toggleRef, const int32_t setting,
                              void (SettingsPanel::*changed)(foil::Toggle*)) {
        foil::Toggle* const toggle = toggleRef.get();
        if (!toggle) return;
        // Only 1 shows as on; any other stored value shows as off.
        toggle->SetIsOnWithoutNotify(setting == 1);
        // Handlers are added, not replaced, so loading the settings a second time would make one
        // change run its handler twice.
        toggle->AddValueChangedAction([self, toggleRef, changed](bool) {
            if (SettingsPanel* panel = self.get()) (panel->*changed)(toggleRef.get());
        });
    };
    bind(ScratchingSoundsToggle, hub->GetSettingScratchingSounds(), &SettingsPanel::ScratchingSoundsToggleValueChanged);
    bind(MusicToggle, hub->GetSettingMusic(), &SettingsPanel::MusicToggleValueChanged);
    bind(ScratchNearlyCompleteCardsToggle, hub->GetSettingScratchNearlyCompleteCards(),
         &SettingsPanel::ScratchNearlyCompleteCardsToggleValueChanged);
    bind(VibrationToggle, hub->GetSettingVibration(), &SettingsPanel::VibrationToggleValueChanged);
    bind(ReduceMotionToggle, hub->GetSettingReduceMotion(), &SettingsPanel::ReduceMotionToggleValueChanged);
}

// This and the four handlers below store 1 for on and 0 for off, the form LoadPlayerSettings
// compares against. They do nothing when the hub or the toggle is gone.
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

void SettingsPanel::ReduceMotionToggleValueChanged(foil::Toggle* toggle) {
    if (player && toggle) player->SetSettingReduceMotion(toggle->isOn ? 1 : 0);
}

namespace {

// Describes a save in one line, for the player to compare the current one with the backup. Absent
// keys read as 250 coins, 5 charms and level 1, so a save holding only PlayerCoins = 40 gives "40
// coins, 5 charms, level 1".
std::string Summary(const foil::SaveContents& contents) {
    const auto value = [&](const char* key, const int32_t absent) {
        const auto it = contents.values.find(key);
        return std::to_string(it == contents.values.end() ? absent : it->second);
    };
    return value("PlayerCoins", 250) + " coins, " + value("PlayerCharms", 5) + " charms, level " + value("PlayerLevel", 1);
}

}  // namespace

// Writes to the first text found under "BackupStatus"; a panel without that child or text stays
// silent.
void SettingsPanel::Say(const std::string& text) {
    if (foil::SceneObject* status = Object().Find("BackupStatus"))
        if (auto* label = status->GetComponentInChildren<foil::Text>()) label->text = text;
}

void SettingsPanel::BackUp() {
    // Set before anything is said, so that a protection note arriving later in OnFrame does not
    // overwrite the result.
    saidProtection = true;
    foil::KeyValueStore& store = GetEngine().Store();
    store.Commit();
    std::string where, failure;
    if (store.OfferBackup(foil::SaveFileText(store.Contents()), where, failure)) Say("Backed up to " + where + ".");
    else Say("Could not back up: " + failure + ".");
}

void SettingsPanel::Restore() {
    saidProtection = true;
    foil::KeyValueStore& store = GetEngine().Store();
    // A file that OnFrame has accepted is waiting, so this tap is the confirmation. Only its text
    // was kept, which is why it is parsed again; Replace runs only if that succeeds, and why holds
    // the reason from whichever step failed.
    if (confirmedFile) {
        foil::SaveContents backup;
        std::string why, aside;
        if (!foil::ParseSaveFile(*confirmedFile, backup, why) || !store.Replace(backup, aside, why)) {
            Say("Could not restore: " + why + ". Nothing changed.");
        } else {
            Say("Progress restored.");
        }
        // Dropped after success and failure alike, so the next tap starts again with choosing a
        // file.
        confirmedFile.reset();
        return;
    }
    if (store.PickBackup()) {
        // Makes OnFrame start polling for the file.
        awaitingFile = true;
        Say("Choose a backup file.");
    } else {
        Say("To restore a backup, close the game and run: foil save import FILE");
    }
}

void SettingsPanel::OnFrame() {
    // Until the player backs up or restores, the line under the buttons says whether the
    // browser may clear the progress (the answer comes a moment after the panel opens).
    if (!saidProtection) {
        // An empty note means there is nothing to say yet, so the question is asked again on the
        // next frame.
        if (const std::string note = GetEngine().Store().ProtectionNote(); !note.empty()) {
            saidProtection = true;
            Say(note);
        }
    }
    if (!awaitingFile) return;
    const std::optional<std::string> picked = GetEngine().Store().TakePickedBackup();
    // Nothing has been picked yet; awaitingFile stays set and polling goes on.
    if (!picked) return;
    awaitingFile = false;
    foil::SaveContents backup;
    std::string why;
    // BooksFault returns an empty string when it finds nothing to object to. It runs only after a
    // successful parse, so a parse error keeps its own reason in why.
    if (!foil::ParseSaveFile(*picked, backup, why) || !(why = BooksFault(backup)).empty()) {
        Say("That file cannot be restored: " + why + ". Nothing changed.");
        return;
    }
    // From here on the next tap on Restore replaces the save instead of opening the picker.
    confirmedFile = *picked;
    Say("Replace your progress (" + Summary(GetEngine().Store().Contents()) + ") with the backup (" + Summary(backup) +
        ")? Tap Restore progress again to confirm.");
}
