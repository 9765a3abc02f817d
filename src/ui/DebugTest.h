#pragma once
// A development aid: grants 1000 charms each time a scene holding it starts. The shipped scene
// does not carry it.
#include "platform/Component.h"
#include "platform/Ref.h"

class Player;

class DebugTest : public foil::Component {
public:
    foil::Ref<Player> player;

    void OnFirstActive() override;
};
