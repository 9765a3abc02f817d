#pragma once
// The save file of the native builds: an SQLite database with one table kv(key, value).
#include <memory>
#include <string>

#include "platform/Store.h"

namespace foil {

// Opens the save at path (":memory:" keeps nothing) and holds it for the life of the process. A
// file that is not a valid save is moved aside (never deleted or overwritten) and a new save
// started; a place that cannot be written gives a MemoryStore that says it keeps nothing. Each
// case logs one error line.
std::unique_ptr<KeyValueStore> OpenStore(const std::string& path, Log& log);

// How long the save is waited for when another program holds its lock.
struct StoreWaits {
    int openMs = 5000;          // at opening: a busy save is a passing condition
    int commitMs = 10;          // a commit in the frame loop, which must keep its frame rate
    double retrySeconds = 1;    // after a failed commit, the next try
    int exitMs = 5000;          // the last commit before the process ends
    double (*now)() = nullptr;  // seconds of a steady clock; the system's when null
};
// As OpenStore, with other waits (tests). A save that another process holds is refused: the store
// returned keeps nothing and its Refusal() says why.
std::unique_ptr<KeyValueStore> OpenStore(const std::string& path, Log& log, const StoreWaits& waits);
// $XDG_DATA_HOME/foil/save.db, else ~/.local/share/foil/save.db.
std::string DefaultStorePath();

}  // namespace foil
