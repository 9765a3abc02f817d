#pragma once
// Every component of the game, from the engine's own to the menus': what each program that
// loads the game's content registers first.
namespace foil {

class Registry;

// Registers the components of every folder; a second call changes nothing.
void RegisterGameComponents(Registry& registry);

}  // namespace foil
