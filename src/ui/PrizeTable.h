#pragma once
// The rules and prize table of a ticket design, as its preview shows them: every prize value
// with its odds for a normal and a lucky ticket, worked out exactly from the design (never typed
// in), the chance of winning anything, the top prize and the return.
#include <array>
#include <string>
#include <vector>

#include "tickets/Odds.h"

struct PrizeTable {
    // Rows of three columns: what, a normal ticket's odds, a lucky ticket's odds. The first row
    // names the columns; a row whose last two columns are empty heads the rows below it.
    std::vector<std::array<std::string, 3>> rows;
    std::string topPrize;  // "Top prize 1,000 coins"
};

PrizeTable MakePrizeTable(const DesignOdds& odds);
