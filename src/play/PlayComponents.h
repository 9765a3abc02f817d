#pragma once
// The components of the player hub, the card list, purchase requests and button actions, by the
// names that content gives them.
namespace foil {

class Registry;

// Adds them to the registry; a second call changes nothing.
void RegisterPlayComponents(Registry& registry);

}  // namespace foil
