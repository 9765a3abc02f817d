#pragma once
// One thing inside a red envelope: a free ticket, or the lucky item that stands for the coins or
// charms the envelope credited. Its tap flies it off and loads its ticket as a single-use one.
#include <cstdint>
#include <string>

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Routine.h"
#include "play/Hub.h"
#include "play/HubViews.h"

namespace foil {
class Fields;
}


class RedEnvelopeItem : public EnvelopeTicketView {
public:
    std::string cardResource;
    int32_t numberOfCharms = 0;
    int32_t numberOfCoins = 0;
    bool isLucky = false;
    HubRef<RewardsHub> player;

    void Describe(foil::Fields& f) override;
    void OnFirstActive() override;

    void LoadCard(const std::string& card);
    foil::Routine LoadCardCoroutine(std::string card);
};
