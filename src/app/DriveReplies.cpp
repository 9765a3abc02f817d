/*
 * Turns scene objects, scratch surfaces and stored values into JSON replies. Target resolves the
 * object a command names, and FindReply describes that object through its components, with
 * PixelRect giving its place. Surfaces fixes the order in which ProgressReply lists fractions, and
 * the session's Scratch picks by index from the same list. Nothing is kept between calls, so a
 * reply shows the scene as it stands.
 */
#include "app/DriveReplies.h"

#include <cmath>

#include "app/DriveFields.h"
#include "platform/Scene.h"
#include "platform/Store.h"
#include "platform/Ui.h"

namespace foil::drive {

using nlohmann::json;

namespace {

// Goes depth first, an object's own text before its children's. An inactive child drops its whole
// branch, but the starting object is not tested here, so FindReply does that first.
void CollectTexts(const SceneObject& o, json& out) {
    if (auto* t = o.GetComponent<Text>()) out.push_back(t->text);
    for (const auto& child : o.Children())
        if (child->ActiveInHierarchy()) CollectTexts(*child, out);
}

}  // namespace

json PixelRect(const SceneObject& o, Scene& scene, const Screen& screen) {
    const Rect r = ScreenBounds(o, MainCamera(scene));
    // Scene rectangles measure y upwards from the bottom. On a screen 800 high, y 100 and height
    // 50 give a top of 800 - 150 = 650.
    return json::array({std::lround(r.x), std::lround(screen.height - (r.y + r.h)), std::lround(r.w), std::lround(r.h)});
}

SceneObject* Target(Scene& scene, const json& c, std::string& described) {
    // The name wins when both fields are given. The description is filled in before the search, so
    // it is ready if the result is null.
    if (c.contains("name")) {
        described = "no active object named \"" + RequiredString(c, "name") + "\"";
        return scene.Find(RequiredString(c, "name"));
    }
    if (c.contains("path")) {
        described = "no object at path \"" + RequiredString(c, "path") + "\"";
        return scene.FindPath(RequiredString(c, "path"));
    }
    throw BadCommand{"needs a \"name\" or a \"path\""};
}

json FindReply(Scene& scene, const Screen& screen, const json& c) {
    std::string missing;
    SceneObject* o = Target(scene, c, missing);
    if (!o) return {{"ok", false}, {"found", false}, {"error", "find: " + missing}};
    json reply = {{"found", true}, {"active", o->ActiveInHierarchy()}, {"name", o->Name()}};
    if (auto* t = o->GetComponentInChildren<Text>()) reply["text"] = t->text;
    json texts = json::array();
    if (o->ActiveInHierarchy()) CollectTexts(*o, texts);
    reply["texts"] = texts;
    if (auto* b = o->GetComponent<Button>()) reply["interactable"] = b->interactable;
    // A toggle's state is written after a button's, so on an object with both, "interactable" is
    // the toggle's.
    if (auto* t = o->GetComponent<Toggle>()) {
        reply["interactable"] = t->interactable;
        reply["on"] = t->isOn;
    }
    if (auto* i = o->GetComponent<Image>()) reply["image_enabled"] = i->enabled;
    reply["rect"] = PixelRect(*o, scene, screen);
    json children = json::array();
    // Inactive children are listed here, although their texts are left out above.
    for (const auto& child : o->Children())
        if (!child->IsDestroyed()) children.push_back(child->Name());
    reply["children"] = children;
    return reply;
}

std::vector<ScratchSurface*> Surfaces(const Scene& scene) { return scene.FindAll<ScratchSurface>(); }

json ProgressReply(const Scene& scene) {
    json progress = json::array();
    for (const ScratchSurface* s : Surfaces(scene)) progress.push_back(s->ErasedFraction());
    return {{"progress", progress}};
}

json StoreGetReply(const KeyValueStore& store, const std::string& key) {
    const auto value = store.Find(key);
    return {{"value", value ? json(*value) : json(nullptr)}};
}

}  // namespace foil::drive
