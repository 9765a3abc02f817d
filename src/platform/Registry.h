#pragma once
// Component types by name, and the methods that content can bind (button clicks, toggle
// changes, value-tween handlers). Each folder lists its components in one function,
// Register<Folder>Components, that every program calls before it loads content:
//
//     registry.Add<ButtonActions>("ButtonActions", [](auto& m) {
//         m.Method("CheckCard", &ButtonActions::CheckCard);
//         m.Method("BuyCard", &ButtonActions::BuyCard);      // takes a component argument
//     });
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/SceneObject.h"

namespace foil {

// The argument of a bound call, as content gives it.
struct MethodArg {
    enum class Kind { None, Int, Float, Bool, String, Object } kind = Kind::None;
    int i = 0;
    float f = 0;
    bool b = false;
    std::string s;
    Ref<SceneObject> object;

    static MethodArg Float(float v) { MethodArg a; a.kind = Kind::Float; a.f = v; return a; }
    static MethodArg Int(int v) { MethodArg a; a.kind = Kind::Int; a.i = v; a.f = static_cast<float>(v); return a; }
    static MethodArg Bool(bool v) { MethodArg a; a.kind = Kind::Bool; a.b = v; return a; }
    static MethodArg String(std::string v) { MethodArg a; a.kind = Kind::String; a.s = std::move(v); return a; }
    static MethodArg Object(SceneObject* o) { MethodArg a; a.kind = Kind::Object; a.object = o; return a; }
};

template <class T>
class MethodTable;

class Registry {
public:
    using Factory = std::function<std::shared_ptr<Component>()>;
    using Invoker = std::function<void(Component&, const MethodArg&)>;

    static Registry& Get();

    // A component type under its content name, with the methods that content may bind.
    template <class T>
    void Add(std::string name);
    template <class T, class Methods>
    void Add(std::string name, Methods methods);
    // True the first time a group of components is registered, so that a folder's
    // registration can be called again at no cost.
    bool FirstRegistration(std::string_view group);

    void AddType(std::string name, std::type_index type, Factory factory);
    std::shared_ptr<Component> Create(std::string_view name) const;
    // The factory of a type, for callers that create many of one type; null when unknown.
    const Factory* FindFactory(std::string_view name) const;
    // The registered name of a component's type, or "" when unregistered.
    std::string_view NameOf(const Component& component) const;

    void AddMethod(std::string_view type, std::string method, Invoker invoker);
    const Invoker* FindMethod(std::string_view type, std::string_view method) const;
    // Calls the named method on every component of the object that has one; false when none has.
    bool Send(SceneObject& object, std::string_view method, const MethodArg& arg) const;

private:
    std::map<std::string, Factory, std::less<>> factories;
    std::map<std::type_index, std::string> names;
    std::map<std::string, std::map<std::string, Invoker, std::less<>>, std::less<>> methods;
    std::set<std::string, std::less<>> groups;
};

template <class T>
class MethodTable {
public:
    MethodTable(Registry& owner, std::string typeName) : registry(owner), type(std::move(typeName)) {}

    template <class R>
    void Method(std::string name, R (T::*fn)()) {
        Add(std::move(name), [fn](T& t, const MethodArg&) { (t.*fn)(); });
    }
    template <class R, class A>
    void Method(std::string name, R (T::*fn)(A)) {
        Add(std::move(name), [fn](T& t, const MethodArg& arg) { Call<R, A>(t, fn, arg); });
    }

private:
    void Add(std::string name, std::function<void(T&, const MethodArg&)> f) {
        registry.AddMethod(type, std::move(name), [f](Component& c, const MethodArg& arg) {
            if (auto* t = dynamic_cast<T*>(&c)) f(*t, arg);
        });
    }
    template <class R, class A>
    static void Call(T& t, R (T::*fn)(A), const MethodArg& arg) {
        using Plain = std::remove_cvref_t<A>;
        if constexpr (std::is_same_v<Plain, int>) (t.*fn)(arg.kind == MethodArg::Kind::Float ? static_cast<int>(arg.f) : arg.i);
        else if constexpr (std::is_same_v<Plain, float>) (t.*fn)(arg.kind == MethodArg::Kind::Int ? static_cast<float>(arg.i) : arg.f);
        else if constexpr (std::is_same_v<Plain, bool>) (t.*fn)(arg.b);
        else if constexpr (std::is_same_v<Plain, std::string>) (t.*fn)(arg.s);
        else if constexpr (std::is_pointer_v<Plain>) {
            using Target = std::remove_pointer_t<Plain>;
            SceneObject* o = arg.object.get();
            if constexpr (std::is_base_of_v<SceneObject, Target>) (t.*fn)(o);
            else (t.*fn)(o ? o->GetComponent<Target>() : nullptr);
        } else {
            static_assert(std::is_same_v<Plain, void>, "unsupported bound-method argument");
        }
    }
    Registry& registry;
    std::string type;
};

template <class T>
void Registry::Add(std::string name) {
    Add<T>(std::move(name), [](MethodTable<T>&) {});
}

template <class T, class Methods>
void Registry::Add(std::string name, Methods methods) {
    AddType(name, typeid(T), [] { return MakeShared<T>(); });
    MethodTable<T> table(*this, std::move(name));
    methods(table);
}

}  // namespace foil
