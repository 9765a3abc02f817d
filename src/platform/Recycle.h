#pragma once
// Memory for the objects a ticket is made of. A ticket creates and frees a few hundred scene
// objects, components and records of a handful of sizes at a time; the general allocator keeps
// only a few freed blocks of each size at hand and handles the rest slowly. Blocks of those
// sizes are kept here for reuse instead, by the thread that freed them, and handed back to the
// general allocator when that thread ends.
#include <cstddef>
#include <memory>
#include <new>
#include <utility>

namespace foil {

namespace recycle {
// The largest block kept for reuse; larger ones go straight to the general allocator.
constexpr size_t LargestKept = 1024;
void* Take(size_t bytes);
void Give(void* block, size_t bytes) noexcept;
}  // namespace recycle

// An allocator over those blocks, for std::allocate_shared.
template <class T>
struct Recycling {
    using value_type = T;
    Recycling() = default;
    template <class U>
    Recycling(const Recycling<U>&) {}

    T* allocate(const size_t n) {
        if constexpr (alignof(T) <= alignof(std::max_align_t))
            if (n == 1 && sizeof(T) <= recycle::LargestKept) return static_cast<T*>(recycle::Take(sizeof(T)));
        return std::allocator<T>().allocate(n);
    }
    void deallocate(T* p, const size_t n) noexcept {
        if constexpr (alignof(T) <= alignof(std::max_align_t))
            if (n == 1 && sizeof(T) <= recycle::LargestKept) {
                recycle::Give(p, sizeof(T));
                return;
            }
        std::allocator<T>().deallocate(p, n);
    }
    template <class U>
    bool operator==(const Recycling<U>&) const {
        return true;
    }
};

// std::make_shared over recycled blocks.
template <class T, class... Args>
std::shared_ptr<T> MakeShared(Args&&... args) {
    return std::allocate_shared<T>(Recycling<T>{}, std::forward<Args>(args)...);
}

}  // namespace foil
