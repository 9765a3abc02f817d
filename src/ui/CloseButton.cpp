#include "ui/CloseButton.h"

#include "platform/Fields.h"
#include "platform/Scene.h"
#include "play/Hub.h"

using namespace foil;

namespace {

SceneObject* MaskFromPlayer(const Scene& scene) {
    const MenuHub* hub = FindHub<MenuHub>(scene);
    return hub ? hub->GetPopupMask() : nullptr;
}

}  // namespace

void CloseButton::Describe(Fields& f) {
    f.Field("ClosePopupMask", ClosePopupMask);
    f.Field("DestroyParent", DestroyParent);
}

void CloseButton::OnFirstActive() {
    PopupMask = MaskFromPlayer(Object().GetScene());
    SceneObject* mask = PopupMask.get();
    SceneObject* parent = Object().Parent();
    if (!ClosePopupMask || !mask) return;
    mask->SetActive(true);
    // One place before the panel: directly behind it when both share a parent.
    if (parent) mask->SetSiblingIndex(parent->SiblingIndex() - 1);
}

void CloseButton::CloseParent() {
    PopupMask = MaskFromPlayer(Object().GetScene());
    // Whatever opened the panel, closing it never leaves the mask over the screen.
    if (SceneObject* mask = PopupMask.get()) mask->SetActive(false);
    SceneObject* parent = Object().Parent();
    if (!parent) return;
    if (DestroyParent) Object().GetScene().Destroy(parent);
    else parent->SetActive(false);
}
