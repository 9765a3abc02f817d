#pragma once
// Reads a component's or record's fields from its JSON node. A component lists its fields in
// Describe:
//
//     void TCPanel::Describe(Fields& f) {
//         f.Field("PossibleSymbols", PossibleSymbols);   // list of shared records
//         f.Field("NumberOfSymbols", NumberOfSymbols);
//         f.Enum("PanelPanelType", PanelPanelType, {{"Match3", PanelType::Match3}, ...});
//         f.Field("ScratchableImage", ScratchableImage);  // a Sprite
//     }
//
// Absent fields keep their value. A value of the wrong type logs one error naming the file and
// the JSON location and keeps the field's value. {"ref": "A/B"} names an object below the root
// of the same file (or its component of the field's type); it is resolved once the whole tree
// exists. {"resource": "X"} names another resource (a Template field).
#include <concepts>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Assets.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/SceneObject.h"

namespace foil {

class Fields;
class LoadContext;

template <class T>
concept Record = requires(T t, Fields& f) { t.Describe(f); };

class Fields {
public:
    Fields(const nlohmann::json& node, LoadContext& context, std::string location);

    template <class T>
    void Field(const char* name, T& value) {
        const nlohmann::json* v = Find(name);
        if (v) Read(*v, value, Location(name));
    }
    template <class E>
    void Enum(const char* name, E& value, std::initializer_list<std::pair<std::string_view, E>> names) {
        const nlohmann::json* v = Find(name);
        if (!v) return;
        if (v->is_number_integer()) { value = static_cast<E>(v->get<int>()); return; }
        if (v->is_string())
            for (const auto& [n, e] : names)
                if (n == v->get<std::string>()) { value = e; return; }
        Fault(Location(name), "expected one of the names or a number");
    }
    const nlohmann::json& Node() const { return node; }
    LoadContext& Context() const { return context; }
    // The JSON location of this node, for messages.
    const std::string& Where() const { return location; }

private:
    const nlohmann::json* Find(const char* name) const;
    std::string Location(const char* name) const;
    void Fault(const std::string& where, const char* what) const;

    void Read(const nlohmann::json& v, int& out, const std::string& where);
    void Read(const nlohmann::json& v, float& out, const std::string& where);
    void Read(const nlohmann::json& v, bool& out, const std::string& where);
    void Read(const nlohmann::json& v, std::string& out, const std::string& where);
    void Read(const nlohmann::json& v, Vec2& out, const std::string& where);
    void Read(const nlohmann::json& v, Vec3& out, const std::string& where);
    void Read(const nlohmann::json& v, Color& out, const std::string& where);
    void Read(const nlohmann::json& v, Sprite& out, const std::string& where);
    void Read(const nlohmann::json& v, Template& out, const std::string& where);
    void Read(const nlohmann::json& v, std::shared_ptr<AudioClip>& out, const std::string& where);
    void Read(const nlohmann::json& v, Ref<SceneObject>& out, const std::string& where);
    // A ref to a component: the named object's component of the field's type. An object
    // without one counts as a ref that resolves to nothing.
    template <class T>
        requires std::derived_from<T, class Component>
    void Read(const nlohmann::json& v, Ref<T>& out, const std::string& where) {
        ReadRef(v, where, [&out](SceneObject* o) {
            T* const c = o ? o->GetComponent<T>() : nullptr;
            out = c;
            return c != nullptr || o == nullptr;
        });
    }
    template <class T>
        requires std::derived_from<T, class Component>
    void Read(const nlohmann::json& v, T*& out, const std::string& where) {
        ReadRef(v, where, [&out](SceneObject* o) {
            out = o ? o->GetComponent<T>() : nullptr;
            return out != nullptr || o == nullptr;
        });
    }
    template <Record R>
    void Read(const nlohmann::json& v, std::shared_ptr<R>& out, const std::string& where) {
        if (v.is_null()) { out = nullptr; return; }
        if (!v.is_object()) { Fault(where, "expected an object"); return; }
        out = std::make_shared<R>();
        Fields inner(v, context, where);
        out->Describe(inner);
    }
    template <Record R>
    void Read(const nlohmann::json& v, R& out, const std::string& where) {
        if (!v.is_object()) { Fault(where, "expected an object"); return; }
        Fields inner(v, context, where);
        out.Describe(inner);
    }
    template <class T>
    void Read(const nlohmann::json& v, std::vector<T>& out, const std::string& where) {
        if (!v.is_array()) { Fault(where, "expected a list"); return; }
        out.clear();
        out.resize(v.size());
        for (size_t i = 0; i < v.size(); ++i) Read(v[i], out[i], where + "/" + std::to_string(i));
    }
    void ReadObjectRef(const nlohmann::json& v, const std::string& where, std::function<void(SceneObject*)> set);
    // {"ref": "A/B"} or null; set runs once the tree exists and says whether the target fits.
    void ReadRef(const nlohmann::json& v, const std::string& where, std::function<bool(SceneObject*)> set);

    const nlohmann::json& node;
    LoadContext& context;
    std::string location;
};

}  // namespace foil
