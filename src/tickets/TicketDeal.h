#pragma once
// The one way a ticket is dealt, for the game, the history and the simulator alike: the design's
// tree is built and put in the scene (its panels' creation steps place their containers), then
// the ticket is generated with the generator it is given, given what comes with it, and every
// panel is filled with the same generator. Putting a ticket in the scene decides nothing: the
// same generator state always gives the same ticket, wherever it is dealt.
//
// DOES NOT lay scratch-off surfaces, pay, record the ticket or show it; the game does those.
#include <cstdint>
#include <vector>

namespace foil {
class KeyValueStore;
class Random;
class Resources;
class SceneObject;
struct Template;
}  // namespace foil
class TCScratchCardDesign;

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
// given the design's rigged coins and charms when they are positive. Returns the split.
std::vector<int> FillTicket(TCScratchCardDesign& design, foil::Random& random);
