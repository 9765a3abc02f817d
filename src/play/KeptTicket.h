#pragma once
// The ticket on screen, kept from one purchase to the next. Buying the design on screen again
// deals the new ticket on the same tree (tickets/TicketDeal.h's refill) instead of building,
// attaching and freeing a whole ticket each time. Before it deals, whatever the game did to the
// ticket since its deal is put back: its place and the tall-screen stretch, its tweens (the
// slide-in, the winners' pulse), the covers the check switched off and the winners' colour. The
// game then places it as it places a new ticket, and it slides in again at its next frame.
// Every ticket dealt so shows and pays what a ticket built anew would from the same state.
//
// A ticket holding a component whose steps or state this file does not know (a decoration with
// its own animation, say) is never dealt in place again: each is built anew, as before.
//
// DOES NOT lay scratch-off surfaces, pay or record the ticket; the player does those.
#include <memory>
#include <vector>

#include "platform/Ref.h"
#include "platform/SceneObject.h"
#include "tickets/TicketDeal.h"

namespace foil {
class Image;
class Log;
class Random;
class Resources;
struct Template;
}  // namespace foil

class KeptTicket {
public:
    KeptTicket(foil::Resources& resources, foil::Log& log);
    ~KeptTicket();
    KeptTicket(const KeptTicket&) = delete;
    KeptTicket& operator=(const KeptTicket&) = delete;

    // Whether a deal of tmpl would be dealt in place on card, the ticket on screen.
    bool Keeps(const foil::SceneObject* card, const foil::Template& tmpl) const;
    // Deals a ticket of tmpl under parent: in place when Keeps(card, tmpl) (the caller leaves
    // the card alone then), else built anew (the caller has taken the card on screen down).
    DealtTicket Deal(const foil::SceneObject* card, const foil::Template& tmpl, const DealOptions& options,
                     foil::Random& random, foil::SceneObject* parent);
    // The active panels of the ticket dealt last, in the order a walk finds them, when they are
    // known without one (null otherwise); valid until the next deal or a change of activity.
    const TicketPanels* Panels() const { return refill.Panels(); }

private:
    struct Placed {
        foil::SceneObject* object;
        foil::RectTransform rect;
        float z;
        foil::Vec3 scale, euler;
    };
    struct Look {
        foil::Image* image;
        bool enabled;
        foil::Color color;
    };
    void TakeNote(foil::SceneObject& root);
    void NoteLooks(foil::SceneObject& object);
    void PutBack(foil::SceneObject& root) const;

    TicketRefill refill;
    foil::Ref<foil::SceneObject> kept;  // the ticket that may be dealt in place; empty: none
    std::vector<Placed> placed;         // the root and its children, as dealt
    std::vector<Look> looks;            // the images of the ticket's own objects, as dealt
};
