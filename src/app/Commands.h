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
    std::string svg;                 // a chart of the prize distributions; empty for none
    std::string assetsDir;           // empty for the game's own assets
    std::optional<uint64_t> replay;  // plays the one ticket of this seed
    long long verify = 100000;       // tickets that also take the full path; -1 for every one
};

struct OddsOptions {
    std::vector<std::string> designs;
    bool json = false;
    std::string assetsDir;  // empty for the game's own assets
};

struct CheckOptions {
    bool json = false;
    std::string assetsDir;  // empty for the game's own assets
};

struct ReplayOptions {
    std::string storePath;          // the save to read; never written
    std::optional<int64_t> id;      // the one ticket to replay; all when absent
    bool json = false;
    std::string assetsDir;          // empty for the game's own assets
};

// What --help says below the options of the designer tools: how each works out its figures.
extern const char* const SimHelp;
extern const char* const OddsHelp;
extern const char* const CheckHelp;
extern const char* const ReplayHelp;

int RunPlay(const PlayOptions& options);
int RunDrive(const DriveOptions& options);
int RunSim(const SimOptions& options);
int RunOdds(const OddsOptions& options);
int RunCheck(const CheckOptions& options);
int RunReplay(const ReplayOptions& options);

}  // namespace foil
