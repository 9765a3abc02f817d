#pragma once
// Every ticket on the record. The loading step writes a row to the save's history for each
// ticket it deals (bought, lucky or from a red envelope), in the same frame as the coins the
// ticket moves; a row holds what rebuilds that ticket exactly: the generator's state before its
// first draw, its lucky and single-use flags, its rigged coins and charms, and a hash of the
// design's content. Rebuilding a row deals the ticket as the loading step did (DealTicket, from
// the recorded state on a generator of its own), so it comes back symbol for symbol, and changes
// nothing else: no statistic, no coin, and the shared generator is not touched.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Store.h"
#include "tickets/DesignResource.h"

namespace foil {
class Engine;
class Resources;
class SceneObject;
}  // namespace foil
class TCScratchCardDesign;

// A hash of everything that decides a design's tickets: its resource file and every resource it
// names, directly or through another ("Symbols/coin", ...). Pictures and sounds are left out:
// they change how a ticket looks, not what it shows or pays. 16 hexadecimal digits; empty when
// the design cannot be loaded.
std::string DesignContentHash(foil::Resources& resources, std::string_view cardResource);

// "normal", "lucky" or "envelope".
std::string_view DealKind(bool singleUse, bool lucky);

struct RebuiltTicket {
    foil::SceneObject* root = nullptr;  // null when the design cannot be made
    TCScratchCardDesign* design = nullptr;
    bool designChanged = false;  // its content is not what it was when the ticket was dealt
    std::string error;           // why there is no ticket
};

// Makes the ticket of a row under parent (a scene root when null), generated and filled as the
// loading step did, without scratch-off surfaces.
RebuiltTicket RebuildTicket(foil::Engine& engine, const foil::HistoryRow& row, foil::SceneObject* parent);

// Shows a ticket fully, as the check does: the panels' covers off and the winning symbols lit.
void RevealTicket(foil::SceneObject& card);
