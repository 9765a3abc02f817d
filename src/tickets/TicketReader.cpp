/*
 * Turns a laid-out ticket into a TicketReading by applying each panel's rules to its shown
 * objects. Read gathers the panels, and ReadPanels sends main panels to ReadPanel and bonus panels
 * to ReadBonusPanel, in that order, because a multiplier needs the finished base prize. ShownIn
 * reduces a container to a list of Shown entries, which the rule functions compare by look or by
 * number. They report through a PanelRead, which collects wins, amounts and faults in one
 * PanelReading. TicketReader keeps the looks of templates and symbol lists between calls, so that
 * winning symbols can be matched as strings against shown ones.
 */
#include "tickets/TicketReader.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <map>
#include <set>
#include <string_view>

#include "platform/Engine.h"
#include "platform/Math.h"
#include "platform/SceneObject.h"
#include "platform/Ui.h"
#include "tickets/GeneratedSymbol.h"
#include "tickets/SymbolValue.h"
#include "tickets/TCBonusPanel.h"
#include "tickets/TCPanel.h"
#include "tickets/TCSubPanel.h"

namespace {

using foil::SceneObject;

// One object as the player sees it in a container.
struct Shown {
    // Borrowed from the scene tree, so a Shown is usable only while that object lives.
    const SceneObject* object = nullptr;
    // Stays empty when ShownIn was asked to leave looks out, so such entries must not be compared
    // by look.
    std::string look;
    std::optional<int> value;
    bool highlighted = false;
};

// The number must fill the whole text apart from spaces at either end: " 12 " gives 12, while
// "1,000", "+5", an empty text and a number too large for int give nothing.
std::optional<int> WholeNumber(const std::string& text) {
    const char* first = text.data();
    const char* last = text.data() + text.size();
    while (first < last && *first == ' ') ++first;
    while (last > first && last[-1] == ' ') --last;
    int value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    // from_chars stops at the first character that does not fit, so end short of last means there
    // was something after the digits.
    if (error != std::errc() || end != last || first == last) return std::nullopt;
    return value;
}

// Pictures, texts and numbers of a subtree in order; a spot's "prize" child holds its amount and
// is no part of the symbol's look. Objects switched off are not seen.
void AppendLook(const SceneObject& object, std::string& look) {
    // An image counts only when it is enabled and has a valid sprite, so switching an image off
    // changes the look.
    if (const auto* image = object.GetComponent<foil::Image>(); image && image->enabled && image->sprite.Valid()) {
        look += "picture:";
        look += image->sprite.path;
        look += ';';
    }
    if (const auto* text = object.GetComponent<foil::Text>()) {
        look += "text:";
        look += text->text;
        look += ';';
    }
    if (const auto* value = object.GetComponent<SymbolValue>()) {
        look += "value:";
        look += std::to_string(value->Value);
        look += ';';
    }
    // Children are appended in order, so the same parts in a different order make a different
    // look. A "prize" child is left out at whatever depth it sits, which lets a spot with an
    // amount match a winning number without one.
    for (const auto& child : object.Children())
        if (child->ActiveSelf() && !child->IsDestroyed() && child->Name() != "prize") AppendLook(*child, look);
}

// The result is never empty, because the fallback carries its own prefix. ReadMinNumberOfSymbols
// relies on this when it takes an empty look to mean that none was found.
std::string Look(const SceneObject& object) {
    std::string look;
    look.reserve(96);  // a symbol's pictures and texts, in one allocation
    AppendLook(object, look);
    // A template that shows nothing distinctive is told apart by its name.
    return look.empty() ? "name:" + object.Name() : look;
}

// Searches depth first, the object's own text before its children's. Amounts under "prize" are
// passed over, so they are not mistaken for the symbol's number.
const foil::Text* FirstText(const SceneObject& object) {
    if (const auto* text = object.GetComponent<foil::Text>()) return text;
    for (const auto& child : object.Children())
        if (child->ActiveSelf() && !child->IsDestroyed() && child->Name() != "prize")
            if (const auto* text = FirstText(*child)) return text;
    return nullptr;
}

// A SymbolValue is looked for on the object itself only. Without one the first text decides alone:
// if it reads "Win" and a later one reads "5", the object has no value.
std::optional<int> ShownValue(const SceneObject& object) {
    if (const auto* value = object.GetComponent<SymbolValue>()) return value->Value;
    if (const auto* text = FirstText(object)) return WholeNumber(text->text);
    return std::nullopt;
}

// An object without a GeneratedSymbol counts as not highlighted.
bool Highlighted(const SceneObject& object) {
    const auto* generated = object.GetComponent<GeneratedSymbol>();
    return generated && generated->IsWinner;
}

// The shown objects of a container; their looks only where the rules compare symbols by them.
std::vector<Shown> ShownIn(const SceneObject* container, const bool withLooks = true) {
    // A null, inactive or empty container gives an empty list, so callers can pass an unset
    // container or a failed Find straight in.
    std::vector<Shown> shown;
    // A child is active in the hierarchy when its container is and it is itself.
    if (!container || !container->ActiveInHierarchy()) return shown;
    shown.reserve(container->Children().size());
    for (const auto& child : container->Children()) {
        if (!child->ActiveSelf() || child->IsDestroyed()) continue;
        // Value and highlight are read even without looks, since the rules that compare numbers
        // need them too.
        shown.push_back({child.get(), withLooks ? Look(*child) : std::string(), ShownValue(*child), Highlighted(*child)});
    }
    return shown;
}

// The amount a container shows: the number on its first shown object.
std::optional<int> AmountIn(const SceneObject* container) {
    // Nothing comes back both for an empty container and for a first object without a number.
    // Later objects are not tried.
    const std::vector<Shown> shown = ShownIn(container, false);
    if (shown.empty()) return std::nullopt;
    return shown.front().value;
}

std::string Describe(const Shown& s) { return "\"" + s.object->Name() + "\""; }

// Collects the findings for one panel. It writes straight into the PanelReading it was given,
// which must outlive it.
class PanelRead {
public:
    explicit PanelRead(PanelReading& r) : reading(r) {}

    void Fault(std::string what) { reading.faults.push_back(std::move(what)); }
    // May be called several times for one panel, once per winning spot or row, so amounts are
    // added up. A win without an amount still sets wins, leaves pays as it was and records a
    // fault, whose text ends with where.
    void Win(const std::optional<int> amount, const char* where) {
        reading.wins = true;
        if (!amount) {
            Fault(std::string("shows a win but no amount ") + where);
            return;
        }
        reading.pays = foil::WrapAdd(reading.pays, *amount);
    }
    // Each shown object is highlighted exactly when it takes part in the win.
    template <class Pred>
    void ExpectHighlights(const std::vector<Shown>& shown, Pred partOfWin) {
        // Checks both directions, so a missing highlight is reported as well as a surplus one. It
        // changes neither wins nor pays.
        for (const Shown& s : shown) {
            const bool expected = partOfWin(s);
            if (s.highlighted && !expected) Fault(Describe(s) + " is highlighted but takes no part in a win");
            if (!s.highlighted && expected) Fault(Describe(s) + " takes part in a win but is not highlighted");
        }
    }
    // Stops at the first object without a number, with one fault, because a partial sum could
    // wrongly decide a win. An empty list sums to 0.
    std::optional<int> Sum(const std::vector<Shown>& shown) {
        int sum = 0;
        for (const Shown& s : shown) {
            if (!s.value) {
                Fault(Describe(s) + " shows no number to add");
                return std::nullopt;
            }
            sum = foil::WrapAdd(sum, *s.value);
        }
        return sum;
    }

private:
    PanelReading& reading;
};


// A table whose wins show no amount of their own pays the one positive value it has.
std::optional<int> SingleWinAmount(const TCPrizeList& prizes) {
    // The set drops duplicates: values 0, 5 and 5 give 5, while 5 and 10, or no positive value,
    // give nothing.
    std::set<int> values;
    for (const auto& p : prizes)
        if (p && p->Value > 0) values.insert(p->Value);
    if (values.size() != 1) return std::nullopt;
    return *values.begin();
}

// Counts equal looks and takes any that occurs three or more times as the winning one.
// Match3SymbolPrize is paid by the number on the symbol itself, the other type by the prize
// container.
void ReadMatchThree(const TCPanel& panel, PanelRead& read) {
    const std::vector<Shown> symbols = ShownIn(panel.symbolContainer.get());
    std::map<std::string_view, int> counts;
    // The keys are views into the strings held by symbols, so symbols must stay unchanged while
    // counts, triples or winning are in use.
    for (const Shown& s : symbols) ++counts[s.look];
    std::vector<std::string_view> triples;
    for (const auto& [look, count] : counts)
        if (count >= 3) triples.push_back(look);
    if (triples.size() > 1) read.Fault("shows more than one three-of-a-kind");
    if (triples.empty()) {
        read.ExpectHighlights(symbols, [](const Shown&) { return false; });
        return;
    }
    // With several triples, already reported as a fault, the map's order decides: the look that
    // sorts first is taken, and symbols of the others are then expected to be unhighlighted.
    const std::string_view winning = triples.front();
    if (panel.PanelPanelType == PanelType::Match3SymbolPrize) {
        // The search cannot fail, since the winning look was counted from these same symbols.
        // Equal looks hold equal texts and numbers, so the first match can speak for all three.
        const auto it = std::find_if(symbols.begin(), symbols.end(), [&](const Shown& s) { return s.look == winning; });
        read.Win(it->value, "on its three-of-a-kind");
    } else {
        read.Win(AmountIn(panel.prizeContainer.get()), "in its prize container");
    }
    read.ExpectHighlights(symbols, [&](const Shown& s) { return s.look == winning; });
}

// Each spot is judged by itself and every matching one pays: two matches showing 5 and 10 make 15.
// The same winning number shown twice still pays a spot once, as numbers is a set.
void ReadWinningNumbers(const TCPanel& panel, PanelRead& read) {
    const std::vector<Shown> winners = ShownIn(panel.winningSymbolContainer.get());
    std::set<std::string_view> numbers;
    for (const Shown& n : winners) numbers.insert(n.look);
    const std::vector<Shown> spots = ShownIn(panel.symbolContainer.get());
    for (const Shown& spot : spots) {
        const bool matches = numbers.contains(spot.look);
        const SceneObject* const slot = spot.object->Find("prize");
        const std::vector<Shown> amounts = ShownIn(slot, false);
        // A missing amount is a fault even under a losing spot. Under a matching spot Win adds a
        // second one, for the win without an amount.
        if (amounts.empty()) read.Fault(Describe(spot) + " shows no amount under it");
        if (matches) read.Win(amounts.empty() ? std::nullopt : amounts.front().value, "under a matching spot");
        // The amount is expected to be highlighted together with its spot; the spots themselves
        // are checked after the loop.
        read.ExpectHighlights(amounts, [&](const Shown&) { return matches; });
    }
    read.ExpectHighlights(spots, [&](const Shown& s) { return numbers.contains(s.look); });
}

// The order of the two symbols matters: the first must be strictly higher, so 7 against 5 wins
// while 5 against 7 and 5 against 5 lose. When the numbers cannot be compared, the highlights are
// not checked either.
void ReadHigherNumber(const TCPanel& panel, PanelRead& read) {
    const std::vector<Shown> symbols = ShownIn(panel.symbolContainer.get(), false);
    if (symbols.size() != 2) {
        read.Fault("shows " + std::to_string(symbols.size()) + " symbols instead of two");
        return;
    }
    if (!symbols[0].value || !symbols[1].value) {
        read.Fault("shows a symbol without a number");
        return;
    }
    const bool wins = *symbols[0].value > *symbols[1].value;
    if (wins) read.Win(AmountIn(panel.prizeContainer.get()), "in its prize container");
    read.ExpectHighlights(symbols, [&](const Shown&) { return wins; });
}

// One look must reach the needed count by itself; different winning symbols are not added
// together. With 3 needed, two of one and two of another do not win.
void ReadMinNumberOfSymbols(TicketReader& reader, const TCPanel& panel, PanelRead& read) {
    const std::set<std::string_view>& winningLooks = reader.LooksOf(panel.WinningSymbols);
    const std::vector<Shown> symbols = ShownIn(panel.symbolContainer.get());
    std::map<std::string_view, int> counts;
    for (const Shown& s : symbols)
        if (winningLooks.contains(s.look)) ++counts[s.look];
    std::string_view best;
    int most = 0;
    // The strict comparison keeps the first of equally frequent looks in sort order, so exactly
    // one look is expected to be highlighted.
    for (const auto& [look, count] : counts)
        if (count > most) {
            most = count;
            best = look;
        }
    // The test on best keeps a panel without any winning symbol from winning when the needed count
    // is 0.
    const bool wins = most >= panel.MinNumberOfSymbolsNeeded && !best.empty();
    if (wins) read.Win(AmountIn(panel.prizeContainer.get()), "in its prize container");
    read.ExpectHighlights(symbols, [&](const Shown& s) { return wins && s.look == best; });
}

// Compares each row with the target's sum, and each higher row pays its own prize. With a target
// of 12, rows of 15 and 13 both pay and a row of 9 does not.
void ReadHigherSum(const TCPanel& panel, PanelRead& read) {
    const std::vector<Shown> target = ShownIn(panel.symbolContainer.get(), false);
    const std::optional<int> targetSum = read.Sum(target);
    // Without a target sum no row can be judged, so reading stops at the fault that Sum has
    // recorded.
    if (!targetSum) return;
    read.ExpectHighlights(target, [](const Shown&) { return false; });
    for (const TCSubPanel* row : panel.Object().GetComponentsInChildren<TCSubPanel>()) {
        const std::vector<Shown> symbols = ShownIn(row->symbolContainer.get(), false);
        if (symbols.empty()) continue;
        const std::optional<int> sum = read.Sum(symbols);
        if (!sum) continue;
        // A tie is reported and the row is then read as losing, so its symbols must not be
        // highlighted.
        if (*sum == *targetSum) read.Fault("row \"" + row->Object().Name() + "\" ties with the target row");
        const bool wins = *sum > *targetSum;
        if (wins) read.Win(AmountIn(row->prizeContainer.get()), "in a winning row's prize container");
        read.ExpectHighlights(symbols, [&](const Shown&) { return wins; });
    }
}

PanelReading ReadPanel(TicketReader& reader, const TCPanel& panel) {
    PanelReading reading;
    reading.name = panel.Object().Name();
    reading.type = static_cast<int>(panel.PanelPanelType);
    PanelRead read(reading);
    switch (panel.PanelPanelType) {
        case PanelType::Match3:
        case PanelType::Match3SymbolPrize: ReadMatchThree(panel, read); break;
        case PanelType::WinningNumbers: ReadWinningNumbers(panel, read); break;
        case PanelType::HigherNumber: ReadHigherNumber(panel, read); break;
        case PanelType::MinNumberOfSymbols: ReadMinNumberOfSymbols(reader, panel, read); break;
        case PanelType::HigherSum: ReadHigherSum(panel, read); break;
        // A type without rules leaves wins false and pays 0, and the fault keeps it from passing
        // as a plain loss.
        default: read.Fault("its type " + std::to_string(reading.type) + " has no rules to read it by"); break;
    }
    return reading;
}

// The only shown symbol of a one-symbol bonus panel.
const Shown* OnlySymbol(const std::vector<Shown>& shown, PanelRead& read) {
    // The pointer leads into the caller's list, which has to outlive its use.
    if (shown.size() == 1) return &shown.front();
    read.Fault("shows " + std::to_string(shown.size()) + " symbols instead of one");
    return nullptr;
}

// Reads the text straight from the container's subtree, as these panels have no symbols to
// compare. Each way of failing records its own fault.
std::optional<int> ShownNumber(const TCBonusPanel& panel, PanelRead& read) {
    const foil::Text* text = nullptr;
    if (panel.symbolContainer) text = panel.symbolContainer->GetComponentInChildren<foil::Text>();
    if (!text) {
        read.Fault("shows no number");
        return std::nullopt;
    }
    const std::optional<int> number = WholeNumber(text->text);
    if (!number) read.Fault("shows \"" + text->text + "\", which is not a number");
    return number;
}

// Only the Multiplier case uses basePrize. It must already hold the sum of all main panels.
PanelReading ReadBonusPanel(TicketReader& reader, const TCBonusPanel& panel, const int basePrize) {
    PanelReading reading;
    reading.name = panel.Object().Name();
    reading.bonus = true;
    reading.type = static_cast<int>(panel.panelType);
    PanelRead read(reading);
    // A type whose rules compare looks has to be named here. Otherwise its symbols come with empty
    // looks and match no winning symbol.
    const bool bySymbol = panel.panelType == BonusPanelType::YesOrNo || panel.panelType == BonusPanelType::Multiplier ||
                          panel.panelType == BonusPanelType::TreasureHunt;
    const std::vector<Shown> shown = ShownIn(panel.symbolContainer.get(), bySymbol);
    switch (panel.panelType) {
        case BonusPanelType::YesOrNo: {
            const Shown* symbol = OnlySymbol(shown, read);
            if (!symbol) break;
            const bool wins = reader.LooksOf(panel.WinningSymbols).contains(symbol->look);
            // The table is asked only after a win, so a table with several amounts is no fault on
            // a losing panel.
            if (wins) read.Win(SingleWinAmount(panel.Prizes), "(its table has no single amount for a win)");
            read.ExpectHighlights(shown, [&](const Shown&) { return wins; });
            break;
        }
        case BonusPanelType::Multiplier: {
            const Shown* symbol = OnlySymbol(shown, read);
            if (!symbol) break;
            // A symbol that is not among the winning ones leaves the multiplier at 1, which pays
            // nothing extra.
            int multiplier = 1;
            if (reader.LooksOf(panel.WinningSymbols).contains(symbol->look)) {
                if (symbol->value) multiplier = *symbol->value;
                else read.Fault(Describe(*symbol) + " is a multiplier symbol without a number");
            }
            // The main panels' prize is already in the total, so only the increase is paid here: a
            // base of 10 with multiplier 3 pays 20 and brings the total to 30.
            const int pays = foil::WrapMul(basePrize, multiplier - 1);
            if (pays != 0) read.Win(pays, "");
            // On a base prize of 0 even a high multiplier pays nothing, so its symbol is expected
            // to be unhighlighted.
            read.ExpectHighlights(shown, [&](const Shown&) { return multiplier > 1 && pays > 0; });
            break;
        }
        case BonusPanelType::TreasureHunt: {
            const std::set<std::string_view>& treasures = reader.LooksOf(panel.WinningSymbols);
            const int count = static_cast<int>(
                std::count_if(shown.begin(), shown.end(), [&](const Shown& s) { return treasures.contains(s.look); }));
            // The legend: a count of treasure symbols reaches every prize that asks for no more.
            std::optional<int> pays;
            // Takes the highest value among the prizes reached, whatever the table's order. With 5
            // for two symbols and 20 for three, a count of 3 pays 20 and a count of 2 pays 5.
            for (const auto& e : panel.MinNumSymbolsForPrizeValue)
                if (e && e->MinNumSymbols <= count && (!pays || e->Value > *pays)) pays = e->Value;
            // A reached prize of 0 is no win, so the treasures that led to it are expected to be
            // unhighlighted.
            const bool wins = pays && *pays > 0;
            if (wins) read.Win(pays, "");
            read.ExpectHighlights(shown, [&](const Shown& s) { return wins && treasures.contains(s.look); });
            break;
        }
        case BonusPanelType::NumberOfCharms:
            // An unreadable number becomes 0, and the fault recorded by ShownNumber tells it apart
            // from a shown 0. Neither number panel sets wins or pays.
            reading.shownCharms = ShownNumber(panel, read).value_or(0);
            break;
        case BonusPanelType::NumberOfCoins:
            reading.shownCoins = ShownNumber(panel, read).value_or(0);
            break;
        case BonusPanelType::ExactSum: {
            const std::optional<int> sum = read.Sum(shown);
            if (!sum) break;
            // The sum has to hit the target exactly: for 21, symbols of 10, 6 and 5 win, while a
            // sum of 22 loses.
            const bool wins = *sum == panel.TargetSum;
            if (wins) read.Win(SingleWinAmount(panel.Prizes), "(its table has no single amount for a win)");
            read.ExpectHighlights(shown, [&](const Shown&) { return wins; });
            break;
        }
        default: read.Fault("its type " + std::to_string(reading.type) + " has no rules to read it by"); break;
    }
    return reading;
}

}  // namespace

// Only faults count, so a ticket that wins nothing gives true, as does a reading without panels.
bool TicketReading::Clean() const {
    for (const auto* list : {&panels, &bonusPanels})
        for (const PanelReading& p : *list)
            if (!p.faults.empty()) return false;
    return true;
}

// Main panels come before bonus panels. The text is empty exactly when Clean gives true.
std::string TicketReading::Faults() const {
    std::string text;
    for (const auto* list : {&panels, &bonusPanels})
        for (const PanelReading& p : *list)
            for (const std::string& f : p.faults) text += p.name + ": " + f + "\n";
    return text;
}

// The views in the returned set point into the strings of templateLooks, whose map nodes stay in
// place as more are added. The set is refilled when a later call finds other templates in the same
// list.
const std::set<std::string_view>& TicketReader::LooksOf(const TCSymbolList& symbols) {
    // Kept per list for as long as the list names the same templates.
    KeptLooks& kept = listLooks[&symbols];
    size_t same = 0;
    bool unchanged = true;
    for (const auto& s : symbols) {
        if (!s || !s->Symbol.Valid()) continue;
        // Compares position by position, so a reordered list also counts as changed. The size test
        // comes first to keep the index in range.
        unchanged = unchanged && same < kept.templates.size() && kept.templates[same] == s->Symbol.node.get();
        ++same;
    }
    // Catches a list that became shorter: with A and B kept and only A left, every comparison
    // holds but same is 1 and not 2.
    if (unchanged && same == kept.templates.size()) return kept.looks;
    kept.templates.clear();
    kept.looks.clear();
    for (const auto& s : symbols)
        if (s && s->Symbol.Valid()) {
            // Skips the same entries as the check above. If the two filters differed, the kept
            // list might not match and the looks would be worked out on every call.
            kept.templates.push_back(s->Symbol.node.get());
            kept.looks.insert(LookOf(s->Symbol));
        }
    return kept.looks;
}

// Uses the same Look function as the shown objects, which is what makes the two strings
// comparable.
const std::string& TicketReader::LookOf(const foil::Template& tmpl) {
    const void* const key = tmpl.node.get();
    if (const auto it = templateLooks.find(key); it != templateLooks.end()) return it->second;
    // This text is kept as well when the build gives no object, so a failed build is not tried
    // again.
    std::string look = "(no template)";
    if (const std::shared_ptr<SceneObject> built = resources.Build(tmpl)) look = Look(*built);
    return templateLooks.emplace(key, std::move(look)).first->second;
}

namespace {

// The active main and bonus panels, each in subtree order, in one walk.
void FindPanels(const SceneObject& object, std::vector<const TCPanel*>& panels,
                std::vector<const TCBonusPanel*>& bonusPanels) {
    // The object's own active state is not checked here; the caller must have done that. The walk
    // goes on below a panel, so nested panels are found too.
    if (const auto* panel = object.GetComponent<TCPanel>()) panels.push_back(panel);
    if (const auto* bonus = object.GetComponent<TCBonusPanel>()) bonusPanels.push_back(bonus);
    for (const auto& child : object.Children())
        if (child->ActiveSelf() && !child->IsDestroyed()) FindPanels(*child, panels, bonusPanels);
}

}  // namespace

TicketReading TicketReader::Read(const SceneObject& ticket) {
    std::vector<const TCPanel*> panels;
    std::vector<const TCBonusPanel*> bonusPanels;
    if (ticket.ActiveInHierarchy()) FindPanels(ticket, panels, bonusPanels);
    else {
        // For a ticket that is not active only panels on the ticket object itself are read.
        // Containers beneath it then count as showing nothing.
        if (const auto* panel = ticket.GetComponent<TCPanel>()) panels.push_back(panel);
        if (const auto* bonus = ticket.GetComponent<TCBonusPanel>()) bonusPanels.push_back(bonus);
    }
    return ReadPanels(panels, bonusPanels);
}

// The pointers are dereferenced without a check, so neither list may hold a null.
TicketReading TicketReader::Read(const std::vector<TCPanel*>& panels, const std::vector<TCBonusPanel*>& bonusPanels) {
    return ReadPanels(panels, bonusPanels);
}

// A template because one Read gathers pointers to const panels and the other receives pointers to
// non-const ones.
template <class Panel, class BonusPanel>
TicketReading TicketReader::ReadPanels(const std::vector<Panel*>& panels, const std::vector<BonusPanel*>& bonusPanels) {
    TicketReading reading;
    for (const TCPanel* panel : panels) {
        reading.panels.push_back(ReadPanel(*this, *panel));
        reading.basePrize = foil::WrapAdd(reading.basePrize, reading.panels.back().pays);
    }
    // Must run after the main panels, when basePrize is complete. Each bonus panel gets that same
    // base, so multipliers do not build on each other: two of 2 on a base of 10 add 10 each, for a
    // total of 30.
    for (const TCBonusPanel* panel : bonusPanels) {
        reading.bonusPanels.push_back(ReadBonusPanel(*this, *panel, reading.basePrize));
        reading.bonusPrize = foil::WrapAdd(reading.bonusPrize, reading.bonusPanels.back().pays);
    }
    reading.total = foil::WrapAdd(reading.basePrize, reading.bonusPrize);
    return reading;
}
