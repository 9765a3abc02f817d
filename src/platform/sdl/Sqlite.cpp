/*
 * Wraps SQLite's C calls for preparing statements, reading columns and telling failures apart, and
 * recognises a database file by its first bytes. Prepared statements are owned by their handle,
 * and failures leave their reason in the connection for ErrorText.
 */
#include "platform/sdl/Sqlite.h"

#include <algorithm>
#include <cstring>
#include <fstream>

namespace foil::sqlite {

Statement Prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        return nullptr;
    }
    return Statement(statement);
}

std::string ErrorText(sqlite3* db) { return db ? sqlite3_errmsg(db) : "out of memory"; }

bool IsBusy(const int code) {
    // The low byte of an extended code is its primary code: SQLITE_BUSY_SNAPSHOT, 517, gives 5,
    // which is SQLITE_BUSY.
    const int primary = code & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

std::string Text(sqlite3_stmt* statement, const int column) {
    const auto* text = sqlite3_column_text(statement, column);
    if (!text) return {};
    // The length is asked for after the text, because fetching the text may convert the value and
    // change its size in bytes.
    return {reinterpret_cast<const char*>(text), static_cast<size_t>(sqlite3_column_bytes(statement, column))};
}

int32_t WrapToInt32(const sqlite3_int64 value) {
    // Going through unsigned types keeps just the low 32 bits: 4294967297 becomes 1, and
    // 2147483648 becomes -2147483648.
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
}

int32_t Int32(sqlite3_stmt* statement, const int column) { return WrapToInt32(sqlite3_column_int64(statement, column)); }

int HasObject(sqlite3* db, const char* name, bool& found) {
    const Statement statement = Prepare(db, "SELECT 1 FROM sqlite_master WHERE name = ?1");
    if (!statement) return sqlite3_errcode(db);
    // SQLITE_STATIC makes no copy, which holds because name outlives the statement.
    sqlite3_bind_text(statement.get(), 1, name, -1, SQLITE_STATIC);
    const int code = sqlite3_step(statement.get());
    if (code != SQLITE_ROW && code != SQLITE_DONE) return sqlite3_errcode(db);
    found = code == SQLITE_ROW;
    return SQLITE_OK;
}

std::string HeadOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string head(16, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    return head;
}

bool IsHeader(const std::string_view head) {
    static constexpr char Header[16] = "SQLite format 3";  // with its terminating zero
    return head.size() == sizeof Header && std::memcmp(head.data(), Header, sizeof Header) == 0;
}

}  // namespace foil::sqlite
