#pragma once
// One entry of the card list: what the preview shows and what a purchase loads.
#include <cstdint>
#include <string>

#include "platform/Component.h"

class PurchasableTicket : public foil::Component {
public:
    std::string Name;         // title shown in the preview
    std::string MachineName;  // the design is loaded from "Cards/" + this name
    std::string Description;
    int32_t Price = 0;        // coins; the lucky price is Price / 10 charms
    int32_t TopPrize = 0;
    std::string PreviewImage;  // picture loaded from "Previews/" + this name
    int32_t MinimumLevel = 0;  // lowest level at which the entry can be bought

    void Describe(foil::Fields& f) override;
};
