#include "app/Simulation.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <thread>

#include "platform/Random.h"
#include "platform/Ui.h"
#include "tickets/DesignResource.h"
#include "tickets/TCScratchCardDesign.h"
#include "tickets/TicketDeal.h"

namespace foil {

namespace {

// The 64-bit FNV-1a hash. Unlike std::hash it gives the same value with every standard library, so
// run seeds stay reproducible. The cast keeps bytes above 127 from spreading a sign into the upper
// bits.
uint64_t NameHash(const std::string_view name) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (const char c : name) h = (h ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
    return h;
}

EngineConfig TableConfig(const std::string& assetsDir) { return QuietEngineConfig(assetsDir); }

// The 99 % two-sided quantile of the normal distribution.
constexpr long double Z99 = 2.5758293035489004L;

std::string Amounts(const int total, const int base, const int bonus) {
    return std::to_string(total) + " (base " + std::to_string(base) + ", bonus " + std::to_string(bonus) + ")";
}

// What a run of tickets pays, counted without a tree: designs have a handful of prize values.
class Tally {
public:
    void Add(const int value) {
        for (auto& [v, count] : counts)
            if (v == value) {
                ++count;
                return;
            }
        counts.emplace_back(value, 1);
    }
    // Adds to what the map already holds, so the tallies of several threads can be merged one
    // after another.
    void AddTo(std::map<int, long long>& out) const {
        for (const auto& [v, count] : counts) out[v] += count;
    }

private:
    std::vector<std::pair<int, long long>> counts;
};

// What a run of tickets draws, counted by the bands each ticket reaches: a ticket's prize is a
// function of how many tiers of each table it reaches, so one counter per combination of those
// takes the place of working out and looking up the prize of every ticket. The prizes are
// worked out once per combination at the end. Empty when there are too many combinations.
class BandTally {
public:
    BandTally(const PrizeRules& rules, const bool lucky) : rules(rules), lucky(lucky) {
        size_t combinations = (lucky ? rules.luckyBands.results : rules.bands.results).size();
        for (const PrizeRules::Bonus& bonus : rules.bonus) {
            radix.push_back(static_cast<uint32_t>(combinations));
            combinations *= bonus.bands.results.size();
            if (combinations > MostCombinations) return;
        }
        counts.assign(combinations, 0);
    }
    bool Usable() const { return !counts.empty(); }

    // Draws one ticket and counts it; returns its combination.
    size_t Draw(Random& random) {
        uint32_t index =
            lucky ? DrawLuckyReached(rules.luckyBands, random) : rules.bands.Reached(random.Next());
        for (size_t i = 0; i < radix.size(); ++i) index += radix[i] * rules.bonus[i].bands.Reached(random.Next());
        ++counts[index];
        return index;
    }

    void AddTo(std::map<int, long long>& out) const {
        for (size_t index = 0; index < counts.size(); ++index)
            if (counts[index] > 0) out[PrizeOf(index)] += counts[index];
    }

    // The prize of a combination, as DrawPrizeOnly works it out.
    int PrizeOf(size_t index) const {
        const size_t bases = radix.empty() ? counts.size() : radix.front();
        const int base = (lucky ? rules.luckyBands.results : rules.bands.results)[index % bases];
        index /= bases;
        int bonusPrize = 0;
        for (const PrizeRules::Bonus& bonus : rules.bonus) {
            const size_t size = bonus.bands.results.size();
            const int result = bonus.bands.results[index % size];
            index /= size;
            const int prize = bonus.type == BonusPanelType::Multiplier ? WrapMul(base, result - 1) : result;
            bonusPrize = WrapAdd(bonusPrize, prize);
        }
        return WrapAdd(base, bonusPrize);
    }

private:
    static constexpr size_t MostCombinations = 1 << 16;

    const PrizeRules& rules;
    const bool lucky;
    std::vector<uint32_t> radix;  // per bonus panel, the number of combinations before it
    std::vector<long long> counts;
};

// The x at which the upper tail of the standard normal distribution is tail.
long double NormalQuantile(const long double tail) {
    // Bisection: the tail shrinks as x grows, so a tail still too large moves the lower end up.
    // The tail must be below 0.5; 0.005 ends near 2.5758, the Z99 above.
    long double low = 0, high = 40;
    for (int i = 0; i < 200; ++i) {
        const long double mid = (low + high) / 2;
        if (0.5L * std::erfc(mid / std::sqrt(2.0L)) > tail) low = mid;
        else high = mid;
    }
    return high;
}

}  // namespace

// Compares the parts as well as the total: a base of 50 and a bonus of 10 read as a base of 60 has
// the right total and is still a mismatch.
bool PlayedTicket::Mismatch() const {
    return !loaded || reading.total != pays || reading.basePrize != basePrize || reading.bonusPrize != bonusPrize ||
           !reading.Clean() || !errors.empty();
}

std::string PlayedTicket::Describe() const {
    std::string text;
    if (!loaded) text = "the design cannot be instantiated";
    else
        text = "pays " + Amounts(pays, basePrize, bonusPrize) + ", reads " +
               Amounts(reading.total, reading.basePrize, reading.bonusPrize);
    // Faults come one to a line; the trailing newlines go first so that the text does not end in a
    // separator. Two lines "a" and "b" become "a; b".
    std::string faults = reading.Faults();
    while (!faults.empty() && faults.back() == '\n') faults.pop_back();
    std::string joined;
    for (const char c : faults) joined += c == '\n' ? std::string("; ") : std::string(1, c);
    if (!joined.empty()) text += "; " + joined;
    for (const std::string& e : errors) text += "; the game logged: " + e;
    return text;
}

// Repeats a ticket's generation without the engine. The draws must come in the same order as in
// the full generation, because the generator's state afterwards is compared too.
DrawnTicket DrawTicket(const PrizeRules& rules, const bool lucky, const uint64_t ticketSeed) {
    Random random(ticketSeed);
    DrawnTicket ticket;
    ticket.prize = DrawPrize(rules, lucky, random);
    // The number is dropped; it is drawn to move the generator on.
    if (rules.gameNumber) DrawGameNumber(random);
    ticket.generated = random.State();
    return ticket;
}

// An empty text means agreement. A ticket that did not load already counts as a mismatch, so it
// gets no second text here.
std::string TwinDifference(const PlayedTicket& full, const DrawnTicket& twin) {
    if (!full.loaded) return {};
    std::string text;
    if (full.pays != twin.prize.Total() || full.basePrize != twin.prize.basePrize ||
        full.bonusPrize != twin.prize.bonusPrize)
        text = "the draws alone give " + Amounts(twin.prize.Total(), twin.prize.basePrize, twin.prize.bonusPrize);
    // Finds an extra or missing draw even where the prize came out the same.
    if (full.generated != twin.generated)
        text += std::string(text.empty() ? "" : "; ") + "its generation consumed other draws than the draws alone";
    return text;
}

TicketTable::TicketTable(const std::string& assetsDir)
    : engine(TableConfig(assetsDir)), reader(engine.GetResources()), refill(engine.GetResources(), engine.GetLog()) {
    Scene& scene = engine.GetScene();
    scene.CreateObject("Main Camera").AddComponent<Camera>();
    scene.CreateObject("Canvas").AddComponent<Canvas>();
}

PlayedTicket TicketTable::Play(const std::string_view design, const bool lucky, const uint64_t ticketSeed) {
    PlayedTicket ticket;
    Log& log = engine.GetLog();
    log.Take();
    Random random(ticketSeed);

    // The template is looked up once per design; a design that cannot be loaded is tried again
    // for every ticket, as each one reports it.
    if (design != this->design || !tmpl.Valid()) {
        loadError.clear();
        tmpl = engine.GetResources().TryLoad(ResourceOfDesign(design), loadError);
        this->design = design;
    }
    const std::string& error = loadError;
    DealOptions deal;
    deal.lucky = lucky;
    const DealtTicket dealt = tmpl.Valid() ? refill.Deal(tmpl, deal, random) : DealtTicket{};
    SceneObject* const root = dealt.root;
    if (const TCScratchCardDesign* const card = dealt.design) {
        ticket.loaded = true;
        ticket.generated = dealt.generated;
        ticket.price = card->Price;
        ticket.score = card->GetScore();
        ticket.basePrize = card->basePrize;
        ticket.bonusPrize = card->bonusPrize;
        ticket.pays = card->GetPrize();
        ticket.split = dealt.split;
        const TicketPanels* const panels = refill.Panels();
        ticket.reading = panels ? reader.Read(panels->main, panels->bonus) : reader.Read(*root);
    } else if (!error.empty()) {
        ticket.errors.push_back(error);
    }
    for (const LogLine& line : log.Take())
        if (line.level == LogLevel::Error) ticket.errors.push_back(line.text);
    // Whatever the deal let go of is gone at once, so that a million tickets take no more memory
    // than one.
    engine.GetScene().EndFrame();
    return ticket;
}

std::optional<PrizeRules> TicketTable::Rules(const std::string_view design, std::string& error) {
    const Template tmpl = engine.GetResources().TryLoad(ResourceOfDesign(design), error);
    SceneObject* const root = tmpl.Valid() ? engine.GetResources().Instantiate(tmpl) : nullptr;
    const TCScratchCardDesign* const card = root ? root->GetComponent<TCScratchCardDesign>() : nullptr;
    std::optional<PrizeRules> rules;
    if (card) rules = PrizeRulesOf(*card);
    else if (root) error = ResourceOfDesign(design) + " has no TCScratchCardDesign on its root";
    if (root) engine.GetScene().Destroy(root);
    engine.GetScene().EndFrame();
    return rules;
}

uint64_t TicketStream(const uint64_t runSeed, const std::string_view design, const bool lucky) {
    return MixSeed(runSeed ^ NameHash(design) ^ (lucky ? 0x6c75636b79ull : 0));
}

uint64_t TicketSeedInStream(const uint64_t stream, const long long ticket) {
    return MixSeed(stream + static_cast<uint64_t>(ticket));
}

uint64_t TicketSeed(const uint64_t runSeed, const std::string_view design, const bool lucky, const long long ticket) {
    return TicketSeedInStream(TicketStream(runSeed, design, lucky), ticket);
}

// Tickets that pay nothing are in the map under 0 and count only in the divisor: 70 tickets at 0
// and 30 at 10 give 0.3.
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

// The mean prize plus and minus Z99 standard errors, divided by the price. A deviation of 20 over
// 10000 tickets gives 2.5758 * 20 / 100 = 0.515 coins, or 0.103 of RTP at price 5. Below two
// tickets there is no variance, so both ends are the RTP itself.
std::pair<long double, long double> SimFigures::RtpInterval99() const {
    if (tickets < 2 || price <= 0) return {Rtp(), Rtp()};
    const long double mean = MeanPrize();
    long double squares = 0;
    for (const auto& [value, count] : prizes) squares += (value - mean) * (value - mean) * count;
    const long double half = Z99 * std::sqrt(squares / (tickets - 1)) / std::sqrt(static_cast<long double>(tickets));
    return {(mean - half) / price, (mean + half) / price};
}

// VerifyAll is a marker and must be tested before the clamp, which would treat it as a plain
// count.
long long VerifiedCount(const long long tickets, const long long verify) {
    if (verify == VerifyAll) return tickets;
    return std::clamp(verify, 0LL, tickets);
}

// Decides from the ticket number alone, so threads need not agree on anything. With 10 tickets and
// 3 to verify, the count steps up at tickets 3, 6 and 9.
bool IsVerified(const long long i, const long long n, const long long verified) {
    if (verified >= n) return true;
    if (verified <= 0) return false;
    // Ticket i is verified when the verified count reached by i + 1 tickets steps up. Both
    // counts are at most 2^31, so the product fits.
    const auto reached = [&](const long long k) {
        return static_cast<uint64_t>(k) * static_cast<uint64_t>(verified) / static_cast<uint64_t>(n);
    };
    return reached(i + 1) != reached(i);
}

// Whether any of the tickets from begin to end (excluded) is verified: the verified count
// reached steps up within them.
bool AnyVerified(const long long begin, const long long end, const long long n, const long long verified) {
    if (verified >= n) return true;
    if (verified <= 0 || end <= begin) return false;
    const auto reached = [&](const long long k) {
        return static_cast<uint64_t>(k) * static_cast<uint64_t>(verified) / static_cast<uint64_t>(n);
    };
    return reached(end) != reached(begin);
}

SimFigures Simulate(const SimJob& job) {
    SimFigures figures;
    figures.design = job.design;
    figures.lucky = job.lucky;
    figures.tickets = job.tickets;

    std::string error;
    std::optional<PrizeRules> rules;
    {
        TicketTable table(job.assetsDir);
        rules = table.Rules(job.design, error);
    }
    if (!rules) {
        figures.mismatches = job.tickets;
        figures.firstMismatches.push_back({-1, 0, "the design cannot be instantiated: " + error});
        return figures;
    }
    figures.price = rules->price;
    const long long verified = VerifiedCount(job.tickets, job.verify);
    figures.verified = verified;

    // One per thread, each on cache lines of its own.
    struct alignas(64) Part {
        explicit Part(const PrizeRules& rules, const bool lucky) : bands(rules, lucky) {}
        BandTally bands;
        Tally tally;  // where there are too many combinations of bands to count
        long long mismatches = 0;
        std::vector<Mismatch> first;
        std::string failure;
    };
    const int threads = std::max(1, job.threads);
    std::vector<Part> parts;
    parts.reserve(static_cast<size_t>(threads));
    for (int t = 0; t < threads; ++t) parts.emplace_back(*rules, job.lucky);
    std::atomic<long long> next{0};
    // Large enough that handing out work costs nothing beside the draws, small enough that the
    // threads finish together and the progress bar moves.
    constexpr long long Chunk = 8192;

    // The design's name is hashed once per run, not once per ticket.
    const uint64_t stream = TicketStream(job.seed, job.design, job.lucky);
    const auto work = [&](Part& part) {
        try {
            std::unique_ptr<TicketTable> table;  // made when this thread meets its first verified ticket
            for (;;) {
                const long long begin = next.fetch_add(Chunk);
                if (begin >= job.tickets) break;
                const long long end = std::min(job.tickets, begin + Chunk);
                const bool someVerified = AnyVerified(begin, end, job.tickets, verified);
                if (part.bands.Usable() && !someVerified) {
                    // The draws alone, the run's bulk.
                    BandTally& bands = part.bands;
                    for (long long i = begin; i < end; ++i) {
                        Random random(TicketSeedInStream(stream, i));
                        bands.Draw(random);
                    }
                    if (job.progress) job.progress->fetch_add(end - begin);
                    continue;
                }
                for (long long i = begin; i < end; ++i) {
                    const uint64_t seed = TicketSeedInStream(stream, i);
                    Random random(seed);
                    int pays = 0;
                    if (part.bands.Usable()) {
                        pays = part.bands.PrizeOf(part.bands.Draw(random));
                    } else {
                        pays = DrawPrizeOnly(*rules, job.lucky, random).Total();
                        part.tally.Add(pays);
                    }
                    if (!someVerified || !IsVerified(i, job.tickets, verified)) continue;

                    if (!table) table = std::make_unique<TicketTable>(job.assetsDir);
                    const PlayedTicket full = table->Play(job.design, job.lucky, seed);
                    std::string what = full.Mismatch() ? full.Describe() : std::string();
                    const DrawnTicket drawn = DrawTicket(*rules, job.lucky, seed);
                    std::string twin = TwinDifference(full, drawn);
                    // The count comes from the banded draw; the twin scans the tables as the game does.
                    if (drawn.prize.Total() != pays)
                        twin += std::string(twin.empty() ? "" : "; ") + "the banded draw gives " + std::to_string(pays);
                    if (!twin.empty()) what += (what.empty() ? "" : "; ") + twin;
                    if (what.empty()) continue;
                    ++part.mismatches;
                    // Each thread takes its tickets in rising order, so its first ones include
                    // every one of the run's lowest-numbered.
                    if (part.first.size() < SimFigures::KeptMismatches) part.first.push_back({i, seed, what});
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

    for (const Part& part : parts) {
        part.bands.AddTo(figures.prizes);
        part.tally.AddTo(figures.prizes);
        figures.mismatches += part.mismatches;
        figures.firstMismatches.insert(figures.firstMismatches.end(), part.first.begin(), part.first.end());
        if (!part.failure.empty()) {
            ++figures.mismatches;
            figures.firstMismatches.push_back({-1, 0, "the simulation stopped: " + part.failure});
        }
    }
    std::sort(figures.firstMismatches.begin(), figures.firstMismatches.end(),
              [](const Mismatch& a, const Mismatch& b) { return a.ticket < b.ticket; });
    if (figures.firstMismatches.size() > SimFigures::KeptMismatches)
        figures.firstMismatches.resize(SimFigures::KeptMismatches);
    return figures;
}

// The lowest and highest counts, both inclusive, to expect from n draws of chance p, with about
// alpha / 2 left out on each side.
std::pair<long long, long long> CountInterval(const long long n, const long double p, const long double alpha) {
    // A chance of zero allows no ticket at all, so a single one seen is flagged. The negated test
    // also catches NaN.
    if (n <= 0 || !(p > 0)) return {0, 0};
    if (p >= 1) return {n, n};
    // The rarer side keeps the sums short; the other side's counts are n minus its.
    if (p > 0.5L) {
        const auto [low, high] = CountInterval(n, 1 - p, alpha);
        // The ends swap: 3 to 9 of the others in 100 means 91 to 97 of these.
        return {n - high, n - low};
    }
    const long double tail = alpha / 2;
    const long double mean = n * p;
    if (mean > 5000) {
        // Far from zero the count is normal to well within one count.
        const long double half = NormalQuantile(tail) * std::sqrt(mean * (1 - p));
        // The half counts allow for whole numbers on a continuous curve, and the ends are held
        // within 0 to n.
        return {std::max(0LL, static_cast<long long>(std::floor(mean - half + 0.5L))),
                std::min(n, static_cast<long long>(std::ceil(mean + half - 0.5L)))};
    }
    // Exactly: the binomial distribution summed from 0 upwards.
    const long double logN = std::lgamma(static_cast<long double>(n) + 1);
    const long double logP = std::log(p), logQ = std::log1p(-p);
    long double cumulative = 0;
    long long low = -1;
    for (long long k = 0; k <= n; ++k) {
        const long double kk = static_cast<long double>(k);
        cumulative += std::exp(logN - std::lgamma(kk + 1) - std::lgamma(static_cast<long double>(n - k) + 1) +
                               kk * logP + static_cast<long double>(n - k) * logQ);
        // For n 10, p 0.5 and alpha 0.05 the sum first passes 0.025 at 2 (0.055) and reaches 0.975
        // at 8 (0.989), so the interval is 2 to 8.
        if (low < 0 && cumulative > tail) low = k;
        if (cumulative >= 1 - tail) return {low, k};
    }
    // Reached only when rounding keeps the sum short of 1 - tail.
    return {std::max(0LL, low), n};
}

std::vector<PrizeCount> CheckPrizeCounts(const SimFigures& figures, const KindOdds& exact) {
    std::map<int, PrizeCount> byValue;
    for (const Outcome& o : exact.prizes)
        if (o.chance > 0) byValue[o.value].chance = o.chance;
    // A value seen without an exact chance joins the map with chance 0 and is flagged by its
    // interval of 0 to 0; a possible value never seen is judged with a count of 0.
    for (const auto& [value, count] : figures.prizes) byValue[value].seen = count;
    // Shared among the prizes, so that more prizes do not mean more false alarms: with ten, each
    // gets a tenth.
    const long double alpha = PrizeCountAlpha / static_cast<long double>(std::max<size_t>(1, byValue.size()));
    std::vector<PrizeCount> counts;
    for (auto& [value, c] : byValue) {
        c.value = value;
        c.expected = c.chance * figures.tickets;
        std::tie(c.low, c.high) = CountInterval(figures.tickets, c.chance, alpha);
        c.flagged = c.seen < c.low || c.seen > c.high;
        counts.push_back(c);
    }
    return counts;
}

// The ends count as inside. At 99 %, about one correct run in a hundred still falls outside.
bool SimResult::RtpInside() const {
    const auto [low, high] = figures.RtpInterval99();
    return exact.rtp >= low && exact.rtp <= high;
}

int SimResult::Flagged() const {
    return static_cast<int>(std::count_if(counts.begin(), counts.end(), [](const PrizeCount& c) { return c.flagged; }));
}

// Adds the full counts, not the shortened lists of first mismatches.
long long SimReport::Mismatches() const {
    long long total = 0;
    for (const SimResult& r : results) total += r.figures.mismatches;
    return total;
}

}  // namespace foil
