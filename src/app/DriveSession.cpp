#include "app/DriveSession.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/Audio.h"
#include "platform/Engine.h"
#include "platform/Render.h"
#include "platform/sdl/SdlPainter.h"
#include "platform/ScratchSurface.h"
#include "platform/Ui.h"

namespace foil {

using nlohmann::json;

namespace {

struct BadCommand {
    std::string what;
};

std::string TypeName(const json& v) {
    if (v.is_number_integer()) return "an integer";
    if (v.is_number()) return "a number";
    return std::string("a ") + v.type_name();
}

double RequiredNumber(const json& c, const char* name) {
    if (!c.contains(name)) throw BadCommand{std::string("missing field \"") + name + "\""};
    const json& v = c[name];
    if (!v.is_number()) throw BadCommand{std::string("field \"") + name + "\" must be a number, not " + TypeName(v)};
    return v.get<double>();
}

double OptionalNumber(const json& c, const char* name, const double fallback) {
    return c.contains(name) ? RequiredNumber(c, name) : fallback;
}

long long RequiredInteger(const json& c, const char* name) {
    const double v = RequiredNumber(c, name);
    if (!c[name].is_number_integer() && std::floor(v) != v)
        throw BadCommand{std::string("field \"") + name + "\" must be an integer"};
    return static_cast<long long>(v);
}

std::string RequiredString(const json& c, const char* name) {
    if (!c.contains(name)) throw BadCommand{std::string("missing field \"") + name + "\""};
    const json& v = c[name];
    if (!v.is_string()) throw BadCommand{std::string("field \"") + name + "\" must be a string, not " + TypeName(v)};
    return v.get<std::string>();
}

bool OptionalBool(const json& c, const char* name, const bool fallback) {
    if (!c.contains(name)) return fallback;
    if (!c[name].is_boolean()) throw BadCommand{std::string("field \"") + name + "\" must be true or false"};
    return c[name].get<bool>();
}

// The object a command names: "name" scene-wide (active objects), or "path" from a root.
SceneObject* Target(Scene& scene, const json& c, std::string& described) {
    if (c.contains("name")) {
        described = "no active object named \"" + RequiredString(c, "name") + "\"";
        return scene.Find(RequiredString(c, "name"));
    }
    if (c.contains("path")) {
        described = "no object at path \"" + RequiredString(c, "path") + "\"";
        return scene.FindPath(RequiredString(c, "path"));
    }
    throw BadCommand{"needs a \"name\" or a \"path\""};
}

// Screen rectangle [x, y, w, h] in pixels, origin at the top left as in screenshots.
json PixelRect(const SceneObject& o, const Camera* camera, const Screen& screen) {
    const Rect r = ScreenBounds(o, camera);
    return json::array({std::lround(r.x), std::lround(screen.height - (r.y + r.h)), std::lround(r.w), std::lround(r.h)});
}

void CollectTexts(const SceneObject& o, json& out) {
    if (auto* t = o.GetComponent<Text>()) out.push_back(t->text);
    for (const auto& child : o.Children())
        if (child->ActiveInHierarchy()) CollectTexts(*child, out);
}

}  // namespace

DriveSession::DriveSession(Engine& e) : engine(e) {}

void DriveSession::Frame() { engine.RunFrame(kFrame); }

std::string DriveSession::HandleLine(const std::string_view line) {
    json reply;
    if (line.size() > kMaxLine) {
        reply = {{"ok", false}, {"error", "line too long (" + std::to_string(line.size()) + " bytes; at most " +
                                              std::to_string(kMaxLine) + ")"}};
    } else {
        json command = json::parse(line.begin(), line.end(), nullptr, false);
        if (command.is_discarded())
            reply = {{"ok", false}, {"error", "not JSON: each line must be one JSON object"}};
        else
            reply = Handle(command);
    }
    return reply.dump(-1, ' ', false, json::error_handler_t::replace);
}

json DriveSession::Handle(const json& command) {
    if (!command.is_object()) return {{"ok", false}, {"error", "a command must be a JSON object, not " + TypeName(command)}};
    if (!command.contains("op")) return {{"ok", false}, {"error", "missing field \"op\""}};
    if (!command["op"].is_string()) return {{"ok", false}, {"error", "field \"op\" must be a string"}};
    const std::string op = command["op"].get<std::string>();
    try {
        json reply = Dispatch(op, command);
        if (!reply.contains("ok")) reply["ok"] = true;
        return reply;
    } catch (const BadCommand& bad) {
        return {{"ok", false}, {"error", op + ": " + bad.what}};
    } catch (const std::exception& e) {
        return {{"ok", false}, {"error", op + ": " + e.what()}};
    }
}

json DriveSession::Dispatch(const std::string& op, const json& c) {
    Scene& scene = engine.GetScene();
    Input& input = engine.GetInput();
    const Screen& screen = engine.GetScreen();

    if (op == "frames") {
        const long long n = RequiredInteger(c, "n");
        if (n < 0 || n > maxFramesPerCommand)
            throw BadCommand{"\"n\" must be between 0 and " + std::to_string(maxFramesPerCommand)};
        for (long long i = 0; i < n; ++i) Frame();
        return {{"time", scene.Time()}};
    }
    if (op == "wait") {
        const double seconds = RequiredNumber(c, "seconds");
        const double most = static_cast<double>(maxFramesPerCommand) * kFrame;
        if (!(seconds >= 0 && seconds <= most)) throw BadCommand{"\"seconds\" must be between 0 and " + std::to_string(most)};
        const double until = scene.Time() + seconds;
        while (scene.Time() + 1e-6 < until) Frame();
        return {{"time", scene.Time()}};
    }
    if (op == "find") {
        std::string missing;
        SceneObject* o = Target(scene, c, missing);
        if (!o) return {{"ok", false}, {"found", false}, {"error", "find: " + missing}};
        json reply = {{"found", true}, {"active", o->ActiveInHierarchy()}, {"name", o->Name()}};
        if (auto* t = o->GetComponentInChildren<Text>()) reply["text"] = t->text;
        json texts = json::array();
        if (o->ActiveInHierarchy()) CollectTexts(*o, texts);
        reply["texts"] = texts;
        if (auto* b = o->GetComponent<Button>()) reply["interactable"] = b->interactable;
        if (auto* t = o->GetComponent<Toggle>()) {
            reply["interactable"] = t->interactable;
            reply["on"] = t->isOn;
        }
        if (auto* i = o->GetComponent<Image>()) reply["image_enabled"] = i->enabled;
        reply["rect"] = PixelRect(*o, MainCamera(scene), screen);
        json children = json::array();
        for (const auto& child : o->Children())
            if (!child->IsDestroyed()) children.push_back(child->Name());
        reply["children"] = children;
        return reply;
    }
    if (op == "tap") {
        std::string missing;
        SceneObject* o = Target(scene, c, missing);
        if (!o) throw BadCommand{missing};
        if (!o->ActiveInHierarchy()) throw BadCommand{"\"" + o->Name() + "\" is not active"};
        const Rect r = ScreenBounds(*o, MainCamera(scene));
        const Vec2 centre{r.x + r.w / 2, r.y + r.h / 2};
        engine.Ui().ClearLastClicked();
        input.touchCount = 1;
        input.touchPosition = centre;
        Frame();
        input.touchCount = 0;
        Frame();
        const std::string& hit = engine.Ui().LastClickedName();
        return {{"hit", hit.empty() ? json(nullptr) : json(hit)}};
    }
    if (op == "pointer") {
        const std::string action = RequiredString(c, "action");
        const double x = RequiredNumber(c, "x"), y = RequiredNumber(c, "y");
        const Vec2 at{static_cast<float>(x), static_cast<float>(screen.height - y)};
        if (action == "down" || action == "move") {
            input.touchCount = 1;
            input.touchPosition = at;
        } else if (action == "up") {
            input.touchCount = 0;
            input.touchPosition = at;
        } else {
            throw BadCommand{"\"action\" must be down, move or up"};
        }
        Frame();
        return json::object();
    }
    if (op == "scratch" || op == "progress") {
        std::vector<ScratchSurface*> surfaces = scene.FindAll<ScratchSurface>();
        if (op == "scratch") {
            const double fraction = OptionalNumber(c, "fraction", 1.0);
            if (fraction < 0 || fraction > 1) throw BadCommand{"\"fraction\" must be between 0 and 1"};
            const bool lift = OptionalBool(c, "lift", true);
            std::vector<ScratchSurface*> chosen = surfaces;
            if (c.contains("surface")) {
                const long long index = RequiredInteger(c, "surface");
                if (index < 0 || index >= static_cast<long long>(surfaces.size()))
                    throw BadCommand{"no surface " + std::to_string(index) + " (there are " +
                                     std::to_string(surfaces.size()) + ")"};
                chosen = {surfaces[static_cast<size_t>(index)]};
            }
            if (surfaces.empty()) throw BadCommand{"no ticket with scratch surfaces on screen"};
            // Held weakly: a stroke's frames may destroy the ticket and its surfaces.
            std::vector<Ref<ScratchSurface>> held(chosen.begin(), chosen.end());
            for (size_t i = 0; i < held.size(); ++i)
                if (ScratchSurface* s = held[i].get(); s && !s->Object().IsDestroyed())
                    ScratchTo(*s, static_cast<float>(fraction), lift || i + 1 < held.size());
        }
        json progress = json::array();
        for (ScratchSurface* s : scene.FindAll<ScratchSurface>()) progress.push_back(s->ErasedFraction());
        return {{"progress", progress}};
    }
    if (op == "store_get") {
        const std::string key = RequiredString(c, "key");
        const auto value = engine.Store().Find(key);
        return {{"value", value ? json(*value) : json(nullptr)}};
    }
    if (op == "store_set") {
        const std::string key = RequiredString(c, "key");
        const long long value = RequiredInteger(c, "value");
        if (value < INT32_MIN || value > INT32_MAX) throw BadCommand{"\"value\" must fit in 32 bits"};
        engine.Store().Set(key, static_cast<int32_t>(value));
        engine.Store().Commit();
        StoreChanged(key);
        return {{"value", value}};
    }
    if (op == "clock") {
        if (c.contains("epoch")) engine.Clock().Set(RequiredInteger(c, "epoch"));
        else if (c.contains("advance")) engine.Clock().Advance(RequiredInteger(c, "advance"));
        else throw BadCommand{"needs \"epoch\" or \"advance\""};
        return {{"epoch", engine.Clock().Now()}};
    }
    if (op == "seed") {
        engine.Rand().Seed(static_cast<uint64_t>(RequiredInteger(c, "value")));
        return json::object();
    }
    if (op == "sounds") {
        json list = json::array();
        for (AudioSource* s : scene.FindAll<AudioSource>())
            list.push_back({{"source", s->Object().Name()},
                            {"clip", s->clip ? json(s->clip->name) : json(nullptr)},
                            {"playing", s->IsPlaying()}});
        return {{"sounds", list}};
    }
    if (op == "log") {
        json lines = json::array();
        for (const LogLine& line : engine.GetLog().Take())
            lines.push_back({{"level", line.level == LogLevel::Error ? "error" : "info"}, {"text", line.text}});
        return {{"lines", lines}};
    }
    if (op == "screenshot") {
        const std::string out = RequiredString(c, "out");
        std::string error;
        if (!SaveScreenshot(scene, screen.width, screen.height, out, &error)) throw BadCommand{error};
        return {{"out", out}};
    }
    if (op == "quit") {
        engine.Commit();
        quit = true;
        return json::object();
    }
    return ExtendedOp(op, c);
}

}  // namespace foil
