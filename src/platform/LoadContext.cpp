/*
 * Collects the refs found while one template is read and sets them once its objects exist, and
 * cuts single nodes out of the same file as templates. Refs queue up through AddRef or AddKeptRef;
 * ResolveRefs then finds each target by path and hands it to the ref's setter. Failures go through
 * Error, to the capture list if one is set, otherwise to the resources.
 */
#include "platform/LoadContext.h"

#include "platform/Resources.h"

namespace foil {

using nlohmann::json;

// The template is held by reference, so it must outlive this context.
LoadContext::LoadContext(Resources& r, const Template& t, const bool scene) : resources(r), tmpl(t), sceneFile(scene) {}

void LoadContext::Error(const std::string_view where, const std::string_view what) {
    LoadFault fault{tmpl.Source(), std::string(where.empty() ? std::string_view{"/"} : where), std::string(what)};
    if (capture) capture->push_back(std::move(fault));
    else resources.Report(std::move(fault));
}

void LoadContext::AddRef(std::string path, std::string where, RefSetter set) {
    refs.push_back({std::move(path), std::move(where), std::move(set)});
}

void LoadContext::AddKeptRef(const std::string& path, const std::string& where, RefSetter set) {
    // Only the addresses are stored, so both strings must stay alive and in place until the ref is
    // resolved or dropped.
    refs.push_back({{}, {}, std::move(set), &path, &where});
}

void LoadContext::ResolveRefs(const std::vector<SceneObject*>& roots) {
    // Setters point into the components just read; none may outlive this pass.
    const auto pending = std::move(refs);
    // A moved-from vector has no promised contents; clearing it makes the list surely empty.
    refs.clear();
    for (const auto& ref : pending) {
        SceneObject* const target = Resolve(ref.Path(), roots, ref.Where());
        // Resolve has already reported the miss; the remaining refs still get their turn.
        if (!target) continue;
        if (!ref.set(target)) Error(ref.Where(), "\"" + ref.Path() + "\" has no component of the field's type");
    }
}

SceneObject* LoadContext::Resolve(const std::string& path, const std::vector<SceneObject*>& roots,
                                  const std::string& where) {
    SceneObject* found = nullptr;
    if (sceneFile) {
        // The file's top node is no object: its children are the scene's roots.
        const size_t slash = path.find('/');
        // "Canvas/TopBar" gives "Canvas" here, and Find gets "TopBar" from that root. With no
        // slash the root itself is the target. The first root of that name decides, even if the
        // rest is not found under it.
        const std::string_view first = std::string_view(path).substr(0, slash);
        for (SceneObject* root : roots)
            if (root->Name() == first) {
                found = slash == std::string::npos ? root : root->Find(std::string_view(path).substr(slash + 1));
                break;
            }
    } else if (!roots.empty()) {
        // A node template keeps the file's paths: strip the path of its own root.
        std::string_view rest = path;
        const std::string& base = tmpl.Path();
        // With base "A/B", the path "A/B" means the root itself and "A/B/C" becomes "C"; "A/BC" is
        // refused, because the character after the base must be a slash.
        if (!base.empty()) {
            if (rest == base) rest = {};
            else if (rest.size() > base.size() && rest.starts_with(base) && rest[base.size()] == '/')
                rest = rest.substr(base.size() + 1);
            else {
                Error(where, "\"" + path + "\" lies outside the template \"" + base + "\"");
                return nullptr;
            }
        }
        found = rest.empty() ? roots.front() : roots.front()->Find(rest);
    }
    if (!found) Error(where, "no object at \"" + path + "\"");
    return found;
}

Template LoadContext::NodeTemplate(const std::string_view path, const std::string_view where) {
    // Paths start at the file's root, so the search begins there even when this template is itself
    // a node of the file.
    const std::shared_ptr<const json> file = tmpl.file ? tmpl.file : tmpl.node;
    if (!file) return {};
    const json* node = file.get();
    std::string pointer;
    // An empty path names the top node, which in a scene file is no object and so counts as not
    // found.
    bool found = !(sceneFile && path.empty());
    std::string_view rest = path;
    while (found && !rest.empty()) {
        const size_t slash = rest.find('/');
        const std::string_view part = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
        if (part.empty()) continue;
        // Stays false unless a child matches this part, so a miss at any depth ends the walk.
        found = false;
        const auto children = node->find("children");
        if (children == node->end() || !children->is_array()) break;
        for (size_t i = 0; i < children->size(); ++i) {
            const json& child = (*children)[i];
            const auto name = child.is_object() ? child.find("name") : child.end();
            if (child.is_object() && name != child.end() && name->is_string() && name->get_ref<const std::string&>() == part) {
                node = &child;
                // Records the node's place by index: the third child's first child is
                // "/children/2/children/0". Among children of the same name the first is taken.
                pointer += "/children/" + std::to_string(i);
                found = true;
                break;
            }
        }
    }
    if (!found || !node->is_object()) {
        Error(where, "no node at \"" + std::string(path) + "\"");
        return {};
    }
    // The node shares ownership of the whole file, so the template outlives any cache.
    return {std::shared_ptr<const json>(file, node), file,
            std::make_shared<const TemplateOrigin>(TemplateOrigin{tmpl.Source(), std::string(path), pointer}),
            resources.NewTemplateCache()};
}

}  // namespace foil
