/*
 * Turns parsed JSON into trees of scene objects and finds the pictures and sounds that paths name.
 * TryLoad parses a resource file once and keeps its Template by path. The first build of a cached
 * template reads its JSON and records each component's fields, and later builds replay that record
 * onto new objects. Scene files go through SceneLoad instead, which reads node by node from its
 * own stack and attaches the roots in the last step. Reading works on detached objects, and refs
 * are resolved once a whole tree stands, before it is attached. A faulty node or component is
 * reported and skipped while its siblings are still read.
 */
#include "platform/Resources.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>

#include "platform/Component.h"
#include "platform/ContentLimits.h"
#include "platform/Fields.h"
#include "platform/LoadContext.h"
#include "platform/Log.h"
#include "platform/Registry.h"
#include "platform/Scene.h"

namespace foil {

using nlohmann::json;

namespace {

// Content names files below assets/; a path that climbs out of it or starts at the top of the
// file system is refused rather than followed.
bool SafeRelativePath(const std::string_view path) {
    // A backslash counts as a separator on every platform, here and in the loop below, so the same
    // content is accepted or refused everywhere.
    if (path.empty() || path.front() == '/' || path.front() == '\\') return false;
    // File calls that take a zero-terminated string would stop at an embedded zero and open
    // another file than the one checked.
    if (path.find('\0') != std::string_view::npos) return false;
    size_t start = 0;
    // Compares whole segments: "a/../b" is refused at its second segment, while "a..b/c" passes.
    // The bound includes path.size() so that the last segment is looked at too; after it, start is
    // size + 1 and the loop ends. Empty segments, as in "a//b" or "a/", are let through.
    while (start <= path.size()) {
        size_t end = path.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = path.size();
        if (path.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

// "line L, column C" of the byte at a 1-based position, counting columns in bytes.
std::string LineColumn(const std::string& text, const size_t byte) {
    const size_t end = std::min(byte > 0 ? byte - 1 : 0, text.size());
    size_t line = 1, lineStart = 0;
    for (size_t i = 0; i < end; ++i)
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    return "line " + std::to_string(line) + ", column " + std::to_string(end - lineStart + 1);
}

// nlohmann's message without its own prefix ("[json.exception.parse_error.101] parse error at
// line 1, column 2: "), which this loader replaces by its own location.
std::string ParseReason(const std::string& what) {
    // Each cut is made only when its marker is there, so a message of another shape passes through
    // whole. The second cut needs the words "parse error" in front, because other messages can
    // hold ": " inside the reason itself.
    const size_t bracket = what.find("] ");
    std::string reason = bracket == std::string::npos ? what : what.substr(bracket + 2);
    const size_t colon = reason.find(": ");
    if (reason.starts_with("parse error") && colon != std::string::npos) reason = reason.substr(colon + 2);
    return reason;
}

// Returns the document, or null with fault filled in; fault is untouched on success. It reports
// nothing itself, so the caller decides whether the fault is logged or handed on.
std::shared_ptr<const json> ParseFile(const std::string& file, const std::string& label, LoadFault& fault) {
    // Past a limit the file is refused before it is parsed: its parsed form would cost memory
    // out of all proportion, and walkers over it would recurse as deep as it nests.
    std::string text, reason;
    if (!ReadContentFile(file, ContentLimits::JsonBytes, text, reason) ||
        !JsonNestingWithin(text, ContentLimits::JsonDepth, reason)) {
        // The comparison depends on the exact wording that ReadContentFile gives for a missing
        // file; change one and the other must follow.
        fault = {label, "", reason == "no such file" ? "cannot read the file" : reason};
        return nullptr;
    }
    try {
        return std::make_shared<const json>(json::parse(text));
    } catch (const json::parse_error& e) {
        fault = {label, LineColumn(text, e.byte) + " (byte " + std::to_string(e.byte) + ")", ParseReason(e.what())};
    } catch (const std::exception& e) {
        // Not every failure is a parse_error: the library throws another exception type for a
        // number too large for a double, for instance, and that one carries no byte position, so
        // the location stays empty.
        fault = {label, "", ParseReason(e.what())};
    }
    return nullptr;
}

// The keys accepted in a node and in its rect. A key that new code reads must be added here as
// well, or ReportUnknownKeys will fault every file that uses it.
const char* const NodeKeys[] = {"name", "active", "rect", "components", "children"};
const char* const RectKeys[] = {"anchorMin", "anchorMax", "pivot", "position", "size",
                                 "offsetMin", "offsetMax", "scale", "rotation"};

// N is deduced from the array, so the lists above can grow without a count to maintain. An unknown
// key is reported but does not stop the reading of the others.
template <size_t N>
void ReportUnknownKeys(LoadContext& context, const json& node, const std::string& where, const char* const (&known)[N]) {
    for (const auto& item : node.items()) {
        const std::string& key = item.key();
        if (std::find_if(std::begin(known), std::end(known), [&](const char* k) { return key == k; }) == std::end(known))
            context.Error(where + "/" + key, "unknown key");
    }
}

// Gives an empty name both when there is none and when it is no string; only the second is a
// fault. The object is made either way.
std::string NodeName(LoadContext& context, const json& node, const std::string& where) {
    const auto it = node.find("name");
    if (it == node.end()) return {};
    if (it->is_string()) return it->get<std::string>();
    context.Error(where + "/name", "expected a string");
    return {};
}

// Applies a rect on top of the values the object already has. Variables handed to Field start with
// the current value, so writing them back changes nothing where Field left them alone. The steps
// run in a fixed order: anchors, pivot, size and position go in before the offsets, which are then
// worked out from this rect's own values.
void ReadRect(LoadContext& context, SceneObject& object, const json& rect, const std::string& where) {
    if (!rect.is_object()) {
        context.Error(where, "expected an object");
        return;
    }
    ReportUnknownKeys(context, rect, where, RectKeys);
    Fields f(rect, context, where);
    RectTransform& r = object.Rect();
    f.Field("anchorMin", r.anchorMin);
    f.Field("anchorMax", r.anchorMax);
    f.Field("pivot", r.pivot);
    f.Field("size", r.sizeDelta);
    Vec3 position{r.anchoredPosition.x, r.anchoredPosition.y, object.LocalPosition().z};
    // Read as three numbers because the file keeps z with the position, while the rect holds only
    // x and y. The anchored position is the later write of the two below, so the zeros passed to
    // SetLocalPosition cannot remain in it.
    f.Field("position", position);
    // The z goes in through the transform, the anchored position exactly as written.
    object.SetLocalPosition({0, 0, position.z});
    r.anchoredPosition = position.xy();
    Vec2 offset = r.OffsetMin();
    f.Field("offsetMin", offset);
    // Set only when the key is written: a rect described by position and size alone should not
    // pass through a computed offset and back. offsetMax is fetched after this, so it starts from
    // the rect as offsetMin left it.
    if (rect.contains("offsetMin")) r.SetOffsetMin(offset);
    offset = r.OffsetMax();
    f.Field("offsetMax", offset);
    if (rect.contains("offsetMax")) r.SetOffsetMax(offset);

    // A single number is shorthand for a uniform scale: 2 becomes (2, 2, 2). Anything else is read
    // as a vector.
    if (const auto s = rect.find("scale"); s != rect.end() && s->is_number()) {
        const float k = static_cast<float>(s->get<double>());
        object.SetLocalScale({k, k, k});
    } else {
        Vec3 scale = object.LocalScale();
        f.Field("scale", scale);
        object.SetLocalScale(scale);
    }
    // A single number is a turn about z: 90 becomes (0, 0, 90), with x and y set to zero.
    if (const auto a = rect.find("rotation"); a != rect.end() && a->is_number()) {
        object.SetLocalEulerAngles({0, 0, static_cast<float>(a->get<double>())});
    } else {
        Vec3 euler = object.LocalEulerAngles();
        f.Field("rotation", euler);
        object.SetLocalEulerAngles(euler);
    }
}

// Creates one component from its "type", attaches it and lets it read its own fields through
// Describe. With a compiled list it also records what ReplayNode needs to repeat this without
// walking the JSON. An entry with a missing or unknown type leaves neither a component nor a
// record.
void ReadComponent(LoadContext& context, SceneObject& object, const json& entry, const std::string& where,
                   std::vector<CompiledComponent>* compiled) {
    if (!entry.is_object()) {
        context.Error(where, "expected an object");
        return;
    }
    const auto type = entry.find("type");
    if (type == entry.end() || !type->is_string()) {
        context.Error(where + "/type", "expected a component type name");
        return;
    }
    const std::string& name = type->get_ref<const std::string&>();
    std::shared_ptr<Component> component = Registry::Get().Create(name);
    if (!component) {
        context.Error(where + "/type", "unknown component type \"" + name + "\"");
        return;
    }
    // Attached before its fields are read, so a component whose reading throws stays on the object
    // with whatever it had read by then. ReplayNode does the same.
    object.AttachComponent(component);
    context.SetOwner(&object);
    CompiledComponent* target = nullptr;
    if (compiled) {
        // The pointer holds only until the list grows again. That is enough here, since one call
        // adds one element and is done with it before the next.
        target = &compiled->emplace_back();
        // The lambda copies the name, because the record outlives this call. When the registry
        // finds the factory, a copy of it takes the lambda's place and spares each replay the
        // lookup by name.
        target->create = [name] { return Registry::Get().Create(name); };
        if (const Registry::Factory* factory = Registry::Get().FindFactory(name)) target->create = *factory;
        // Points into the parsed document, not to a copy; TemplateCache::file has to keep that
        // document alive as long as the record.
        target->entry = &entry;
        target->where = where;
    }
    // A component's own reading may use the JSON directly; nothing it throws leaves the loader.
    const size_t mark = context.CaptureMark();
    try {
        if (target) {
            Fields fields(entry, context, where, *target);
            component->Describe(fields);
        } else {
            Fields fields(entry, context, where);
            component->Describe(fields);
        }
    } catch (const std::exception& e) {
        context.Error(where, std::string("cannot read the component: ") + e.what());
    }
    // A component that reads its JSON itself is read anew in every instance, faults and all.
    if (target && target->dynamic) context.DropCapturedFrom(mark);
    // Reached after a failed reading too, since the exception was caught above; otherwise the next
    // thing read would be put down to this object.
    context.SetOwner(nullptr);
}

// A node of a template as first read: the object that reading made (its name, active flag and
// transform are taken from it), its components' recorded fields and its children.
struct CompiledNode {
    // Not owned: it points into TemplateCache::tree, which must live as long as this node is
    // replayed from.
    const SceneObject* object = nullptr;
    std::vector<CompiledComponent> components;
    std::vector<CompiledNode> children;
};

// Deeper trees than this are a fault of the file, not a design: the reader would exhaust its stack.
constexpr int MaxDepth = 200;

// A node's own part: its active flag, rect and components (its children are read after).
void ReadNodeItself(LoadContext& context, SceneObject& object, const json& node, const std::string& where,
                    CompiledNode* compiled) {
    // Recorded before anything is read, so the node has its object even if every part below turns
    // out faulty.
    if (compiled) compiled->object = &object;
    ReportUnknownKeys(context, node, where, NodeKeys);
    if (const auto active = node.find("active"); active != node.end()) {
        if (active->is_boolean()) object.SetActive(active->get<bool>());
        else context.Error(where + "/active", "expected true or false");
    }
    if (const auto rect = node.find("rect"); rect != node.end()) ReadRect(context, object, *rect, where + "/rect");
    if (const auto components = node.find("components"); components != node.end()) {
        if (!components->is_array()) context.Error(where + "/components", "expected a list");
        else
            for (size_t i = 0; i < components->size(); ++i)
                ReadComponent(context, object, (*components)[i], where + "/components/" + std::to_string(i),
                              compiled ? &compiled->components : nullptr);
    }
}

// The list of a node's children; null when it has none or after the fault that leaves it unread.
const json* NodeChildren(LoadContext& context, const json& node, const std::string& where, const int depth) {
    const auto children = node.find("children");
    if (children == node.end()) return nullptr;
    if (!children->is_array()) {
        context.Error(where + "/children", "expected a list");
        return nullptr;
    }
    // The root has depth 0. A node at depth 199 still gets its children, while one at depth 200
    // has a non-empty list refused and stays in the tree without them. An empty list is no fault
    // at any depth.
    if (depth >= MaxDepth && !children->empty()) {
        context.Error(where + "/children", "nested more than " + std::to_string(MaxDepth) + " levels deep");
        return nullptr;
    }
    return &*children;
}

// The object for a node's child; null, with the fault reported, when the child is no node.
SceneObject* ChildFor(LoadContext& context, SceneObject& parent, const json& child, const std::string& at) {
    if (!child.is_object()) {
        context.Error(at, "expected an object (a node)");
        return nullptr;
    }
    return &parent.CreateChild(NodeName(context, child, at));
}

// Reads a node and then, by recursion, everything below it. A child that is no object is reported
// and gets no compiled entry, so a replay skips it as well. The entry's address is used only
// within the recursive call; the next emplace_back may move it.
void FillNode(LoadContext& context, SceneObject& object, const json& node, const std::string& where, const int depth = 0,
              CompiledNode* compiled = nullptr) {
    ReadNodeItself(context, object, node, where, compiled);
    const json* children = NodeChildren(context, node, where, depth);
    if (!children) return;
    for (size_t i = 0; i < children->size(); ++i) {
        const json& child = (*children)[i];
        const std::string at = where + "/children/" + std::to_string(i);
        if (SceneObject* made = ChildFor(context, object, child, at))
            FillNode(context, *made, child, at, depth + 1, compiled ? &compiled->children.emplace_back() : nullptr);
    }
}

// The one place where a template's tree starts. The root is detached, so it is outside the scene
// until a caller attaches it. Refs are still open on return: the caller resolves or drops them.
std::shared_ptr<SceneObject> BuildRoot(LoadContext& context, Scene& scene, const json& node, const std::string& where,
                                       CompiledNode* compiled = nullptr) {
    if (!node.is_object()) {
        context.Error(where, "expected an object (a node)");
        return nullptr;
    }
    auto root = scene.CreateDetached(NodeName(context, node, where));
    FillNode(context, *root, node, where, 0, compiled);
    return root;
}

}  // namespace

// A template read once: the tree its reading made (kept for the names and transforms), what each
// component's fields were read as, and the faults the reading found, which every instantiation
// reports again as reading it anew did.
struct TemplateCache {
    // Says that the reading was done, not that it succeeded: after a failed one this is true and
    // tree is null.
    bool compiled = false;
    std::shared_ptr<const json> file;  // keeps the JSON the components point into
    std::shared_ptr<SceneObject> tree;
    CompiledNode root;
    std::vector<LoadFault> faults;
};

// Sweeps only when the length is a multiple of 64, so most calls just append. If 10 of 64 caches
// are gone, the list drops to 54 and is swept again at 64; if none are, it grows and the next
// sweep comes at 128.
std::shared_ptr<TemplateCache> Resources::NewTemplateCache() {
    // Forget the caches already gone, so that the list stays as long as the live ones.
    if (templateCaches.size() >= 64 && templateCaches.size() % 64 == 0)
        std::erase_if(templateCaches, [](const std::weak_ptr<TemplateCache>& c) { return c.expired(); });
    auto fresh = std::make_shared<TemplateCache>();
    templateCaches.push_back(fresh);
    return fresh;
}

Resources::~Resources() {
    // Dropping what the caches were read into breaks every loop of templates that name each other.
    for (const std::weak_ptr<TemplateCache>& weak : templateCaches) {
        // The lock keeps this cache alive while it is emptied. Dropping one tree may free the last
        // holder of another cache, whose weak pointer then simply fails to lock. The document goes
        // last, since the records in root point into it.
        if (const std::shared_ptr<TemplateCache> cache = weak.lock()) {
            cache->tree.reset();
            cache->root = {};
            cache->file.reset();
        }
    }
}

namespace {

// Reads the template once in full, keeping the result for BuildTree to replay. Faults are captured
// rather than reported, because BuildTree reports the captured list on every instantiation, the
// first included.
void Compile(Resources& resources, const Template& tmpl, Scene& scene, TemplateCache& cache) {
    // Set before the reading, so a build of this same template begun from within it finds no tree
    // and returns null instead of compiling again without end.
    cache.compiled = true;
    // A template may be a node inside a larger document, and then the whole document has to be
    // held for the pointers into it.
    cache.file = tmpl.file ? tmpl.file : tmpl.node;
    LoadContext context(resources, tmpl);
    context.CaptureErrors(&cache.faults);
    cache.tree = BuildRoot(context, scene, *tmpl.node, tmpl.Pointer(), &cache.root);
    // Refs are read again and resolved in every instance, against that instance's objects.
    context.DropRefs();
}

// Repeats a recorded node on a new object: active flag, transform, components in their recorded
// order, then the children. The object must be fresh, since only an inactive flag is carried over
// and components are added to whatever is there.
void ReplayNode(LoadContext& context, SceneObject& object, const CompiledNode& node) {
    if (!node.object->ActiveSelf()) object.SetActive(false);
    object.CopyTransformFrom(*node.object);
    object.Reserve(node.children.size(), node.components.size());
    for (const CompiledComponent& c : node.components) {
        std::shared_ptr<Component> component = c.create();
        if (!component) continue;
        object.AttachComponent(component);
        context.SetOwner(&object);
        try {
            // A dynamic component looks at the JSON itself, so it gets the original entry again;
            // the others are served from the recorded values.
            if (c.dynamic) {
                Fields fields(*c.entry, context, c.where);
                component->Describe(fields);
            } else {
                Fields fields(c, context);
                component->Describe(fields);
            }
        } catch (const std::exception& e) {
            context.Error(c.where, std::string("cannot read the component: ") + e.what());
        }
        context.SetOwner(nullptr);
    }
    for (const CompiledNode& child : node.children) ReplayNode(context, object.CreateChild(child.object->Name()), child);
}

// Returns a detached tree with its refs resolved, or null. Without a cache, or while a reference
// log is set, the JSON is read directly. Otherwise the template is compiled on first use and even
// that first instance is a replay, so the cached tree itself is never handed out.
std::shared_ptr<SceneObject> BuildTree(Resources& resources, const Template& tmpl, Scene& scene) {
    if (!tmpl.Valid()) return nullptr;
    LoadContext context(resources, tmpl);
    // A checker that follows what the reading names by reference reads the JSON itself.
    if (!tmpl.cache || resources.GetReferenceLog()) {
        auto root = BuildRoot(context, scene, *tmpl.node, tmpl.Pointer());
        if (root) context.ResolveRefs({root.get()});
        return root;
    }
    TemplateCache& cache = *tmpl.cache;
    if (!cache.compiled) Compile(resources, tmpl, scene, cache);
    // Comes before the test for a tree, so a template that failed to compile reports its faults at
    // each attempt and not just the first.
    for (const LoadFault& fault : cache.faults) resources.Report(fault);
    if (!cache.tree) return nullptr;
    auto root = scene.CreateDetached(cache.tree->Name());
    ReplayNode(context, *root, cache.root);
    context.ResolveRefs({root.get()});
    return root;
}

}  // namespace

Resources::Resources(std::string dir, Scene& target, Log& faults)
    : assetsDir(std::move(dir)), scene(target), log(faults) {}

// The fault log takes precedence, and a fault then does not reach the normal log at all.
void Resources::Report(LoadFault fault) {
    if (faultLog) faultLog->push_back(std::move(fault));
    else log.Error(fault.Line());
}

std::shared_ptr<const json> Resources::ReadJson(const std::string& file, const std::string& label) {
    LoadFault fault;
    auto doc = ParseFile(file, label, fault);
    if (!doc) Report(std::move(fault));
    return doc;
}

// The only difference from TryLoad is that the failure is reported here, so callers must not
// report it again.
Template Resources::Load(const std::string_view path) {
    LoadFault fault;
    Template tmpl = TryLoad(path, fault);
    if (!tmpl.Valid()) Report(std::move(fault));
    return tmpl;
}

Template Resources::TryLoad(const std::string_view path, std::string& error) {
    LoadFault fault;
    Template tmpl = TryLoad(path, fault);
    if (!tmpl.Valid()) error = fault.Line();
    return tmpl;
}

// Only successes are cached: a missing or malformed file is tried again on the next call, and a
// changed file is not noticed once it has loaded. The label, not the real file path, is what
// faults name.
Template Resources::TryLoad(const std::string_view path, LoadFault& fault) {
    if (const auto it = cache.find(path); it != cache.end()) return it->second;
    const std::string label = "assets/resources/" + std::string(path) + ".json";
    if (!SafeRelativePath(path)) {
        fault = {label, "", "not a resource path below assets/resources/"};
        return {};
    }
    auto doc = ParseFile(assetsDir + "/resources/" + std::string(path) + ".json", label, fault);
    if (!doc) return {};
    if (!doc->is_object()) {
        fault = {label, "/", "expected an object (a node)"};
        return {};
    }
    // The document serves both as the file and as the node, because this template is the file's
    // top node. Copies of the Template share the one cache pointer, so a compilation through any
    // copy serves them all.
    Template tmpl{doc, doc, std::make_shared<const TemplateOrigin>(TemplateOrigin{label, "", ""}), NewTemplateCache()};
    cache.emplace(std::string(path), tmpl);
    return tmpl;
}

std::shared_ptr<SceneObject> Resources::Build(const Template& tmpl) { return BuildTree(*this, tmpl, scene); }

// Builds in the parent's scene when there is one, since the tree is attached there. The pointer
// returned owns nothing; the object lives on through what Attach stored.
SceneObject* Resources::Instantiate(const Template& tmpl, SceneObject* parent, const bool keepWorld) {
    if (!tmpl.Valid()) return nullptr;
    Scene& target = parent ? parent->GetScene() : scene;
    auto tree = BuildTree(*this, tmpl, target);
    if (!tree) return nullptr;
    target.Attach(tree, parent, keepWorld);
    return tree.get();
}

// A path that cannot be loaded is reported once, by Load; the invalid template then yields null
// without another message.
SceneObject* Resources::Instantiate(const std::string_view path, SceneObject* parent, const bool keepWorld) {
    return Instantiate(Load(path), parent, keepWorld);
}

bool Resources::LoadScene(const std::string& file) {
    SceneLoad load(*this, file);
    while (load.Next()) {
    }
    return load.Succeeded();
}

// A node whose children are being read: the next one is children[next].
struct SceneLoad::Pending {
    // The raw pointers rely on others: objects are held through roots, and the JSON through the
    // load's tmpl.
    SceneObject* object;
    const json* children;
    std::string where;
    int depth;
    size_t next;
};

SceneLoad::SceneLoad(Resources& r, std::string sceneFile) : resources(r), file(std::move(sceneFile)) {}

SceneLoad::~SceneLoad() = default;

// Sets Done first, so that every early return ends the load as failed; only the last line moves on
// to the nodes. Wrong top-level components or children are reported but do not stop the load,
// which may then have no roots and still succeed.
void SceneLoad::ReadFile() {
    stage = Stage::Done;
    std::error_code ec;
    // A file that exists as given is used as it is; otherwise a relative name is looked up below
    // the assets folder. A name that SafeRelativePath refuses is never joined to that folder.
    const std::string path =
        std::filesystem::exists(file, ec) || !SafeRelativePath(file) ? file : resources.assetsDir + "/" + file;
    // Scene files share the map with resource paths, and the prefix keeps the two kinds of key
    // apart.
    const std::string key = "file:" + path;
    if (const auto it = resources.cache.find(key); it != resources.cache.end()) tmpl = it->second;
    else {
        auto doc = resources.ReadJson(path, file);
        if (!doc) return;
        // No template cache: a scene file is read directly each time, and only its parsed document
        // is reused.
        tmpl = {doc, doc, std::make_shared<const TemplateOrigin>(TemplateOrigin{file, "", ""}), nullptr};
        if (doc->is_object()) resources.cache.emplace(key, tmpl);
    }
    context = std::make_unique<LoadContext>(resources, tmpl, true);
    const json& top = *tmpl.node;
    if (!top.is_object()) {
        context->Error("", "expected an object (the scene's top node)");
        return;
    }
    if (const auto components = top.find("components"); components != top.end() && !components->empty())
        context->Error("/components", "the scene's top node is no object and carries no components");
    if (const auto children = top.find("children"); children != top.end()) {
        if (!children->is_array()) context->Error("/children", "expected a list");
        else rootNodes = &*children;
    }
    stage = Stage::Nodes;
}

// Reads the node itself now and leaves its children on the stack for later calls to Next. Pushing
// may move the stack's elements, so a caller must not use a reference into it afterwards.
void SceneLoad::ReadNode(SceneObject& object, const json& node, const std::string& where, const int depth) {
    ReadNodeItself(*context, object, node, where, nullptr);
    if (const json* children = NodeChildren(*context, node, where, depth))
        pending.push_back({&object, children, where, depth, 0});
}

bool SceneLoad::Next() {
    switch (stage) {
        case Stage::File:
            ReadFile();
            return stage != Stage::Done;
        case Stage::Nodes:
            // Depth first, as the tree is written: a node, then each child with all of its own.
            while (!pending.empty()) {
                Pending& at = pending.back();
                // Finished levels are popped within the same call, so climbing back up the tree
                // does not use up a step.
                if (at.next >= at.children->size()) {
                    pending.pop_back();
                    continue;
                }
                const size_t i = at.next++;
                const json& child = (*at.children)[i];
                // The location and depth are copied out of the stack's top because ReadNode may
                // push and leave "at" dangling. The index has already been advanced, so a faulty
                // child is passed over and not met again.
                const std::string where = at.where + "/children/" + std::to_string(i);
                const int depth = at.depth + 1;
                if (SceneObject* made = ChildFor(*context, *at.object, child, where)) ReadNode(*made, child, where, depth);
                return true;
            }
            // Reached only with an empty stack, so one root's whole subtree is read before the
            // next root begins.
            if (rootNodes && nextRoot < rootNodes->size()) {
                const size_t i = nextRoot++;
                const json& node = (*rootNodes)[i];
                const std::string where = "/children/" + std::to_string(i);
                if (!node.is_object()) {
                    context->Error(where, "expected an object (a node)");
                    return true;
                }
                auto root = resources.scene.CreateDetached(NodeName(*context, node, where));
                // Kept here before its children are read, since the stack holds only a raw pointer
                // to the object.
                roots.push_back(root);
                ReadNode(*root, node, where, 0);
                return true;
            }
            stage = Stage::Attach;
            return true;
        case Stage::Attach: {
            // The refs of all roots are resolved together, so one root can refer to an object
            // under another, and before AttachRoots, so creation steps find them set. Faults in
            // single nodes do not prevent success.
            std::vector<SceneObject*> list;
            for (const auto& root : roots) list.push_back(root.get());
            context->ResolveRefs(list);
            resources.scene.AttachRoots(roots);
            stage = Stage::Done;
            succeeded = true;
            return false;
        }
        case Stage::Done:
            break;
    }
    return false;
}

Sprite Resources::LoadSprite(const std::string_view path) const {
    if (!SafeRelativePath(path)) return {};
    std::error_code ec;
    // The order is the preference: with both files present the SVG is taken. "Previews/x" is tried
    // as "resources/Previews/x.svg", then with ".png", the same form the picture list uses.
    for (const char* extension : {".svg", ".png"}) {
        const std::string relative = "resources/" + std::string(path) + extension;
        if (pictureList ? pictureList->contains(relative) : std::filesystem::is_regular_file(assetsDir + "/" + relative, ec))
            return {relative};
    }
    return {};
}

// Clips are kept by path, so later calls return the same object. A failure is not kept, and the
// next call looks at the file again.
std::shared_ptr<AudioClip> Resources::LoadClip(const std::string_view path, std::string& error) {
    if (const auto it = clips.find(path); it != clips.end()) return it->second;
    if (!SafeRelativePath(path)) {
        error = std::string(1, '"').append(path).append("\" is not a sound path below assets/");
        return nullptr;
    }
    const std::string file = assetsDir + "/" + std::string(path);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        error = "no sound file \"" + std::string(path) + "\"";
        return nullptr;
    }
    // Played sounds are decoded whole: one past the limit is refused here, not when it plays.
    if (const uintmax_t bytes = std::filesystem::file_size(file, ec); !ec && bytes > ContentLimits::SoundBytes) {
        error = std::string(1, '"').append(path).append("\" has ") + std::to_string(bytes) + " bytes, more than the " +
                std::to_string(ContentLimits::SoundBytes) + " a sound may have";
        return nullptr;
    }
    const size_t slash = path.find_last_of('/');
    // Names the clip after the file without folder or extension: "sounds/Woosh.WAV" gives "Woosh",
    // and below the extension ".wav".
    const std::string_view base = path.substr(slash == std::string_view::npos ? 0 : slash + 1);
    auto clip = AudioClip::Create(std::string(base.substr(0, base.find_last_of('.'))), 0, 1, 44100, false);
    clip->path = std::string(path);
    // Without a dot the search gives npos, which substr would reject with an exception; the min
    // turns it into the path's end and so an empty extension.
    std::string extension(path.substr(std::min(path.size(), path.find_last_of('.'))));
    // The lambda takes an unsigned char because tolower is undefined for negative values, which
    // bytes beyond ASCII can have as plain char.
    std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) { return std::tolower(c); });
    // Other formats keep a length of 0: only the back end that plays them decodes them.
    if (extension == ".wav" && !ReadWavLength(file, *clip)) {
        error = std::string(1, '"').append(path).append("\" is not a readable WAV file");
        return nullptr;
    }
    clips.emplace(std::string(path), clip);
    return clip;
}

}  // namespace foil
