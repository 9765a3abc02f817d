#pragma once
// Marks a lucky ticket for as long as it is on screen: its child "Mark" is shown over the ticket
// and follows it, so a ticket bought with charms never looks like one bought with coins.
#include "platform/Component.h"
#include "platform/Ref.h"

class Player;

class LuckyTicketMark : public foil::Component {
public:
    void OnFirstActive() override;
    void OnFrame() override;

private:
    foil::Ref<Player> player;
    foil::Ref<foil::SceneObject> mark;
};
