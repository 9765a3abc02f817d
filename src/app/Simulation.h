#pragma once
// Simulated tickets, along two paths that share one generator.
//
// The prize figures come from the draws alone: a ticket's prize is decided by generation before
// anything is laid out, so the simulator draws each ticket's score and bonus prizes through the
// game's own generation functions on rules read once from the design (tickets/TicketPrize.h).
//
// The full path proves that what the game shows is what it pays: the ticket is dealt as the game
// deals it (DealTicket: generated and filled; no scratch-off surfaces, nothing drawn), read back
// with the ticket reader, held against what it pays, and destroyed.
// It runs on a sample of the same tickets (the same seeds): its prize must be the draws-only
// twin's, and its generation must have consumed exactly the twin's draws.
//
// Every ticket has a seed of its own, derived from the run's seed, the design, the kind and the
// ticket's number. A ticket's outcome therefore depends on nothing else, so the figures of a run
// are the same for a seed whatever the number of threads, and one ticket can be played again
// from its seed alone.
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Engine.h"
#include "tickets/TicketDeal.h"
#include "tickets/Odds.h"
#include "tickets/TicketPrize.h"
#include "tickets/TicketReader.h"


namespace foil {

// One ticket as the game generated it and as the reader read it.
struct PlayedTicket {
    bool loaded = false;  // false: the design could not be instantiated
    int price = 0;
    float score = 0;
    std::vector<int> split;  // the base prize's shares among the main panels
    int basePrize = 0;       // what generation decided
    int bonusPrize = 0;
    int pays = 0;
    uint64_t generated = 0;  // the generator's state once the design was generated
    TicketReading reading;
    std::vector<std::string> errors;  // error lines the game logged while making the ticket

    // The reading differs from what the ticket pays, a panel shows what its rules cannot read,
    // or the game reported a fault.
    bool Mismatch() const;
    // What differs, on one line.
    std::string Describe() const;
};

// A ticket's draws-only twin: its prize and where generation leaves the generator.
struct DrawnTicket {
    PrizeDraw prize;
    uint64_t generated = 0;
};
DrawnTicket DrawTicket(const PrizeRules& rules, bool lucky, uint64_t ticketSeed);
// Empty when the full path agrees with its twin on the prize and on the draws generation
// consumed; otherwise what differs.
std::string TwinDifference(const PlayedTicket& full, const DrawnTicket& twin);

// An engine of its own (for the calling thread) with a scene in which tickets can be played.
class TicketTable {
public:
    explicit TicketTable(const std::string& assetsDir);
    TicketTable(const TicketTable&) = delete;
    TicketTable& operator=(const TicketTable&) = delete;

    // Plays one ticket of "Cards/" + design: generate, fill, read. The ticket is kept and dealt
    // again in place by the next Play of the same design.
    PlayedTicket Play(std::string_view design, bool lucky, uint64_t ticketSeed);
    // The rules that decide the prize of the design's tickets, from one instance of it; empty
    // when the design cannot be instantiated (error says why).
    std::optional<PrizeRules> Rules(std::string_view design, std::string& error);
    Engine& GetEngine() { return engine; }

private:
    Engine engine;
    TicketReader reader;
    TicketRefill refill;
    // The last design played, and its template.
    std::string design;
    Template tmpl;
    std::string loadError;
};

uint64_t TicketSeed(uint64_t runSeed, std::string_view design, bool lucky, long long ticket);
// The same in two steps: the run's stream for one design and kind, made once, then each ticket's.
uint64_t TicketStream(uint64_t runSeed, std::string_view design, bool lucky);
uint64_t TicketSeedInStream(uint64_t stream, long long ticket);

struct Mismatch {
    long long ticket = 0;
    uint64_t seed = 0;
    std::string what;
};

// The figures of one design and kind.
struct SimFigures {
    std::string design;
    bool lucky = false;
    long long tickets = 0;
    long long verified = 0;  // tickets that also took the full path
    long long mismatches = 0;
    std::vector<Mismatch> firstMismatches;  // the lowest-numbered ones, at most KeptMismatches
    std::map<int, long long> prizes;        // what the tickets pay: amount -> tickets
    int price = 0;

    static constexpr size_t KeptMismatches = 20;

    long double HitRate() const;
    long double MeanPrize() const;
    long double Rtp() const;
    // The return's 99 % confidence interval (normal approximation of the mean prize).
    std::pair<long double, long double> RtpInterval99() const;
};

// How many tickets take the full path: every one of a run of up to DefaultVerified tickets,
// else that many, spread evenly over the run.
constexpr long long DefaultVerified = 100000;
constexpr long long VerifyAll = -1;

struct SimJob {
    std::string assetsDir;
    std::string design;
    bool lucky = false;
    long long tickets = 0;
    uint64_t seed = 0;
    int threads = 1;
    long long verify = DefaultVerified;          // tickets on the full path; VerifyAll for all
    std::atomic<long long>* progress = nullptr;  // tickets done, when someone is watching
};

// Whether ticket i of n is one of the verified ones: exactly `verified` of them, evenly spread.
bool IsVerified(long long i, long long n, long long verified);
long long VerifiedCount(long long tickets, long long verify);

SimFigures Simulate(const SimJob& job);

// The count of one prize value held against the count its exact chance expects.
struct PrizeCount {
    int value = 0;
    long long seen = 0;
    long double chance = 0;  // exact
    long double expected = 0;
    long long low = 0, high = 0;  // the counts a correct design gives with the chance below
    bool flagged = false;         // seen outside [low, high]
};
// Every value seen or possible. The intervals hold the count of a correct design with chance
// 1 - PrizeCountAlpha / (number of values), so that a correct design and kind raises a flag
// at all only once in 1 / PrizeCountAlpha runs.
constexpr long double PrizeCountAlpha = 0.001L;
std::vector<PrizeCount> CheckPrizeCounts(const SimFigures& figures, const KindOdds& exact);
// The counts from low to high that Binomial(n, p) falls outside of with chance at most alpha,
// split evenly between the two sides.
std::pair<long long, long long> CountInterval(long long n, long double p, long double alpha);

// One design and kind of a run: simulated figures with the exact ones beside them.
struct SimResult {
    SimFigures figures;
    KindOdds exact;
    std::vector<PrizeCount> counts;
    bool RtpInside() const;
    int Flagged() const;
};

struct SimReport {
    uint64_t seed = 0;
    int threads = 1;
    long long tickets = 0;  // per design and kind
    std::vector<SimResult> results;
    long long Mismatches() const;
};

// The report as the terminal shows it, and as one JSON document.
std::string SimText(const SimReport& report);
std::string SimJson(const SimReport& report);

// A chart of the prize distributions, normal and lucky side by side for each design, as SVG.
// exact holds each design's exact chances by kind (index 0 normal, 1 lucky), when known.
struct ChartDesign {
    std::string design;
    const SimFigures* normal = nullptr;
    const SimFigures* lucky = nullptr;
    std::map<int, long double> exact[2];
    long double exactRtp[2] = {0, 0};
};
std::string PrizeChartSvg(const std::vector<ChartDesign>& designs);

}  // namespace foil
