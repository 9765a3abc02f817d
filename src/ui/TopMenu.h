#pragma once
// The strip of buttons that drops down under the top bar, and the full-screen panels it opens.
// Menu and panels are made from templates of the same names on demand, under the canvas.
#include <string>

#include "platform/Component.h"
#include "platform/Ref.h"

class TopMenu : public foil::Component {
public:
    foil::Ref<foil::SceneObject> canvas;
    foil::Ref<foil::SceneObject> topMenu;

    void OnFirstActive() override;

    // Opens the menu, or brings the open one to the front.
    void ShowTopMenu();
    void HideTopMenu();
    // Opens the panel of that name (a fresh one unless one is open), then closes the menu.
    void ShowPanel(const std::string& panelName);
    void ShowStats() { ShowPanel("StatisticsPanel"); }
    void ShowHistory() { ShowPanel("HistoryPanel"); }
    void ShowSettings() { ShowPanel("SettingsPanel"); }
    void ShowCredits() { ShowPanel("CreditsPanel"); }
    void ShowHelp() { ShowPanel("HelpPanel"); }
    void ShowMoreCoins() { ShowPanel("ShoppPanelCoins"); }
    void ShowMoreCharms() { ShowPanel("ShoppPanel"); }

private:
    foil::SceneObject* Canvas();
};
