/*
 * Hands one registry to each folder's own register function in turn, the platform's first and the
 * rewards' last, and keeps no state of its own.
 */
#include "app/GameComponents.h"

#include "platform/PlatformComponents.h"
#include "play/PlayComponents.h"
#include "rewards/RewardsComponents.h"
#include "tickets/TicketsComponents.h"
#include "ui/UiComponents.h"

namespace foil {

void RegisterGameComponents(Registry& registry) {
    RegisterPlatformComponents(registry);
    RegisterTicketsComponents(registry);
    RegisterPlayComponents(registry);
    RegisterUiComponents(registry);
    RegisterRewardsComponents(registry);
}

}  // namespace foil
