#include <string>

#include "platform/Store.h"

// Kept apart from the save file so that every build has it, the browser's included.
namespace foil {

int32_t MemoryStore::Get(std::string_view key, int32_t defaultValue) const {
    const auto it = values.find(key);
    return it == values.end() ? defaultValue : it->second;
}

std::optional<int32_t> MemoryStore::Find(std::string_view key) const {
    const auto it = values.find(key);
    if (it == values.end()) return std::nullopt;
    return it->second;
}

void MemoryStore::Set(std::string_view key, int32_t value) {
    const auto it = values.find(key);
    if (it != values.end()) {
        it->second = value;
    } else {
        values.emplace(std::string(key), value);
    }
}

}  // namespace foil
