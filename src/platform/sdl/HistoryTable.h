#pragma once
// The save's table of tickets dealt, beside kv: one row per ticket, the newest HistoryKept kept.
// The store runs these inside its own transactions, so the rows of a frame are committed with the
// coins they move.
#include <sqlite3.h>

#include <set>
#include <string>
#include <vector>

#include "platform/Store.h"

namespace foil::historytable {

// Creates the table if the save has none (a save from before it existed gains it).
extern const char* const Create;

// Empty when the table is as the game keeps it (or there is none yet): every statement the store
// runs compiles against it, no trigger or index of the save's own acts on it, and every value is
// of the type and range the game writes. Else what is wrong.
std::string Fault(sqlite3* db);

// Inserts a row and takes it back again, inside the caller's write transaction: empty when the
// table takes the game's rows, else SQLite's reason (a constraint of the save's own).
std::string Probe(sqlite3* db);

// The type of the schema object named history ("table", "view", ...; empty when there is none);
// SQLite's code.
int TypeOf(sqlite3* db, std::string& type);

// The ids of rows holding a value of a type or range the game never writes.
bool BadRows(sqlite3* db, std::set<int64_t>& ids, std::string& failure);

// Replaces every row with these (ids renumbered on loading).
bool Replace(sqlite3* db, const std::vector<HistoryRow>& rows, std::string& failure);

// The newest HistoryKept rows in rising id order. False, with SQLite's reason, on failure.
bool Read(sqlite3* db, std::vector<HistoryRow>& rows, std::string& failure);

// Inserts the rows (their ids given) and drops all but the newest HistoryKept.
bool Write(sqlite3* db, const std::vector<HistoryRow>& rows, std::string& failure);

// A path as an SQLite URI with its options ("mode=ro"), the characters that a URI gives a
// meaning escaped.
std::string UriOf(const std::string& path, const char* options);

}  // namespace foil::historytable

namespace foil {

// Reads the history of the save at path for a reader that must change nothing: no write, no
// checkpoint, no file created beside a save that no game holds. A save that a running game holds
// is read as of its last commit; live tells whether the save had commits not yet folded into the
// file (a game holds it, or stopped without closing it); suspect lists the rows that hold values
// of a type or range the game never writes (as read, they say something else). False, with a
// sentence saying why, when it cannot be read, or not within seconds.
bool ReadSavedHistory(const std::string& path, std::vector<HistoryRow>& rows, std::set<int64_t>& suspect, bool& live,
                      std::string& error);

}  // namespace foil
