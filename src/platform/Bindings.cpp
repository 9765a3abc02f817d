// Calls bound in content: reading them from a component's node, and making them.
#include <optional>

#include "platform/Engine.h"
#include "platform/Fields.h"
#include "platform/LoadContext.h"
#include "platform/Registry.h"
#include "platform/Ui.h"

namespace foil {

using nlohmann::json;

namespace {

// Only an object whose single member is a string "ref" counts as a reference. Anything else, such
// as {"ref": "a", "x": 1}, yields nothing, and the callers report that as an error.
std::optional<std::string> RefPath(const json& v) {
    if (v.is_object() && v.size() == 1 && v.contains("ref") && v["ref"].is_string()) return v["ref"].get<std::string>();
    return std::nullopt;
}

// One entry as read, with its reference paths kept beside the binding. They are queued only once
// the binding sits at its final place in the output list.
struct ReadBinding {
    Binding binding;
    std::optional<std::string> targetRef;
    std::optional<std::string> argRef;
    std::string where;
};

// False (and one error) when the entry is not a call.
bool ReadEntry(LoadContext& context, const json& entry, const std::string& where, ReadBinding& out) {
    if (!entry.is_object()) {
        context.Error(where, "expected an object");
        return false;
    }
    const auto call = entry.find("call");
    // A missing or non-string "call" becomes empty text, which has no dot and so ends in the same
    // error as a malformed one.
    const std::string text = call != entry.end() && call->is_string() ? call->get<std::string>() : std::string{};
    // The last dot splits the text: "a.b.Go" gives type "a.b" and method "Go", while ".Go" and
    // "Go." are refused.
    const size_t dot = text.rfind('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == text.size()) {
        context.Error(where + "/call", "expected \"Type.Method\"");
        return false;
    }
    out.where = where;
    out.binding.type = text.substr(0, dot);
    out.binding.method = text.substr(dot + 1);
    // Kept anyway: calling it reports the fault again, and the other calls still work.
    if (!Registry::Get().FindMethod(out.binding.type, out.binding.method))
        context.Error(where + "/call", "no method \"" + text + "\"");

    // Without a "target" entry the call goes to the context's owner. An explicit null clears that,
    // and a reference replaces it when its queued callback runs.
    out.binding.target = context.Owner();
    if (const auto target = entry.find("target"); target != entry.end()) {
        if (target->is_null()) out.binding.target = nullptr;
        else if (auto path = RefPath(*target)) out.targetRef = std::move(path);
        else context.Error(where + "/target", "expected {\"ref\": \"path\"}");
    }
    if (const auto arg = entry.find("arg"); arg != entry.end()) {
        // The order of the cases matters: integers that fit 32 bits stay integers, and other
        // numbers become floats, so 3000000000 is a float. The unsigned test is needed because a
        // value near 2^64 would turn negative when read as int64_t and could pass the range test.
        MethodArg& a = out.binding.arg;
        if (arg->is_null()) a = {};
        else if (arg->is_boolean()) a = MethodArg::Bool(arg->get<bool>());
        else if (arg->is_number_integer() && arg->get<int64_t>() >= INT32_MIN && arg->get<int64_t>() <= INT32_MAX &&
                 !(arg->is_number_unsigned() && arg->get<uint64_t>() > INT32_MAX))
            a = MethodArg::Int(arg->get<int>());
        else if (arg->is_number()) a = MethodArg::Float(static_cast<float>(arg->get<double>()));
        else if (arg->is_string()) a = MethodArg::String(arg->get<std::string>());
        else if (auto path = RefPath(*arg)) {
            // Only the kind is known now; the object itself is filled in when the reference
            // resolves.
            a.kind = MethodArg::Kind::Object;
            out.argRef = std::move(path);
        } else
            context.Error(where + "/arg", "expected a number, true or false, a string or {\"ref\": \"path\"}");
    }
    return true;
}

void LogError(Log& log, const std::string& line) { log.Error(line); }

}  // namespace

// A missing list, or one that is not an array, leaves the output as it was. An array replaces it,
// so an empty array clears it.
void ReadBindings(Fields& f, const char* name, std::vector<Binding>& out) {
    const json& node = f.Node();
    if (!node.is_object()) return;
    const auto list = node.find(name);
    if (list == node.end()) return;
    LoadContext& context = f.Context();
    const std::string where = f.Where() + "/" + name;
    if (!list->is_array()) {
        context.Error(where, "expected a list of calls");
        return;
    }
    // Refused entries are skipped, but each kept one remembers its original index: if entry 0 is
    // dropped, entry 1 moves to out[0] and still reports as "/1".
    std::vector<ReadBinding> read;
    for (size_t i = 0; i < list->size(); ++i) {
        ReadBinding entry;
        if (ReadEntry(context, (*list)[i], where + "/" + std::to_string(i), entry)) read.push_back(std::move(entry));
    }
    // The list gets its final size before any ref is queued: queued refs point into it.
    out.clear();
    out.reserve(read.size());
    for (auto& entry : read) out.push_back(std::move(entry.binding));
    for (size_t i = 0; i < read.size(); ++i) {
        // The queued callbacks hold this reference, so the caller must not resize or destroy the
        // list before they have run.
        Binding& binding = out[i];
        if (read[i].targetRef)
            context.AddRef(*read[i].targetRef, read[i].where + "/target", [&binding](SceneObject* o) {
                binding.target = o;
                return true;
            });
        if (read[i].argRef)
            context.AddRef(*read[i].argRef, read[i].where + "/arg", [&binding](SceneObject* o) {
                binding.arg.object = o;
                return true;
            });
    }
}

void Binding::Invoke(Log& log) const { Invoke(log, arg); }

// Every failure is logged and ends the call without effect. The argument given here is used
// instead of the stored one.
void Binding::Invoke(Log& log, const MethodArg& argument) const {
    SceneObject* const object = target.get();
    const std::string call = type + "." + method;
    if (!object) {
        LogError(log, "cannot call " + call + ": its target object is gone");
        return;
    }
    const Registry& registry = Registry::Get();
    const Registry::Invoker* const invoker = registry.FindMethod(type, method);
    if (!invoker) {
        LogError(log, "cannot call " + call + ": no such method");
        return;
    }
    // A local copy: the call may add or remove components of the object.
    const auto components = object->Components();
    // The first component with the matching registered name takes the call; further ones of the
    // same type are not called.
    for (const auto& component : components)
        if (registry.NameOf(*component) == type) {
            (*invoker)(*component, argument);
            return;
        }
    LogError(log, "cannot call " + call + ": \"" + object->Name() + "\" has no " + type);
}

}  // namespace foil
