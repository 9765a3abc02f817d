/*
 * Grants the charms through the scene's hub, or nothing without one.
 */
#include "ui/DebugTest.h"

#include "platform/Scene.h"
#include "play/Hub.h"

void DebugTest::OnFirstActive() {
    player = FindHub<MenuHub>(Object().GetScene());
    if (MenuHub* hub = player.get()) hub->AddPlayerCharms(1000);
}

