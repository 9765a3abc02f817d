#pragma once
// On the root of a symbol or amount template: the number the symbol shows (an amount in coins,
// a number to compare or add, a multiplier). It lets a ticket be read from what is laid out,
// as a player reads the number printed on the symbol.
#include "platform/Component.h"

class SymbolValue final : public foil::Component {
public:
    int Value = 0;

    void Describe(foil::Fields& f) override;
};
