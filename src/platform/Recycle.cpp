#include "platform/Recycle.h"

namespace foil::recycle {

namespace {

constexpr size_t BlockStep = 16;
constexpr size_t SizeClasses = LargestKept / BlockStep;
// A quarter of a megabyte of each size: the largest ticket's objects several times over, and at
// most 16 MB kept by a thread however many objects a scene frees at once. Beyond it blocks go
// back at once.
constexpr size_t KeptBytesPerClass = 256 * 1024;

struct FreeBlock {
    FreeBlock* next;
};

struct Shelf {
    FreeBlock* head[SizeClasses] = {};
    int count[SizeClasses] = {};
    ~Shelf();
};

// Set once the thread's shelf is gone: blocks freed after that (by objects that outlive the
// thread's own storage, at the end of the program) go straight back.
thread_local bool shelfGone = false;
thread_local Shelf shelf;

Shelf::~Shelf() {
    shelfGone = true;
    for (size_t c = 0; c < SizeClasses; ++c)
        while (FreeBlock* block = head[c]) {
            head[c] = block->next;
            ::operator delete(block);
        }
}

[[maybe_unused]] size_t ClassOf(const size_t bytes) { return (bytes + BlockStep - 1) / BlockStep - 1; }

}  // namespace

#if defined(__SANITIZE_ADDRESS__)
// Under the address sanitizer every block goes back at once, so that a use after free is caught.
void* Take(const size_t bytes) { return ::operator new(bytes); }
void Give(void* const block, size_t) noexcept { ::operator delete(block); }
#else
void* Take(const size_t bytes) {
    const size_t c = ClassOf(bytes);
    if (!shelfGone) {
        if (FreeBlock* block = shelf.head[c]) {
            shelf.head[c] = block->next;
            --shelf.count[c];
            return block;
        }
    }
    return ::operator new((c + 1) * BlockStep);
}

void Give(void* const block, const size_t bytes) noexcept {
    const size_t c = ClassOf(bytes);
    if (shelfGone || static_cast<size_t>(shelf.count[c]) * (c + 1) * BlockStep >= KeptBytesPerClass) {
        ::operator delete(block);
        return;
    }
    auto* const free = static_cast<FreeBlock*>(block);
    free->next = shelf.head[c];
    shelf.head[c] = free;
    ++shelf.count[c];
}
#endif

}  // namespace foil::recycle
