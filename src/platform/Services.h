#pragma once
// Engine services by type: audio output, purchases, ads and the like. Each has an interface in
// its own header and a headless implementation; a back end may install another. State that one
// engine keeps for a part of the engine or the game is a service too (Get).
#include <map>
#include <memory>
#include <typeindex>

namespace foil {

class Service {
public:
    virtual ~Service() = default;
};

class Services {
public:
    template <class S>
    S* Find() const {
        auto it = map.find(typeid(S));
        return it == map.end() ? nullptr : static_cast<S*>(it->second.get());
    }
    template <class S>
    void Install(std::unique_ptr<S> service) { map[typeid(S)] = std::move(service); }
    // The service of that type, made with its default constructor the first time it is asked
    // for: how state that belongs to one engine (caches, generators) is kept with it.
    template <class S>
    S& Get() {
        std::unique_ptr<Service>& slot = map[typeid(S)];
        if (!slot) slot = std::make_unique<S>();
        return static_cast<S&>(*slot);
    }

private:
    std::map<std::type_index, std::unique_ptr<Service>> map;
};

}  // namespace foil
