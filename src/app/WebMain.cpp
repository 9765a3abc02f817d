#ifdef __EMSCRIPTEN__
// The game in the browser: its components on the page's front end, and what the page may ask of
// the game, for tools and the browser test (plain JSON texts; rects are in CSS pixels of the
// canvas, origin at its upper left).
#include <emscripten.h>

#include <string>

#include <nlohmann/json.hpp>

#include "app/GameComponents.h"
#include "platform/Engine.h"
#include "platform/Registry.h"
#include "platform/Render.h"
#include "platform/ScratchSurface.h"
#include "platform/Ui.h"
#include "platform/web/WebPage.h"

namespace foil {
namespace {

nlohmann::json CssRect(Engine& engine, const SceneObject& object) {
    const Rect r = ScreenBounds(object, MainCamera(engine.GetScene()));
    const Screen& screen = engine.GetScreen();
    const Vec2 css = CssPixelsPerScreenPixel();
    return {r.x * css.x, (static_cast<double>(screen.height) - r.y - r.h) * css.y, r.w * css.x, r.h * css.y};
}

// The text a reply was last made into, which the page reads before it asks again.
const char* Keep(const nlohmann::json& reply) {
    static std::string text;
    text = reply.dump();
    return text.c_str();
}

}  // namespace
}  // namespace foil

extern "C" {

// An object by name (active ones, scene-wide) or by path from a root ("Canvas/TopBar").
EMSCRIPTEN_KEEPALIVE const char* foil_find(const char* nameOrPath) {
    using namespace foil;
    Engine* engine = PageEngine();
    nlohmann::json reply = {{"found", false}};
    if (engine && nameOrPath) {
        Scene& scene = engine->GetScene();
        const std::string key(nameOrPath);
        SceneObject* object = key.find('/') != std::string::npos ? scene.FindPath(key) : scene.Find(key);
        if (object) {
            reply = {{"found", true}, {"active", object->ActiveInHierarchy()}, {"rect", CssRect(*engine, *object)}};
            nlohmann::json texts = nlohmann::json::array();
            if (object->ActiveInHierarchy())
                for (const Text* text : object->GetComponentsInChildren<Text>()) texts.push_back(text->text);
            reply["texts"] = texts;
            if (const Button* button = object->GetComponent<Button>()) reply["interactable"] = button->interactable;
        }
    }
    return Keep(reply);
}

// The scratch-off surfaces on screen: the rect each covers and its erased fraction.
EMSCRIPTEN_KEEPALIVE const char* foil_surfaces() {
    using namespace foil;
    Engine* engine = PageEngine();
    nlohmann::json list = nlohmann::json::array();
    if (engine)
        for (const auto& root : engine->GetScene().Roots()) {
            if (!root->ActiveInHierarchy()) continue;
            for (const ScratchSurface* surface : root->GetComponentsInChildren<ScratchSurface>()) {
                const SceneObject* covered = surface->surfaceImage.get();
                if (!covered || !surface->Object().ActiveInHierarchy()) continue;
                list.push_back({{"rect", CssRect(*engine, *covered)}, {"progress", surface->ErasedFraction()}});
            }
        }
    return Keep(list);
}

// A value of the key/integer store; null when it holds none.
EMSCRIPTEN_KEEPALIVE const char* foil_store_get(const char* key) {
    using namespace foil;
    Engine* engine = PageEngine();
    nlohmann::json reply = nullptr;
    if (engine && key)
        if (const auto value = engine->Store().Find(key)) reply = *value;
    return Keep(reply);
}

}  // extern "C"

int main() {
    foil::RegisterGameComponents(foil::Registry::Get());
    return foil::StartOnPage() ? 0 : 1;
}
#endif
