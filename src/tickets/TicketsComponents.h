#pragma once
// The components of ticket designs, panels and symbols, by the names that content gives them.
namespace foil {

class Registry;

// Adds them to the registry; a second call changes nothing.
void RegisterTicketsComponents(Registry& registry);

}  // namespace foil
