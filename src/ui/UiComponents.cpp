/*
 * Ties the names used in content to the component classes and to those of their methods that can
 * be called by name. The strings are separate from the C++ names, so renaming a class or method
 * here must leave its string alone, or content using the old name no longer finds it.
 */
#include "ui/UiComponents.h"

#include "platform/Registry.h"
#include "platform/Ui.h"
#include "ui/AnimatedEntry.h"
#include "ui/CloseButton.h"
#include "ui/CommentaryShort.h"
#include "ui/HistoryPanel.h"
#include "ui/LevelUpPopup.h"
#include "ui/LuckyTicketMark.h"
#include "ui/Oscillate.h"
#include "ui/Popup.h"
#include "ui/PreviewPopup.h"
#include "ui/RotateSlowly.h"
#include "ui/SettingsPanel.h"
#include "ui/Sounds.h"
#include "ui/StatisticsPanel.h"
#include "ui/TopMenu.h"
#include "ui/WinCelebration.h"

namespace foil {

void RegisterUiComponents(Registry& registry) {
    // Lets the list run once per registry; the key "ui" stands for this whole group, so a
    // component added below needs no check of its own.
    if (!registry.FirstRegistration("ui")) return;
    registry.Add<AnimatedEntry>("AnimatedEntry");
    // The optional second argument lists the methods to expose by name; a component added without
    // it exposes none here.
    registry.Add<CloseButton>("CloseButton", [](auto& m) { m.Method("CloseParent", &CloseButton::CloseParent); });
    registry.Add<CommentaryShort>("CommentaryShort", [](auto& m) { m.Method("CommentaryAnimation", &CommentaryShort::CommentaryAnimation); });
    registry.Add<HistoryPanel>("HistoryPanel", [](auto& m) {
        m.Method("ShowNewer", &HistoryPanel::ShowNewer);
        m.Method("ShowOlder", &HistoryPanel::ShowOlder);
        m.Method("ShowList", &HistoryPanel::ShowList);
    });
    registry.Add<LevelUpPopup>("LevelUpPopup");
    registry.Add<WinCelebration>("WinCelebration");
    registry.Add<LuckyTicketMark>("LuckyTicketMark");
    registry.Add<Oscillate>("Oscillate");
    registry.Add<Popup>("Popup", [](auto& m) {
        m.Method("HidePopup", &Popup::HidePopup);
        m.Method("PopupAnimationColor", &Popup::PopupAnimationColor);
    });
    // Only the two purchases are listed. ShowCardPreview needs a ticket pointer and overrides a
    // method of CardPreviewView, so C++ callers can reach it through that type.
    registry.Add<PreviewPopup>("PreviewPopup", [](auto& m) {
        m.Method("BuyNormalCard", &PreviewPopup::BuyNormalCard);
        m.Method("BuyLuckyCard", &PreviewPopup::BuyLuckyCard);
    });
    // Needs no method names, since its turn starts by itself on first activation.
    registry.Add<RotateSlowly>("RotateSlowly");
    // The toggle handlers take the toggle that changed, while BackUp and Restore take no argument.
    // Restore is the same entry for both taps, choosing and confirming.
    registry.Add<SettingsPanel>("SettingsPanel", [](auto& m) {
        m.Method("ScratchingSoundsToggleValueChanged", &SettingsPanel::ScratchingSoundsToggleValueChanged);
        m.Method("MusicToggleValueChanged", &SettingsPanel::MusicToggleValueChanged);
        m.Method("ScratchNearlyCompleteCardsToggleValueChanged", &SettingsPanel::ScratchNearlyCompleteCardsToggleValueChanged);
        m.Method("BackUp", &SettingsPanel::BackUp);
        m.Method("Restore", &SettingsPanel::Restore);
    });
    // Only methods that start or stop a sound are listed; the queries that return a value stay
    // with C++ callers. PlayWinSound is the one that needs an argument, the win proportion.
    registry.Add<Sounds>("Sounds", [](auto& m) {
        m.Method("PlayScratchSound", &Sounds::PlayScratchSound);
        m.Method("StopScratchSound", &Sounds::StopScratchSound);
        m.Method("PlayWooshSound", &Sounds::PlayWooshSound);
        m.Method("PlayDrumrollSound", &Sounds::PlayDrumrollSound);
        m.Method("PlayTadaSound", &Sounds::PlayTadaSound);
        m.Method("PlayWinSound", &Sounds::PlayWinSound);
        m.Method("PlayLevelUpSound", &Sounds::PlayLevelUpSound);
    });
    registry.Add<StatisticsPanel>("StatisticsPanel");
    registry.Add<TopMenu>("TopMenu", [](auto& m) {
        m.Method("ShowTopMenu", &TopMenu::ShowTopMenu);
        m.Method("HideTopMenu", &TopMenu::HideTopMenu);
        // ShowPanel takes the panel's name as its argument. The entries after it take none: each
        // passes one fixed name on to ShowPanel, so they also close the menu.
        m.Method("ShowPanel", &TopMenu::ShowPanel);
        m.Method("ShowStats", &TopMenu::ShowStats);
        m.Method("ShowHistory", &TopMenu::ShowHistory);
        m.Method("ShowSettings", &TopMenu::ShowSettings);
        m.Method("ShowCredits", &TopMenu::ShowCredits);
        m.Method("ShowHelp", &TopMenu::ShowHelp);
        m.Method("ShowMoreCoins", &TopMenu::ShowMoreCoins);
        m.Method("ShowMoreCharms", &TopMenu::ShowMoreCharms);
    });
}

}  // namespace foil
