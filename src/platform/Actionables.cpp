/*
 * Works out which buttons and toggles a press could reach at this moment, and steps a keyboard
 * focus among them. ListActionables gathers candidates from the scene's roots, drops those without
 * area, centred off the screen or covered, then names and sorts the rest. The list is never
 * cached: the focus asks for a fresh one whenever it must know what is reachable. Between calls it
 * keeps just a reference to the focused object and whether the ring shows.
 */
#include "platform/Actionables.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/Scene.h"
#include "platform/Ui.h"

namespace foil {

namespace {

// Depth first, an object's own text before its children's, so the order follows the tree and not
// the screen. ListActionables relies on entry 0 being the one that names a toggle.
void CollectShownTexts(const SceneObject& object, std::vector<std::string>& out) {
    if (const Text* text = object.GetComponent<Text>()) {
        std::string shown = text->Shown();
        std::replace(shown.begin(), shown.end(), '\n', ' ');
        // A blank text would leave an empty entry between two commas in the joined name.
        if (shown.find_first_not_of(' ') != std::string::npos) out.push_back(std::move(shown));
    }
    for (const auto& child : object.Children())
        if (child->ActiveSelf() && !child->IsDestroyed()) CollectShownTexts(*child, out);
}

// Joins the half-open range from..to. A range starting past the end gives an empty string, as for
// a toggle with a single text joined from 1.
std::string Joined(const std::vector<std::string>& texts, const size_t from, const size_t to) {
    std::string out;
    for (size_t i = from; i < to && i < texts.size(); ++i) out += (out.empty() ? "" : ", ") + texts[i];
    return out;
}

// A control inside another (a card's PLAY button inside the card) is part of it: one stop for the
// keyboard and one control for a reader, named as the outer one.
void CollectControls(SceneObject& object, std::vector<SceneObject*>& out) {
    if (!object.ActiveSelf() || object.IsDestroyed()) return;
    if (object.GetComponent<Button>() || object.GetComponent<Toggle>()) {
        out.push_back(&object);
        return;
    }
    for (const auto& child : object.Children()) CollectControls(*child, out);
}

Vec2 Centre(const Rect& r) { return {r.x + r.w / 2, r.y + r.h / 2}; }

// Rows from the top, each from the left: an element joins the row above when its centre lies
// within the first element's height of it.
void SortForReading(std::vector<Actionable>& list) {
    // Screen y grows upwards, so the larger centre comes first.
    std::stable_sort(list.begin(), list.end(),
                     [](const Actionable& a, const Actionable& b) { return Centre(a.screen).y > Centre(b.screen).y; });
    for (size_t first = 0; first < list.size();) {
        const Rect& head = list[first].screen;
        // Distance is measured from the row's first element, not the previous one, so a staircase
        // of controls does not merge into one row. With a head centred at 500 and 100 high, a
        // centre at 460 joins and one at 450 starts the next row. The head reference must not be
        // used after the sort below, which moves elements.
        size_t end = first + 1;
        while (end < list.size() && Centre(head).y - Centre(list[end].screen).y < head.h / 2) ++end;
        std::stable_sort(list.begin() + static_cast<long>(first), list.begin() + static_cast<long>(end),
                         [](const Actionable& a, const Actionable& b) { return a.screen.x < b.screen.x; });
        first = end;
    }
}

}  // namespace

std::string ActionableName(const SceneObject& object) {
    if (const Button* button = object.GetComponent<Button>(); button && !button->label.empty()) return button->label;
    if (const Toggle* toggle = object.GetComponent<Toggle>(); toggle && !toggle->label.empty()) return toggle->label;
    std::vector<std::string> texts;
    CollectShownTexts(object, texts);
    if (!texts.empty()) return object.GetComponent<Toggle>() ? texts.front() : Joined(texts, 0, texts.size());
    if (const Button* button = object.GetComponent<Button>(); button && button->back) return "Close";
    return object.Name();
}

std::vector<Actionable> ListActionables(Scene& scene) {
    std::vector<SceneObject*> controls;
    for (const auto& root : scene.Roots()) CollectControls(*root, controls);
    const Camera* const camera = MainCamera(scene);
    const Screen& screen = scene.GetEngine().GetScreen();
    const Rect onScreen{0, 0, static_cast<float>(screen.width), static_cast<float>(screen.height)};
    UiEvents& events = scene.GetEngine().Ui();
    std::vector<Actionable> list;
    for (SceneObject* object : controls) {
        const Rect bounds = ScreenBounds(*object, camera);
        if (bounds.w <= 0 || bounds.h <= 0 || !onScreen.Contains(Centre(bounds))) continue;
        // The hit may be a label or a nested control, so the walk goes up its parents. Reaching
        // the top without meeting the object means that something else covers its centre.
        const SceneObject* hit = events.HitTest(scene, Centre(bounds));
        while (hit && hit != object) hit = hit->Parent();  // or a control inside it
        if (!hit) continue;
        Actionable a;
        a.object = object;
        a.screen = bounds;
        a.name = ActionableName(*object);
        if (const Button* button = object->GetComponent<Button>()) {
            a.enabled = button->interactable;
            a.back = button->back;
        } else if (const Toggle* toggle = object->GetComponent<Toggle>()) {
            a.role = ActionRole::Toggle;
            a.enabled = toggle->interactable;
            a.on = toggle->isOn;
            // Entry 0 already serves as the name, so the description starts at 1. A toggle with
            // its own label gets no description.
            if (toggle->label.empty()) {
                std::vector<std::string> texts;
                CollectShownTexts(*object, texts);
                a.description = Joined(texts, 1, texts.size());
            }
        }
        list.push_back(std::move(a));
    }
    SortForReading(list);
    return list;
}

SceneObject* KeyboardFocus::Focused(Scene& scene) const {
    SceneObject* const object = focused.get();
    if (!object) return nullptr;
    // The reference is kept when the element is covered or disabled, so focus comes back once it
    // is reachable again.
    for (const Actionable& a : ListActionables(scene))
        if (a.object == object && a.enabled) return object;
    return nullptr;
}

void KeyboardFocus::Step(Scene& scene, const int step) {
    std::vector<Actionable> list = ListActionables(scene);
    // Disabled controls stay in ListActionables with enabled false, but the keyboard skips them.
    std::erase_if(list, [](const Actionable& a) { return !a.enabled; });
    shown = true;
    if (list.empty()) {
        focused.reset();
        return;
    }
    const auto at = std::find_if(list.begin(), list.end(), [&](const Actionable& a) { return a.object == focused.get(); });
    const long n = static_cast<long>(list.size());
    long index = step >= 0 ? 0 : n - 1;
    // Only the sign of step counts. Adding n before the second remainder keeps the index from
    // going negative: with n = 3, back from 0 gives (-1 + 3) % 3 = 2, and forwards from 2 gives 0.
    if (at != list.end()) index = (((at - list.begin()) + (step >= 0 ? 1 : -1)) % n + n) % n;
    focused = Ref<SceneObject>(list[static_cast<size_t>(index)].object);
}

// Leaves out untouched when it returns false. The bounds are measured on every call, so the ring
// follows a moving control.
bool KeyboardFocus::Ring(Scene& scene, Rect& out) const {
    if (!shown) return false;
    SceneObject* const object = Focused(scene);
    if (!object) return false;
    out = ScreenBounds(*object, MainCamera(scene));
    return true;
}

}  // namespace foil
