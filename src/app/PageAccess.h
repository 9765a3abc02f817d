#pragma once
// The browser page's accessible layer, as the game sees it: what can be pressed now, each with a
// key the page keeps its control under, a name, a role and a state, and what the game has said
// since the page last asked. The page places a real control over each one (web/access.js), so a
// screen reader reads the game and the keyboard plays it.
//
// DOES NOT touch the page: it answers in JSON, and a press comes back by key. Reading the scene
// is cheap but not free, so the page asks a few times a second, not every frame.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Actionables.h"
#include "platform/Ref.h"

namespace foil {

class Engine;
class SceneObject;

class PageAccess {
public:
    // One control of the layer; rect in screen pixels, origin at the top left (as screenshots).
    struct Control {
        uint32_t key = 0;
        std::string name;
        std::string description;  // what the control's other words say (a toggle's explanation)
        ActionRole role = ActionRole::Button;
        bool enabled = true;
        bool on = false;
        float x = 0, y = 0, w = 0, h = 0;
    };

    // What can be pressed now, in reading order. A ticket's scratch-off surfaces are one control,
    // "Reveal ticket", which checks it (the ticket's check button, over the surfaces).
    std::vector<Control> Controls(Engine& engine);
    // Presses the control of that key as a tap would; false when it is gone, covered or disabled.
    bool Press(Engine& engine, uint32_t key);

    // The page's question: {"controls": [...]} when they changed since the last answer (rects
    // scaled by css, screen pixels to the page's), and "said": the lines announced since.
    nlohmann::json Answer(Engine& engine, float cssX, float cssY);

private:
    uint32_t KeyOf(SceneObject& object);
    std::vector<std::pair<Ref<SceneObject>, uint32_t>> keys;
    uint32_t nextKey = 1;
    std::string lastControls;
};

}  // namespace foil
