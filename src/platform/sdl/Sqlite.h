#pragma once
// The few pieces of SQLite that the save and its history table share: owning handles, statement
// preparation, and reading a column the way the save stores values.
#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace foil::sqlite {

struct DatabaseCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Database = std::unique_ptr<sqlite3, DatabaseCloser>;
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// The compiled statement; null when it does not compile (SQLite's reason is then in db).
Statement Prepare(sqlite3* db, const char* sql);

// SQLite's message for the last failure; a database that could not even be allocated has none.
std::string ErrorText(sqlite3* db);

// A failure because another connection holds a lock (SQLITE_BUSY or SQLITE_LOCKED, extended or not).
bool IsBusy(int code);

// A text column's bytes (embedded zeros included); empty for NULL.
std::string Text(sqlite3_stmt* statement, int column);

// Values the game writes are 32-bit; a wider value written by someone else keeps its low 32 bits
// (two's complement), the same wrap the game's own arithmetic has.
int32_t WrapToInt32(sqlite3_int64 value);
int32_t Int32(sqlite3_stmt* statement, int column);

// Whether the schema has an object of that name: SQLITE_OK with found set, else the failure's code.
int HasObject(sqlite3* db, const char* name, bool& found);

// The first 16 bytes of a file (fewer when it is shorter, none when it cannot be read), and
// whether they are SQLite's header string ("SQLite format 3" and its terminating zero).
std::string HeadOf(const std::string& path);
bool IsHeader(std::string_view head);

}  // namespace foil::sqlite
