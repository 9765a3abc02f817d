#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <mutex>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "app/Commands.h"
#include "app/Designs.h"
#include "app/Simulation.h"
#include "platform/Ui.h"
#include "play/Player.h"
#include "tickets/Odds.h"
#include "tickets/TCScratchCardDesign.h"
#include "tickets/TicketFill.h"

namespace foil {

const char* const kSimHelp =
    "Each ticket is generated and filled through the game's own code (instantiated under a scene "
    "with a Player, its split picked and its panels filled as the loading step does; nothing is "
    "rendered), read back with the ticket reader as a player would read it, held against what it "
    "pays, and destroyed. A ticket whose reading differs is a mismatch, printed with the seed that "
    "plays it again (--replay). Every ticket has its own seed derived from --seed, the design, the "
    "kind and its number, so a seed gives the same figures with any number of threads. The return "
    "to player comes with a 99 % confidence interval beside the exact value of foil odds. Designs "
    "are taken from resources/Cards/ of the assets folder (--assets). Exit 1 on any mismatch.";

namespace {

uint64_t SplitMix(uint64_t x) {
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

uint64_t NameHash(const std::string_view name) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (const char c : name) h = (h ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
    return h;
}

EngineConfig TableConfig(const std::string& assetsDir) {
    EngineConfig config;
    config.assetsDir = assetsDir;
    config.storePath = ":memory:";
    config.seed = 1;
    config.logToStandardError = false;
    return config;
}

// The 99 % two-sided quantile of the normal distribution.
constexpr long double kZ99 = 2.5758293035489004L;

}  // namespace

bool PlayedTicket::Mismatch() const {
    return !loaded || reading.total != pays || reading.basePrize != basePrize || reading.bonusPrize != bonusPrize ||
           !reading.Clean() || !errors.empty();
}

std::string PlayedTicket::Describe() const {
    std::string text;
    if (!loaded) text = "the design cannot be instantiated";
    else
        text = "pays " + std::to_string(pays) + " (base " + std::to_string(basePrize) + ", bonus " +
               std::to_string(bonusPrize) + "), reads " + std::to_string(reading.total) + " (base " +
               std::to_string(reading.basePrize) + ", bonus " + std::to_string(reading.bonusPrize) + ")";
    std::string faults = reading.Faults();
    while (!faults.empty() && faults.back() == '\n') faults.pop_back();
    std::string joined;
    for (const char c : faults) joined += c == '\n' ? std::string("; ") : std::string(1, c);
    if (!joined.empty()) text += "; " + joined;
    for (const std::string& e : errors) text += "; the game logged: " + e;
    return text;
}

TicketTable::TicketTable(const std::string& assetsDir) : engine(TableConfig(assetsDir)) {
    Scene& scene = engine.GetScene();
    scene.CreateObject("Main Camera").AddComponent<Camera>();
    scene.CreateObject("Canvas").AddComponent<Canvas>();
    player = &scene.CreateObject("EventSystem").AddComponent<Player>();
}

PlayedTicket TicketTable::Play(const std::string_view design, const bool lucky, const uint64_t ticketSeed) {
    PlayedTicket ticket;
    Log& log = engine.GetLog();
    log.Take();
    engine.Rand().Seed(ticketSeed);
    player->SetLucky(lucky);

    std::string error;
    const Template tmpl = engine.GetResources().TryLoad("Cards/" + std::string(design), error);
    SceneObject* const root = tmpl.Valid() ? engine.GetResources().Instantiate(tmpl) : nullptr;
    TCScratchCardDesign* const card = root ? root->GetComponent<TCScratchCardDesign>() : nullptr;
    if (card) {
        ticket.loaded = true;
        ticket.price = card->Price;
        ticket.score = card->GetScore();
        ticket.basePrize = card->basePrize;
        ticket.bonusPrize = card->bonusPrize;
        ticket.pays = card->GetPrize();
        ticket.split = FillTicket(*card);
        ticket.reading = reader.Read(*root);
    } else if (!error.empty()) {
        ticket.errors.push_back(error);
    }
    for (const LogLine& line : log.Take())
        if (line.level == LogLevel::Error) ticket.errors.push_back(line.text);
    // Gone at once, so that a million tickets take no more memory than one.
    if (root) engine.GetScene().Destroy(root);
    engine.GetScene().EndFrame();
    return ticket;
}

uint64_t TicketSeed(const uint64_t runSeed, const std::string_view design, const bool lucky, const long long ticket) {
    const uint64_t stream = SplitMix(runSeed ^ NameHash(design) ^ (lucky ? 0x6c75636b79ull : 0));
    return SplitMix(stream + static_cast<uint64_t>(ticket));
}

long double SimFigures::HitRate() const {
    long long hits = 0;
    for (const auto& [value, count] : prizes)
        if (value > 0) hits += count;
    return tickets > 0 ? static_cast<long double>(hits) / tickets : 0.0L;
}

long double SimFigures::MeanPrize() const {
    long double sum = 0;
    for (const auto& [value, count] : prizes) sum += static_cast<long double>(value) * count;
    return tickets > 0 ? sum / tickets : 0.0L;
}

long double SimFigures::Rtp() const { return price > 0 ? MeanPrize() / price : 0.0L; }

std::pair<long double, long double> SimFigures::RtpInterval99() const {
    if (tickets < 2 || price <= 0) return {Rtp(), Rtp()};
    const long double mean = MeanPrize();
    long double squares = 0;
    for (const auto& [value, count] : prizes) squares += (value - mean) * (value - mean) * count;
    const long double half = kZ99 * std::sqrt(squares / (tickets - 1)) / std::sqrt(static_cast<long double>(tickets));
    return {(mean - half) / price, (mean + half) / price};
}

SimFigures Simulate(const SimJob& job) {
    struct Part {
        std::map<int, long long> prizes;
        long long mismatches = 0;
        std::vector<Mismatch> first;
        int price = 0;
        std::string failure;
    };
    const int threads = std::max(1, job.threads);
    std::vector<Part> parts(static_cast<size_t>(threads));
    std::atomic<long long> next{0};
    constexpr long long kChunk = 64;

    const auto work = [&](Part& part) {
        try {
            TicketTable table(job.assetsDir);
            for (;;) {
                const long long begin = next.fetch_add(kChunk);
                if (begin >= job.tickets) break;
                const long long end = std::min(job.tickets, begin + kChunk);
                for (long long i = begin; i < end; ++i) {
                    const uint64_t seed = TicketSeed(job.seed, job.design, job.lucky, i);
                    const PlayedTicket ticket = table.Play(job.design, job.lucky, seed);
                    ++part.prizes[ticket.pays];
                    if (ticket.loaded) part.price = ticket.price;
                    if (ticket.Mismatch()) {
                        ++part.mismatches;
                        // Each thread takes its tickets in rising order, so its first ones
                        // include every one of the run's lowest-numbered.
                        if (part.first.size() < SimFigures::kKeptMismatches)
                            part.first.push_back({i, seed, ticket.Describe()});
                    }
                }
                if (job.progress) job.progress->fetch_add(end - begin);
            }
        } catch (const std::exception& e) {
            part.failure = e.what();
        }
    };

    if (threads == 1) work(parts[0]);
    else {
        std::vector<std::thread> pool;
        for (Part& part : parts) pool.emplace_back(work, std::ref(part));
        for (std::thread& t : pool) t.join();
    }

    SimFigures figures;
    figures.design = job.design;
    figures.lucky = job.lucky;
    figures.tickets = job.tickets;
    for (const Part& part : parts) {
        for (const auto& [value, count] : part.prizes) figures.prizes[value] += count;
        figures.mismatches += part.mismatches;
        figures.firstMismatches.insert(figures.firstMismatches.end(), part.first.begin(), part.first.end());
        figures.price = std::max(figures.price, part.price);
        if (!part.failure.empty()) {
            ++figures.mismatches;
            figures.firstMismatches.push_back({-1, 0, "the simulation stopped: " + part.failure});
        }
    }
    std::sort(figures.firstMismatches.begin(), figures.firstMismatches.end(),
              [](const Mismatch& a, const Mismatch& b) { return a.ticket < b.ticket; });
    if (figures.firstMismatches.size() > SimFigures::kKeptMismatches)
        figures.firstMismatches.resize(SimFigures::kKeptMismatches);
    return figures;
}

namespace {

std::string Percent(const long double x) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2Lf %%", x * 100);
    return text;
}

// Shows how far the run has got, on a terminal only.
class ProgressBar {
public:
    ProgressBar(const bool shown, const long long total) : shown(shown), total(total) {
        if (shown) thread = std::thread([this] { Run(); });
    }
    ~ProgressBar() {
        if (!shown) return;
        done = true;
        thread.join();
        std::fprintf(stderr, "\r%*s\r", 79, "");
        std::fflush(stderr);
    }
    std::atomic<long long>* Counter() { return shown ? &count : nullptr; }
    void SetLabel(const std::string& text) {
        const std::lock_guard lock(mutex);
        label = text;
    }

private:
    void Run() {
        while (!done) {
            Draw();
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
    void Draw() {
        const long long n = count.load();
        const double fraction = total > 0 ? static_cast<double>(n) / static_cast<double>(total) : 1.0;
        constexpr int kWidth = 30;
        const int filled = std::clamp(static_cast<int>(fraction * kWidth), 0, kWidth);
        std::string current;
        {
            const std::lock_guard lock(mutex);
            current = label;
        }
        std::fprintf(stderr, "\r[%s%s] %5.1f%% %-30.30s", std::string(static_cast<size_t>(filled), '#').c_str(),
                     std::string(static_cast<size_t>(kWidth - filled), '.').c_str(), fraction * 100, current.c_str());
        std::fflush(stderr);
    }

    bool shown;
    long long total;
    std::atomic<long long> count{0};
    std::atomic<bool> done{false};
    std::mutex mutex;
    std::string label;
    std::thread thread;
};

int Replay(const SimOptions& options, const std::string& assetsDir) {
    if (options.designs.size() != 1) {
        std::cerr << "foil sim: --replay plays one ticket of one design; name exactly one design\n";
        return 2;
    }
    TicketTable table(assetsDir);
    const PlayedTicket ticket = table.Play(options.designs.front(), options.lucky, *options.replay);
    std::ostringstream out;
    out << options.designs.front() << (options.lucky ? " lucky" : "") << " ticket of seed " << *options.replay << "\n";
    if (ticket.loaded) {
        out << "  score " << ticket.score << ", base prize " << ticket.basePrize << ", bonus prize "
            << ticket.bonusPrize << ", pays " << ticket.pays << "\n  shares among the main panels:";
        for (const int share : ticket.split) out << " " << share;
        out << "\n";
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
    out << (ticket.Mismatch() ? "  MISMATCH: " + ticket.Describe() : std::string("  what it shows is what it pays"))
        << "\n";
    std::cout << out.str();
    return ticket.Mismatch() ? 1 : 0;
}

}  // namespace

// Simulates tickets of each design through the game's own code and holds every reading against
// what the ticket pays. Exit 1 when any ticket shows other than what it pays.
int RunSim(const SimOptions& options) {
    const std::string assetsDir = AssetsDirOr(options.assetsDir);
    if (options.replay) return Replay(options, assetsDir);

    std::vector<std::string> designs = options.designs.empty() ? DesignNames(assetsDir) : options.designs;
    if (designs.empty()) {
        std::cerr << "foil sim: no ticket designs in " << assetsDir << "/resources/Cards\n";
        return 2;
    }
    const uint64_t seed = options.seed ? *options.seed
                                       : static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    const int threads = options.threads > 0 ? options.threads
                                            : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    // A chart shows both kinds side by side, so it asks for both.
    std::vector<bool> kinds;
    if (!options.svg.empty()) kinds = {false, true};
    else kinds = {options.lucky};

    // The exact figures to hold the simulated ones against.
    std::map<std::string, DesignOdds> exact;
    {
        Engine engine(TableConfig(assetsDir));
        for (const std::string& name : designs) {
            std::optional<DesignOdds> odds = ComputeOdds(engine.GetResources(), "Cards/" + name);
            if (!odds) {
                std::cerr << "foil sim: " << DesignFile(name) << " does not load as a ticket design\n";
                return 2;
            }
            exact.emplace(name, std::move(*odds));
        }
    }

    const bool bar = !options.json && isatty(STDERR_FILENO);
    const long long total = options.tickets * static_cast<long long>(designs.size() * kinds.size());
    std::vector<SimFigures> results;
    {
        ProgressBar progress(bar, total);
        for (const std::string& name : designs)
            for (const bool lucky : kinds) {
                progress.SetLabel(name + (lucky ? " lucky" : " normal"));
                results.push_back(Simulate({assetsDir, name, lucky, options.tickets, seed, threads, progress.Counter()}));
            }
    }

    long long mismatches = 0;
    for (const SimFigures& f : results) mismatches += f.mismatches;

    if (options.json) {
        nlohmann::json out;
        out["seed"] = seed;
        out["threads"] = threads;
        out["designs"] = nlohmann::json::array();
        for (const SimFigures& f : results) {
            const KindOdds& odds = f.lucky ? exact[f.design].lucky : exact[f.design].normal;
            const auto [low, high] = f.RtpInterval99();
            nlohmann::json d;
            d["design"] = f.design;
            d["lucky"] = f.lucky;
            d["tickets"] = f.tickets;
            d["mismatches"] = f.mismatches;
            d["rtp"] = static_cast<double>(f.Rtp());
            d["rtp_ci99"] = {static_cast<double>(low), static_cast<double>(high)};
            d["hit_rate"] = static_cast<double>(f.HitRate());
            d["prizes"] = nlohmann::json::object();
            for (const auto& [value, count] : f.prizes) d["prizes"][std::to_string(value)] = count;
            d["rtp_exact"] = static_cast<double>(odds.rtp);
            d["hit_rate_exact"] = static_cast<double>(odds.hitRate);
            d["exact_inside_ci99"] = odds.rtp >= low && odds.rtp <= high;
            d["mismatch_seeds"] = nlohmann::json::array();
            for (const Mismatch& m : f.firstMismatches)
                if (m.ticket >= 0) d["mismatch_seeds"].push_back(m.seed);
            out["designs"].push_back(std::move(d));
        }
        std::cout << out.dump(2) << "\n";
    } else {
        std::ostringstream out;
        out << "seed " << seed << ", " << threads << " thread" << (threads == 1 ? "" : "s") << ", " << options.tickets
            << " tickets per design and kind\n";
        char line[256];
        std::snprintf(line, sizeof line, "%-16s %-6s %10s %10s %9s %9s  %-21s %9s  %s\n", "design", "kind", "tickets",
                      "mismatch", "hit rate", "RTP", "RTP 99% interval", "exact", "");
        out << line;
        for (const SimFigures& f : results) {
            const KindOdds& odds = f.lucky ? exact[f.design].lucky : exact[f.design].normal;
            const auto [low, high] = f.RtpInterval99();
            const bool inside = odds.rtp >= low && odds.rtp <= high;
            std::snprintf(line, sizeof line, "%-16s %-6s %10lld %10lld %9s %9s  [%8s, %8s] %9s  %s\n",
                          f.design.c_str(), f.lucky ? "lucky" : "normal", f.tickets, f.mismatches,
                          Percent(f.HitRate()).c_str(), Percent(f.Rtp()).c_str(), Percent(low).c_str(),
                          Percent(high).c_str(), Percent(odds.rtp).c_str(), inside ? "inside" : "OUTSIDE");
            out << line;
        }
        for (const SimFigures& f : results) {
            out << "\n" << f.design << (f.lucky ? " lucky" : " normal") << ", tickets by prize:";
            for (const auto& [value, count] : f.prizes) out << "  " << value << ": " << count;
            out << "\n";
            for (const Mismatch& m : f.firstMismatches) {
                if (m.ticket < 0) {
                    out << "  " << m.what << "\n";
                    continue;
                }
                out << "  mismatch on ticket " << m.ticket << ", seed " << m.seed << " (foil sim " << f.design
                    << (f.lucky ? " --lucky" : "") << " --replay " << m.seed << "): " << m.what << "\n";
            }
            if (f.mismatches > static_cast<long long>(f.firstMismatches.size()))
                out << "  ... and " << f.mismatches - static_cast<long long>(f.firstMismatches.size())
                    << " more mismatches\n";
        }
        std::cout << out.str();
    }

    if (!options.svg.empty()) {
        std::vector<ChartDesign> chart;
        for (const std::string& name : designs) {
            ChartDesign c;
            c.design = name;
            for (const SimFigures& f : results)
                if (f.design == name) (f.lucky ? c.lucky : c.normal) = &f;
            const DesignOdds& odds = exact[name];
            for (int k = 0; k < 2; ++k) {
                const KindOdds& kind = k == 0 ? odds.normal : odds.lucky;
                for (const Outcome& o : kind.prizes) c.exact[k][o.value] = o.chance;
                c.exactRtp[k] = kind.rtp;
            }
            chart.push_back(std::move(c));
        }
        std::ofstream file(options.svg, std::ios::binary);
        file << PrizeChartSvg(chart);
        if (!file) {
            std::cerr << "foil sim: cannot write " << options.svg << "\n";
            return 2;
        }
    }
    return mismatches > 0 ? 1 : 0;
}

}  // namespace foil
