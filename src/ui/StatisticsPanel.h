#pragma once
// Shows the lifetime statistics, read once from the store when the panel first opens. Each key
// has a row "Stats/<key>" with a text child "StatValue"; a missing row is skipped.
#include <string>
#include <vector>

#include "platform/Component.h"

class StatisticsPanel : public foil::Component {
public:
    std::vector<std::string> statistics;

    StatisticsPanel();
    void OnFirstActive() override;
};
