#pragma once
// The engine's own components (camera, canvas and UI elements, audio, particles, the scratch-off
// surface, purchase and ad placeholders), by the names that content gives them.
namespace foil {

class Registry;

// Adds them to the registry; a second call changes nothing.
void RegisterPlatformComponents(Registry& registry);

}  // namespace foil
