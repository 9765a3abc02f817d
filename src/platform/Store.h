#pragma once
// The key/integer store. Reads see the frame's own writes at once; Commit makes every write
// since the last commit durable as one transaction (the engine commits at the end of each frame
// and on exit), so a crash never keeps half of an operation.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace foil {

class Log;

class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;
    virtual int32_t Get(std::string_view key, int32_t defaultValue) const = 0;
    virtual std::optional<int32_t> Find(std::string_view key) const = 0;
    virtual void Set(std::string_view key, int32_t value) = 0;
    virtual void Commit() = 0;
    // Where progress is kept, for messages: a file path, or ":memory:".
    virtual std::string Location() const = 0;
};

// Keeps everything in memory: tests, and a save that cannot be written.
class MemoryStore : public KeyValueStore {
public:
    int32_t Get(std::string_view key, int32_t defaultValue) const override;
    std::optional<int32_t> Find(std::string_view key) const override;
    void Set(std::string_view key, int32_t value) override;
    void Commit() override {}
    std::string Location() const override { return ":memory:"; }

private:
    std::map<std::string, int32_t, std::less<>> values;
};

// Opens the store that a path names; each back end that keeps saves has one (the engine keeps
// everything in memory without one).
using StoreOpener = std::unique_ptr<KeyValueStore> (*)(const std::string& path, Log& log);

}  // namespace foil
