#pragma once
// The save file of the native builds: an SQLite database with one table kv(key, value).
#include <memory>
#include <string>

#include "platform/Store.h"

namespace foil {

// Opens the save at path (":memory:" keeps nothing). A file that is not a valid save is moved
// aside (never deleted or overwritten) and a new save started; a place that cannot be written
// gives a MemoryStore. Each case logs one error line.
std::unique_ptr<KeyValueStore> OpenStore(const std::string& path, Log& log);
// $XDG_DATA_HOME/foil/save.db, else ~/.local/share/foil/save.db.
std::string DefaultStorePath();

}  // namespace foil
