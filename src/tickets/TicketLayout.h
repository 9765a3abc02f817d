#pragma once
// What the fills of main and bonus panels share: drawing from record lists, showing a record in
// a container, and giving up on a panel whose content cannot be laid out.
//
// Authored content can break what a fill relies on (an empty list to draw from, too few symbols,
// a missing container, a row total that no symbols reach). Such a fill stops at the point where
// it would go wrong, takes back what it has shown, logs one error line naming the design and the
// panel, and leaves the panel empty. The ticket still pays what it was generated to pay.
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/Random.h"
#include "platform/Ref.h"
#include "platform/SceneObject.h"
#include "tickets/TCRecords.h"

namespace foil {
class Component;
class Log;
class Resources;
}  // namespace foil

struct LayoutFault {
    std::string reason;
    bool fixedText = false;  // the reason is a line of its own, logged as it is
};

// A random entry: the entry at an integer range from 0 to the count (count excluded).
template <class T>
const std::shared_ptr<T>& RandomEntry(const std::vector<std::shared_ptr<T>>& list, foil::Random& random,
                                      const char* listName) {
    if (list.empty()) throw LayoutFault{std::string("there is no entry in ") + listName + " to draw from"};
    return list[static_cast<size_t>(random.Range(0, static_cast<int>(list.size())))];
}

// Removes the first occurrence of a record.
void RemoveFirst(TCSymbolList& list, const std::shared_ptr<TCSymbol>& record);

// Shown symbols kept from one ticket to the next, so that a dealer of many tickets builds each
// symbol once instead of once a ticket. A symbol given back is put back as it was built (its
// place and size, its winner flag; what was shown inside it is given back on its own), to be
// shown again by a later Take of the same template. A symbol made only of pictures, texts and
// numbers stays where it was shown until the next ticket is laid out: shown again in the same
// container it is only moved to the end, so that most of a ticket's symbols never leave it. What
// the next ticket does not show again leaves it when Settle is called. Anything else is taken out
// of its ticket when given back and put in again when taken, so that its components see it go
// and come as without a pool. A template whose build reports anything is never kept: it is
// built, and reports, on every ticket, as without a pool.
class SymbolPool {
public:
    SymbolPool(foil::Resources& resources, foil::Log& log);
    ~SymbolPool();
    SymbolPool(const SymbolPool&) = delete;
    SymbolPool& operator=(const SymbolPool&) = delete;

    // An object of tmpl as built, now a child of container (the last unless it stood there
    // already; the caller moves it to the end); null when it cannot be built.
    foil::SceneObject* Take(const foil::Template& tmpl, foil::SceneObject& container);
    // Every object taken since the last call is given back; a destroyed one is let go.
    void GiveBackAll();
    // What was given back and not taken again leaves its ticket.
    void Settle();
    // Whether a symbol other than pictures, texts and numbers has ever been shown: such a symbol
    // might carry components that a ticket's walks for its panels would find.
    bool ShowedOtherThanPlainSymbols() const { return showedOther; }

private:
    struct Kept;
    struct Standing;
    using Key = std::pair<const void*, const void*>;  // the template's node and file
    foil::Resources& resources;
    foil::Log& log;
    std::map<Key, std::vector<Kept>> idle;
    std::vector<Kept> taken;
    std::vector<Standing> standing;  // per container, what stands there from the last ticket
    bool showedOther = false;
};

// The objects one panel has put on the ticket, so that a failed layout can take them back.
class ShownObjects {
public:
    // Symbols come from pool when one is given, else each is built anew.
    explicit ShownObjects(SymbolPool* pool = nullptr) : pool(pool) {}
    // Instantiates the record's template as the last child of container, at local scale 1.
    foil::SceneObject& Show(const TCSymbol& record, foil::SceneObject* container, const char* containerName);
    // Destroys everything shown so far.
    void TakeBack();

private:
    SymbolPool* pool;
    std::vector<foil::Ref<foil::SceneObject>> objects;
};

// Logs the line for a fill that gave up; design is the design's name ("(none)" when empty).
void ReportLayoutFault(const LayoutFault& fault, const foil::Component& panel, const std::string& design);

// Moves a container out from under its panel to the panel's parent, keeping its place on screen,
// and gives it sibling index 1. A panel without a parent keeps its containers where they are.
void MoveBesidePanel(foil::SceneObject& container, const foil::SceneObject& panel);
