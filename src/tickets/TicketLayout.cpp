#include "tickets/TicketLayout.h"

#include <algorithm>

#include "platform/Component.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/Scene.h"
#include "platform/Ui.h"
#include "tickets/GeneratedSymbol.h"
#include "tickets/SymbolValue.h"

void RemoveFirst(TCSymbolList& list, const std::shared_ptr<TCSymbol>& record) {
    // Comparing shared_ptr compares addresses, so only this very record matches, not another with
    // equal fields; a list without it stays as it is.
    const auto it = std::find(list.begin(), list.end(), record);
    if (it != list.end()) list.erase(it);
}

foil::SceneObject& ShownObjects::Show(const TCSymbol& record, foil::SceneObject* container, const char* containerName) {
    // Symbols whose container is missing have nowhere on the ticket to go (at the scene's root
    // they would outlive the ticket), so the panel gives up rather than show part of a layout.
    if (!container) throw LayoutFault{std::string("it has no \"") + containerName + "\" container for its symbols"};
    if (!record.Symbol.Valid())
        throw LayoutFault{"the symbol \"" + record.Name + "\" (value " + std::to_string(record.Value) +
                          ") has no template"};
    foil::SceneObject* object =
        pool ? pool->Take(record.Symbol, *container)
             : container->GetScene().GetEngine().GetResources().Instantiate(record.Symbol, container);
    if (!object) throw LayoutFault{"the template of the symbol \"" + record.Name + "\" cannot be instantiated"};
    objects.emplace_back(object);
    object->SetAsLastSibling();
    object->SetLocalScale({1, 1, 1});
    return *object;
}

// A kept object and what its ticket may change of it.
struct SymbolPool::Kept {
    std::shared_ptr<foil::SceneObject> object;
    Key key;
    bool clean = true;  // its build reported nothing, so it may be shown again
    bool plain = true;  // pictures, texts and numbers only: it may stand in its ticket
    foil::RectTransform rect;
    float z = 0;
    foil::Vec3 scale, euler;
    GeneratedSymbol* generated = nullptr;
    bool winner = false;
    foil::SceneObject* container = nullptr;  // where it was shown
};

struct SymbolPool::Standing {
    foil::SceneObject* container;
    std::vector<Kept> kept;
};

namespace {

// Components that do nothing when their object comes or goes: a symbol made of these alone may
// stay in its ticket between two tickets.
bool PlainSymbol(const foil::SceneObject& object) {
    for (const auto& component : object.Components())
        if (!dynamic_cast<const foil::Image*>(component.get()) && !dynamic_cast<const foil::Text*>(component.get()) &&
            !dynamic_cast<const GeneratedSymbol*>(component.get()) && !dynamic_cast<const SymbolValue*>(component.get()))
            return false;
    for (const auto& child : object.Children())
        if (!PlainSymbol(*child)) return false;
    return true;
}

}  // namespace

SymbolPool::SymbolPool(foil::Resources& r, foil::Log& l) : resources(r), log(l) {}

SymbolPool::~SymbolPool() {
    // A closing scene frees the objects itself; those kept here go with the pool.
    if (resources.GetScene().Closing()) return;
    GiveBackAll();
    Settle();
    // The idle objects are outside the scene: nothing but this pool holds them.
    for (auto& [key, list] : idle)
        for (Kept& kept : list) resources.GetScene().Destroy(kept.object.get());
}

foil::SceneObject* SymbolPool::Take(const foil::Template& tmpl, foil::SceneObject& container) {
    if (!tmpl.Valid()) return nullptr;
    const Key key{tmpl.node.get(), tmpl.file.get()};
    // One that stands in this container already stays where it is.
    for (Standing& here : standing) {
        if (here.container != &container) continue;
        for (auto it = here.kept.begin(); it != here.kept.end(); ++it) {
            if (it->key != key || it->object->IsDestroyed()) continue;
            foil::SceneObject* const object = it->object.get();
            taken.push_back(std::move(*it));
            here.kept.erase(it);
            return object;
        }
        break;
    }
    Kept kept;
    if (auto found = idle.find(key); found != idle.end() && !found->second.empty()) {
        kept = std::move(found->second.back());
        found->second.pop_back();
    } else {
        const size_t lines = log.Lines().size();
        kept.object = resources.Build(tmpl);
        if (!kept.object) return nullptr;
        kept.key = key;
        kept.clean = log.Lines().size() == lines;
        foil::SceneObject& built = *kept.object;
        kept.plain = PlainSymbol(built);
        kept.rect = built.Rect();
        kept.z = built.LocalPosition().z;
        kept.scale = built.LocalScale();
        kept.euler = built.LocalEulerAngles();
        kept.generated = built.GetComponent<GeneratedSymbol>();
        if (kept.generated) kept.winner = kept.generated->IsWinner;
    }
    if (!kept.plain) showedOther = true;
    foil::SceneObject* const object = kept.object.get();
    kept.container = &container;
    container.GetScene().Attach(kept.object, &container);
    taken.push_back(std::move(kept));
    return object;
}

void SymbolPool::GiveBackAll() {
    Settle();
    for (Kept& kept : taken) {
        foil::SceneObject& object = *kept.object;
        if (object.IsDestroyed()) continue;
        if (!kept.clean) {
            resources.GetScene().Destroy(&object);
            continue;
        }
        const bool stays = kept.plain && object.Parent() == kept.container;
        if (!stays) object.Detach();
        object.SetLocalPosition({0, 0, kept.z});
        object.Rect() = kept.rect;
        object.SetLocalScale(kept.scale);
        object.SetLocalEulerAngles(kept.euler);
        if (kept.generated) kept.generated->IsWinner = kept.winner;
        if (!stays) {
            idle[kept.key].push_back(std::move(kept));
            continue;
        }
        foil::SceneObject* const container = kept.container;
        auto here = std::find_if(standing.begin(), standing.end(),
                                 [&](const Standing& s) { return s.container == container; });
        if (here == standing.end())
            here = std::find_if(standing.begin(), standing.end(), [](const Standing& s) { return !s.container; });
        if (here == standing.end()) here = standing.insert(standing.end(), Standing{container, {}});
        here->container = container;
        here->kept.push_back(std::move(kept));
    }
    taken.clear();
}

void SymbolPool::Settle() {
    for (Standing& here : standing) {
        for (Kept& kept : here.kept) {
            if (kept.object->IsDestroyed()) continue;  // gone with its ticket
            kept.object->Detach();
            idle[kept.key].push_back(std::move(kept));
        }
        here.kept.clear();
        // Free for the next ticket's containers: a spot's own slot is a container, so the list
        // would otherwise grow with every spot ever shown.
        here.container = nullptr;
    }
}

void ShownObjects::TakeBack() {
    for (const auto& object : objects)
        if (object) object->GetScene().Destroy(object.get());
    // With the list cleared, a second call finds nothing to destroy.
    objects.clear();
}

void ReportLayoutFault(const LayoutFault& fault, const foil::Component& panel, const std::string& designName) {
    foil::Log& log = panel.GetEngine().GetLog();
    if (fault.fixedText) {
        log.Error(fault.reason);
        return;
    }
    const std::string design = designName.empty() ? std::string("(none)") : designName;
    log.Error("Ticket design \"" + design + "\", panel \"" + panel.Object().Name() + "\": " + fault.reason +
              "; the panel is left empty.");
}

void MoveBesidePanel(foil::SceneObject& container, const foil::SceneObject& panel) {
    if (!panel.Parent()) return;
    container.SetParent(panel.Parent(), true);
    // The index counts among the new parent's children, so it is set after the move.
    container.SetSiblingIndex(1);
}
