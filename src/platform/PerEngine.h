#pragma once
// A value of which every engine holds its own. The game's class-wide fields are these: one value
// for the game, which runs one engine per process, yet never a value that another engine on the
// same thread left behind (tests and tools make many engines, one after another or side by side).
//
//     static inline foil::PerEngine<foil::Ref<foil::SceneObject>> ActiveCard;
//     ActiveCard = card;
//     if (ActiveCard) ActiveCard->SetActive(false);
//
// The value read is the current engine's (Engine::Current()); it reads and writes as the value
// itself: a weak handle, a list, a function.
#include <concepts>
#include <cstddef>
#include <map>
#include <memory>
#include <utility>

#include "platform/Engine.h"
#include "platform/Services.h"

namespace foil {

// An engine's PerEngine values, by the PerEngine that names each.
class PerEngineValues : public Service {
public:
    template <class T>
    T& Get(const void* owner) {
        std::unique_ptr<Slot>& slot = slots[owner];
        if (!slot) slot = std::make_unique<Held<T>>();
        return static_cast<Held<T>&>(*slot).value;
    }

private:
    struct Slot {
        virtual ~Slot() = default;
    };
    template <class T>
    struct Held : Slot {
        T value{};
    };
    std::map<const void*, std::unique_ptr<Slot>> slots;
};

template <class T>
class PerEngine {
public:
    PerEngine() = default;
    PerEngine(const PerEngine&) = delete;
    PerEngine& operator=(const PerEngine&) = delete;

    // The current engine's value; without an engine, one value outside every engine.
    T& Value() const {
        Engine* const engine = Engine::CurrentOrNull();
        return engine ? engine->GetServices().Get<PerEngineValues>().Get<T>(this) : outside;
    }
    operator T&() const { return Value(); }
    template <class U>
        requires std::assignable_from<T&, U&&>
    PerEngine& operator=(U&& value) {
        Value() = std::forward<U>(value);
        return *this;
    }

    // A weak handle or a function.
    explicit operator bool() const
        requires std::constructible_from<bool, T&>
    {
        return static_cast<bool>(Value());
    }
    auto get() const
        requires requires(T& t) { t.get(); }
    {
        return Value().get();
    }
    auto operator->() const
        requires requires(T& t) { t.get(); }
    {
        return Value().get();
    }
    decltype(auto) operator*() const
        requires requires(T& t) { *t; }
    {
        return *Value();
    }
    void reset() const
        requires requires(T& t) { t.reset(); }
    {
        Value().reset();
    }
    template <class... A>
        requires std::invocable<T&, A...>
    decltype(auto) operator()(A&&... args) const {
        return Value()(std::forward<A>(args)...);
    }

    // A list.
    auto size() const
        requires requires(T& t) { t.size(); }
    {
        return Value().size();
    }
    bool empty() const
        requires requires(T& t) { t.empty(); }
    {
        return Value().empty();
    }
    void clear() const
        requires requires(T& t) { t.clear(); }
    {
        Value().clear();
    }
    auto begin() const
        requires requires(T& t) { t.begin(); }
    {
        return Value().begin();
    }
    auto end() const
        requires requires(T& t) { t.end(); }
    {
        return Value().end();
    }
    decltype(auto) operator[](const std::size_t i) const
        requires requires(T& t) { t[i]; }
    {
        return Value()[i];
    }
    template <class... A>
        requires requires(T& t, A&&... args) { t.emplace_back(std::forward<A>(args)...); }
    decltype(auto) emplace_back(A&&... args) const {
        return Value().emplace_back(std::forward<A>(args)...);
    }
    template <class U>
        requires requires(T& t, U&& u) { t.push_back(std::forward<U>(u)); }
    void push_back(U&& value) const {
        Value().push_back(std::forward<U>(value));
    }

private:
    mutable T outside{};
};

}  // namespace foil
