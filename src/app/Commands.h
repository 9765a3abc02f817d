#pragma once
// The subcommands of the foil binary. The command line (Cli.cpp) parses the options and calls
// one of these; each returns the process exit code.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/headless/Headless.h"

namespace foil {

// Options every game-running command (play, drive) takes: the headless game's own, as the
// command line fills them. --store, --seed, --safe-area and --scene are common to both (a scene
// kept beside its own resources/ folder brings that assets folder); the screen is --window's for
// play and the drive protocol's for drive.
using GameOptions = HeadlessOptions;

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

// A form of draw as the game scales it, for foil rng --scaled.
struct RngForm {
    enum class Kind { Range, Value, Float, Shuffle } kind = Kind::Value;
    int low = 0, high = 0;  // Range's bounds; Shuffle's count of items in high
    float lowFloat = 0, highFloat = 1;
};
// Reads "range:SPAN", "range:LOW:HIGH", "value", "float:LOW:HIGH" or "shuffle:K"; empty error on
// success, else what is wrong with it.
std::string ParseRngForm(const std::string& text, RngForm& form);

struct RngOptions {
    std::optional<uint64_t> seed;  // the play seeding (the system's entropy) when absent
    std::optional<uint64_t> raw;   // words to write raw; else scaled draws of form
    RngForm form;
    uint64_t count = 1;
};

struct SaveOptions {
    bool import = false;    // import, else export
    std::string file;       // the backup written or read
    std::string storePath;  // the save
    bool yes = false;       // import without asking
};

// What --help says below the options of the designer tools: how each works out its figures.
extern const char* const SimHelp;
extern const char* const OddsHelp;
extern const char* const CheckHelp;
extern const char* const ReplayHelp;
extern const char* const RngHelp;
extern const char* const SaveHelp;

int RunPlay(const GameOptions& options);
int RunDrive(const GameOptions& options);
int RunSim(const SimOptions& options);
int RunOdds(const OddsOptions& options);
int RunCheck(const CheckOptions& options);
int RunReplay(const ReplayOptions& options);
int RunRng(const RngOptions& options);
int RunSave(const SaveOptions& options);

}  // namespace foil
