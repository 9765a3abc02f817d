#ifdef __EMSCRIPTEN__
// The game in the browser: its components on the page's front end, and what the page may ask of
// the game.
#include <emscripten.h>

#include <string>

#include <nlohmann/json.hpp>

#include "app/DriveReplies.h"
#include "app/GameComponents.h"
#include "app/PageAccess.h"
#include "platform/Engine.h"
#include "platform/Registry.h"
#include "platform/SaveFile.h"
#include "platform/Ui.h"
#include "platform/web/WebPage.h"
#include "play/SaveBooks.h"
#include "ui/PreviewPopup.h"

namespace foil {
namespace {

// A reply's rect in screen pixels, as the drive replies give it, in CSS pixels of the canvas.
void ToCss(nlohmann::json& rect) {
    if (!rect.is_array() || rect.size() != 4) return;
    const Vec2 css = CssPixelsPerScreenPixel();
    for (size_t i = 0; i < 4; ++i) rect[i] = rect[i].get<double>() * (i % 2 == 0 ? css.x : css.y);
}

// The text a reply was last made into, which the page reads before it asks again.
const char* Keep(const nlohmann::json& reply) {
    static std::string text;
    text = reply.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return text.c_str();
}

// The page's one accessible layer.
PageAccess& Access() {
    static PageAccess access;
    return access;
}

}  // namespace
}  // namespace foil

// What the page may ask of the game, for tools and the browser test: the replies of `foil drive`
// as JSON texts, with rects in CSS pixels of the canvas (origin at its upper left).
extern "C" {

// find: an object by name (active ones, scene-wide) or by path from a root ("Canvas/TopBar").
EMSCRIPTEN_KEEPALIVE const char* foil_find(const char* nameOrPath) {
    using namespace foil;
    Engine* engine = PageEngine();
    if (!engine || !nameOrPath) return Keep({{"ok", false}, {"found", false}, {"error", "find: the game has not started"}});
    const std::string key(nameOrPath);
    const nlohmann::json command = {{key.find('/') != std::string::npos ? "path" : "name", key}};
    nlohmann::json reply = drive::FindReply(engine->GetScene(), engine->GetScreen(), command);
    if (reply.contains("rect")) ToCss(reply["rect"]);
    return Keep(reply);
}

// The surfaces that "progress" counts, those that cover a picture: the rect of the picture each
// covers, and its erased fraction.
EMSCRIPTEN_KEEPALIVE const char* foil_surfaces() {
    using namespace foil;
    Engine* engine = PageEngine();
    nlohmann::json list = nlohmann::json::array();
    if (engine) {
        Scene& scene = engine->GetScene();
        for (const ScratchSurface* surface : drive::Surfaces(scene)) {
            const SceneObject* covered = surface->surfaceImage.get();
            if (!covered) continue;
            nlohmann::json rect = drive::PixelRect(*covered, scene, engine->GetScreen());
            ToCss(rect);
            list.push_back({{"rect", rect}, {"progress", surface->ErasedFraction()}});
        }
    }
    return Keep(list);
}

// store_get's value: a value of the key/integer store; null when it holds none.
EMSCRIPTEN_KEEPALIVE const char* foil_store_get(const char* key) {
    using namespace foil;
    Engine* engine = PageEngine();
    if (!engine || !key) return Keep(nullptr);
    return Keep(drive::StoreGetReply(engine->Store(), key)["value"]);
}

// The accessible layer's question (web/access.js asks a few times a second): the controls on
// screen when they changed, with rects in CSS pixels of the canvas, and what the game said since.
EMSCRIPTEN_KEEPALIVE const char* foil_access() {
    using namespace foil;
    Engine* engine = PageEngine();
    if (!engine) return Keep({{"said", nlohmann::json::array()}});
    const Vec2 css = CssPixelsPerScreenPixel();
    return Keep(Access().Answer(*engine, css.x, css.y));
}

// Presses a control of the layer by its key, as a tap would: 1 when it acted.
EMSCRIPTEN_KEEPALIVE int foil_access_press(unsigned key) {
    foil::Engine* engine = foil::PageEngine();
    return engine && foil::Access().Press(*engine, key) ? 1 : 0;
}

// The system's reduced-motion preference, which the game follows until the player sets its own.
EMSCRIPTEN_KEEPALIVE void foil_prefers_reduced_motion(int reduce) {
    if (foil::Engine* engine = foil::PageEngine()) engine->GetScreen().prefersReducedMotion = reduce != 0;
}

// Whether a save's text would restore: "" when it is whole and its books balance, else why not
// (for tests that look at what the browser keeps).
EMSCRIPTEN_KEEPALIVE const char* foil_check_save(const char* text) {
    foil::SaveContents contents;
    std::string why;
    if (!text || !foil::ParseSaveFile(text, contents, why)) return foil::Keep(why.empty() ? "no text" : why);
    return foil::Keep(BooksFault(contents));
}

// Back (the page's back gesture and Escape): closes what is on top; 0 when nothing was open.
EMSCRIPTEN_KEEPALIVE int foil_back() {
    foil::Engine* engine = foil::PageEngine();
    return engine && foil::PressBack(engine->GetScene()) ? 1 : 0;
}

}  // extern "C"

int main() {
    foil::RegisterGameComponents(foil::Registry::Get());
    // A card's preview is shown at a tap: its odds, which take a phone a frame or two to work out,
    // are worked out ahead for every card the list offers.
    foil::SetIdleWork(&PreviewPopup::PrepareOddsStep);
    if (!foil::StartOnPage()) return 1;
    // Before the scene loads, so that its first slides already follow the system's preference.
    foil_prefers_reduced_motion(EM_ASM_INT({ return matchMedia("(prefers-reduced-motion: reduce)").matches ? 1 : 0; }));
    return 0;
}
#endif
