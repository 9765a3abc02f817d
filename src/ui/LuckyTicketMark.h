#pragma once
// Marks a lucky ticket for as long as it is on screen: its child "Mark" is shown over the ticket
// and follows it, so a ticket bought with charms never looks like one bought with coins.
#include "platform/Component.h"
#include "platform/Ref.h"
#include "play/Hub.h"

class LuckyTicketMark : public foil::Component {
public:
    void OnFirstActive() override;
    void OnFrame() override;

private:
    HubRef<TicketHub> player;
    foil::Ref<foil::SceneObject> mark;
};
