#pragma once
// What a panel is told by its design when it is generated and filled: the design's amounts, the
// base and top prizes, and the design's name for log lines. The design hands it over; a panel
// never reaches up the tree for its design.
#include <string>
#include <vector>

#include "tickets/TCRecords.h"

struct DesignFacts {
    // The design's own records, in the design's order (shared with it, never copied).
    const TCSymbolList* prizeDenominations = nullptr;
    std::vector<int> denominationValues;  // their Values, in the same order
    int basePrize = 0;
    int topPrize = 0;
    std::string name;  // the design's machine name, as log lines give it

    const TCSymbolList& PrizeDenominations() const {
        static const TCSymbolList None;
        return prizeDenominations ? *prizeDenominations : None;
    }
};
