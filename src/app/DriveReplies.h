#pragma once
// The replies that describe the game on screen, as the automation protocol gives them: `foil
// drive` answers with them, and the browser build answers the page's questions with the same.
// They read the scene and the store, and change nothing.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/ScratchSurface.h"

namespace foil {

class Scene;
class SceneObject;
struct Screen;
class KeyValueStore;

namespace drive {

// The object a command names: "name" scene-wide (active objects), or "path" from a root. Null,
// with what was not found in described, when there is none; BadCommand without either field.
SceneObject* Target(Scene& scene, const nlohmann::json& command, std::string& described);

// An object's rectangle on screen: [x, y, w, h] in pixels, origin at the top left as in
// screenshots.
nlohmann::json PixelRect(const SceneObject& object, Scene& scene, const Screen& screen);

// The reply of "find": found, active, name, text, texts, interactable, on, image_enabled, rect
// (PixelRect) and children; "ok": false
// with "found": false and why, when nothing is found.
nlohmann::json FindReply(Scene& scene, const Screen& screen, const nlohmann::json& command);

// The ticket's scratch-off surfaces on screen, in the order "scratch" and "progress" count them.
std::vector<ScratchSurface*> Surfaces(const Scene& scene);
// The reply of "progress": the erased fraction of each surface, in order.
nlohmann::json ProgressReply(const Scene& scene);

// The reply of "store_get": the key's value, null when the store holds none.
nlohmann::json StoreGetReply(const KeyValueStore& store, const std::string& key);

}  // namespace drive
}  // namespace foil
