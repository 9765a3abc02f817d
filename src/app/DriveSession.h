#pragma once
// The automation protocol: one JSON command a line in, one JSON reply a line out. Every reply has
// "ok"; a failure has "ok": false and "error", and the session goes on.
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/GameDriver.h"

namespace foil {

class Engine;

class DriveSession {
public:
    explicit DriveSession(Engine& engine);
    // Answers one line of input with one line of output (no newline).
    std::string HandleLine(std::string_view line);
    nlohmann::json Handle(const nlohmann::json& command);
    bool QuitRequested() const { return quit; }

    static constexpr size_t MaxLine = 1 << 20;
    // The most frames one command may run (frames, wait); more is refused as an error.
    long long maxFramesPerCommand = 1000000;

    // Quit was asked for and the save could not keep everything: the process exits non-zero.
    bool QuitFailed() const { return quitFailed; }

private:
    using Op = nlohmann::json (DriveSession::*)(const nlohmann::json& command);
    // Every op by name; an op reads its own fields and throws drive::BadCommand on a bad one.
    static const std::map<std::string, Op, std::less<>>& Ops();
    nlohmann::json Frames(const nlohmann::json& command);
    nlohmann::json Wait(const nlohmann::json& command);
    nlohmann::json FindOp(const nlohmann::json& command);
    nlohmann::json Tap(const nlohmann::json& command);
    nlohmann::json Pointer(const nlohmann::json& command);
    nlohmann::json Scratch(const nlohmann::json& command);
    nlohmann::json Progress(const nlohmann::json& command);
    nlohmann::json StoreGet(const nlohmann::json& command);
    nlohmann::json StoreSet(const nlohmann::json& command);
    nlohmann::json ClockOp(const nlohmann::json& command);
    nlohmann::json SeedOp(const nlohmann::json& command);
    nlohmann::json SoundsOp(const nlohmann::json& command);
    nlohmann::json HapticsOp(const nlohmann::json& command);
    nlohmann::json KeyOp(const nlohmann::json& command);
    nlohmann::json ActionablesOp(const nlohmann::json& command);
    nlohmann::json LogOp(const nlohmann::json& command);
    nlohmann::json Screenshot(const nlohmann::json& command);
    nlohmann::json Quit(const nlohmann::json& command);
    // The game's own ops (DriveGame.cpp).
    nlohmann::json StateOp(const nlohmann::json& command);
    nlohmann::json Purchase(const nlohmann::json& command);
    nlohmann::json AdsOp(const nlohmann::json& command);

    // A value written behind the game's back: the hub's cached copy and counters follow it, as
    // they would on the next start.
    void StoreChanged(const std::string& key);

    Engine& engine;
    GameDriver driver;
    bool quit = false;
    bool quitFailed = false;
};

}  // namespace foil
