#pragma once
// A purchase carried by a button: the ticket's resource path and its price in coins. The button
// hands the object that carries it to ButtonActions.BuyCard or BuyLuckyCard.
#include <cstdint>
#include <string>
#include <utility>

#include "platform/Component.h"

class TCBuyCardRequest : public foil::Component {
public:
    std::string CardResource;
    int32_t Price = 0;

    TCBuyCardRequest() = default;
    TCBuyCardRequest(std::string cardResource, const int32_t price)
        : CardResource(std::move(cardResource)), Price(price) {}

    void Describe(foil::Fields& f) override;
};
