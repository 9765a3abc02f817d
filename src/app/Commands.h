#pragma once
// The subcommands of the foil binary. The command line (Cli.cpp) parses the options and calls
// one of these; each returns the process exit code.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace foil {

// Options every game-running command takes.
struct GameOptions {
    std::string storePath;         // the save; ":memory:" keeps nothing
    std::optional<uint64_t> seed;  // the shared random generator's seed; from the time when absent
    float safeArea = 0;            // lower edge of the safe area in screen pixels
    std::string scene;             // the scene file; empty for assets/scene.json
};

struct PlayOptions : GameOptions {
    int width = 540;  // the window
    int height = 960;
};

struct DriveOptions : GameOptions {};

struct SimOptions {
    std::vector<std::string> designs;  // machine names; empty for every design
    int tickets = 100000;
    bool lucky = false;
    std::optional<uint64_t> seed;
    int threads = 0;  // 0: one per hardware thread
    bool json = false;
};

struct OddsOptions {
    std::vector<std::string> designs;
    bool json = false;
};

struct CheckOptions {};

int RunPlay(const PlayOptions& options);
int RunDrive(const DriveOptions& options);
int RunSim(const SimOptions& options);
int RunOdds(const OddsOptions& options);
int RunCheck(const CheckOptions& options);

}  // namespace foil
