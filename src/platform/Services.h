#pragma once
// Engine services by type: audio output, purchases, ads and the like. Each has an interface in
// its own header and a headless implementation; a back end may install another.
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

private:
    std::map<std::type_index, std::unique_ptr<Service>> map;
};

}  // namespace foil
