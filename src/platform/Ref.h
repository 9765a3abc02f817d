#pragma once
// Weak handles. The scene owns objects and objects own components; everything else holds a
// Ref, which reads as empty once its target has been destroyed (removed at the end of a frame).
#include <memory>

namespace foil {

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) {
        if (target) ptr = std::static_pointer_cast<T>(target->weak_from_this().lock());
    }
    template <class U>
    Ref(const Ref<U>& other) : ptr(other.weak()) {}

    T* get() const { return ptr.lock().get(); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* o) const { return get() == o; }
    void reset() { ptr.reset(); }
    const std::weak_ptr<T>& weak() const { return ptr; }

private:
    template <class U>
    friend class Ref;
    std::weak_ptr<T> ptr;
};

}  // namespace foil
