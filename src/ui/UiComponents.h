#pragma once
// The components of popups, the commentary banner, menus and panels, sounds and decorative
// animations, by the names that content gives them.
namespace foil {

class Registry;

// Adds them to the registry; a second call changes nothing.
void RegisterUiComponents(Registry& registry);

}  // namespace foil
