// The generator as a test lab would look at it: the game's three forms and its shuffle are
// unbiased, play is seeded from the system's entropy, and foil rng writes what the game draws.
//
// The statistical tests take fixed seeds, so they pass or fail the same way every run; their
// bounds are chi-square's at 10^-4, so an honest generator fails one of them for about one seed
// in 10^4.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/Engine.h"
#include "platform/Random.h"
#include "platform/sdl/HistoryTable.h"
#include "support/DriveProcess.h"
#include "support/TestSupport.h"

namespace {

using foil::Random;

// The value chi-square with df degrees of freedom exceeds with probability 10^-4 (Wilson and
// Hilferty's approximation, a little on the safe side for one degree of freedom).
double ChiSquareBound(const int df) {
    const double z = 3.719;  // the normal's upper 10^-4 point
    const double a = 2.0 / (9.0 * df);
    return df * std::pow(1.0 - a + z * std::sqrt(a), 3.0);
}

double ChiSquare(const std::vector<double>& counts, const std::vector<double>& expected) {
    double sum = 0;
    for (size_t i = 0; i < counts.size(); ++i) sum += (counts[i] - expected[i]) * (counts[i] - expected[i]) / expected[i];
    return sum;
}

// How a case sorts Range(low, high)'s results into bins: each value its own (for small spans), or,
// for spans too wide for that, contiguous slices of the span, or the value's residue: slices see
// a bias that follows the size of a value, residues one that comes back every few values.
enum class Bins { Each, Slices, Residues };

struct RangeCase {
    const char* name;
    int low, high;
    Bins bins;
    int count;  // bins, for slices and residues
    int draws;
};

std::vector<double> ExpectedShares(const RangeCase& c) {
    const int64_t span = static_cast<int64_t>(c.high) - c.low;
    const int n = c.bins == Bins::Each ? static_cast<int>(span) : c.count;
    std::vector<double> share(n);
    for (int b = 0; b < n; ++b) {
        if (c.bins == Bins::Each) share[b] = 1.0;
        else if (c.bins == Bins::Slices) share[b] = static_cast<double>((b + 1) * span / n - b * span / n);
        else share[b] = static_cast<double>((span - b + n - 1) / n);
        share[b] = share[b] / static_cast<double>(span) * c.draws;
    }
    return share;
}

int BinOf(const RangeCase& c, const int value) {
    const int64_t offset = static_cast<int64_t>(value) - c.low;
    const int64_t span = static_cast<int64_t>(c.high) - c.low;
    if (c.bins == Bins::Each) return static_cast<int>(offset);
    // The slice b holds the offsets from b * span / n up to (b + 1) * span / n.
    if (c.bins == Bins::Slices) {
        int64_t b = offset * c.count / span;
        while ((b + 1) * span / c.count <= offset) ++b;
        while (b * span / c.count > offset) --b;
        return static_cast<int>(b);
    }
    return static_cast<int>(offset % c.count);
}

TEST(RandomScaling, RangeIsEvenOverEverySpan) {
    const RangeCase cases[] = {
        {"span 2", 0, 2, Bins::Each, 0, 200000},
        {"span 3", 0, 3, Bins::Each, 0, 1000000},
        {"span 7", 0, 7, Bins::Each, 0, 700000},
        {"span 10, below zero", -5, 5, Bins::Each, 0, 1000000},
        {"span 1000", 0, 1000, Bins::Each, 0, 2000000},
        {"span 2^31 - 1 in slices", 0, INT_MAX, Bins::Slices, 1000, 2000000},
        {"span 2^31 - 1 by residue mod 1000", 0, INT_MAX, Bins::Residues, 1000, 2000000},
        // 2^32 is 4/3 of this span: without the rejection step every third value would come
        // twice as often as the others, and a plain modulo would favour the lowest third.
        {"span 3 * 2^30 by residue mod 3", INT_MIN, 1 << 30, Bins::Residues, 3, 300000},
        {"span 3 * 2^30 in slices", INT_MIN, 1 << 30, Bins::Slices, 3, 300000},
        {"span 2^32 - 1 in slices", INT_MIN, INT_MAX, Bins::Slices, 1000, 2000000},
    };
    uint64_t seed = 1;
    for (const RangeCase& c : cases) {
        Random random(seed++);
        const std::vector<double> expected = ExpectedShares(c);
        std::vector<double> counts(expected.size());
        for (int i = 0; i < c.draws; ++i) {
            const int v = random.Range(c.low, c.high);
            ASSERT_GE(v, c.low) << c.name;
            ASSERT_LT(v, c.high) << c.name;
            counts[BinOf(c, v)] += 1;
        }
        const int df = static_cast<int>(counts.size()) - 1;
        EXPECT_LT(ChiSquare(counts, expected), ChiSquareBound(df)) << c.name << " (" << df << " degrees of freedom)";
    }
}

// Every value Value() can give, one per 24-bit word it keeps (all 2^24 of them): each comes
// exactly once, so each, 0 and 1 included, is drawn once in 2^24; the two halves are exactly even
// (the game's coin flips are Value() < 0.5).
TEST(RandomScaling, ValueTakesEach24BitStepOnceWithBothEnds) {
    constexpr uint32_t Steps = 1u << 24;
    float last = -1.0f;
    uint32_t zeros = 0, ones = 0, lowerHalf = 0, rising = 0;
    std::array<uint32_t, 100> bins{};
    for (uint32_t k = 0; k < Steps; ++k) {
        const float v = Random::UnitValue(k << 8 | (k & 0xff));  // the 8 low bits are not used
        rising += v > last;
        last = v;
        zeros += v == 0.0f;
        ones += v == 1.0f;
        lowerHalf += v < 0.5f;
        ++bins[std::min(static_cast<size_t>(v * 100.0f), bins.size() - 1)];
    }
    EXPECT_EQ(rising, Steps) << "two words give the same value, or a later one a smaller one";
    EXPECT_EQ(zeros, 1u);
    EXPECT_EQ(ones, 1u);
    EXPECT_EQ(lowerHalf, Steps / 2);
    // A hundredth of [0, 1] holds a hundredth of the steps, give or take the one at its edge.
    for (size_t b = 0; b < bins.size(); ++b) EXPECT_NEAR(bins[b], Steps / 100.0, 2.0) << "bin " << b;
}

// The same from the generator itself: Value() in 100 bins (the last one closed at 1).
TEST(RandomScaling, ValueFromTheGeneratorIsEven) {
    Random random(20);
    constexpr int Draws = 2000000;
    std::vector<double> counts(100), expected(100, Draws / 100.0);
    for (int i = 0; i < Draws; ++i) {
        const float v = random.Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        counts[std::min(static_cast<size_t>(v * 100.0f), counts.size() - 1)] += 1;
    }
    EXPECT_LT(ChiSquare(counts, expected), ChiSquareBound(99));
}

// Shuffle of 4 items: every one of the 24 orders equally often.
TEST(RandomScaling, ShuffleOfFourGivesAll24OrdersEvenly) {
    Random random(30);
    constexpr int Draws = 240000;
    std::map<std::vector<int>, double> seen;
    for (int i = 0; i < Draws; ++i) {
        std::vector<int> items{0, 1, 2, 3};
        random.Shuffle(items);
        seen[items] += 1;
    }
    ASSERT_EQ(seen.size(), 24u);
    std::vector<double> counts, expected(24, Draws / 24.0);
    for (const auto& [order, n] : seen) counts.push_back(n);
    EXPECT_LT(ChiSquare(counts, expected), ChiSquareBound(23));
}

// --- Seeding ---------------------------------------------------------------------------------

// The first ticket a game deals on the shipped scene, and the generator state its history row
// keeps: that state decides everything the ticket shows.
struct Dealt {
    std::string design;
    uint64_t state = 0;
};

class Game {
public:
    Game(const std::filesystem::path& save, const std::vector<std::string>& extra)
        : save(save), process(Arguments(save, extra)) {}

    // Buys the first ticket the card list offers, and ends the game.
    void BuyAndQuit() {
        process.Send({{"op", "frames"}, {"n", 30}});
        for (const std::string& entry : foil::test::CardEntries(process)) {
            if (!process.Send({{"op", "find"}, {"name", entry}}).value("interactable", false)) continue;
            process.Send({{"op", "tap"}, {"name", entry}});
            process.Send({{"op", "tap"}, {"path", "Canvas/PreviewCardPopup/PreviewRight/PreviewCardBuyButtons/NormalTicket"}});
            break;
        }
        process.Send({{"op", "frames"}, {"n", 5}});
        process.Send({{"op", "quit"}});
        process.Finish();
    }

    Dealt First() const {
        std::vector<foil::HistoryRow> rows;
        std::set<int64_t> suspect;
        bool live = false;
        std::string error;
        EXPECT_TRUE(foil::ReadSavedHistory(save.string(), rows, suspect, live, error)) << error;
        if (rows.empty()) {
            ADD_FAILURE() << "no ticket dealt in " << save;
            return {};
        }
        return {rows.front().design, rows.front().generatorState};
    }

private:
    static std::vector<std::string> Arguments(const std::filesystem::path& save, std::vector<std::string> extra) {
        extra.insert(extra.begin(), {"--store", save.string()});
        return extra;
    }
    std::filesystem::path save;
    foil::test::DriveProcess process;
};

class Seeding : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("foil-seeding-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Two games started together (both processes up before either plays), each on its own save.
    std::pair<Dealt, Dealt> DealTwo(const std::vector<std::string>& extra) const {
        Game a(dir / "a.db", extra), b(dir / "b.db", extra);
        a.BuyAndQuit();
        b.BuyAndQuit();
        return {a.First(), b.First()};
    }

    std::filesystem::path dir;
};

TEST_F(Seeding, TwoGamesStartedAtOnceDealDifferentTickets) {
    const auto [a, b] = DealTwo({});
    EXPECT_EQ(a.design, b.design);
    EXPECT_NE(a.state, b.state) << "both games dealt the ticket of state " << a.state;

    // Engines made in the same instant in one process as well.
    foil::EngineConfig config = foil::QuietEngineConfig();
    config.seed.reset();
    foil::Engine first(config), second(config);
    EXPECT_NE(first.Rand().State(), second.Rand().State());
}

TEST_F(Seeding, ASeedDealsTheSameTicketEveryTime) {
    const auto [a, b] = DealTwo({"--seed", "12345"});
    EXPECT_EQ(a.design, b.design);
    EXPECT_EQ(a.state, b.state);
    // and it is the state the generator has after that seed and the draws before the ticket: the
    // same as a third game's with that seed, started later.
    Game c(dir / "c.db", {"--seed", "12345"});
    c.BuyAndQuit();
    EXPECT_EQ(c.First().state, a.state);
}

// --- foil rng --------------------------------------------------------------------------------

using RngRun = foil::test::CommandRun;

RngRun Rng(const std::string& arguments) {
    return foil::test::RunCommand(std::string(FOIL_BINARY) + " rng " + arguments + " 2>&1 </dev/null");
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

// What foil rng writes is what the game's generator draws from the same seed, form for form.
TEST(RngCommand, WritesWhatTheGameDraws) {
    const RngRun raw = Rng("--raw 1000 --seed 42");
    ASSERT_EQ(raw.status, 0);
    ASSERT_EQ(raw.out.size(), 4000u);
    Random words(42);
    for (size_t i = 0; i < 1000; ++i) {
        const auto* p = reinterpret_cast<const unsigned char*>(raw.out.data()) + 4 * i;
        ASSERT_EQ(static_cast<uint32_t>(p[0] | p[1] << 8 | p[2] << 16) | static_cast<uint32_t>(p[3]) << 24, words.Next()) << i;
    }

    struct Form {
        std::string form;
        std::function<std::string(Random&)> draw;
    };
    const auto number = [](const float v) {
        char text[32];
        std::snprintf(text, sizeof text, "%.9g", v);
        return std::string(text);
    };
    const std::vector<Form> forms = {
        {"range:10", [](Random& r) { return std::to_string(r.Range(0, 10)); }},
        {"range:-2147483648:2147483647", [](Random& r) { return std::to_string(r.Range(INT_MIN, INT_MAX)); }},
        {"value", [&](Random& r) { return number(r.Value()); }},
        {"float:2.5:4", [&](Random& r) { return number(r.Range(2.5f, 4.0f)); }},
        {"shuffle:5",
         [](Random& r) {
             std::vector<int> items{0, 1, 2, 3, 4};
             r.Shuffle(items);
             std::string line;
             for (const int i : items) line += (line.empty() ? "" : " ") + std::to_string(i);
             return line;
         }},
    };
    for (const Form& f : forms) {
        const RngRun run = Rng("--scaled " + f.form + " --count 200 --seed 9");
        ASSERT_EQ(run.status, 0) << f.form << ": " << run.out;
        const std::vector<std::string> lines = Lines(run.out);
        ASSERT_EQ(lines.size(), 200u) << f.form;
        Random game(9);
        for (const std::string& line : lines) ASSERT_EQ(line, f.draw(game)) << f.form;
    }

    // Without --seed, from the system's entropy: two runs differ.
    EXPECT_NE(Rng("--raw 4").out, Rng("--raw 4").out);
}

TEST(RngCommand, RefusesWhatItCannotWrite) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "--raw N or --scaled FORM"},
        {"--scaled dice", "the forms are"},
        {"--scaled range:0", "span from 1"},
        {"--scaled range:5:5", "HIGH must be above LOW"},
        {"--scaled range:1:2:3", "two whole numbers"},
        {"--scaled range:2147483648", "span from 1"},
        {"--scaled shuffle:0", "count of items"},
        {"--scaled float:0:nan", "finite"},
        {"--scaled value:1", "no bounds"},
        {"--raw 4 --scaled value", "excludes"},
        {"--raw -1", "not a count"},
        {"--count 3", "requires --scaled"},
        {"--raw 4 --seed x", "not a seed"},
    };
    for (const auto& [arguments, says] : cases) {
        const RngRun run = Rng(arguments);
        EXPECT_NE(run.status, 0) << arguments;
        EXPECT_NE(run.out.find(says), std::string::npos) << arguments << ": " << run.out;
    }
    // A full disk is a failure; a reader that stops reading is not.
    EXPECT_EQ(std::system((std::string(FOIL_BINARY) + " rng --raw 1000 >/dev/full 2>/dev/null").c_str()) >> 8, 1);
    const std::string closed = "bash -c 'set -o pipefail; " + std::string(FOIL_BINARY) + " rng --raw 100000000 | head -c 10 >/dev/null'";
    EXPECT_EQ(std::system(closed.c_str()), 0);
}

}  // namespace
