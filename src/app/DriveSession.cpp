/*
 * Takes one line of JSON through HandleLine, which parses it, and Handle, which finds the op in a
 * table and calls its member function. Ops check their own fields and throw BadCommand, which
 * Handle turns into a failure reply, so the next line can still be served. The ops share one
 * engine and one driver: some read the scene, others run frames or change the store, the clock or
 * the random seed, so the order of commands matters. Objects are looked up afresh for each
 * command, because frames may destroy them.
 */
#include "app/DriveSession.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string_view>
#include <vector>

#include "app/DriveFields.h"
#include "app/DriveReplies.h"
#include "platform/Audio.h"
#include "platform/Engine.h"
#include "platform/Haptics.h"
#include "platform/Render.h"
#include "platform/sdl/SdlPainter.h"
#include "platform/ScratchSurface.h"
#include "platform/Ui.h"

namespace foil {

using nlohmann::json;

using namespace drive;

DriveSession::DriveSession(Engine& e) : engine(e), driver(e) {}

std::string DriveSession::HandleLine(const std::string_view line) {
    json reply;
    // The length is checked before parsing, so an oversized line costs no parse. The limit is
    // 1048576 bytes, and a line of exactly that length is accepted.
    if (line.size() > MaxLine) {
        reply = {{"ok", false}, {"error", "line too long (" + std::to_string(line.size()) + " bytes; at most " +
                                              std::to_string(MaxLine) + ")"}};
    } else {
        // The last argument turns off parse exceptions: malformed text comes back as a discarded
        // value, tested next. This matters because the call is outside Handle's try block.
        json command = json::parse(line.begin(), line.end(), nullptr, false);
        if (command.is_discarded())
            reply = {{"ok", false}, {"error", "not JSON: each line must be one JSON object"}};
        else
            reply = Handle(command);
    }
    // An indent of -1 keeps the reply on one line, as line breaks inside strings are escaped.
    // Invalid UTF-8, say from an object's name, is replaced; the default handler would throw here,
    // where nothing catches it.
    return reply.dump(-1, ' ', false, json::error_handler_t::replace);
}

json DriveSession::Handle(const json& command) {
    if (!command.is_object()) return {{"ok", false}, {"error", "a command must be a JSON object, not " + TypeName(command)}};
    if (!command.contains("op")) return {{"ok", false}, {"error", "missing field \"op\""}};
    // Tested before the conversion below, which would throw on another type before the try block
    // is entered.
    if (!command["op"].is_string()) return {{"ok", false}, {"error", "field \"op\" must be a string"}};
    const std::string op = command["op"].get<std::string>();
    try {
        const auto& ops = Ops();
        const auto it = ops.find(op);
        if (it == ops.end()) return {{"ok", false}, {"error", "unknown op \"" + op + "\""}};
        json reply = (this->*(it->second))(command);
        // Filled in only when missing, so the failures that FindReply, State and Quit return keep
        // their "ok": false.
        if (!reply.contains("ok")) reply["ok"] = true;
        return reply;
    } catch (const drive::BadCommand& bad) {
        // The op's name is put in front here, so ops throw the bare reason: a tap without a target
        // reads "tap: needs a "name" or a "path"".
        return {{"ok", false}, {"error", op + ": " + bad.what}};
    } catch (const std::exception& e) {
        return {{"ok", false}, {"error", op + ": " + e.what()}};
    }
}

const std::map<std::string, DriveSession::Op, std::less<>>& DriveSession::Ops() {
    // Built once, on the first call, and shared by every session. A new op needs a row here as
    // well as its declaration; without the row Handle answers "unknown op".
    static const std::map<std::string, Op, std::less<>> Table = {
        {"frames", &DriveSession::Frames},       {"wait", &DriveSession::Wait},
        {"find", &DriveSession::FindOp},         {"tap", &DriveSession::Tap},
        {"pointer", &DriveSession::Pointer},     {"scratch", &DriveSession::Scratch},
        {"progress", &DriveSession::Progress},   {"store_get", &DriveSession::StoreGet},
        {"store_set", &DriveSession::StoreSet},  {"clock", &DriveSession::ClockOp},
        {"seed", &DriveSession::SeedOp},         {"sounds", &DriveSession::SoundsOp},
        {"log", &DriveSession::LogOp},           {"screenshot", &DriveSession::Screenshot},
        {"quit", &DriveSession::Quit},           {"state", &DriveSession::StateOp},
        {"purchase", &DriveSession::Purchase},   {"ads", &DriveSession::AdsOp},
        {"haptics", &DriveSession::HapticsOp},   {"key", &DriveSession::KeyOp},
        {"actionables", &DriveSession::ActionablesOp},
    };
    return Table;
}

json DriveSession::Frames(const json& c) {
    // Zero is allowed and asks for no frames, which makes it a way to read the scene's time.
    driver.Frames(RequiredInteger(c, "n", 0, maxFramesPerCommand));
    return {{"time", engine.GetScene().Time()}};
}

json DriveSession::Wait(const json& c) {
    const double seconds = RequiredNumber(c, "seconds");
    // The frame limit expressed in seconds, so a wait cannot ask for more than "frames" may.
    const double most = static_cast<double>(maxFramesPerCommand) * GameDriver::FrameSeconds;
    // Written as a negated range so that a NaN, which fails both comparisons, is refused as well.
    if (!(seconds >= 0 && seconds <= most)) throw BadCommand{"\"seconds\" must be between 0 and " + std::to_string(most)};
    driver.Seconds(seconds);
    return {{"time", engine.GetScene().Time()}};
}

json DriveSession::FindOp(const json& c) { return FindReply(engine.GetScene(), engine.GetScreen(), c); }

// A key as the window takes it between frames: Tab and Shift+Tab step the focus ring, Enter and
// Space press what it is on, Escape is Back. Replies with the focused object's name and whether
// the key did something.
json DriveSession::KeyOp(const json& c) {
    const std::string key = RequiredString(c, "key");
    Scene& scene = engine.GetScene();
    UiEvents& ui = engine.Ui();
    bool acted = true;
    if (key == "Tab" || key == "Shift+Tab") ui.Focus().Step(scene, key == "Tab" ? 1 : -1);
    else if (key == "Enter" || key == "Space") acted = ui.PressFocused(scene);
    else if (key == "Escape") acted = PressBack(scene);
    else throw BadCommand{"\"key\" must be Tab, Shift+Tab, Enter, Space or Escape"};
    // The key is handled first, then a frame runs, and the focus is read last. The reply therefore
    // names what holds the focus after the game has responded, or null if nothing does.
    driver.Frames(1);
    const SceneObject* focused = ui.Focus().Focused(scene);
    return {{"acted", acted}, {"focus", focused ? json(focused->Name()) : json(nullptr)}};
}

// What the keyboard and a screen reader are offered now, in reading order.
json DriveSession::ActionablesOp(const json&) {
    json list = json::array();
    Scene& scene = engine.GetScene();
    // Rectangles go through PixelRect, so they are in the same rounded, top-left pixels as those
    // of "find" and can be fed back to "pointer".
    for (const Actionable& a : ListActionables(scene))
        list.push_back({{"object", a.object->Name()},
                        {"name", a.name},
                        {"role", a.role == ActionRole::Toggle ? "toggle" : "button"},
                        {"enabled", a.enabled},
                        {"on", a.on},
                        {"back", a.back},
                        {"rect", PixelRect(*a.object, scene, engine.GetScreen())}});
    return {{"actionables", list}};
}

json DriveSession::Tap(const json& c) {
    std::string missing;
    SceneObject* o = Target(engine.GetScene(), c, missing);
    if (!o) throw BadCommand{missing};
    // A path can lead to an inactive object, so being found is not enough to be tapped.
    if (!o->ActiveInHierarchy()) throw BadCommand{"\"" + o->Name() + "\" is not active"};
    const std::string hit = driver.Tap(*o);
    return {{"hit", hit.empty() ? json(nullptr) : json(hit)}};
}

json DriveSession::Pointer(const json& c) {
    const std::string action = RequiredString(c, "action");
    // Any point is a pointer event, however far off the screen; kept within what a float holds
    // with room to spare, so that nothing downstream overflows.
    constexpr double Far = 1e9;
    const double x = std::clamp(RequiredNumber(c, "x"), -Far, Far);
    const double y = std::clamp(RequiredNumber(c, "y"), -Far, Far);
    // Commands count y down from the top and the game counts it up from the bottom: on a screen
    // 800 high, y 100 becomes 700. The subtraction is done in double, before narrowing to float.
    const Vec2 at{static_cast<float>(x), static_cast<float>(engine.GetScreen().height - y)};
    // Down and move are the same call, so a script may send a move without a down before it.
    if (action == "down" || action == "move") driver.Touch(at);
    else if (action == "up") driver.Lift(at);
    else throw BadCommand{"\"action\" must be down, move or up"};
    return json::object();
}

json DriveSession::Scratch(const json& c) {
    Scene& scene = engine.GetScene();
    std::vector<ScratchSurface*> surfaces = Surfaces(scene);
    const double fraction = OptionalNumber(c, "fraction", 1.0);
    if (!(fraction >= 0 && fraction <= 1)) throw BadCommand{"\"fraction\" must be between 0 and 1"};
    const bool lift = OptionalBool(c, "lift", true);
    std::vector<ScratchSurface*> chosen = surfaces;
    if (c.contains("surface")) {
        // Checked before the index is read: with no surfaces the highest index would be -1, and
        // the range error would hide the real reason.
        if (surfaces.empty()) throw BadCommand{"no ticket with scratch surfaces on screen"};
        const int64_t index = RequiredInteger(c, "surface", 0, static_cast<int64_t>(surfaces.size()) - 1);
        chosen = {surfaces[static_cast<size_t>(index)]};
    }
    // Repeated for commands that give no "surface", which skip the check above.
    if (surfaces.empty()) throw BadCommand{"no ticket with scratch surfaces on screen"};
    // Held weakly: a stroke's frames may destroy the ticket and its surfaces.
    std::vector<Ref<ScratchSurface>> held(chosen.begin(), chosen.end());
    // Each surface is tested again just before its stroke, since an earlier stroke may have
    // removed it. The finger is lifted between surfaces whatever "lift" says, and only the last
    // stroke follows it: with three surfaces and "lift" false, the strokes get true, true, false.
    for (size_t i = 0; i < held.size(); ++i)
        if (ScratchSurface* s = held[i].get(); s && !s->Object().IsDestroyed())
            driver.Stroke(*s, static_cast<float>(fraction), lift || i + 1 < held.size(),
                          std::min(GameDriver::MaxFramesPerPass, maxFramesPerCommand));
    // Reads the surfaces again instead of using the list above, whose pointers may be stale by
    // now. It reports every surface found, not just the chosen one, and an empty list if the
    // ticket is gone.
    return Progress(c);
}

json DriveSession::Progress(const json&) { return ProgressReply(engine.GetScene()); }

json DriveSession::StoreGet(const json& c) { return StoreGetReply(engine.Store(), RequiredString(c, "key")); }

json DriveSession::StoreSet(const json& c) {
    const std::string key = RequiredString(c, "key");
    // The range is that of a 32-bit integer, so the cast on the next line loses nothing.
    const int64_t value = RequiredInteger(c, "value", INT32_MIN, INT32_MAX);
    engine.Store().Set(key, static_cast<int32_t>(value));
    // The value is set and committed before StoreChanged runs, so the player's refresh comes after
    // the store holds the new value.
    engine.Commit();
    StoreChanged(key);
    return {{"value", value}};
}

json DriveSession::ClockOp(const json& c) {
    // The clock is set in whole seconds that a JSON number carries exactly; it saturates rather
    // than overflow when advanced past its ends.
    constexpr int64_t Most = int64_t{1} << 53;
    // "epoch" wins when both fields are given. A negative "advance" is accepted too. The reply
    // reads the clock again, so it shows where the clock really ended up, not what was asked for.
    if (c.contains("epoch")) engine.Clock().Set(RequiredInteger(c, "epoch", -Most, Most));
    else if (c.contains("advance")) engine.Clock().Advance(RequiredInteger(c, "advance", -Most, Most));
    else throw BadCommand{"needs \"epoch\" or \"advance\""};
    return {{"epoch", engine.Clock().Now()}};
}

json DriveSession::SeedOp(const json& c) {
    // The full 64-bit range is accepted.
    engine.Rand().Seed(RequiredUnsigned(c, "value", UINT64_MAX));
    return json::object();
}

json DriveSession::SoundsOp(const json&) {
    json list = json::array();
    for (AudioSource* s : engine.GetScene().FindAll<AudioSource>())
        list.push_back({{"source", s->Object().Name()},
                        {"clip", s->clip ? json(s->clip->name) : json(nullptr)},
                        {"playing", s->IsPlaying()}});
    return {{"sounds", list}};
}

json DriveSession::HapticsOp(const json&) {
    json pulses = json::array();
    for (const HapticPulse& pulse : engine.GetServices().Get<Haptics>().Take())
        pulses.push_back({{"ms", pulse.ms}, {"kind", pulse.kind}});
    return {{"pulses", pulses}};
}

json DriveSession::LogOp(const json&) {
    json lines = json::array();
    // Levels other than error and debug are reported as "info".
    for (const LogLine& line : engine.GetLog().Take())
        lines.push_back({{"level", line.level == LogLevel::Error ? "error" : line.level == LogLevel::Debug ? "debug" : "info"}, {"text", line.text}});
    return {{"lines", lines}};
}

json DriveSession::Screenshot(const json& c) {
    const std::string out = RequiredString(c, "out");
    const Screen& screen = engine.GetScreen();
    std::string error;
    // The picture is drawn at the current screen size, so its pixels match the rectangles in other
    // replies. A failure's reason goes back as this op's error.
    if (!SaveScreenshot(engine.GetScene(), screen.width, screen.height, out, &error)) throw BadCommand{error};
    return {{"out", out}};
}

json DriveSession::Quit(const json&) {
    // Set before the save is tried, so QuitRequested is true even when saving fails. The failure
    // is recorded separately in quitFailed, which leaves the caller able to end the session and
    // still report it.
    quit = true;
    std::string failure;
    if (!engine.CommitForExit(failure)) {
        quitFailed = true;
        return {{"ok", false}, {"error", "quit: " + failure}};
    }
    return json::object();
}

}  // namespace foil
