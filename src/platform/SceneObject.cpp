/*
 * Keeps a tree of scene objects and works out activity, order and placement from it. A parent, or
 * the scene's list of roots, owns its children through shared pointers, while the link back up is
 * a raw pointer, so every move has to update both sides together. Changes of activity compare the
 * state before and after and hand the affected objects to the scene. Sizes, positions and matrices
 * are not cached: each query walks up to the top, so a changed ancestor shows at once.
 */
#include "platform/SceneObject.h"

#include <algorithm>

#include "platform/Component.h"
#include "platform/Recycle.h"
#include "platform/Scene.h"

namespace foil {

// Moves the lower-left corner and leaves the upper-right where it is. With pivot 0.5, size 100 and
// position 0, the corner goes from -50 to -30 by an offset of 20: the size becomes 80 and the
// position 10, so the far edge stays at 10 + 40 = 50.
void RectTransform::SetOffsetMin(const Vec2 value) {
    const Vec2 offset = value - (anchoredPosition - Scale(sizeDelta, pivot));
    sizeDelta = sizeDelta - offset;
    anchoredPosition = anchoredPosition + Scale(offset, Vec2{1, 1} - pivot);
}

void RectTransform::SetOffsetMax(const Vec2 value) {
    const Vec2 offset = value - (anchoredPosition + Scale(sizeDelta, Vec2{1, 1} - pivot));
    sizeDelta = sizeDelta + offset;
    anchoredPosition = anchoredPosition + Scale(offset, pivot);
}

SceneObject::SceneObject(Scene& owner, std::string objectName) : scene(owner), name(std::move(objectName)) {}

SceneObject::~SceneObject() {
    // Children go first, so that no component outlives the object it points back to.
    children.clear();
    // Components are shared, so another holder may keep one longer than this object; it then finds
    // null instead of a dangling pointer.
    for (auto& c : components) c->object = nullptr;
}

bool SceneObject::ActiveInHierarchy() const {
    const SceneObject* o = this;
    for (; o; o = o->parent) {
        if (!o->activeSelf || o->destroyed) return false;
        // The topmost object must be listed as a root, so a detached tree is inactive whatever its
        // flags say.
        if (!o->parent) return o->isRoot;
    }
    return false;
}

// Adds this object without testing its own flags, so callers check first that it is active.
// Parents come before their children.
void SceneObject::CollectSubtree(std::vector<SceneObject*>& out) {
    out.push_back(this);
    for (const auto& child : children)
        if (child->activeSelf && !child->destroyed) child->CollectSubtree(out);
}

void SceneObject::SetActive(const bool active) {
    if (active == activeSelf || destroyed) return;
    if (!active) {
        // Must be read before the flag is cleared, since afterwards the answer would always be
        // false.
        const bool was = ActiveInHierarchy();
        activeSelf = false;
        ++scene.activityLosses;
        if (was) scene.DeactivateSubtree(*this);
        return;
    }
    activeSelf = true;
    // Under an inactive ancestor only the flag changes, and the scene is not called.
    if (ActiveInHierarchy()) scene.ActivateSubtree(*this);
}

SceneObject* SceneObject::Child(const int index) const {
    if (index < 0 || index >= ChildCount()) return nullptr;
    return children[static_cast<size_t>(index)].get();
}

int SceneObject::SiblingIndex() const {
    const auto& list = parent ? parent->children : scene.roots;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return static_cast<int>(i);
    // A detached object is in neither list and also reads 0.
    return 0;
}

void SceneObject::SetSiblingIndex(int index) {
    auto& list = parent ? parent->children : scene.roots;
    const auto it = std::find_if(list.begin(), list.end(), [this](const auto& p) { return p.get() == this; });
    if (it == list.end()) return;
    // This copy keeps the object alive while its list entry is erased.
    auto self = *it;
    list.erase(it);
    // The index counts places in the list without this object: moving A to 2 in A, B, C leaves B,
    // C and then gives B, C, A.
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, std::move(self));
}

void SceneObject::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

bool SceneObject::IsDescendantOf(const SceneObject* ancestor) const {
    for (const SceneObject* o = parent; o; o = o->parent)
        if (o == ancestor) return true;
    return false;
}

void SceneObject::SetParent(SceneObject* newParent, const bool keepWorld) {
    // Refuses a move under itself or its own subtree, which would close a loop and make every walk
    // up endless.
    if (newParent == this || (newParent && newParent->IsDescendantOf(this))) return;
    // A detached object also has a null parent, but it goes on from here and becomes a root.
    if (newParent == parent && (newParent || isRoot)) return;
    const Affine world = WorldMatrix();
    const float worldZ = Position().z;
    const bool was = ActiveInHierarchy();
    std::vector<SceneObject*> before;
    if (was) CollectSubtree(before);

    std::shared_ptr<SceneObject> self = shared_from_this();
    auto& oldList = parent ? parent->children : scene.roots;
    if (parent || isRoot)
        oldList.erase(std::remove_if(oldList.begin(), oldList.end(), [this](const auto& p) { return p.get() == this; }),
                      oldList.end());
    parent = newParent;
    isRoot = newParent == nullptr;
    ++scene.activityLosses;
    (newParent ? newParent->children : scene.roots).push_back(self);

    if (keepWorld) {
        const Affine parentWorld = parent ? parent->WorldMatrix() : Affine{};
        const Affine local = parentWorld.Inverse() * world;
        const float sx = std::sqrt(local.a * local.a + local.c * local.c);
        // Dividing the determinant by sx keeps a mirroring as a negative y scale: 2 by -3 has
        // determinant -6, which gives -3. A collapsed x axis gives 0 instead of a division by
        // zero.
        const float sy = sx > 1e-12f ? local.Determinant() / sx : 0.0f;
        const float cosX = std::cos(localEuler.x * 3.14159265358979f / 180.0f);
        const float cosY = std::cos(localEuler.y * 3.14159265358979f / 180.0f);
        localEuler.z = std::atan2(local.c, local.a) * 180.0f / 3.14159265358979f;
        // LocalMatrix multiplies the scale by these cosines, so they are divided out here: a y
        // angle of 60 halves the width, and sx 1 needs a scale of 2. Near 90 degrees the quotient
        // would blow up, so sx is taken as it is.
        localScale.x = std::fabs(cosY) > 1e-4f ? sx / cosY : sx;
        localScale.y = std::fabs(cosX) > 1e-4f ? sy / cosX : sy;
        const float parentZ = parent ? parent->Position().z : 0.0f;
        SetLocalPosition({local.tx, local.ty, worldZ - parentZ});
    }

    const bool now = ActiveInHierarchy();
    // An object active both before and after the move gets neither call.
    if (was && !now) scene.DeactivateList(before);
    else if (!was && now) scene.ActivateSubtree(*this);
}

std::shared_ptr<SceneObject> SceneObject::Detach() {
    std::shared_ptr<SceneObject> self = shared_from_this();
    if (!parent && !isRoot) return self;
    Scene::WalkList before(scene);
    const bool was = ActiveInHierarchy();
    if (was) CollectSubtree(*before);
    auto& list = parent ? parent->children : scene.roots;
    // Shown objects are mostly the last ones, so the search runs from the end.
    const auto it = std::find_if(list.rbegin(), list.rend(), [this](const auto& p) { return p.get() == this; });
    // A reverse iterator's base lies one element further on, so it is advanced once to erase the
    // element found.
    if (it != list.rend()) list.erase(std::next(it).base());
    parent = nullptr;
    isRoot = false;
    ++scene.activityLosses;
    if (was) scene.DeactivateList(*before);
    return self;
}

SceneObject* SceneObject::Find(std::string_view path) const {
    const SceneObject* current = this;
    while (!path.empty() && current) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        // Empty parts are skipped, so "A//B" works as "A/B", and an empty path returns this
        // object.
        if (part.empty()) continue;
        const SceneObject* next = nullptr;
        for (const auto& child : current->children)
            if (child->name == part && !child->destroyed) {
                // The first match is final: if two children are named A and only the second has a
                // B, "A/B" finds nothing.
                next = child.get();
                break;
            }
        current = next;
    }
    return const_cast<SceneObject*>(current);
}

// Searches depth first, so a match deep under the first child wins over a direct second child.
SceneObject* SceneObject::FindDescendant(std::string_view childName) const {
    for (const auto& child : children) {
        if (child->destroyed) continue;
        if (child->name == childName) return child.get();
        if (auto* found = child->FindDescendant(childName)) return found;
    }
    return nullptr;
}

SceneObject& SceneObject::CreateChild(std::string childName) {
    auto child = MakeShared<SceneObject>(scene, std::move(childName));
    child->parent = this;
    children.push_back(child);
    return *child;
}

void SceneObject::Attach(std::shared_ptr<Component> component) {
    component->object = this;
    // The lookups for final types compare this name, so it is set before creation runs and may
    // search for components.
    component->typeName = typeid(*component).name();
    components.push_back(component);
    if (ActiveInHierarchy()) scene.RunCreation(*component);
}

Vec2 SceneObject::RectSize() const {
    const Vec2 parentSize = parent ? parent->RectSize() : Vec2{};
    // Anchors 0 to 1 in a parent 200 wide with a size delta of -20 give 180. Without a parent the
    // size is the delta alone.
    return Scale(parentSize, rect.anchorMax - rect.anchorMin) + rect.sizeDelta;
}

foil::Rect SceneObject::LocalRect() const {
    const Vec2 size = RectSize();
    return {-rect.pivot.x * size.x, -rect.pivot.y * size.y, size.x, size.y};
}

Vec2 SceneObject::AnchorReference() const {
    if (!parent) return {};
    const foil::Rect pr = parent->LocalRect();
    // The pivot picks the point between the two anchors, which matters only when they differ.
    const Vec2 anchor = rect.anchorMin + Scale(rect.anchorMax - rect.anchorMin, rect.pivot);
    return {pr.x + pr.w * anchor.x, pr.y + pr.h * anchor.y};
}

Vec3 SceneObject::LocalPosition() const {
    const Vec2 p = AnchorReference() + rect.anchoredPosition;
    return {p.x, p.y, localZ};
}

void SceneObject::SetLocalPosition(const Vec3 position) {
    // The anchor reference comes from the current parent, so the parent link must be set before
    // this is called.
    rect.anchoredPosition = position.xy() - AnchorReference();
    localZ = position.z;
}

Vec3 SceneObject::Position() const {
    const Affine m = WorldMatrix();
    float z = 0;
    // Depth is a plain sum, untouched by any ancestor's scale or rotation; the setters subtract
    // the parent's sum to match.
    for (const SceneObject* o = this; o; o = o->parent) z += o->localZ;
    return {m.tx, m.ty, z};
}

void SceneObject::SetPosition(const Vec3 position) {
    const Affine parentWorld = parent ? parent->WorldMatrix() : Affine{};
    const Vec2 local = parentWorld.Inverse().Apply(position.xy());
    const float parentZ = parent ? parent->Position().z : 0.0f;
    SetLocalPosition({local.x, local.y, position.z - parentZ});
}

float SceneObject::WorldRotationZ() const {
    float z = 0;
    for (const SceneObject* o = this; o; o = o->parent) z += o->localEuler.z;
    // The sum is not wrapped: 270 under 180 gives 450.
    return z;
}

Affine SceneObject::LocalMatrix() const {
    // Rotation about x or y has no depth here: it shows as the matching squash.
    const float squashX = std::cos(localEuler.y * 3.14159265358979f / 180.0f);
    const float squashY = std::cos(localEuler.x * 3.14159265358979f / 180.0f);
    const Vec3 p = LocalPosition();
    // Scale and rotation apply first, about the pivot at the local origin, and the translation
    // follows.
    return Affine::Translation(p.xy()) *
           Affine::RotationScale(localEuler.z, {localScale.x * squashX, localScale.y * squashY});
}

Affine SceneObject::WorldMatrix() const {
    return parent ? parent->WorldMatrix() * LocalMatrix() : LocalMatrix();
}

}  // namespace foil
