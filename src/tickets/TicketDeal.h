#pragma once
// The one way a ticket is dealt, for the game, the history and the simulator alike: the design's
// tree is built and put in the scene (its panels' creation steps place their containers), then
// the ticket is generated with the generator it is given, given what comes with it, and every
// panel is filled with the same generator. Putting a ticket in the scene decides nothing: the
// same generator state always gives the same ticket, wherever it is dealt.
//
// DOES NOT lay scratch-off surfaces, pay, record the ticket or show it; the game does those.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "tickets/TicketLayout.h"

namespace foil {
class KeyValueStore;
class Log;
class Random;
class Resources;
class SceneObject;
struct Template;
}  // namespace foil
class TCScratchCardDesign;
struct TicketPanels;

// What a ticket is dealt as.
struct DealOptions {
    bool lucky = false;
    // A red envelope's gift, and the coins and charms its first bonus panel shows.
    bool singleUse = false;
    int32_t riggedCoins = 0;
    int32_t riggedCharms = 0;
    // Where the win statistics count it; none for a ticket shown again from the history.
    foil::KeyValueStore* statistics = nullptr;
    // False: generated but not filled (for tests that look at a ticket in between).
    bool fill = true;
};

struct DealtTicket {
    foil::SceneObject* root = nullptr;      // null when the template cannot be built
    TCScratchCardDesign* design = nullptr;  // null when the root has none: then nothing was drawn
    std::vector<int> split;                 // the base prize's shares among the main panels
    uint64_t generated = 0;                 // the generator's state once the ticket was generated
};

// Deals a ticket of tmpl under parent (a scene root when null; it must be active, so that the
// panels are created before they are filled).
DealtTicket DealTicket(foil::Resources& resources, const foil::Template& tmpl, const DealOptions& options,
                       foil::Random& random, foil::SceneObject* parent = nullptr);

// The fill of a generated ticket: one split of the base prize, every active main panel filled
// with its share in subtree order, then every active bonus panel in subtree order, the first one
// given the design's rigged coins and charms when they are positive. Symbols come from pool
// when one is given. Returns the split.
// panels: the ticket's panels when they are known (else they are looked up).
std::vector<int> FillTicket(TCScratchCardDesign& design, foil::Random& random, SymbolPool* pool = nullptr,
                            const TicketPanels* panels = nullptr);

// One ticket kept and dealt again in place, for a dealer that deals ticket after ticket and
// looks at each only until it deals the next (the simulator). The first deal of a template is
// DealTicket's; a later deal of the same template undoes what the last one changed (its shown
// symbols go back to a pool; the panels' lists, the records' winner flags, the bonus panels'
// results, the texts and what was switched off are put back as they were before the first deal)
// and deals again on the same tree, so that no tree is built. Each deal shows and pays what
// DealTicket's would from the same generator state. A template whose build reports anything is
// built anew for every ticket, so that each one reports it.
class TicketRefill {
public:
    TicketRefill(foil::Resources& resources, foil::Log& log);
    ~TicketRefill();
    TicketRefill(const TicketRefill&) = delete;
    TicketRefill& operator=(const TicketRefill&) = delete;

    // Deals a ticket of tmpl under parent (a scene root when null); the ticket dealt before is
    // gone (kept for the next deal of its template, or destroyed when another template is dealt).
    // A ticket dealt in place stays where it is.
    DealtTicket Deal(const foil::Template& tmpl, const DealOptions& options, foil::Random& random,
                     foil::SceneObject* parent = nullptr);
    // Whether the next deal of tmpl is dealt in place, on the ticket dealt last.
    bool Keeps(const foil::Template& tmpl) const;
    // Lets the ticket dealt last go (destroyed unless it is already), so that the next deal
    // builds anew.
    void Drop();
    // The active panels of the ticket dealt last, when they are known without a walk (null
    // otherwise); valid until the next deal.
    const TicketPanels* Panels() const { return shown; }
    // Whether every symbol shown so far was made of pictures, texts and numbers alone.
    bool ShowedPlainSymbolsOnly() const { return !pool.ShowedOtherThanPlainSymbols(); }

private:
    struct Snapshot;
    const TicketPanels* KnownPanels(const DealOptions& options) const;
    foil::Resources& resources;
    foil::Log& log;
    SymbolPool pool;
    std::pair<const void*, const void*> dealt{};  // the template's node and file
    std::shared_ptr<foil::SceneObject> root;
    std::unique_ptr<Snapshot> before;  // null: the tree is not kept
    const TicketPanels* shown = nullptr;
};
