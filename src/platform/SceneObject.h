#pragma once
// A scene object: a name, an own active flag, an ordered list of children, its components and a
// transform with a UI rectangle. Children are drawn in order, so a later child is in front.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/Math.h"
#include "platform/Recycle.h"
#include "platform/Ref.h"

namespace foil {

class Component;
class Scene;

// The rectangle of a UI element, relative to its parent's rectangle (canvas units).
struct RectTransform {
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{};  // pivot's offset from the anchors' reference point
    Vec2 sizeDelta{};         // size beyond the span of the anchors

    Vec2 OffsetMin() const { return anchoredPosition - Scale(sizeDelta, pivot); }
    Vec2 OffsetMax() const { return anchoredPosition + Scale(sizeDelta, Vec2{1, 1} - pivot); }
    void SetOffsetMin(Vec2 value);
    void SetOffsetMax(Vec2 value);
};

// A rectangle in some 2D space: lower-left corner and size.
struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
    bool Contains(const Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
};

class SceneObject : public std::enable_shared_from_this<SceneObject> {
public:
    SceneObject(Scene& scene, std::string name);
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    const std::string& Name() const { return name; }
    void SetName(std::string newName) { name = std::move(newName); }
    Scene& GetScene() const { return scene; }

    // Activity. Active in the hierarchy = own flag set, attached to the scene, every ancestor active.
    bool ActiveSelf() const { return activeSelf; }
    bool ActiveInHierarchy() const;
    void SetActive(bool active);
    bool IsDestroyed() const { return destroyed; }

    // Hierarchy.
    SceneObject* Parent() const { return parent; }
    int ChildCount() const { return static_cast<int>(children.size()); }
    SceneObject* Child(int index) const;
    const std::vector<std::shared_ptr<SceneObject>>& Children() const { return children; }
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    // Moves this object under newParent (nullptr: a scene root), keeping its place on screen
    // unless keepWorld is false.
    void SetParent(SceneObject* newParent, bool keepWorld = true);
    // Takes this object out of its parent (or the scene's roots), whole and alive, as a tree
    // stands after Resources::Build: outside the scene until Scene::Attach puts it back. Its
    // components are disabled if it was active.
    std::shared_ptr<SceneObject> Detach();
    // A direct child name or a child path ("A/B"); finds inactive children too.
    SceneObject* Find(std::string_view path) const;
    // The first object of that name in the subtree below (not this one), inactive ones included.
    SceneObject* FindDescendant(std::string_view childName) const;
    bool IsDescendantOf(const SceneObject* ancestor) const;
    // Creates an empty child at the end of the child list.
    SceneObject& CreateChild(std::string childName);
    // Makes room for this many children and components, for a tree built whole.
    void Reserve(const size_t childCount, const size_t componentCount) {
        children.reserve(childCount);
        components.reserve(componentCount);
    }

    // Components.
    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto component = MakeShared<T>(std::forward<Args>(args)...);
        T& ref = *component;
        Attach(std::move(component));
        return ref;
    }
    void AttachComponent(std::shared_ptr<Component> component) { Attach(std::move(component)); }
    const std::vector<std::shared_ptr<Component>>& Components() const { return components; }
    template <class T>
    T* GetComponent() const {
        for (const auto& c : components)
            if (auto* t = As<T>(c.get())) return t;
        return nullptr;
    }
    // The one on this object, else the first among its active descendants, in hierarchy order.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (auto* t = GetComponent<T>()) return t;
        if (!includeInactive && !ActiveInHierarchy()) return nullptr;
        return FindInChildren<T>(includeInactive);
    }
    // Every T in the subtree, in hierarchy order; only objects active in the hierarchy unless
    // includeInactive (this object itself is always searched).
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        if (!includeInactive && !ActiveInHierarchy()) {
            for (const auto& c : components)
                if (auto* t = As<T>(c.get())) out.push_back(t);
            return out;
        }
        CollectComponents<T>(out, includeInactive);
        return out;
    }
    // The one on this object or its nearest ancestor that has one.
    template <class T>
    T* GetComponentInParent() const {
        for (const SceneObject* o = this; o; o = o->parent)
            if (auto* t = o->GetComponent<T>()) return t;
        return nullptr;
    }

    // Transform. Local values are relative to the parent; UI positions are in canvas units.
    Vec3 LocalPosition() const;
    void SetLocalPosition(Vec3 position);
    Vec3 Position() const;  // world
    void SetPosition(Vec3 position);
    Vec3 LocalScale() const { return localScale; }
    void SetLocalScale(const Vec3 scale) { localScale = scale; }
    Vec3 LocalEulerAngles() const { return localEuler; }  // degrees
    void SetLocalEulerAngles(const Vec3 degrees) { localEuler = degrees; }
    float WorldRotationZ() const;
    // Maps this object's local 2D space to the parent's, and to world space.
    Affine LocalMatrix() const;
    Affine WorldMatrix() const;

    RectTransform& Rect() { return rect; }
    const RectTransform& Rect() const { return rect; }
    // Takes another object's local transform and rectangle as they are.
    void CopyTransformFrom(const SceneObject& other) {
        rect = other.rect;
        localZ = other.localZ;
        localScale = other.localScale;
        localEuler = other.localEuler;
    }
    // The size of this object's rectangle, and the rectangle in its own local space.
    Vec2 RectSize() const;
    foil::Rect LocalRect() const;

private:
    friend class Scene;
    friend class Component;
    // A component as a T, or null. A final type is matched by its type alone, which is much
    // cheaper than a cast that searches the class hierarchy; lookups run thousands of times a ticket.
    // The program is linked statically, so each type has one type name in it and comparing the
    // names' addresses is exact (the general comparison also compares the texts of unequal names).
    // A component keeps its type's name from its attaching on.
    template <class T, class C = Component>
    static T* As(C* component) {
        if constexpr (std::is_final_v<T>) {
            return component && component->typeName == typeid(T).name() ? static_cast<T*>(component) : nullptr;
        } else {
            return dynamic_cast<T*>(component);
        }
    }
    void Attach(std::shared_ptr<Component> component);
    // The walks below start at an object that is active in the hierarchy (or take inactive ones
    // too), so a child is active in the hierarchy exactly when its own flags say so: no walk back
    // up to the root for every object.
    bool ShownBelowActive() const { return activeSelf && !destroyed; }
    template <class T>
    void CollectComponents(std::vector<T*>& out, bool includeInactive) const {
        for (const auto& c : components)
            if (auto* t = As<T>(c.get())) out.push_back(t);
        for (const auto& child : children) {
            if (!includeInactive && !child->ShownBelowActive()) continue;
            child->CollectComponents<T>(out, includeInactive);
        }
    }
    template <class T>
    T* FindInChildren(bool includeInactive) const {
        for (const auto& child : children) {
            if (!includeInactive && !child->ShownBelowActive()) continue;
            if (auto* t = child->GetComponent<T>()) return t;
            if (auto* t = child->FindInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }
    Vec2 AnchorReference() const;
    void CollectSubtree(std::vector<SceneObject*>& out);

    Scene& scene;
    std::string name;
    bool activeSelf = true;
    bool destroyed = false;
    bool isRoot = false;  // listed among the scene's roots
    SceneObject* parent = nullptr;
    std::vector<std::shared_ptr<SceneObject>> children;
    std::vector<std::shared_ptr<Component>> components;

    RectTransform rect;
    float localZ = 0;
    Vec3 localScale{1, 1, 1};
    Vec3 localEuler{};
};

}  // namespace foil
