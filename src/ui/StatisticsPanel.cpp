/*
 * The constructor takes the list of keys, and the first activation writes the stored number of
 * each into its row.
 */
#include "ui/StatisticsPanel.h"

#include "platform/Engine.h"
#include "platform/Ui.h"
#include "tickets/PlayerStats.h"

StatisticsPanel::StatisticsPanel() : statistics(PlayerStats::GetNamesOfStatistics()) {}

void StatisticsPanel::OnFirstActive() {
    for (const std::string& key : statistics) {
        foil::SceneObject* const row = Object().Find("Stats/" + key);
        // A missing row, child or text component ends up as a null text, so one check covers all
        // three.
        foil::SceneObject* const value = row ? row->Find("StatValue") : nullptr;
        foil::Text* const text = value ? value->GetComponent<foil::Text>() : nullptr;
        if (!text) continue;  // a template may leave a statistic out
        text->text = std::to_string(PlayerStats::GetStat(GetEngine().Store(), key));
    }
}

