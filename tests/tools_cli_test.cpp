// foil odds, sim and check as other programs run them: their JSON, their exit codes, the chart.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/TestSupport.h"

namespace {

// Runs the built foil binary as a shell command and judges it from outside, by its exit status and
// what it prints. Each test hands an argument string to Foil, and those that ask for --json parse
// the captured text with Json before looking at single fields. Most runs read the fixture designs
// under Tools. One test also reads back the chart file that sim writes, and another feeds a seed
// from one run's JSON into a second run.
const std::string Tools = std::string(FOIL_FIXTURES_DIR) + "/tools";

using Output = foil::test::CommandRun;

// The arguments go into the shell line as they stand, so a case can write '' for an empty value,
// and a path with a space would split in two. By default stderr is dropped, which keeps stray
// messages out of the JSON. With withErrors it is merged into the output, and stdin is at its end
// from the start.
Output Foil(const std::string& arguments, const bool withErrors = false) {
    return foil::test::RunCommand(std::string(FOIL_BINARY) + " " + arguments + (withErrors ? " 2>&1 </dev/null" : " 2>/dev/null"));
}

nlohmann::json Json(const Output& o) {
    // The false turns parse exceptions off: bad text gives a discarded value, which the next line
    // reports along with the raw output.
    const nlohmann::json j = nlohmann::json::parse(o.out, nullptr, false);
    EXPECT_FALSE(j.is_discarded()) << o.out;
    return j;
}

TEST(ToolsCommandLine, OddsJson) {
    const Output o = Foil("odds --assets " + Tools + " --json bootycove merrymoney");
    ASSERT_EQ(o.status, 0) << o.out;
    const nlohmann::json j = Json(o);
    // Sizes are asserted before indexing, because operator[] on a const json value does no range
    // check.
    ASSERT_EQ(j["designs"].size(), 2u);
    const nlohmann::json& d = j["designs"][0];
    EXPECT_EQ(d["design"], "bootycove");
    EXPECT_EQ(d["price"], 10);
    EXPECT_EQ(d["top_prize"], 100);
    for (const char* kind : {"normal", "lucky"}) {
        EXPECT_TRUE(d[kind]["rtp"].is_number()) << kind;
        EXPECT_TRUE(d[kind]["hit_rate"].is_number()) << kind;
        ASSERT_EQ(d[kind]["tiers"].size(), 4u) << kind;
        EXPECT_EQ(d[kind]["tiers"][0]["value"], 100);
        EXPECT_TRUE(d[kind]["tiers"][0]["chance"].is_number());
    }
    EXPECT_EQ(j["designs"][1]["bonus"].size(), 2u);  // the switched-off panel is no part of it

    EXPECT_NE(Foil("odds --assets " + Tools + " nosuchdesign").status, 0);
}

TEST(ToolsCommandLine, SimJsonAndChart) {
    const std::string svg = (std::filesystem::temp_directory_path() / "foil_tools_cli_chart.svg").string();
    // A chart left by an earlier run would otherwise satisfy the checks below.
    std::filesystem::remove(svg);
    const Output o = Foil("sim --assets " + Tools + " --tickets 300 --threads 2 --seed 5 --json --svg " + svg +
                          " bootycove luckyclovers");
    ASSERT_EQ(o.status, 0) << o.out;
    const nlohmann::json j = Json(o);
    EXPECT_EQ(j["seed"], 5);
    EXPECT_EQ(j["threads"], 2);
    // A chart asks for both kinds of every design.
    ASSERT_EQ(j["designs"].size(), 4u);
    for (const nlohmann::json& d : j["designs"]) {
        EXPECT_TRUE(d["lucky"].is_boolean());
        EXPECT_EQ(d["tickets"], 300);
        EXPECT_EQ(d["mismatches"], 0);
        ASSERT_EQ(d["rtp_ci99"].size(), 2u);
        EXPECT_LE(d["rtp_ci99"][0].get<double>(), d["rtp"].get<double>());
        EXPECT_GE(d["rtp_ci99"][1].get<double>(), d["rtp"].get<double>());
        // The counts must add up to the tickets played, so tickets that win nothing need an entry
        // too.
        long long counted = 0;
        for (const auto& [prize, count] : d["prizes"].items()) counted += count.get<long long>();
        EXPECT_EQ(counted, 300);
    }
    std::ifstream file(svg);
    std::stringstream chart;
    chart << file.rdbuf();
    // Searching backwards from position 0 can only match at the very start. A missing file leaves
    // the string empty and fails here.
    EXPECT_EQ(chart.str().rfind("<svg", 0), 0u);
    EXPECT_NE(chart.str().find("luckyclovers"), std::string::npos);
    EXPECT_NE(chart.str().find("</svg>"), std::string::npos);
    std::filesystem::remove(svg);
}

TEST(ToolsCommandLine, SimMismatchesFailAndReplay) {
    const Output o = Foil("sim --assets " + Tools + " --tickets 40 --seed 5 --json brokenbonus");
    EXPECT_EQ(o.status, 1);
    // The JSON must be complete even when the run exits with 1.
    const nlohmann::json j = Json(o);
    ASSERT_EQ(j["designs"].size(), 1u);
    EXPECT_GT(j["designs"][0]["mismatches"].get<int>(), 0);
    ASSERT_FALSE(j["designs"][0]["mismatch_seeds"].empty());
    // Read as 64 bits unsigned, since a narrower type could change the seed. The replay gets no
    // --seed or --tickets: this number alone must bring the mismatch back.
    const uint64_t seed = j["designs"][0]["mismatch_seeds"][0].get<uint64_t>();
    const Output replay = Foil("sim --assets " + Tools + " brokenbonus --replay " + std::to_string(seed));
    EXPECT_EQ(replay.status, 1);
    EXPECT_NE(replay.out.find("MISMATCH"), std::string::npos) << replay.out;
}

TEST(ToolsCommandLine, CheckJsonAndExitCode) {
    const Output o = Foil("check --assets " + Tools + " --json");
    EXPECT_EQ(o.status, 1);
    const nlohmann::json j = Json(o);
    ASSERT_FALSE(j["faults"].empty());
    for (const nlohmann::json& f : j["faults"]) {
        EXPECT_TRUE(f["file"].is_string());
        EXPECT_TRUE(f["path"].is_string());
        EXPECT_TRUE(f["fault"].is_string());
    }
    // One line per fault, each naming its file.
    const Output text = Foil("check --assets " + Tools);
    EXPECT_EQ(text.status, 1);
    std::istringstream lines(text.out);
    size_t count = 0;
    // Counts lines while checking that each begins with the resources path. Empty output would
    // count 0 and fail below, as the fault list is known not to be empty.
    for (std::string line; std::getline(lines, line); ++count) EXPECT_EQ(line.rfind(Tools + "/resources/", 0), 0u) << line;
    EXPECT_EQ(count, j["faults"].size());
}

// Values that used to slip through and change what runs: the real save for an empty path, NaN
// rectangles, a seed of -1 read as the largest seed. Each is refused by name before anything runs.
TEST(ToolsCommandLine, RefusesValuesThatWouldMisleadIt) {
    // Each pair holds the arguments and the option the message must name. 18446744073709551616 is
    // 2^64, one more than 64 bits hold, and 12abc starts with a valid number.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"drive --store ''", "--store"},
        {"play --store ''", "--store"},
        {"drive --store :memory: --safe-area nan", "--safe-area"},
        {"drive --store :memory: --safe-area inf", "--safe-area"},
        {"drive --store :memory: --seed -1", "--seed"},
        {"sim --seed -1 --tickets 1", "--seed"},
        {"sim --seed 18446744073709551616 --tickets 1", "--seed"},
        {"sim --seed 12abc --tickets 1", "--seed"},
        {"sim --replay -5", "--replay"},
    };
    for (const auto& [arguments, option] : cases) {
        const Output o = Foil(arguments, true);
        EXPECT_NE(o.status, 0) << arguments;
        EXPECT_NE(o.out.find(option), std::string::npos) << arguments << " -> " << o.out;
    }
    // The largest seed is a seed, taken exactly.
    const Output largest = Foil("sim --assets " + Tools + " --tickets 1 --seed 18446744073709551615 --json bootycove");
    ASSERT_EQ(largest.status, 0) << largest.out;
    // 2^64 - 1 has no exact double, so a seed passed through floating point would come back
    // changed.
    EXPECT_EQ(Json(largest)["seed"].get<uint64_t>(), UINT64_MAX);
}

}  // namespace
