#pragma once
// Small steps on scene objects that the hub's files share.
#include <string_view>

#include "platform/Ref.h"
#include "platform/Scene.h"
#include "platform/SceneObject.h"

// Deactivates the object, if there is one.
inline void Deactivate(const foil::Ref<foil::SceneObject>& object) {
    if (object) object->SetActive(false);
}

// Destroys every child of the container, if there is one; the destroys take effect at the end of
// the frame.
inline void DestroyChildrenOf(foil::Scene& scene, foil::SceneObject* const container) {
    if (!container) return;
    const auto children = container->Children();
    for (const auto& child : children) scene.Destroy(child.get());
}

// The same for the container found by that name.
inline void DestroyChildrenOf(foil::Scene& scene, const std::string_view containerName) {
    DestroyChildrenOf(scene, scene.Find(containerName));
}
