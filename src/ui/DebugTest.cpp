#include "ui/DebugTest.h"

#include "platform/Scene.h"
#include "play/Player.h"

void DebugTest::OnFirstActive() {
    if (foil::SceneObject* hub = Object().GetScene().Find("EventSystem")) player = hub->GetComponent<Player>();
    if (Player* p = player.get()) p->AddPlayerCharms(1000);
}

