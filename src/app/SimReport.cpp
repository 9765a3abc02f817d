// The simulator's report: the table a terminal shows and the JSON document, from the same figures.
#include <cstdio>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/Percent.h"
#include "app/Simulation.h"

namespace foil {

namespace {

std::string KindName(const bool lucky) { return lucky ? "lucky" : "normal"; }

// Fills one table row per result. The widths are minimums, so a longer design name pushes its
// columns to the right, and snprintf bounds a row at the buffer's size.
void Summary(std::ostringstream& out, const SimReport& report) {
    out << "seed " << report.seed << ", " << report.threads << " thread" << (report.threads == 1 ? "" : "s") << ", "
        << report.tickets << " tickets per design and kind\n";
    char line[320];
    std::snprintf(line, sizeof line, "%-16s %-6s %11s %9s %8s %9s %9s  %-21s %9s  %-7s  %s\n", "design", "kind",
                  "tickets", "verified", "mismatch", "hit rate", "RTP", "RTP 99% interval", "exact", "", "prize counts");
    out << line;
    for (const SimResult& r : report.results) {
        const SimFigures& f = r.figures;
        // With fewer than two tickets or no price, both ends equal the simulated RTP, so the row
        // says "inside" only if the exact RTP is that very number.
        const auto [low, high] = f.RtpInterval99();
        const int flagged = r.Flagged();
        // With 7 prize values this reads "all 7 inside", or "2 of 7 FLAGGED" when two counts leave
        // their intervals.
        const std::string counts = flagged == 0 ? "all " + std::to_string(r.counts.size()) + " inside"
                                                : std::to_string(flagged) + " of " + std::to_string(r.counts.size()) +
                                                      " FLAGGED";
        // The temporary strings behind the c_str() pointers live until the end of this statement,
        // so they must stay inside the call.
        std::snprintf(line, sizeof line, "%-16s %-6s %11lld %9lld %8lld %9s %9s  [%8s, %8s] %9s  %-7s  %s\n",
                      f.design.c_str(), KindName(f.lucky).c_str(), f.tickets, f.verified, f.mismatches,
                      Percent(f.HitRate()).c_str(), Percent(f.Rtp()).c_str(), Percent(low).c_str(),
                      Percent(high).c_str(), Percent(r.exact.rtp).c_str(), r.RtpInside() ? "inside" : "OUTSIDE",
                      counts.c_str());
        out << line;
    }
}

void PrizeCounts(std::ostringstream& out, const SimResult& r) {
    const SimFigures& f = r.figures;
    out << "\n" << f.design << " " << KindName(f.lucky) << ", tickets by prize (seen; expected by the exact odds, "
        << "and the interval a sound design keeps to):\n";
    char line[200];
    std::snprintf(line, sizeof line, "  %10s %12s %16s  %-27s\n", "prize", "seen", "expected", "interval");
    out << line;
    // CheckPrizeCounts also lists values that were seen but have no exact chance. Their interval
    // is [0, 0], so a single such ticket is flagged.
    for (const PrizeCount& c : r.counts) {
        std::snprintf(line, sizeof line, "  %10d %12lld %16.2Lf  [%11lld, %11lld]%s\n", c.value, c.seen, c.expected,
                      c.low, c.high, c.flagged ? "  FLAGGED" : "");
        out << line;
    }
}

void Mismatches(std::ostringstream& out, const SimResult& r) {
    const SimFigures& f = r.figures;
    for (const Mismatch& m : f.firstMismatches) {
        // A negative number marks a failure of the run rather than of one ticket, such as a design
        // that cannot be instantiated. Its seed is 0, so no replay command is offered.
        if (m.ticket < 0) {
            out << "  " << m.what << "\n";
            continue;
        }
        out << "  mismatch on ticket " << m.ticket << ", seed " << m.seed << " (foil sim " << f.design
            << (f.lucky ? " --lucky" : "") << " --replay " << m.seed << "): " << m.what << "\n";
    }
    // The list is capped while the total is not: 57 mismatches with 20 kept give "37 more".
    if (f.mismatches > static_cast<long long>(f.firstMismatches.size()))
        out << "  ... and " << f.mismatches - static_cast<long long>(f.firstMismatches.size()) << " more mismatches\n";
}

nlohmann::json ResultJson(const SimResult& r) {
    const SimFigures& f = r.figures;
    const auto [low, high] = f.RtpInterval99();
    nlohmann::json d;
    d["design"] = f.design;
    d["lucky"] = f.lucky;
    d["tickets"] = f.tickets;
    d["verified"] = f.verified;
    d["mismatches"] = f.mismatches;
    d["rtp"] = static_cast<double>(f.Rtp());
    // A braced list of two numbers becomes a JSON array; only lists of pairs that start with a
    // string, as in prize_counts below, become objects.
    d["rtp_ci99"] = {static_cast<double>(low), static_cast<double>(high)};
    d["hit_rate"] = static_cast<double>(f.HitRate());
    // Set before the loop so that a result without prizes still gives {} instead of lacking the
    // key.
    d["prizes"] = nlohmann::json::object();
    // JSON keys are strings and the library sorts them as text, so "10" comes before "5".
    for (const auto& [value, count] : f.prizes) d["prizes"][std::to_string(value)] = count;
    d["rtp_exact"] = static_cast<double>(r.exact.rtp);
    d["hit_rate_exact"] = static_cast<double>(r.exact.hitRate);
    d["exact_inside_ci99"] = r.RtpInside();
    d["prize_counts"] = nlohmann::json::array();
    for (const PrizeCount& c : r.counts)
        d["prize_counts"].push_back({{"value", c.value},
                                     {"seen", c.seen},
                                     {"chance", static_cast<double>(c.chance)},
                                     {"expected", static_cast<double>(c.expected)},
                                     {"interval", {c.low, c.high}},
                                     {"flagged", c.flagged}});
    d["flagged"] = r.Flagged();
    d["mismatch_seeds"] = nlohmann::json::array();
    // Entries without a ticket are left out, since their seed replays nothing. Seeds are full
    // 64-bit integers, so a reader that parses numbers as doubles can lose digits above 2^53.
    for (const Mismatch& m : f.firstMismatches)
        if (m.ticket >= 0) d["mismatch_seeds"].push_back(m.seed);
    return d;
}

}  // namespace

std::string SimText(const SimReport& report) {
    std::ostringstream out;
    Summary(out, report);
    for (const SimResult& r : report.results) {
        PrizeCounts(out, r);
        Mismatches(out, r);
    }
    return out.str();
}

std::string SimJson(const SimReport& report) {
    nlohmann::json out;
    out["seed"] = report.seed;
    out["threads"] = report.threads;
    // This is the level for a whole design and kind. CheckPrizeCounts divides it among the prize
    // values: with 5 values, each interval uses 0.0002.
    out["prize_count_alpha"] = static_cast<double>(PrizeCountAlpha);
    out["designs"] = nlohmann::json::array();
    for (const SimResult& r : report.results) out["designs"].push_back(ResultJson(r));
    return out.dump(2) + "\n";
}

}  // namespace foil
