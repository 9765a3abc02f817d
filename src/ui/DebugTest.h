#pragma once
// A development aid: grants 1000 charms each time a scene holding it starts. The shipped scene
// does not carry it.
#include "platform/Component.h"
#include "platform/Ref.h"
#include "play/Hub.h"


class DebugTest : public foil::Component {
public:
    HubRef<MenuHub> player;

    void OnFirstActive() override;
};
