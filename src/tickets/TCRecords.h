#pragma once
// The records of a ticket design: a symbol or amount that can be shown, a tier of a prize table,
// and the number of treasure symbols a prize shows. Lists hold shared records, never copies:
// a flag set through one list shows through every list that holds the same record.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/Assets.h"

namespace foil {
class Fields;
}

struct TCSymbol {
    std::string Name;
    foil::Template Symbol;  // instantiated on the ticket to show this symbol
    int Value = 0;          // an amount, a number to compare or add, or a multiplier
    bool IsWinningSymbol = false;  // set by generation on the records that take part in a win

    void Describe(foil::Fields& f);
};

struct TCPrize {
    std::string Name;
    float MinScore = 0;  // reached by a score strictly above it
    int Value = 0;       // coins; a multiplier in a multiplier panel's table

    void Describe(foil::Fields& f);
};

struct TCMinNumSymbolsForPrizeValue {
    std::string Name;
    int MinNumSymbols = 0;  // treasure symbols shown for this prize
    int Value = 0;

    void Describe(foil::Fields& f);
};

using TCSymbolList = std::vector<std::shared_ptr<TCSymbol>>;
using TCPrizeList = std::vector<std::shared_ptr<TCPrize>>;
using TCMinNumList = std::vector<std::shared_ptr<TCMinNumSymbolsForPrizeValue>>;

// A list entry that content wrote as something other than an object reads as an empty record;
// the loader has already reported it, so it is simply left out.
template <class T>
void DropEmptyRecords(std::vector<std::shared_ptr<T>>& list) {
    std::erase(list, nullptr);
}
