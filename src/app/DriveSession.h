#pragma once
// The automation protocol: one JSON command a line in, one JSON reply a line out. Every reply has
// "ok"; a failure has "ok": false and "error", and the session goes on.
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace foil {

class Engine;

class DriveSession {
public:
    explicit DriveSession(Engine& engine);
    // Answers one line of input with one line of output (no newline).
    std::string HandleLine(std::string_view line);
    nlohmann::json Handle(const nlohmann::json& command);
    bool QuitRequested() const { return quit; }

    static constexpr size_t kMaxLine = 1 << 20;
    // The most frames one command may run (frames, wait); more is refused as an error.
    long long maxFramesPerCommand = 1000000;
    static constexpr float kFrame = 1.0f / 60.0f;

private:
    nlohmann::json Dispatch(const std::string& op, const nlohmann::json& command);
    void Frame();
    // Strokes the pointer over one surface until it is erased to at least fraction.
    void ScratchTo(class ScratchSurface& surface, float fraction, bool lift);
    // A value written behind the game's back: the hub's cached copy and counters follow it, as
    // they would on the next start.
    void StoreChanged(const std::string& key);
    // The game's own ops (state, purchase, ads); an unknown op is an error.
    nlohmann::json ExtendedOp(const std::string& op, const nlohmann::json& command);

    Engine& engine;
    bool quit = false;
};

}  // namespace foil
