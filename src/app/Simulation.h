#pragma once
// Simulated tickets: each one generated and filled through the game's own code (instantiated
// under a scene with a Player, its split picked and its panels filled as the loading step does,
// nothing drawn), read back with the ticket reader, held against what it pays, and destroyed.
//
// Every ticket has a seed of its own, derived from the run's seed, the design, the kind and the
// ticket's number, and the generator of the engine that plays it is seeded with it. A ticket's
// outcome therefore depends on nothing else, so the figures of a run are the same for a seed
// whatever the number of threads, and one ticket can be played again from its seed alone.
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Engine.h"
#include "tickets/TicketReader.h"

class Player;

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
    TicketReading reading;
    std::vector<std::string> errors;  // error lines the game logged while making the ticket

    // The reading differs from what the ticket pays, a panel shows what its rules cannot read,
    // or the game reported a fault.
    bool Mismatch() const;
    // What differs, on one line.
    std::string Describe() const;
};

// An engine of its own (for the calling thread) with a scene in which tickets can be played.
class TicketTable {
public:
    explicit TicketTable(const std::string& assetsDir);
    TicketTable(const TicketTable&) = delete;
    TicketTable& operator=(const TicketTable&) = delete;

    // Plays one ticket of "Cards/" + design: generate, fill, read, destroy.
    PlayedTicket Play(std::string_view design, bool lucky, uint64_t ticketSeed);
    Engine& GetEngine() { return engine; }

private:
    Engine engine;
    Player* player = nullptr;
    TicketReader reader;
};

uint64_t TicketSeed(uint64_t runSeed, std::string_view design, bool lucky, long long ticket);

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
    long long mismatches = 0;
    std::vector<Mismatch> firstMismatches;  // the lowest-numbered ones, at most kKeptMismatches
    std::map<int, long long> prizes;        // what the tickets pay: amount -> tickets
    int price = 0;

    static constexpr size_t kKeptMismatches = 20;

    long double HitRate() const;
    long double MeanPrize() const;
    long double Rtp() const;
    // The return's 99 % confidence interval (normal approximation of the mean prize).
    std::pair<long double, long double> RtpInterval99() const;
};

struct SimJob {
    std::string assetsDir;
    std::string design;
    bool lucky = false;
    long long tickets = 0;
    uint64_t seed = 0;
    int threads = 1;
    std::atomic<long long>* progress = nullptr;  // tickets done, when someone is watching
};

SimFigures Simulate(const SimJob& job);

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
