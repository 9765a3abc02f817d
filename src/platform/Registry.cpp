/*
 * Maps component names to factories, C++ types back to names, and names to the methods content can
 * bind. A message starts from a live component: Send takes its type to a name and that name to an
 * invoker, so a type must have gone through AddType before Send can reach its methods.
 */
#include "platform/Registry.h"

namespace foil {

Registry& Registry::Get() {
    static Registry registry;
    return registry;
}

bool Registry::FirstRegistration(const std::string_view group) { return groups.emplace(group).second; }

// The name is copied into one map before it is moved into the other; in the reverse order the type
// would get a moved-from name. Adding a name again replaces its factory.
void Registry::AddType(std::string name, const std::type_index type, Factory factory) {
    names[type] = name;
    factories[std::move(name)] = std::move(factory);
}

const Registry::Factory* Registry::FindFactory(const std::string_view name) const {
    const auto it = factories.find(name);
    return it == factories.end() ? nullptr : &it->second;
}

std::shared_ptr<Component> Registry::Create(const std::string_view name) const {
    const auto it = factories.find(name);
    return it == factories.end() ? nullptr : it->second();
}

std::string_view Registry::NameOf(const Component& component) const {
    // typeid on a reference to a polymorphic object yields its dynamic type, so a derived
    // component finds its own entry and not its base's.
    const auto it = names.find(typeid(component));
    return it == names.end() ? std::string_view{} : std::string_view{it->second};
}

void Registry::AddMethod(const std::string_view type, std::string method, Invoker invoker) {
    auto it = methods.find(type);
    if (it == methods.end()) it = methods.emplace(std::string(type), std::map<std::string, Invoker, std::less<>>{}).first;
    it->second[std::move(method)] = std::move(invoker);
}

const Registry::Invoker* Registry::FindMethod(const std::string_view type, const std::string_view method) const {
    const auto it = methods.find(type);
    if (it == methods.end()) return nullptr;
    const auto m = it->second.find(method);
    return m == it->second.end() ? nullptr : &m->second;
}

bool Registry::Send(SceneObject& object, const std::string_view method, const MethodArg& arg) const {
    bool any = false;
    const auto components = object.Components();
    for (const auto& c : components) {
        const Invoker* invoker = FindMethod(NameOf(*c), method);
        if (!invoker) continue;
        (*invoker)(*c, arg);
        // Records that an invoker was found and run; what the method itself returns is not passed
        // on.
        any = true;
    }
    return any;
}

}  // namespace foil
