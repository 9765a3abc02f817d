#include "ui/TopMenu.h"

#include "platform/Engine.h"

namespace {

// Makes a template's instance under parent, named before its creation steps run so that they
// (and every later lookup) see the name the game finds it by.
foil::SceneObject* CreateNamed(foil::Engine& engine, const std::string& path, foil::SceneObject* parent) {
    const std::shared_ptr<foil::SceneObject> object = engine.GetResources().Build(engine.GetResources().Load(path));
    if (!object) return nullptr;
    object->SetName(path);
    engine.GetScene().Attach(object, parent);
    object->SetLocalScale({1, 1, 1});
    return object.get();
}

}  // namespace

void TopMenu::OnFirstActive() {
    canvas = Object().GetScene().Find("Canvas");
}

foil::SceneObject* TopMenu::Canvas() {
    if (!canvas) canvas = Object().GetScene().Find("Canvas");
    return canvas.get();
}

void TopMenu::ShowTopMenu() {
    foil::Engine& engine = GetEngine();
    topMenu = engine.GetScene().Find("TopMenu");
    if (foil::SceneObject* open = topMenu.get()) {
        open->SetActive(true);
    } else if (foil::SceneObject* made = CreateNamed(engine, "TopMenu", Canvas())) {
        // Hangs below the top bar, clear of the device's inset.
        const float inset = engine.GetScreen().safeAreaBottom;
        made->Rect().SetOffsetMin({0, -230 - inset});
        made->Rect().SetOffsetMax({0, -80 - inset});
        topMenu = made;
    }
    if (foil::SceneObject* menu = topMenu.get()) menu->SetAsLastSibling();
}

void TopMenu::HideTopMenu() {
    foil::Scene& scene = Object().GetScene();
    topMenu = scene.Find("TopMenu");
    if (foil::SceneObject* menu = topMenu.get()) scene.Destroy(menu);
}

void TopMenu::ShowPanel(const std::string& panelName) {
    foil::Engine& engine = GetEngine();
    if (foil::SceneObject* open = engine.GetScene().Find(panelName)) {
        // An open panel stays where it is in the drawing order.
        open->SetActive(true);
    } else if (foil::SceneObject* made = CreateNamed(engine, panelName, Canvas())) {
        made->SetAsLastSibling();
    }
    HideTopMenu();
}
