#include "tickets/TicketLayout.h"

#include <algorithm>

#include "platform/Component.h"
#include "platform/Engine.h"
#include "platform/Scene.h"

void RemoveFirst(TCSymbolList& list, const std::shared_ptr<TCSymbol>& record) {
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
    foil::SceneObject* object = container->GetScene().GetEngine().GetResources().Instantiate(record.Symbol, container);
    if (!object) throw LayoutFault{"the template of the symbol \"" + record.Name + "\" cannot be instantiated"};
    objects.emplace_back(object);
    object->SetAsLastSibling();
    object->SetLocalScale({1, 1, 1});
    return *object;
}

void ShownObjects::TakeBack() {
    for (const auto& object : objects)
        if (object) object->GetScene().Destroy(object.get());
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
    container.SetSiblingIndex(1);
}
