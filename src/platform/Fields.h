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
//
// A template is read from its JSON once: the first reading records, call by call, the value each
// field ended with (a CompiledComponent), and every later instance replays those values into a
// new component, copying records rather than sharing them. Fields holding refs are read again in
// each instance, since their targets are objects of that instance; a component that reads its
// JSON directly (Node) is read from the JSON every time.
#include <concepts>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Assets.h"
#include "platform/Math.h"
#include "platform/Recycle.h"
#include "platform/Ref.h"
#include "platform/SceneObject.h"

namespace foil {

class Fields;
class LoadContext;

template <class T>
concept Record = requires(T t, Fields& f) { t.Describe(f); };

// One Describe call's outcome as first read: the value the field ended with, or none when the
// JSON does not name the field.
struct FieldSlot {
    const char* name = nullptr;  // the call's own literal, so that a replay matches by address
    std::string key;             // the same name, for a Describe that calls in another order
    std::shared_ptr<const void> value;
    const void* type = nullptr;  // TypeKey<T>() of the value's type
    bool absent = false;
    bool reread = false;  // holds refs: read again from the JSON in every instance
    // A field that is one ref: its path and JSON location, so that an instance asks for its
    // target without reading the JSON again.
    bool ref = false;
    std::string refPath;
    std::string refWhere;
};

// A component of a template, read once.
struct CompiledComponent {
    std::function<std::shared_ptr<class Component>()> create;
    const nlohmann::json* entry = nullptr;  // its JSON, kept alive by the template
    std::string where;                      // its JSON location, for messages
    std::vector<FieldSlot> slots;
    bool dynamic = false;  // reads its JSON itself: read from the JSON on every instantiation
};

// One address per type, compared without looking at names.
template <class T>
const void* TypeKey() {
    static const char Key = 0;
    return &Key;
}

namespace fields_detail {
// Copies a first-read value into a new instance: records are copied, not shared, since a ticket
// marks its own records.
template <class T>
void DeepCopy(T& out, const T& in) {
    out = in;
}
template <Record R>
void DeepCopy(std::shared_ptr<R>& out, const std::shared_ptr<R>& in) {
    out = in ? MakeShared<R>(*in) : nullptr;
}
template <class T>
void DeepCopy(std::vector<T>& out, const std::vector<T>& in) {
    out.resize(in.size());
    for (size_t i = 0; i < in.size(); ++i) DeepCopy(out[i], in[i]);
}
// A field that holds one ref: to an object or to a component.
template <class T>
struct SingleRef : std::false_type {};
template <class T>
struct SingleRef<Ref<T>> : std::true_type {};
template <class T>
struct SingleRef<T*> : std::true_type {};
}  // namespace fields_detail

class Fields {
public:
    // Reads the node's fields.
    Fields(const nlohmann::json& node, LoadContext& context, std::string location);
    // Reads them and records each call's outcome into compiled.
    Fields(const nlohmann::json& node, LoadContext& context, std::string location, CompiledComponent& compiled);
    // Replays what compiled recorded.
    Fields(const CompiledComponent& compiled, LoadContext& context);
    Fields(const Fields&) = delete;
    Fields& operator=(const Fields&) = delete;

    template <class T>
    void Field(const char* name, T& value) {
        if (replay) {
            Replay(name, value);
            return;
        }
        const nlohmann::json* v = Find(name);
        if (!record) {
            if (v) Read(*v, value, Location(name));
            return;
        }
        if (!v) {
            RecordAbsent(name);
            return;
        }
        const size_t refs = PendingRefs();
        const size_t mark = CaptureMark();
        Read(*v, value, Location(name));
        if (PendingRefs() == refs) Keep(name, std::make_shared<const T>(value), TypeKey<T>());
        else if (fields_detail::SingleRef<T>::value && PendingRefs() == refs + 1) RecordRef(name, mark);
        else RecordReread(name, mark);
    }
    template <class E>
    void Enum(const char* name, E& value, std::initializer_list<std::pair<std::string_view, E>> names) {
        if (replay) {
            int number = 0;
            if (ReplayValue(name, number)) value = static_cast<E>(number);
            return;
        }
        const nlohmann::json* v = Find(name);
        bool set = false;
        if (v && v->is_number_integer()) {
            value = static_cast<E>(v->get<int>());
            set = true;
        } else if (v && v->is_string()) {
            for (const auto& [n, e] : names)
                if (n == v->get<std::string>()) {
                    value = e;
                    set = true;
                    break;
                }
        }
        if (v && !set) Fault(Location(name), "expected one of the names or a number");
        if (!record) return;
        if (set) Keep(name, std::make_shared<const int>(static_cast<int>(value)), TypeKey<int>());
        else RecordAbsent(name);
    }
    // The component's JSON. A component that reads it itself is read from the JSON every time.
    const nlohmann::json& Node();
    LoadContext& Context();
    // The JSON location of this node, for messages.
    const std::string& Where() const { return *location; }

private:
    template <class T>
    void Replay(const char* name, T& value) {
        const FieldSlot* slot = Slot(name);
        if (!slot || slot->absent) return;
        if (!slot->reread && slot->type == TypeKey<T>()) {
            fields_detail::DeepCopy(value, *static_cast<const T*>(slot->value.get()));
            return;
        }
        if constexpr (fields_detail::SingleRef<T>::value) {
            if (slot->ref) {
                ReplayRef(*slot, value);
                return;
            }
        }
        if (const nlohmann::json* v = Find(name)) Read(*v, value, Location(name));
    }
    bool ReplayValue(const char* name, int& out);
    // Describe calls its fields in the same order every time, so the next slot is the one.
    const FieldSlot* Slot(const char* name) {
        const std::vector<FieldSlot>& slots = replay->slots;
        if (cursor < slots.size() && slots[cursor].name == name) return &slots[cursor++];
        return SearchSlot(name);
    }
    const FieldSlot* SearchSlot(const char* name);
    void Keep(const char* name, std::shared_ptr<const void> value, const void* type);
    void RecordAbsent(const char* name);
    void RecordReread(const char* name, size_t mark);
    void RecordRef(const char* name, size_t mark);
    // The ref a slot recorded, asked for again with this instance's field as its setter.
    void ReplayRef(const FieldSlot& slot, Ref<SceneObject>& out);
    template <class T>
        requires std::derived_from<T, class Component>
    void ReplayRef(const FieldSlot& slot, Ref<T>& out) {
        AddRecordedRef(slot, [&out](SceneObject* o) {
            T* const c = o ? o->GetComponent<T>() : nullptr;
            out = c;
            return c != nullptr || o == nullptr;
        });
    }
    template <class T>
        requires std::derived_from<T, class Component>
    void ReplayRef(const FieldSlot& slot, T*& out) {
        AddRecordedRef(slot, [&out](SceneObject* o) {
            out = o ? o->GetComponent<T>() : nullptr;
            return out != nullptr || o == nullptr;
        });
    }
    void AddRecordedRef(const FieldSlot& slot, std::function<bool(SceneObject*)> set);
    size_t PendingRefs() const;
    size_t CaptureMark() const;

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
        out = MakeShared<R>();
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
    // {"ref": "A/B"} or null; set runs once the tree exists and says whether the target fits.
    void ReadRef(const nlohmann::json& v, const std::string& where, std::function<bool(SceneObject*)> set);

    const nlohmann::json& node;
    LoadContext& context;
    std::string ownLocation;
    const std::string* location;  // the own one, or a replayed component's, which is not copied
    CompiledComponent* record = nullptr;
    const CompiledComponent* replay = nullptr;
    size_t cursor = 0;  // the replay's next slot
};

}  // namespace foil
