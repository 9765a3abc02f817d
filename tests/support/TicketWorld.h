#pragma once
// An engine over the ticket fixtures (tests/fixtures/tickets) with a camera and a canvas, and
// helpers to generate, fill and inspect tickets.
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/Scene.h"
#include "platform/Ui.h"
#include "support/TestSupport.h"
#include "tickets/TCBonusPanel.h"
#include "tickets/TCPanel.h"
#include "tickets/TCScratchCardDesign.h"
#include "tickets/TicketDeal.h"

namespace tickets_test {

inline std::string FixturesDir() { return std::string(FOIL_FIXTURES_DIR) + "/tickets"; }

class TicketWorld {
public:
    explicit TicketWorld(const uint64_t seed = 1) : engine(foil::test::QuietConfig(FixturesDir(), seed)) {
        foil::Scene& scene = engine.GetScene();
        scene.CreateObject("Main Camera").AddComponent<foil::Camera>();
        scene.CreateObject("Canvas").AddComponent<foil::Canvas>();
    }

    foil::Random& Rand() { return engine.Rand(); }
    foil::Log& GetLog() { return engine.GetLog(); }

    // Deals "Cards/" + name with the engine's generator, counted in its store, but does not fill it.
    TCScratchCardDesign& Generate(const std::string& name, const bool lucky = false) {
        DealOptions deal;
        deal.lucky = lucky;
        deal.statistics = &engine.Store();
        deal.fill = false;
        const DealtTicket dealt =
            DealTicket(engine.GetResources(), engine.GetResources().Load("Cards/" + name), deal, engine.Rand());
        if (!dealt.design) throw std::runtime_error("no fixture design " + name);
        tickets.push_back(dealt.root);
        return *dealt.design;
    }
    // Generates and fills a ticket as the loading step does.
    TCScratchCardDesign& Ticket(const std::string& name, const bool lucky = false) {
        TCScratchCardDesign& design = Generate(name, lucky);
        FillTicket(design, engine.Rand());
        return design;
    }
    // Destroys every ticket made so far, at the end of a frame step.
    void Clear() {
        for (foil::SceneObject* t : tickets) engine.GetScene().Destroy(t);
        tickets.clear();
        engine.GetScene().EndFrame();
    }

    foil::Engine engine;
    std::vector<foil::SceneObject*> tickets;
};

// The design a panel belongs to, whose facts the deal tells the panel when it fills it.
inline TCScratchCardDesign& DesignOf(const foil::Component& panel) {
    return *panel.Object().GetComponentInParent<TCScratchCardDesign>();
}

inline std::vector<TCPanel*> Panels(const TCScratchCardDesign& design) {
    return design.Object().GetComponentsInChildren<TCPanel>();
}
inline std::vector<TCBonusPanel*> BonusPanels(const TCScratchCardDesign& design) {
    return design.Object().GetComponentsInChildren<TCBonusPanel>();
}

// The active children of a container, in order.
inline std::vector<foil::SceneObject*> Shown(const foil::SceneObject* container) {
    std::vector<foil::SceneObject*> out;
    if (!container) return out;
    for (const auto& child : container->Children())
        if (child->ActiveInHierarchy()) out.push_back(child.get());
    return out;
}
inline std::vector<foil::SceneObject*> Shown(const foil::Ref<foil::SceneObject>& container) {
    return Shown(container.get());
}

// The values of records, in order.
inline std::vector<int> Values(const TCSymbolList& list) {
    std::vector<int> out;
    for (const auto& s : list) out.push_back(s->Value);
    return out;
}

inline int Sum(const std::vector<int>& values) {
    int sum = 0;
    for (const int v : values) sum += v;
    return sum;
}

// The error lines logged so far.
inline std::vector<std::string> Errors(const foil::Log& log) {
    std::vector<std::string> out;
    for (const auto& line : log.Lines())
        if (line.level == foil::LogLevel::Error) out.push_back(line.text);
    return out;
}

}  // namespace tickets_test
