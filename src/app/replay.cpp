// foil replay: every ticket on the record rebuilt through the full path (generated from its
// recorded generator state, laid out as the loading step lays it out, read back by the ticket
// reader as a player would read it) and held against what its row says it paid.
#include <chrono>
#include <cstdio>
#include <ctime>
#include <algorithm>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/Commands.h"
#include "platform/Clock.h"
#include "platform/Engine.h"
#include "platform/Ui.h"
#include "platform/sdl/HistoryTable.h"
#include "play/Player.h"
#include "play/PurchasableTicket.h"
#include "play/TicketHistory.h"
#include "tickets/TCScratchCardDesign.h"
#include "tickets/TicketReader.h"

namespace foil {

// The exit codes told here are the values RunReplay returns, so the two have to change together.
const char* const ReplayHelp =
    "Reads the save's history without changing anything in it and rebuilds each recorded ticket "
    "(or the one of --id) from its row: the generator set to the state recorded before the "
    "ticket's first draw, the ticket generated with its lucky flag, given its single-use flag and "
    "rigged coins and charms, its panels filled as the game fills them, and read back by the "
    "ticket reader from what the panels show. A line per ticket gives its id, time (UTC), "
    "design, kind, what was paid, what each panel reads and what the ticket pays. Every column "
    "that can be rebuilt is checked: the price, the kind and its flags, the coins or charms given "
    "with it, the design's name and the prize. A ticket whose design changed since it was dealt, "
    "or cannot be loaded, cannot be verified and is reported as such. Exit 0 when every ticket "
    "is as the game dealt it, 1 when any is not (each one named), 2 when the save cannot be read "
    "(or not within seconds) or has no ticket of that id, 3 when none differs but some cannot be "
    "verified.";

namespace {

// Same and Mismatch are findings about the row; the two Design verdicts say that no finding was
// possible. Mismatch outranks them, both for a single ticket and in the exit code.
enum class Verdict { Same, Mismatch, DesignChanged, DesignGone };

// The verdict starts as Same and is lowered when something is found. A row given up before the
// ticket is read keeps an empty reading, which PanelsText shows as "no panels".
struct Replayed {
    HistoryRow row;
    Verdict verdict = Verdict::Same;
    TicketReading reading;
    int rebuiltPrize = 0;
    std::string problem;  // what differs, or why the ticket could not be rebuilt
};

std::string Paid(const HistoryRow& row) {
    // An envelope row with a price other than 0 falls through and is shown with its amount, so the
    // line displays the very value that RowFaults objects to.
    if (row.kind == "envelope" && row.price == 0) return "nothing (red envelope)";
    const char* currency = row.kind == "lucky" ? (row.price == 1 ? " charm" : " charms") : (row.price == 1 ? " coin" : " coins");
    return std::to_string(row.price) + currency;
}

// Closing newlines are dropped before the others are turned into semicolons, or the text would end
// in stray ones: "a\nb\n" becomes "a;b".
std::string OneLine(std::string text) {
    while (!text.empty() && text.back() == '\n') text.pop_back();
    for (char& c : text)
        if (c == '\n') c = ';';
    return text;
}

// Declared ahead of its definition because RowFaults quotes the row's kind through it.
std::string Shown(const std::string& text);

// A machine name as the game gives its designs: a short run of lower-case letters, digits, '-'
// and '_'. Anything else (a path, a blob, a name of thousands of characters) was not written by
// the game.
bool IsDesignName(const std::string& name) {
    // The empty name is refused here, as all_of is true for an empty range and would let it pass.
    if (name.empty() || name.size() > 64) return false;
    return std::all_of(name.begin(), name.end(), [](const char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    });
}

// What a row says of itself that the game never writes: its kind, flags, price and rigged
// amounts go together.
std::vector<std::string> RowFaults(const HistoryRow& row) {
    // Faults are gathered and not stopped at the first, so one row can earn several. With 5 rigged
    // coins and -1 charms, an envelope's row is reported both for an amount below zero and for
    // holding coins and charms together, because the last test asks for nonzero and not for
    // positive.
    std::vector<std::string> faults;
    // The kind is worked out again from the two flags, and the stored text has to agree with it.
    const std::string_view kind = DealKind(row.singleUse, row.lucky);
    if (row.kind != kind) faults.push_back("its kind is \"" + Shown(row.kind) + "\", its flags say " + std::string(kind));
    if (row.kind == "envelope" && row.price != 0) faults.push_back("a ticket from a red envelope costs nothing");
    if (row.price < 0) faults.push_back("its price is below zero");
    if (row.kind != "envelope" && (row.riggedCoins != 0 || row.riggedCharms != 0))
        faults.push_back("only a red envelope's ticket comes with coins or charms");
    if (row.riggedCoins < 0 || row.riggedCharms < 0) faults.push_back("it comes with coins or charms below zero");
    if (row.riggedCoins != 0 && row.riggedCharms != 0) faults.push_back("it comes with both coins and charms");
    if (row.prize < 0) faults.push_back("its prize is below zero");
    return faults;
}

std::string Joined(const std::vector<std::string>& parts) {
    std::string text;
    for (const std::string& part : parts) text += (text.empty() ? "" : "; ") + part;
    return text;
}

// An ID-like text from the save, safe to print on a terminal: control bytes become '?', and a
// long one is cut.
std::string Shown(const std::string& text) {
    // The length counts bytes: a text of 81 is cut to its first 80 and three dots, one of exactly
    // 80 stays whole.
    std::string shown = text.size() > 80 ? text.substr(0, 80) + "..." : text;
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    return shown;
}

// An engine with the scene a ticket needs around it (camera, canvas, the player's object), in
// which rows are rebuilt one after another.
class ReplayTable {
public:
    // One table serves the whole run, so the engine and this scene are built once. Replay relies
    // on taking each ticket out of the scene again before the next row.
    explicit ReplayTable(const std::string& assetsDir) : engine(Config(assetsDir)) {
        Scene& scene = engine.GetScene();
        scene.CreateObject("Main Camera").AddComponent<Camera>();
        scene.CreateObject("Canvas").AddComponent<Canvas>();
        scene.CreateObject("EventSystem").AddComponent<Player>();
    }

    // suspect: the row holds a value of a type or range the game never writes.
    Replayed Replay(const HistoryRow& row, const bool suspect) {
        // The checks run from cheap to costly: the row by itself, its design's name, the rebuild,
        // then the comparison of the rebuilt ticket with the row. Each early return goes through
        // the verdict helper, so faults found up to that point are not lost.
        Replayed result;
        result.row = row;
        // What the row says of itself, whatever the design: the game writes only these together.
        std::vector<std::string> faults = RowFaults(row);
        if (suspect) faults.push_back("a column holds a value of a type or range the game never writes");
        // Faults of the row outweigh the reason it could not be verified: a row priced -5 whose
        // design is gone is a Mismatch with "its price is below zero", not DesignGone. The
        // captures are by reference, so a fault added after this point still counts.
        const auto verdict = [&](const Verdict unverified, std::string why) {
            result.verdict = faults.empty() ? unverified : Verdict::Mismatch;
            result.problem = faults.empty() ? std::move(why) : Joined(faults);
            return result;
        };
        // A row with such a name goes no further, so RebuildTicket is not called with it. The
        // fault just added makes the empty reason passed below irrelevant.
        if (!IsDesignName(row.design)) {
            faults.push_back("its design is not a name the game gives");
            return verdict(Verdict::Mismatch, "");
        }

        // Lines logged before this ticket are taken and dropped, so that those taken after the
        // rebuild are its own. This also covers what the first loading of the card list may log,
        // since that happens after the previous row's lines were taken.
        engine.GetLog().Take();
        const RebuiltTicket ticket = RebuildTicket(engine, row, nullptr);
        if (!ticket.root) return verdict(Verdict::DesignGone, ticket.error);
        result.reading = reader.Read(*ticket.root);
        // The prize, the price and the reading are all copied out while the ticket still stands;
        // Destroy comes after them.
        result.rebuiltPrize = ticket.design->GetPrize();
        const int32_t designPrice = ticket.design->Price;
        std::string errors;
        for (const LogLine& line : engine.GetLog().Take())
            if (line.level == LogLevel::Error) errors += "the game logged: " + line.text;
        // Clears the ticket away before the next row is rebuilt in the same scene. It comes ahead
        // of the return for a changed design, which would otherwise leave its ticket behind.
        engine.GetScene().Destroy(ticket.root);
        engine.GetScene().EndFrame();
        // Against a changed design the price, prize and panels prove nothing about the row, so the
        // comparisons below are skipped.
        if (ticket.designChanged) return verdict(Verdict::DesignChanged, "the design changed since");

        // What the rebuilt ticket says the row must hold.
        const TicketReading& r = result.reading;
        // A bought ticket costs what the card list asks for its design (the design's own price
        // where the list does not name it).
        const auto listed = ListedPrices().find(row.design);
        const int32_t listPrice = listed == ListedPrices().end() ? designPrice : listed->second;
        // A lucky ticket costs a tenth of the list price, in charms, by integer division: a list
        // price of 50 gives 5, and 55 gives 5 as well.
        const int32_t price = row.kind == "envelope" ? 0 : row.kind == "lucky" ? listPrice / 10 : listPrice;
        if (row.price != price)
            faults.push_back("the ticket costs " + std::to_string(price) + ", the record says " + std::to_string(row.price));
        // The prize is tested twice, as the design generated it and as the reader adds it up from
        // the panels. With 100 recorded and generated but panels reading 50, the second test alone
        // reports.
        if (result.rebuiltPrize != row.prize)
            faults.push_back("generated to pay " + std::to_string(result.rebuiltPrize) + ", the record says " +
                             std::to_string(row.prize));
        if (r.total != row.prize)
            faults.push_back("the panels read " + std::to_string(r.total) + ", the record says " + std::to_string(row.prize));
        int shownCoins = 0, shownCharms = 0;
        // Coins and charms are summed over the bonus panels before the comparison, as the row
        // holds a single amount for the whole ticket.
        for (const PanelReading& p : r.bonusPanels) {
            shownCoins += p.shownCoins;
            shownCharms += p.shownCharms;
        }
        // The comparison is made for a positive recorded amount; one below zero is already among
        // the faults from RowFaults.
        if (row.riggedCoins > 0 && shownCoins != row.riggedCoins)
            faults.push_back("the ticket shows " + std::to_string(shownCoins) + " coins given with it, the record says " +
                             std::to_string(row.riggedCoins));
        if (row.riggedCharms > 0 && shownCharms != row.riggedCharms)
            faults.push_back("the ticket shows " + std::to_string(shownCharms) + " charms given with it, the record says " +
                             std::to_string(row.riggedCharms));
        if (!r.Clean()) faults.push_back(OneLine(r.Faults()));
        if (!errors.empty()) faults.push_back(errors);
        // The list still holds what RowFaults found at the start, so Same requires the row and the
        // rebuilt ticket both to be without fault.
        if (!faults.empty()) {
            result.verdict = Verdict::Mismatch;
            result.problem = Joined(faults);
        }
        return result;
    }

private:
    // The card list's price of each design it offers, by machine name.
    const std::map<std::string, int32_t>& ListedPrices() {
        if (!listedPrices) {
            // The map is put in place before the list is loaded. If loading fails it stays empty,
            // is not tried again for each row, and the designs' own prices are used.
            listedPrices.emplace();
            std::string ignored;
            const Template list = engine.GetResources().TryLoad("Cards", ignored);
            if (const std::shared_ptr<SceneObject> root = list.Valid() ? engine.GetResources().Build(list) : nullptr)
                for (const PurchasableTicket* ticket : root->GetComponentsInChildren<PurchasableTicket>(true))
                    listedPrices->emplace(ticket->MachineName, ticket->Price);
        }
        return *listedPrices;
    }

    // Static because it runs while the engine member is being initialised, before the table has
    // any usable state.
    static EngineConfig Config(const std::string& assetsDir) {
        return assetsDir.empty() ? QuietEngineConfig() : QuietEngineConfig(assetsDir);
    }

    // Has to stay declared above the reader, which is built from this engine's resources; members
    // are initialised in order of declaration.
    Engine engine;
    TicketReader reader{engine.GetResources()};
    // An optional tells a list not yet loaded from one that was loaded and came out empty.
    std::optional<std::map<std::string, int32_t>> listedPrices;
};

// Ordinary panels come first, then the bonus ones, as name and payout: a panel named A that pays
// 20 and a bonus panel B with 5 coins read "A 20, B 0 (shows 5 coins)".
std::string PanelsText(const TicketReading& reading) {
    std::string text;
    for (const auto* list : {&reading.panels, &reading.bonusPanels})
        for (const PanelReading& p : *list) {
            if (!text.empty()) text += ", ";
            text += p.name + " " + std::to_string(p.pays);
            if (p.shownCoins > 0) text += " (shows " + std::to_string(p.shownCoins) + " coins)";
            if (p.shownCharms > 0) text += " (shows " + std::to_string(p.shownCharms) + " charms)";
        }
    return text.empty() ? "no panels" : text;
}

std::string Line(const Replayed& t) {
    std::ostringstream out;
    // The design and the kind are printed through Shown because they are raw text from the save.
    out << "#" << t.row.id << "  " << FormatTime(t.row.time, "%Y-%m-%d %H:%M:%S", TimeZone::Utc) << "  " << Shown(t.row.design) << "  " << Shown(t.row.kind)
        << "  paid " << Paid(t.row) << "  ";
    switch (t.verdict) {
        case Verdict::DesignGone:
            out << "UNVERIFIABLE: cannot be rebuilt: " << Shown(t.problem) << " (recorded to pay " << t.row.prize << ")";
            break;
        case Verdict::DesignChanged:
            out << "UNVERIFIABLE: the design changed since (recorded to pay " << t.row.prize << ")";
            break;
        case Verdict::Same: out << "panels: " << PanelsText(t.reading) << "  pays " << t.row.prize << "  as recorded"; break;
        case Verdict::Mismatch:
            // The joined faults also pass through Shown, so the line carries their first 80 bytes;
            // the JSON output has them in full.
            out << "panels: " << PanelsText(t.reading) << "  MISMATCH: " << Shown(t.problem);
            break;
    }
    return out.str();
}

const char* VerdictName(const Verdict v) {
    switch (v) {
        case Verdict::Same: return "as recorded";
        case Verdict::Mismatch: return "mismatch";
        case Verdict::DesignChanged: return "design changed";
        case Verdict::DesignGone: return "design gone";
    }
    // Each verdict returns above; this line serves a value outside the enumeration and gives the
    // function a result on every path.
    return "?";
}

nlohmann::json Json(const Replayed& t) {
    nlohmann::json panels = nlohmann::json::array();
    // Texts go in as the row holds them, without Shown; bytes that are not UTF-8 are dealt with
    // when RunReplay dumps the document.
    for (const auto* list : {&t.reading.panels, &t.reading.bonusPanels})
        for (const PanelReading& p : *list)
            panels.push_back({{"name", p.name}, {"bonus", p.bonus}, {"pays", p.pays}, {"shown_coins", p.shownCoins},
                              {"shown_charms", p.shownCharms}, {"faults", p.faults}});
    return {{"id", t.row.id},           {"time", t.row.time},     {"design", t.row.design},
            {"kind", t.row.kind},       {"price", t.row.price},   {"prize", t.row.prize},
            {"reads", t.reading.total}, {"panels", panels},       {"verdict", VerdictName(t.verdict)},
            {"problem", t.problem}};
}

}  // namespace

// Replays the rows one by one and keeps results on standard output and remarks on standard error,
// so that the JSON can be piped on without warnings mixed into it.
int RunReplay(const ReplayOptions& options) {
    std::vector<HistoryRow> rows;
    std::set<int64_t> suspect;
    std::string error;
    bool live = false;
    if (!ReadSavedHistory(options.storePath, rows, suspect, live, error)) {
        std::cerr << "foil replay: " << error << "\n";
        return 2;
    }
    if (live) {
        std::cerr << "foil replay: a game is running on " << options.storePath
                  << " (or stopped without closing it); its tickets are read as of its last commit\n";
    }
    if (options.id) {
        // Narrowing happens before the replay, so the counts and the exit code speak of the chosen
        // ticket alone. An empty save without an id is no error: it reports 0 tickets and returns
        // 0.
        std::erase_if(rows, [&](const HistoryRow& row) { return row.id != *options.id; });
        if (rows.empty()) {
            std::cerr << "foil replay: the save " << options.storePath << " keeps no ticket #" << *options.id << "\n";
            return 2;
        }
    }

    // A steady clock, so that a change of the system time cannot distort the duration. It starts
    // before the table is built and so includes the engine's start.
    const auto start = std::chrono::steady_clock::now();
    ReplayTable table(options.assetsDir);
    long long mismatches = 0, changed = 0, gone = 0;
    std::vector<Replayed> results;
    nlohmann::json tickets = nlohmann::json::array();
    for (const HistoryRow& row : rows) {
        Replayed t = table.Replay(row, suspect.contains(row.id));
        if (t.verdict == Verdict::Mismatch) ++mismatches;
        if (t.verdict == Verdict::DesignChanged) ++changed;
        if (t.verdict == Verdict::DesignGone) ++gone;
        // In text mode each line goes out as soon as its ticket is done, while JSON is gathered
        // into one document. Both have to come before the move below, which empties t.
        if (options.json) tickets.push_back(Json(t));
        else std::cout << Line(t) << "\n";
        // Only mismatches are kept, for the list on standard error at the end; the other tickets
        // can be released at once.
        if (t.verdict == Verdict::Mismatch) results.push_back(std::move(t));
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    if (options.json) {
        // Text from the save is whatever bytes it holds: what is not UTF-8 is shown replaced.
        std::cout << nlohmann::json{{"store", options.storePath}, {"tickets", tickets}, {"replayed", rows.size()},
                                    {"mismatches", mismatches}, {"design_changed", changed}, {"design_gone", gone},
                                    {"unverifiable", changed + gone}, {"seconds", seconds}}
                         .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)
                  << "\n";
    } else {
        char took[32];
        std::snprintf(took, sizeof took, "%.2f", seconds);
        std::cout << rows.size() << " tickets replayed in " << took << " s: " << mismatches << " mismatches";
        if (changed > 0) std::cout << ", " << changed << " unverifiable (a design changed since)";
        if (gone > 0) std::cout << ", " << gone << " unverifiable (the design cannot be loaded)";
        std::cout << "\n";
    }
    for (const Replayed& t : results)
        std::cerr << "foil replay: ticket #" << t.row.id << " (" << Shown(t.row.design)
                  << ") is not what the game dealt: " << Shown(t.problem) << "\n";
    // Said only when nothing mismatched, the case in which the exit code is 3.
    if (mismatches == 0 && changed + gone > 0)
        std::cerr << "foil replay: " << changed + gone << " ticket(s) cannot be verified against today's designs\n";
    // A mismatch outranks what could not be verified: 1 mismatch with 2 designs gone returns 1, no
    // mismatch with 2 gone returns 3.
    return mismatches > 0 ? 1 : changed + gone > 0 ? 3 : 0;
}

}  // namespace foil
