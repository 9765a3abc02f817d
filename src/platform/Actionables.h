#pragma once
// What a player can press now, for those who do not tap: the keyboard's focus ring natively, and
// the browser's screen-reader layer, which places a real control over each of these.
//
//     for (const Actionable& a : ListActionables(scene)) Say(a.name, a.role, a.enabled, a.on);
//
// DOES NOT list what a popup covers, what lies off screen, or scratch surfaces (CHECK TICKET is
// their one-press alternative and is listed).
#include <string>
#include <vector>

#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/SceneObject.h"

namespace foil {

class Scene;

enum class ActionRole { Button, Toggle };

struct Actionable {
    SceneObject* object = nullptr;  // valid while the scene is unchanged; keep a Ref to hold it
    Rect screen;                    // screen pixels, origin lower left
    std::string name;               // what a reader says, without the state: "Music", "BUY TICKET, 25"
    std::string description;        // a toggle's texts after its first (what the setting does)
    ActionRole role = ActionRole::Button;
    bool enabled = true;  // interactable
    bool on = false;      // a toggle's state
    bool back = false;    // pressed by Back
};

// The buttons and toggles a press can reach now: active, centred on the screen and what a tap at
// their centre lands on (so only the top-most layer: nothing under an open popup); a control
// inside another is part of the outer one. In reading order: rows from the top, each from the left.
std::vector<Actionable> ListActionables(Scene& scene);

// The name of a button or toggle: its label when one is given, else its shown texts joined with
// ", " (a toggle's first text only: the rest describes it), else "Close" for a back button, else its
// object's name.
std::string ActionableName(const SceneObject& object);

// The keyboard's focus: Tab and Shift-Tab step through what is listed, Enter and Space press the
// focused element. The ring shows only after a key moved it and hides at the next pointer press,
// so a player who taps never sees it.
class KeyboardFocus {
public:
    // Steps forwards (+1) or backwards (-1), wrapping; from nothing focused, to the first or last.
    void Step(Scene& scene, int step);
    // The focused element when it is still listed; null otherwise.
    SceneObject* Focused(Scene& scene) const;
    // Where the ring is drawn, when it shows.
    bool Ring(Scene& scene, Rect& out) const;
    void Hide() { shown = false; }
    bool Shown() const { return shown; }

private:
    Ref<SceneObject> focused;
    bool shown = false;
};

}  // namespace foil
