/*
 * Stores the game's history rows in a SQLite table and reads them back oldest first, keeping only
 * the newest HistoryKept. The functions in historytable work on a connection the caller has
 * opened; a missing table counts as an empty history when checking or reading. Fault prepares the
 * same statements that Read and Write run, so a schema they cannot use shows before they are
 * needed. ReadSavedHistory works from a path instead: it opens the save read-only and runs TypeOf,
 * Read and BadRows inside one transaction, so that all three see the same state.
 */
#include "platform/sdl/HistoryTable.h"

#include <chrono>
#include <cstring>
#include <filesystem>

#include "platform/sdl/Sqlite.h"

namespace foil::historytable {

// IF NOT EXISTS leaves a table that is already there as it is, whatever its columns. An INTEGER
// PRIMARY KEY is SQLite's row id, so ordering by id needs no further index and a NULL id is given
// a number on insert.
const char* const Create =
    "CREATE TABLE IF NOT EXISTS history("
    "id INTEGER PRIMARY KEY, "
    "time INTEGER NOT NULL, "
    "design TEXT NOT NULL, "
    "kind TEXT NOT NULL, "
    "price INTEGER NOT NULL, "
    "prize INTEGER NOT NULL, "
    "generator_state INTEGER NOT NULL, "
    "lucky INTEGER NOT NULL, "
    "single_use INTEGER NOT NULL, "
    "rigged_coins INTEGER NOT NULL, "
    "rigged_charms INTEGER NOT NULL, "
    "design_hash TEXT NOT NULL)";

namespace {

// The inner query picks the newest ?1 rows, the outer one puts them back in ascending order: with
// ids 1 to 5 and a limit of 3 it takes 5, 4, 3 and returns 3, 4, 5. Read fetches the columns by
// their position here.
constexpr const char* Select =
    "SELECT id, time, design, kind, price, prize, generator_state, lucky, single_use, rigged_coins, "
    "rigged_charms, design_hash FROM (SELECT * FROM history ORDER BY id DESC LIMIT ?1) ORDER BY id";
// Probe and Write bind by these parameter numbers, so a change of order has to be made in both. A
// plain INSERT fails on an id already present instead of overwriting that row.
constexpr const char* Insert =
    "INSERT INTO history(id, time, design, kind, price, prize, generator_state, lucky, "
    "single_use, rigged_coins, rigged_charms, design_hash) "
    "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)";
// A row holding a value of a type or range the game never writes.
constexpr const char* BadRow =
    "typeof(id) <> 'integer' OR typeof(time) <> 'integer' "
    "OR typeof(design) <> 'text' OR typeof(kind) <> 'text' OR typeof(price) <> 'integer' "
    "OR typeof(prize) <> 'integer' OR typeof(generator_state) <> 'integer' "
    "OR typeof(lucky) <> 'integer' OR typeof(single_use) <> 'integer' "
    "OR typeof(rigged_coins) <> 'integer' OR typeof(rigged_charms) <> 'integer' "
    "OR typeof(design_hash) <> 'text' OR lucky NOT IN (0, 1) OR single_use NOT IN (0, 1) "
    "OR time NOT BETWEEN -2147483648 AND 2147483647 "
    "OR price NOT BETWEEN -2147483648 AND 2147483647 "
    "OR prize NOT BETWEEN -2147483648 AND 2147483647 "
    "OR rigged_coins NOT BETWEEN -2147483648 AND 2147483647 "
    "OR rigged_charms NOT BETWEEN -2147483648 AND 2147483647";
// Everything at or below the id of the first row past the kept ones.
constexpr const char* Trim =
    "DELETE FROM history WHERE id <= (SELECT id FROM history ORDER BY id DESC LIMIT 1 OFFSET ?1)";

using sqlite::Int32;
using sqlite::Prepare;
using sqlite::Statement;
using sqlite::Text;

bool HasTable(sqlite3* db) {
    bool found = false;
    sqlite::HasObject(db, "history", found);
    return found;
}

// The generator's state is 64 unsigned bits in a signed INTEGER column, bit for bit.
sqlite3_int64 ToColumn(const uint64_t state) {
    sqlite3_int64 value = 0;
    // Copies the bits instead of converting the number: a state with all 64 bits set is stored as
    // -1, and FromColumn turns that -1 back into the same state.
    std::memcpy(&value, &state, sizeof value);
    return value;
}

uint64_t FromColumn(const sqlite3_int64 value) {
    uint64_t state = 0;
    std::memcpy(&state, &value, sizeof state);
    return state;
}

}  // namespace

// Returns the reason the table cannot be used, or an empty string when nothing was found against
// it. The row scan comes last, after the checks that need only the schema.
std::string Fault(sqlite3* db) {
    if (!HasTable(db)) return {};
    // Preparing compiles a statement against the actual columns without running it, so a missing
    // column is found here and no row changes.
    for (const char* sql : {Select, Insert, Trim}) {
        if (!Prepare(db, sql)) return sqlite3_errmsg(db);
    }
    // Nothing of the save's own may act on the rows: a trigger would run on the game's writes, an
    // index of its own could refuse them (UNIQUE) or, with a conflict clause, drop others.
    const Statement attached = Prepare(db,
                                       "SELECT type, name FROM sqlite_master WHERE tbl_name = 'history' AND "
                                       "type IN ('trigger', 'index') AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' LIMIT 1");
    // Names beginning with sqlite_ are reserved for SQLite's own objects, such as automatic
    // indexes, so the query passes over them. The escape makes the underscore literal; unescaped
    // it would match any character.
    if (!attached) return sqlite3_errmsg(db);
    if (sqlite3_step(attached.get()) == SQLITE_ROW)
        return "it has a " + sqlite::Text(attached.get(), 0) + " \"" + sqlite::Text(attached.get(), 1) + "\" that is not the game's";
    // Every value of the type and range the game writes.
    const Statement typed = Prepare(db, (std::string("SELECT id FROM history WHERE ") + BadRow + " LIMIT 1").c_str());
    if (!typed) return sqlite3_errmsg(db);
    const int code = sqlite3_step(typed.get());
    if (code == SQLITE_ROW) return "a row holds a value of a type or range the game never writes";
    if (code != SQLITE_DONE) return sqlite3_errmsg(db);
    return {};
}

// Leaves type empty and still returns SQLITE_OK when nothing is called history, so callers have to
// look at both the code and the type.
int TypeOf(sqlite3* db, std::string& type) {
    type.clear();
    const Statement statement = Prepare(db, "SELECT type FROM sqlite_master WHERE name = 'history'");
    if (!statement) return sqlite3_errcode(db);
    const int code = sqlite3_step(statement.get());
    if (code == SQLITE_ROW) type = sqlite::Text(statement.get(), 0);
    return code == SQLITE_ROW || code == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(db);
}

// Collects the id of every bad row, where Fault stops at the first. It scans the whole table, so
// ids can include rows older than those Read returns. After false, ids may hold only part of them.
bool BadRows(sqlite3* db, std::set<int64_t>& ids, std::string& failure) {
    ids.clear();
    if (!HasTable(db)) return true;
    const Statement statement = Prepare(db, (std::string("SELECT id FROM history WHERE ") + BadRow).c_str());
    if (!statement) {
        failure = sqlite3_errmsg(db);
        return false;
    }
    int code = SQLITE_ROW;
    while ((code = sqlite3_step(statement.get())) == SQLITE_ROW) ids.insert(sqlite3_column_int64(statement.get(), 0));
    if (code != SQLITE_DONE) failure = sqlite3_errmsg(db);
    return code == SQLITE_DONE;
}

// Tries a real insert inside a savepoint and undoes it, which catches what preparing cannot, such
// as a CHECK constraint or an extra NOT NULL column without a default. Empty means the row was
// accepted.
std::string Probe(sqlite3* db) {
    if (sqlite3_exec(db, "SAVEPOINT probe", nullptr, nullptr, nullptr) != SQLITE_OK) return sqlite3_errmsg(db);
    std::string fault;
    const Statement insert = Prepare(db, Insert);
    if (!insert) {
        fault = sqlite3_errmsg(db);
    } else {
        // A NULL id lets SQLite choose a free one, so the trial row cannot collide with a stored
        // row.
        sqlite3_bind_null(insert.get(), 1);
        for (const int column : {2, 5, 6, 7, 8, 9, 10, 11}) sqlite3_bind_int64(insert.get(), column, 0);
        sqlite3_bind_text(insert.get(), 3, "probe", -1, SQLITE_STATIC);
        sqlite3_bind_text(insert.get(), 4, "normal", -1, SQLITE_STATIC);
        sqlite3_bind_text(insert.get(), 12, "", -1, SQLITE_STATIC);
        if (sqlite3_step(insert.get()) != SQLITE_DONE) fault = sqlite3_errmsg(db);
    }
    // ROLLBACK TO undoes the insert but keeps the savepoint open; RELEASE then ends it. Any
    // message is already copied into fault, since these calls replace the connection's last error.
    sqlite3_exec(db, "ROLLBACK TO probe", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "RELEASE probe", nullptr, nullptr, nullptr);
    return fault;
}

// Opens no transaction of its own: if Write fails after the delete, the old rows return only when
// the caller holds a transaction and rolls it back. With no rows given, the table ends up empty.
bool Replace(sqlite3* db, const std::vector<HistoryRow>& rows, std::string& failure) {
    if (sqlite3_exec(db, "DELETE FROM history", nullptr, nullptr, nullptr) != SQLITE_OK) {
        failure = sqlite3_errmsg(db);
        return false;
    }
    return Write(db, rows, failure);
}

bool Read(sqlite3* db, std::vector<HistoryRow>& rows, std::string& failure) {
    rows.clear();
    if (!HasTable(db)) return true;
    const Statement statement = Prepare(db, Select);
    if (!statement) {
        failure = sqlite3_errmsg(db);
        return false;
    }
    sqlite3_bind_int64(statement.get(), 1, static_cast<sqlite3_int64>(HistoryKept));
    int code = SQLITE_ROW;
    while ((code = sqlite3_step(statement.get())) == SQLITE_ROW) {
        sqlite3_stmt* const s = statement.get();
        HistoryRow row;
        row.id = sqlite3_column_int64(s, 0);
        row.time = Int32(s, 1);
        row.design = Text(s, 2);
        row.kind = Text(s, 3);
        row.price = Int32(s, 4);
        row.prize = Int32(s, 5);
        row.generatorState = FromColumn(sqlite3_column_int64(s, 6));
        // Any nonzero number reads as true, so a stored 2 passes here; BadRows is what reports it.
        row.lucky = sqlite3_column_int64(s, 7) != 0;
        row.singleUse = sqlite3_column_int64(s, 8) != 0;
        row.riggedCoins = Int32(s, 9);
        row.riggedCharms = Int32(s, 10);
        row.designHash = Text(s, 11);
        rows.push_back(std::move(row));
    }
    // The loop ends on anything but a row, and only SQLITE_DONE means the list is complete. After
    // an error, rows may hold the part read so far.
    if (code != SQLITE_DONE) {
        failure = sqlite3_errmsg(db);
        return false;
    }
    return true;
}

// An empty list returns before anything is prepared, so it needs no table and trims nothing. A
// refused row stops the loop, and undoing the rows before it is up to the caller's transaction.
bool Write(sqlite3* db, const std::vector<HistoryRow>& rows, std::string& failure) {
    if (rows.empty()) return true;
    const Statement insert = Prepare(db, Insert);
    const Statement trim = Prepare(db, Trim);
    if (!insert || !trim) {
        failure = sqlite3_errmsg(db);
        return false;
    }
    sqlite3_stmt* const s = insert.get();
    for (const HistoryRow& row : rows) {
        sqlite3_bind_int64(s, 1, row.id);
        sqlite3_bind_int64(s, 2, row.time);
        // SQLITE_STATIC makes SQLite keep the pointer without copying. That holds because row
        // outlives the step and the bindings are cleared before the next row.
        sqlite3_bind_text(s, 3, row.design.data(), static_cast<int>(row.design.size()), SQLITE_STATIC);
        sqlite3_bind_text(s, 4, row.kind.data(), static_cast<int>(row.kind.size()), SQLITE_STATIC);
        sqlite3_bind_int64(s, 5, row.price);
        sqlite3_bind_int64(s, 6, row.prize);
        sqlite3_bind_int64(s, 7, ToColumn(row.generatorState));
        sqlite3_bind_int64(s, 8, row.lucky ? 1 : 0);
        sqlite3_bind_int64(s, 9, row.singleUse ? 1 : 0);
        sqlite3_bind_int64(s, 10, row.riggedCoins);
        sqlite3_bind_int64(s, 11, row.riggedCharms);
        sqlite3_bind_text(s, 12, row.designHash.data(), static_cast<int>(row.designHash.size()), SQLITE_STATIC);
        const int code = sqlite3_step(s);
        // A statement that has been stepped must be reset before it can be bound again, so this
        // happens for every row, with the step's result kept in code.
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        if (code != SQLITE_DONE) {
            failure = sqlite3_errmsg(db);
            return false;
        }
    }
    // Trims once, after all inserts. Were HistoryKept 3 and the ids 1 to 5, the row at offset 3
    // would be id 2, so 1 and 2 would go. With no row past the kept ones the subquery is NULL and
    // nothing is deleted.
    sqlite3_bind_int64(trim.get(), 1, static_cast<sqlite3_int64>(HistoryKept));
    if (sqlite3_step(trim.get()) != SQLITE_DONE) {
        failure = sqlite3_errmsg(db);
        return false;
    }
    return true;
}

// Escapes the characters that would end the path or start an escape within a URI: "a#1?.db" with
// "mode=ro" becomes "file:a%231%3F.db?mode=ro".
std::string UriOf(const std::string& path, const char* options) {
    std::string uri = "file:";
    for (const char c : path) {
        if (c == '%' || c == '?' || c == '#') {
            static constexpr char Hex[] = "0123456789ABCDEF";
            const auto byte = static_cast<unsigned char>(c);
            uri += '%';
            uri += Hex[byte >> 4];
            uri += Hex[byte & 15];
        } else {
            uri += c;
        }
    }
    return uri + "?" + options;
}

}  // namespace foil::historytable

namespace foil {

namespace {

bool StartsLikeADatabase(const std::string& path) { return sqlite::IsHeader(sqlite::HeadOf(path)); }

// Shared by the progress handler, which sets passed, and the error report in ReadSavedHistory,
// which reads it to tell a timeout from other failures.
struct Deadline {
    std::chrono::steady_clock::time_point at;
    bool passed = false;
};

int PastDeadline(void* context) {
    auto* deadline = static_cast<Deadline*>(context);
    deadline->passed = deadline->passed || std::chrono::steady_clock::now() > deadline->at;
    // A nonzero result makes SQLite interrupt the running statement.
    return deadline->passed ? 1 : 0;
}

}  // namespace

// Bad rows are not left out of rows; their ids are in suspect for the caller to judge. A save
// without a history table succeeds with both empty. Every false return sets error.
bool ReadSavedHistory(const std::string& path, std::vector<HistoryRow>& rows, std::set<int64_t>& suspect, bool& live,
                      std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::exists(path, ec)) {
        error = "there is no save at " + path;
        return false;
    }
    if (!fs::is_regular_file(path, ec) || !StartsLikeADatabase(path)) {
        error = path + " is not a save";
        return false;
    }
    // Without a write-ahead log beside it no game holds the save (a game keeps one while it runs),
    // so the file alone is the whole save and is read as it lies, touching nothing. With one, the
    // log holds the latest commits: the save is opened read-only and read as one snapshot.
    const bool hasLog = fs::exists(path + "-wal", ec);
    live = hasLog;
    sqlite3* raw = nullptr;
    // immutable=1 makes SQLite skip locking and ignore any log, so it fits only when no log
    // exists; mode=ro still reads the log's commits.
    const int openCode = sqlite3_open_v2(historytable::UriOf(path, hasLog ? "mode=ro" : "immutable=1").c_str(), &raw,
                                         SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    // Takes the handle before the code is checked, because SQLite usually hands one back even when
    // opening fails.
    const sqlite::Database db(raw);
    if (openCode != SQLITE_OK) {
        error = "the save " + path + " cannot be opened: " + (raw ? sqlite3_errmsg(raw) : "out of memory");
        return false;
    }
    sqlite3_extended_result_codes(db.get(), 1);
    sqlite3_busy_timeout(db.get(), 2000);
    // The file may come from anywhere: its schema gets no power beyond plain SQL, and however it
    // is made (a view that recurses for ever), reading it gives up within seconds.
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    Deadline deadline{std::chrono::steady_clock::now() + std::chrono::seconds(3)};
    sqlite3_progress_handler(db.get(), 10000, PastDeadline, &deadline);
    std::string failure;
    const auto fail = [&] {
        const int code = sqlite3_extended_errcode(db.get());
        if (failure.empty()) failure = sqlite3_errmsg(db.get());
        // The deadline is tested first, since an interrupted statement would otherwise be reported
        // as an ordinary read error.
        error = deadline.passed ? "the save " + path + " takes too long to read (its schema is not the game's); gave up"
                : sqlite::IsBusy(code)  ? "the save " + path + " is held by a game that is running; close the game and try again"
                                : "the history of " + path + " cannot be read: " + failure;
        return false;
    };
    // Without a transaction, a running game could commit between Read and BadRows, and suspect
    // might not match rows.
    if (sqlite3_exec(db.get(), "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) return fail();
    // Only a table is read as the history: a view or anything else in its place is not a save's.
    std::string type;
    if (const int code = historytable::TypeOf(db.get(), type); code != SQLITE_OK) return fail();
    if (!type.empty() && type != "table") {
        error = "the history of " + path + " is a " + type + ", not a table: it is not a save the game made";
        return false;
    }
    if (!historytable::Read(db.get(), rows, failure) || !historytable::BadRows(db.get(), suspect, failure)) return fail();
    sqlite3_exec(db.get(), "COMMIT", nullptr, nullptr, nullptr);
    return true;
}

}  // namespace foil
