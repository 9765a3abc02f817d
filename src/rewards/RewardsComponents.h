#pragma once
// The components of the bonus coin timer, the red envelope, store packs and advertising, by the
// names that content gives them.
namespace foil {

class Registry;

// Adds them to the registry; a second call changes nothing.
void RegisterRewardsComponents(Registry& registry);

}  // namespace foil
