#pragma once
// A row of a higher-sum panel: its symbols and the amount it wins when it adds up to more than
// the panel's target row.
#include <memory>

#include "platform/Component.h"
#include "platform/Ref.h"
#include "tickets/TCRecords.h"

class TCSubPanel final : public foil::Component {
public:
    foil::Ref<foil::SceneObject> symbolContainer;
    foil::Ref<foil::SceneObject> prizeContainer;
    TCSymbolList generatedSymbols;       // in display order
    TCSymbolList generatedPrizeSymbols;  // the row's amount
    int prize = 0;                       // 0 for a losing row

    void Describe(foil::Fields& f) override;
    // Moves the row's containers out of the main panel, next to the panel's own containers.
    void OnCreate() override;

    void AddGeneratedSymbol(std::shared_ptr<TCSymbol> symbol) { generatedSymbols.push_back(std::move(symbol)); }
    void AddGeneratedPrizeSymbol(std::shared_ptr<TCSymbol> symbol) {
        generatedPrizeSymbols.push_back(std::move(symbol));
    }
};
