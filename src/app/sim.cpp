/*
 * Simulates tickets in bulk and holds the results against exact odds, or replays a single ticket
 * from its seed. RunSim picks the mode; for a bulk run it first computes the exact odds of every
 * design, then Compute simulates each design and kind in turn, and the report is printed and
 * optionally charted. The odds map is keyed by design name and shared by Compute and WriteChart,
 * which both expect every name to be there. While Compute runs, a second thread redraws the
 * progress line from an atomic counter handed to Simulate. Exit code 1 stands for a mismatch, 2
 * for a run that could not be done or charted.
 */
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <mutex>
#include <sstream>
#include <thread>

#include "app/Commands.h"
#include "app/Designs.h"
#include "app/Simulation.h"
#include "tickets/DesignResource.h"
#include "tickets/Odds.h"

namespace foil {

const char* const SimHelp =
    "Every ticket's prize comes from its draws alone: generation decides the prize before anything "
    "is laid out, so each ticket's score, lucky boost and bonus panels' scores are drawn through the "
    "game's own generation functions. A sample of the same tickets (the same seeds) also takes the "
    "full path: generated and filled through the game's own code (instantiated under a scene with a "
    "Player, its split picked and its panels filled as the loading step does; nothing is rendered), "
    "read back with the ticket reader as a player would read it, and held against what it pays and "
    "against its draws-only twin, whose prize and consumed draws it must match. By default every "
    "ticket of a run of up to 100,000 takes the full path, and 100,000 spread evenly over a longer "
    "run; --verify N takes another number, --verify all every ticket. A ticket that differs is a "
    "mismatch, printed with the seed that plays it again (--replay). Every ticket has its own seed "
    "derived from --seed, the design, the kind and its number, so a seed gives the same figures with "
    "any number of threads. The return to player comes with a 99 % confidence interval beside the "
    "exact value of foil odds, and every prize value's count with the interval that the exact odds "
    "give it: each holds a sound design's count with chance 1 - 0.001 / (number of values), so a "
    "sound design and kind shows a flag only once in a thousand runs. Designs are taken from "
    "resources/Cards/ of the assets folder (--assets). Exit 1 on any mismatch.";

namespace {

// Rounds to the nearest second, then drops the seconds from one hour on: 59.6 gives 1m00s and 3725
// gives 1h02m.
std::string Duration(const double seconds) {
    const long long s = static_cast<long long>(seconds + 0.5);
    char text[32];
    if (s >= 3600) std::snprintf(text, sizeof text, "%lldh%02lldm", s / 3600, s / 60 % 60);
    else std::snprintf(text, sizeof text, "%lldm%02llds", s / 60, s % 60);
    return text;
}

// Scales to keep the text short for the progress line: 45300 gives 45.3k/s and 1234567 gives
// 1.2M/s.
std::string Rate(const double perSecond) {
    char text[32];
    if (perSecond >= 1e6) std::snprintf(text, sizeof text, "%.1fM/s", perSecond / 1e6);
    else if (perSecond >= 1e3) std::snprintf(text, sizeof text, "%.1fk/s", perSecond / 1e3);
    else std::snprintf(text, sizeof text, "%.0f/s", perSecond);
    return text;
}

// Shows how far the run has got, how fast it goes and how long it has left, on a terminal only.
class ProgressBar {
public:
    ProgressBar(const bool shown, const long long total) : shown(shown), total(total) {
        // Started in the body, not in the initializer list, so that every member Run reads is
        // already constructed.
        if (shown) thread = std::thread([this] { Run(); });
    }
    ~ProgressBar() {
        if (!shown) return;
        // The thread must be joined before the line is blanked, or a late Draw could put it back;
        // destroying a thread still joinable would also end the program. The wait lasts about one
        // sleep of 200 ms at most.
        done = true;
        thread.join();
        std::fprintf(stderr, "\r%*s\r", 100, "");
        std::fflush(stderr);
    }
    // Null when no bar is shown, so there is then no counter for the simulation to keep. The
    // pointer is good only while the bar lives.
    std::atomic<long long>* Counter() { return shown ? &count : nullptr; }
    void SetLabel(const std::string& text) {
        // Called from the simulating thread while the bar's own thread may be reading the label.
        const std::lock_guard lock(mutex);
        label = text;
    }

private:
    using Clock = std::chrono::steady_clock;
    void Run() {
        while (!done) {
            Draw();
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
    }
    void Draw() {
        const long long n = count.load();
        // An empty run counts as complete, which avoids a division by zero.
        const double fraction = total > 0 ? static_cast<double>(n) / static_cast<double>(total) : 1.0;
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        // The rate is the average since the start, not the current speed. With 25000 of 100000
        // done after 10 seconds it is 2500/s, so 75000 tickets leave 0m30s, and 7 of the 30 marks
        // are filled. Until something is counted no time left is shown.
        const double rate = elapsed > 0 ? static_cast<double>(n) / elapsed : 0.0;
        const std::string left = rate > 0 ? Duration(static_cast<double>(total - n) / rate) + " left" : "";
        constexpr int Width = 30;
        // The clamp keeps both string lengths below from going negative, which the cast to size_t
        // would turn into a huge size.
        const int filled = std::clamp(static_cast<int>(fraction * Width), 0, Width);
        std::string current;
        {
            // The label is copied under the lock and printed after it, so a slow terminal never
            // holds up SetLabel.
            const std::lock_guard lock(mutex);
            current = label;
        }
        // The fields normally add up to 94 columns, which the 100 blanks written by the destructor
        // cover; widen one and the blanks may have to grow too. The label is cut to 24 characters
        // for the same reason.
        std::fprintf(stderr, "\r[%s%s] %5.1f%% %9s tickets %-11s %-24.24s",
                     std::string(static_cast<size_t>(filled), '#').c_str(),
                     std::string(static_cast<size_t>(Width - filled), '.').c_str(), fraction * 100,
                     Rate(rate).c_str(), left.c_str(), current.c_str());
        std::fflush(stderr);
    }

    bool shown;
    long long total;
    // Taken when the bar is constructed, so the rate and the time left count from there.
    Clock::time_point start = Clock::now();
    std::atomic<long long> count{0};
    std::atomic<bool> done{false};
    std::mutex mutex;
    std::string label;
    std::thread thread;
};

// Plays one ticket the full way, then draws its twin from the same seed and kind, and prints both
// with any difference. Returns 0 when all agree, 1 on a mismatch and 2 when the request does not
// name exactly one design.
int Replay(const SimOptions& options, const std::string& assetsDir) {
    if (options.designs.size() != 1) {
        std::cerr << "foil sim: --replay plays one ticket of one design; name exactly one design\n";
        return 2;
    }
    const std::string& design = options.designs.front();
    TicketTable table(assetsDir);
    std::string error;
    const std::optional<PrizeRules> rules = table.Rules(design, error);
    const PlayedTicket ticket = table.Play(design, options.lucky, *options.replay);
    std::ostringstream out;
    out << design << (options.lucky ? " lucky" : "") << " ticket of seed " << *options.replay << "\n";
    // The score, shares and panels are printed only for a ticket that loaded; logged errors and
    // the verdict are printed either way.
    if (ticket.loaded) {
        out << "  score " << ticket.score << ", base prize " << ticket.basePrize << ", bonus prize "
            << ticket.bonusPrize << ", pays " << ticket.pays << "\n  shares among the main panels:";
        for (const int share : ticket.split) out << " " << share;
        out << "\n";
        // Main and bonus panels share one printing loop, main panels first.
        for (const auto* list : {&ticket.reading.panels, &ticket.reading.bonusPanels})
            for (const PanelReading& p : *list) {
                out << "  " << (p.bonus ? "bonus panel \"" : "panel \"") << p.name << "\": "
                    << (p.wins ? "wins, shows it pays " + std::to_string(p.pays) : std::string("shows no win"));
                if (p.shownCoins) out << ", shows " << p.shownCoins << " coins given with the ticket";
                if (p.shownCharms) out << ", shows " << p.shownCharms << " charms given with the ticket";
                out << "\n";
                for (const std::string& f : p.faults) out << "    fault: " << f << "\n";
            }
        out << "  the reader reads " << ticket.reading.total << "\n";
    }
    for (const std::string& e : ticket.errors) out << "  the game logged: " << e << "\n";
    // Gathers every reason for a mismatch; if it is still empty at the end, the ticket passes and
    // the exit code is 0.
    std::string what = ticket.Mismatch() ? ticket.Describe() : std::string();
    // Without the design's rules no twin can be drawn, and the ticket is judged on its own reading
    // alone.
    if (rules) {
        const DrawnTicket twin = DrawTicket(*rules, options.lucky, *options.replay);
        out << "  the draws alone give " << twin.prize.Total() << "\n";
        const std::string difference = TwinDifference(ticket, twin);
        // Both kinds of fault can occur at once; a semicolon then joins them on the one line.
        if (!difference.empty()) what += (what.empty() ? "" : "; ") + difference;
    }
    out << (what.empty() ? std::string("  what it shows is what it pays") : "  MISMATCH: " + what) << "\n";
    std::cout << out.str();
    return what.empty() ? 0 : 1;
}

// The exact figures to hold the simulated ones against; empty, with the message written, when a
// design does not load.
std::optional<std::map<std::string, DesignOdds>> ExactOdds(const std::vector<std::string>& designs,
                                                          const std::string& assetsDir) {
    std::map<std::string, DesignOdds> exact;
    // One engine serves all designs, and the first that does not load ends the whole run before
    // any ticket is simulated.
    Engine engine(QuietEngineConfig(assetsDir));
    for (const std::string& name : designs) {
        std::optional<DesignOdds> odds = ComputeOdds(engine.GetResources(), ResourceOfDesign(name));
        if (!odds) {
            std::cerr << "foil sim: " << DesignDoesNotLoad(engine.GetResources(), name) << "\n";
            return std::nullopt;
        }
        exact.emplace(name, std::move(*odds));
    }
    return exact;
}

SimReport Compute(const SimOptions& options, const std::string& assetsDir, const std::vector<std::string>& designs,
                  const std::vector<bool>& kinds, const std::map<std::string, DesignOdds>& exact) {
    SimReport report;
    // Without a given seed the clock supplies one. It is stored in the report and passed to every
    // simulation from there, so a run can be repeated from its report.
    report.seed = options.seed ? *options.seed
                               : static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    // hardware_concurrency may return 0 when the number is unknown, so at least one thread is
    // asked for.
    report.threads = options.threads > 0 ? options.threads
                                         : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    report.tickets = options.tickets;
    // The bar goes to the error stream, so it is that stream that must be a terminal; standard
    // output may be redirected without losing it.
    const bool bar = !options.json && isatty(STDERR_FILENO);
    // The total covers every design and kind, as one counter runs through them all: 100000 tickets
    // of 3 designs in 2 kinds make 600000.
    ProgressBar progress(bar, options.tickets * static_cast<long long>(designs.size() * kinds.size()));
    for (const std::string& name : designs)
        for (const bool lucky : kinds) {
            progress.SetLabel(name + (lucky ? " lucky" : " normal"));
            SimResult r;
            r.figures = Simulate({assetsDir, name, lucky, options.tickets, report.seed, report.threads, options.verify,
                                  progress.Counter()});
            // ExactOdds has filled the map for every name in the list; for any other name, at
            // would throw.
            const DesignOdds& odds = exact.at(name);
            r.exact = lucky ? odds.lucky : odds.normal;
            // The exact odds must be in place first, since the counts are checked against them.
            r.counts = CheckPrizeCounts(r.figures, r.exact);
            report.results.push_back(std::move(r));
        }
    return report;
}

// Pairs the simulated figures of each design with its exact odds for the chart. It expects a
// report holding both kinds, which RunSim ensures whenever a chart is asked for.
bool WriteChart(const std::string& file, const SimReport& report, const std::vector<std::string>& designs,
                const std::map<std::string, DesignOdds>& exact) {
    std::vector<ChartDesign> chart;
    for (const std::string& name : designs) {
        ChartDesign c;
        c.design = name;
        // The chart keeps pointers into the report rather than copies, so the report must outlive
        // it and its results must not be moved meanwhile. The conditional picks which of the two
        // pointers to set.
        for (const SimResult& r : report.results)
            if (r.figures.design == name) (r.figures.lucky ? c.lucky : c.normal) = &r.figures;
        const DesignOdds& odds = exact.at(name);
        // Index 0 is the normal kind and index 1 the lucky one, in both the chances and the
        // return.
        for (int k = 0; k < 2; ++k) {
            const KindOdds& kind = k == 0 ? odds.normal : odds.lucky;
            for (const Outcome& o : kind.prizes) c.exact[k][o.value] = o.chance;
            c.exactRtp[k] = kind.rtp;
        }
        chart.push_back(std::move(c));
    }
    std::ofstream out(file, std::ios::binary);
    out << PrizeChartSvg(chart);
    return static_cast<bool>(out);
}

}  // namespace

// Simulates tickets of each design, their prizes from the draws alone and a sample through the
// game's own code, held against what they pay. Exit 1 when any ticket shows other than it pays.
int RunSim(const SimOptions& options) {
    const std::string assetsDir = AssetsDirOr(options.assetsDir);
    // Replay comes before the design list is filled in, because it needs a design named by the
    // user and does not fall back on all of them.
    if (options.replay) return Replay(options, assetsDir);

    const std::vector<std::string> designs = options.designs.empty() ? DesignNames(assetsDir) : options.designs;
    if (designs.empty()) {
        std::cerr << "foil sim: no ticket designs in " << assetsDir << "/resources/Cards\n";
        return 2;
    }
    // A chart shows both kinds side by side, so it asks for both.
    const std::vector<bool> kinds = options.svg.empty() ? std::vector<bool>{options.lucky} : std::vector<bool>{false, true};
    const std::optional<std::map<std::string, DesignOdds>> exact = ExactOdds(designs, assetsDir);
    if (!exact) return 2;

    const SimReport report = Compute(options, assetsDir, designs, kinds, *exact);
    std::cout << (options.json ? SimJson(report) : SimText(report));
    // The report is already printed at this point, so a chart that fails does not lose the
    // figures. Its exit code 2 takes precedence over the 1 of a mismatch.
    if (!options.svg.empty() && !WriteChart(options.svg, report, designs, *exact)) {
        std::cerr << "foil sim: cannot write " << options.svg << "\n";
        return 2;
    }
    return report.Mismatches() > 0 ? 1 : 0;
}

}  // namespace foil
