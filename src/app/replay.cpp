// foil replay: every ticket on the record rebuilt through the full path (generated from its
// recorded generator state, laid out as the loading step lays it out, read back by the ticket
// reader as a player would read it) and held against what its row says it paid.
#include <chrono>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/Commands.h"
#include "platform/Clock.h"
#include "platform/Engine.h"
#include "platform/Ui.h"
#include "platform/sdl/HistoryTable.h"
#include "play/Player.h"
#include "play/TicketHistory.h"
#include "tickets/TCScratchCardDesign.h"
#include "tickets/TicketReader.h"

namespace foil {

const char* const ReplayHelp =
    "Reads the save's history without changing anything in it and rebuilds each recorded ticket "
    "(or the one of --id) from its row: the generator set to the state recorded before the "
    "ticket's first draw, the ticket generated with its lucky flag, given its single-use flag and "
    "rigged coins and charms, its panels filled as the game fills them, and read back by the "
    "ticket reader from what the panels show. A line per ticket gives its id, time (UTC), "
    "design, kind, what was paid, what each panel reads and what the ticket pays. A ticket whose "
    "design changed since it was dealt is reported as such and not held against its row. Exit 0 "
    "when every rebuilt ticket pays what its row says, 1 when any pays differently (each one "
    "named), 2 when the save cannot be read or has no ticket of that id.";

namespace {

enum class Verdict { Same, Mismatch, DesignChanged, DesignGone };

struct Replayed {
    HistoryRow row;
    Verdict verdict = Verdict::Same;
    TicketReading reading;
    int rebuiltPrize = 0;
    std::string problem;  // what differs, or why the ticket could not be rebuilt
};

std::string Paid(const HistoryRow& row) {
    if (row.kind == "envelope") return "nothing (red envelope)";
    const char* currency = row.kind == "lucky" ? (row.price == 1 ? " charm" : " charms") : (row.price == 1 ? " coin" : " coins");
    return std::to_string(row.price) + currency;
}

std::string OneLine(std::string text) {
    while (!text.empty() && text.back() == '\n') text.pop_back();
    for (char& c : text)
        if (c == '\n') c = ';';
    return text;
}

// An engine with the scene a ticket needs around it (camera, canvas, the player's object), in
// which rows are rebuilt one after another.
class ReplayTable {
public:
    explicit ReplayTable(const std::string& assetsDir) : engine(Config(assetsDir)) {
        Scene& scene = engine.GetScene();
        scene.CreateObject("Main Camera").AddComponent<Camera>();
        scene.CreateObject("Canvas").AddComponent<Canvas>();
        scene.CreateObject("EventSystem").AddComponent<Player>();
    }

    Replayed Replay(const HistoryRow& row) {
        Replayed result;
        result.row = row;
        engine.GetLog().Take();
        const RebuiltTicket ticket = RebuildTicket(engine, row, nullptr);
        if (!ticket.root) {
            result.verdict = Verdict::DesignGone;
            result.problem = ticket.error;
            return result;
        }
        result.reading = reader.Read(*ticket.root);
        result.rebuiltPrize = ticket.design->GetPrize();
        std::string errors;
        for (const LogLine& line : engine.GetLog().Take())
            if (line.level == LogLevel::Error) errors += "; the game logged: " + line.text;
        engine.GetScene().Destroy(ticket.root);
        engine.GetScene().EndFrame();

        if (ticket.designChanged) {
            result.verdict = Verdict::DesignChanged;
            result.problem = "the design changed since";
            return result;
        }
        const TicketReading& r = result.reading;
        std::string differs;
        if (result.rebuiltPrize != row.prize)
            differs += "; generated to pay " + std::to_string(result.rebuiltPrize) + ", the record says " +
                       std::to_string(row.prize);
        if (r.total != row.prize)
            differs += "; the panels read " + std::to_string(r.total) + ", the record says " + std::to_string(row.prize);
        if (!r.Clean()) differs += "; " + OneLine(r.Faults());
        differs += errors;
        if (!differs.empty()) {
            result.verdict = Verdict::Mismatch;
            result.problem = differs.substr(2);
        }
        return result;
    }

private:
    static EngineConfig Config(const std::string& assetsDir) {
        return assetsDir.empty() ? QuietEngineConfig() : QuietEngineConfig(assetsDir);
    }

    Engine engine;
    TicketReader reader;
};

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
    out << "#" << t.row.id << "  " << FormatTime(t.row.time, "%Y-%m-%d %H:%M:%S", TimeZone::Utc) << "  " << t.row.design << "  " << t.row.kind << "  paid "
        << Paid(t.row) << "  ";
    switch (t.verdict) {
        case Verdict::DesignGone: out << "cannot be rebuilt: " << t.problem; break;
        case Verdict::DesignChanged: out << "the design changed since; not checked (recorded to pay " << t.row.prize << ")"; break;
        case Verdict::Same: out << "panels: " << PanelsText(t.reading) << "  pays " << t.row.prize << "  as recorded"; break;
        case Verdict::Mismatch:
            out << "panels: " << PanelsText(t.reading) << "  MISMATCH: " << t.problem;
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
    return "?";
}

nlohmann::json Json(const Replayed& t) {
    nlohmann::json panels = nlohmann::json::array();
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

int RunReplay(const ReplayOptions& options) {
    std::vector<HistoryRow> rows;
    std::string error;
    bool live = false;
    if (!ReadSavedHistory(options.storePath, rows, live, error)) {
        std::cerr << "foil replay: " << error << "\n";
        return 2;
    }
    if (live) {
        std::cerr << "foil replay: a game is running on " << options.storePath
                  << " (or stopped without closing it); its tickets are read as of its last commit\n";
    }
    if (options.id) {
        std::erase_if(rows, [&](const HistoryRow& row) { return row.id != *options.id; });
        if (rows.empty()) {
            std::cerr << "foil replay: the save " << options.storePath << " keeps no ticket #" << *options.id << "\n";
            return 2;
        }
    }

    const auto start = std::chrono::steady_clock::now();
    ReplayTable table(options.assetsDir);
    long long mismatches = 0, changed = 0, gone = 0;
    std::vector<Replayed> results;
    nlohmann::json tickets = nlohmann::json::array();
    for (const HistoryRow& row : rows) {
        Replayed t = table.Replay(row);
        if (t.verdict == Verdict::Mismatch) ++mismatches;
        if (t.verdict == Verdict::DesignChanged) ++changed;
        if (t.verdict == Verdict::DesignGone) ++gone;
        if (options.json) tickets.push_back(Json(t));
        else std::cout << Line(t) << "\n";
        if (t.verdict == Verdict::Mismatch) results.push_back(std::move(t));
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    if (options.json) {
        std::cout << nlohmann::json{{"store", options.storePath}, {"tickets", tickets}, {"replayed", rows.size()},
                                    {"mismatches", mismatches}, {"design_changed", changed}, {"design_gone", gone},
                                    {"seconds", seconds}}
                         .dump()
                  << "\n";
    } else {
        char took[32];
        std::snprintf(took, sizeof took, "%.2f", seconds);
        std::cout << rows.size() << " tickets replayed in " << took << " s: " << mismatches << " mismatches";
        if (changed > 0) std::cout << ", " << changed << " with a design changed since";
        if (gone > 0) std::cout << ", " << gone << " whose design cannot be loaded";
        std::cout << "\n";
    }
    for (const Replayed& t : results)
        std::cerr << "foil replay: ticket #" << t.row.id << " (" << t.row.design << ") pays differently: " << t.problem
                  << "\n";
    return mismatches > 0 ? 1 : 0;
}

}  // namespace foil
