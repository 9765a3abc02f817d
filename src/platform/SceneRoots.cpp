/*
 * Turns a batch of parentless objects into scene roots; null, parented or already rooted entries
 * are skipped, so a duplicate is added once.
 */
#include <memory>
#include <vector>

#include "platform/Scene.h"

namespace foil {

void Scene::AttachRoots(const std::vector<std::shared_ptr<SceneObject>>& objects) {
    std::vector<SceneObject*> attached;
    for (const auto& object : objects) {
        if (!object || object->parent || object->isRoot) continue;
        object->isRoot = true;
        roots.push_back(object);
        attached.push_back(object.get());
    }
    // Checked at its turn, since an earlier root's activation may switch this one off.
    for (SceneObject* object : attached)
        if (object->ActiveInHierarchy()) ActivateSubtree(*object);
}

}  // namespace foil
