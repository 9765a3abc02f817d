/*
 * Lists what can be pressed, gives each control a lasting number, and presses one when its number
 * comes back. Controls builds the list and takes keys from KeyOf, Answer turns it into JSON, and
 * Press accepts a key only if KeyOf has given it out. The key table and the text of the last list
 * sent live on between calls. Because an unchanged list is left out of an answer, the page has to
 * hold on to the last one it received.
 */
#include "app/PageAccess.h"

#include <algorithm>
#include <cmath>

#include "platform/Announce.h"
#include "platform/Engine.h"
#include "platform/Scene.h"
#include "platform/ScratchSurface.h"
#include "platform/Ui.h"

namespace foil {

namespace {

// The bounds of the pictures the ticket's surfaces cover, on screen; empty when none shows.
Rect SurfacesBounds(Scene& scene) {
    const Camera* const camera = MainCamera(scene);
    bool any = false;
    float left = 0, bottom = 0, right = 0, top = 0;
    for (const ScratchSurface* surface : scene.FindAll<ScratchSurface>()) {
        const SceneObject* const covered = surface->surfaceImage.get();
        if (!covered || !covered->ActiveInHierarchy()) continue;
        const Rect r = ScreenBounds(*covered, camera);
        // An empty rectangle has nothing to cover, yet its position would still stretch the union.
        if (r.w <= 0 || r.h <= 0) continue;
        // The first rectangle is taken as it is, because the starting zeros would pull the union
        // to the screen's corner. Spans 100 to 200 and 250 to 300 give left 100 and width 200.
        left = any ? std::min(left, r.x) : r.x;
        bottom = any ? std::min(bottom, r.y) : r.y;
        right = any ? std::max(right, r.x + r.w) : r.x + r.w;
        top = any ? std::max(top, r.y + r.h) : r.y + r.h;
        any = true;
    }
    return any ? Rect{left, bottom, right - left, top - bottom} : Rect{};
}

// These are ARIA role names, which is why a toggle is a "switch" here and a "toggle" in the drive
// protocol.
const char* RoleName(const ActionRole role) { return role == ActionRole::Toggle ? "switch" : "button"; }

}  // namespace

uint32_t PageAccess::KeyOf(SceneObject& object) {
    // Keys of objects gone are dropped, so that a new object at a reused address gets its own.
    std::erase_if(keys, [](const auto& entry) { return !entry.first; });
    // Objects are matched by address, which is sound only because dead entries were dropped just
    // above.
    for (const auto& [ref, key] : keys)
        if (ref.get() == &object) return key;
    keys.emplace_back(Ref<SceneObject>(&object), nextKey);
    return nextKey++;
}

std::vector<PageAccess::Control> PageAccess::Controls(Engine& engine) {
    Scene& scene = engine.GetScene();
    const float screenHeight = static_cast<float>(engine.GetScreen().height);
    std::vector<Control> controls;
    for (const Actionable& a : ListActionables(scene)) {
        Control c;
        c.key = KeyOf(*a.object);
        c.name = a.name;
        c.description = a.description;
        c.role = a.role;
        c.enabled = a.enabled;
        c.on = a.on;
        Rect r = a.screen;
        // The check is the one-press way to see what the surfaces hide: it is offered as the
        // ticket itself, where a finger would scratch.
        if (a.object->Name() == "CheckCardButton") {
            c.name = "Reveal ticket";
            // With no surface showing, the button's own rectangle stays in use.
            if (const Rect over = SurfacesBounds(scene); over.w > 0) r = over;
        }
        c.x = r.x;
        // Flips y, which runs upwards in the scene, to give the distance from the top of the
        // screen to the control's top edge.
        c.y = screenHeight - (r.y + r.h);
        c.w = r.w;
        c.h = r.h;
        controls.push_back(std::move(c));
    }
    return controls;
}

bool PageAccess::Press(Engine& engine, const uint32_t key) {
    Scene& scene = engine.GetScene();
    // The list is made afresh, so a control that was disabled or has left the list since the page
    // last asked is not pressed. Keys are looked up without being created: a control the page was
    // not told about cannot match.
    for (const Actionable& a : ListActionables(scene)) {
        if (!a.enabled) continue;
        const auto entry = std::find_if(keys.begin(), keys.end(), [&](const auto& e) { return e.first.get() == a.object; });
        if (entry == keys.end() || entry->second != key) continue;
        if (Button* button = a.object->GetComponent<Button>()) button->Click();
        else if (Toggle* toggle = a.object->GetComponent<Toggle>()) toggle->Click();
        return true;
    }
    return false;
}

nlohmann::json PageAccess::Answer(Engine& engine, const float cssX, const float cssY) {
    nlohmann::json list = nlohmann::json::array();
    for (const Control& c : Controls(engine)) {
        // Whole CSS pixels: a control that has come to rest answers the same every time.
        const auto px = [](const float v) { return std::lround(v); };
        // Rounding comes after scaling: x 101 at a scale of 0.5 is 50.5 and becomes 51.
        list.push_back({{"key", c.key},
                        {"name", c.name},
                        {"description", c.description},
                        {"role", RoleName(c.role)},
                        {"enabled", c.enabled},
                        {"on", c.on},
                        {"rect", {px(c.x * cssX), px(c.y * cssY), px(c.w * cssX), px(c.h * cssY)}}});
    }
    nlohmann::json answer = {{"said", engine.GetServices().Get<Announcements>().Take()}};
    std::string text = list.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    // The texts are compared after rounding, so movement too small to change a whole pixel sends
    // nothing. The first answer includes the controls even when there are none, as an empty list
    // is written "[]" and lastControls starts empty.
    if (text != lastControls) {
        answer["controls"] = std::move(list);
        lastControls = std::move(text);
    }
    return answer;
}

}  // namespace foil
