#ifdef __EMSCRIPTEN__
// The key/integer store of the browser build: the page's local storage, one item a key. Reads
// come from memory; Commit writes the keys changed since the last commit.
#include <emscripten.h>

#include <cerrno>
#include <cstdlib>
#include <set>

#include "platform/Log.h"
#include "platform/web/WebStore.h"

namespace foil {


namespace {

// Every item under the prefix as "key\tvalue\n" lines (a malloc'd string), or null when the page
// may not use local storage at all.
EM_JS(char*, foil_storage_read, (const char* prefixText), {
    const prefix = UTF8ToString(prefixText);
    const tab = String.fromCharCode(9), newline = String.fromCharCode(10);
    let text = "";
    try {
        const storage = window.localStorage;
        for (let i = 0; i < storage.length; ++i) {
            const key = storage.key(i);
            if (key === null || !key.startsWith(prefix)) continue;
            const name = key.substring(prefix.length);
            if (name.indexOf(tab) >= 0 || name.indexOf(newline) >= 0) continue;
            text += name + tab + String(storage.getItem(key)).split(tab).join(" ").split(newline).join(" ") + newline;
        }
    } catch (e) {
        return 0;
    }
    const size = lengthBytesUTF8(text) + 1;
    const buffer = _malloc(size);
    stringToUTF8(text, buffer, size);
    return buffer;
});

// 1 when the item was written; 0 when the browser refused it (storage full or disabled).
EM_JS(int, foil_storage_write, (const char* keyText, int value), {
    try {
        window.localStorage.setItem(UTF8ToString(keyText), String(value));
        return 1;
    } catch (e) {
        return 0;
    }
});

// A stored text that is a whole decimal number within 32 bits.
std::optional<int32_t> ParseValue(const std::string& text) {
    if (text.empty() || text.size() > 11) return std::nullopt;
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || end != text.c_str() + text.size()) return std::nullopt;
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<int32_t>(value);
}

class LocalStorageStore : public KeyValueStore {
public:
    LocalStorageStore(std::string keyPrefix, Log& log) : prefix(std::move(keyPrefix)), log(log) {
        char* text = foil_storage_read(prefix.c_str());
        if (!text) {
            available = false;
            log.Error("The browser keeps no local storage for this page: progress is kept only until it is closed.");
            return;
        }
        const std::string all(text);
        std::free(text);
        size_t start = 0;
        while (start < all.size()) {
            const size_t end = all.find('\n', start);
            const std::string line = all.substr(start, end - start);
            start = end == std::string::npos ? all.size() : end + 1;
            const size_t tab = line.find('\t');
            if (tab == std::string::npos) continue;
            const std::string key = line.substr(0, tab);
            if (const auto value = ParseValue(line.substr(tab + 1))) memory.Set(key, *value);
            // A damaged item reads as absent and stays as it is until the game writes that key.
            else log.Error("Ignored a saved value that is not a whole number: " + key);
        }
    }

    int32_t Get(std::string_view key, const int32_t defaultValue) const override { return memory.Get(key, defaultValue); }
    std::optional<int32_t> Find(std::string_view key) const override { return memory.Find(key); }
    void Set(std::string_view key, const int32_t value) override {
        memory.Set(key, value);
        changed.emplace(key);
    }
    void Commit() override {
        if (!available || changed.empty()) return;
        bool refused = false;
        for (auto it = changed.begin(); it != changed.end();) {
            if (foil_storage_write((prefix + *it).c_str(), memory.Get(*it, 0))) {
                it = changed.erase(it);
            } else {
                refused = true;
                ++it;
            }
        }
        // Keys the browser refused stay pending and are tried again at the next commit.
        if (refused && !reportedRefusal) {
            reportedRefusal = true;
            log.Error("The browser refused to save progress in its local storage; it is tried again after each change.");
        }
    }
    std::string Location() const override { return "the browser's local storage (" + prefix + "*)"; }

private:
    std::string prefix;
    Log& log;
    MemoryStore memory;
    std::set<std::string, std::less<>> changed;
    bool available = true;
    bool reportedRefusal = false;
};

}  // namespace

std::unique_ptr<KeyValueStore> OpenStore(const std::string& path, Log& log) {
    if (path == ":memory:") return std::make_unique<MemoryStore>();
    return std::make_unique<LocalStorageStore>((path.empty() ? DefaultStorePath() : path) + "/", log);
}

std::string DefaultStorePath() { return "foil"; }

}  // namespace foil
#endif
