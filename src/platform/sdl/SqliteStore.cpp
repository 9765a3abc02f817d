#include "platform/sdl/SqliteStore.h"

#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <utility>

#include "platform/Log.h"
#include "platform/sdl/HistoryTable.h"

namespace foil {

namespace fs = std::filesystem;


// ---------------------------------------------------------------------------------------------
// The save file

namespace {

constexpr const char* CreateTable =
    "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY, value INTEGER NOT NULL)";
constexpr const char* SelectAll = "SELECT key, value FROM kv";
constexpr const char* Upsert =
    "INSERT INTO kv(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value";

double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Files SQLite keeps beside a database. They belong to it: a write-ahead log left beside a new
// save would be replayed into it, so they move with the database they belong to.
constexpr const char* CompanionSuffixes[] = {"-wal", "-shm", "-journal"};

// The process that opens a save owns it for as long as it runs: an exclusive lock on a file
// beside it, which the system releases when the process ends, however it ends. Two games on one
// save would each write back the values it read at its start, and one's purchases would vanish.
class OwnerLock {
public:
    OwnerLock() = default;
    OwnerLock(OwnerLock&& other) noexcept : fd(std::exchange(other.fd, -1)) {}
    OwnerLock& operator=(OwnerLock&& other) noexcept {
        std::swap(fd, other.fd);
        return *this;
    }
    ~OwnerLock() {
        if (fd >= 0) ::close(fd);
    }

    enum class Result { Owned, HeldElsewhere, Unavailable };

    // Takes the save at path; holder then tells who has it when it is held elsewhere.
    Result Take(const std::string& path, std::string& holder) {
        const std::string file = path + ".lock";
        fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        // A place that cannot be written can still be locked through a lock file already there.
        if (fd < 0) fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return Result::Unavailable;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const bool held = errno == EWOULDBLOCK;
            char text[32] = {};
            const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
            holder = n > 0 ? std::string(text, static_cast<size_t>(n)) : "";
            while (!holder.empty() && (holder.back() == '\n' || holder.back() == ' ')) holder.pop_back();
            ::close(fd);
            fd = -1;
            return held ? Result::HeldElsewhere : Result::Unavailable;
        }
        // Who holds it, for the message the next one gets.
        const std::string pid = std::to_string(::getpid()) + "\n";
        if (::ftruncate(fd, 0) == 0 && ::pwrite(fd, pid.data(), pid.size(), 0) < 0) {
            // Only the message loses its process number.
        }
        return Result::Owned;
    }

private:
    int fd = -1;
};

// Values the game writes are 32-bit; a wider value written by someone else keeps its low 32 bits
// (two's complement), the same wrap the game's own arithmetic has.
int32_t WrapToInt32(sqlite3_int64 value) {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
}

struct DatabaseCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Database = std::unique_ptr<sqlite3, DatabaseCloser>;
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

Statement Prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        return nullptr;
    }
    return Statement(statement);
}

std::string ErrorText(sqlite3* db) { return db ? sqlite3_errmsg(db) : "out of memory"; }

// Faults of the file's content; every other failure is the place (permissions, locks, disk).
bool IsContentFault(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

using Values = std::map<std::string, int32_t, std::less<>>;

// The save is small (a few dozen keys) and this process is its only writer, so its rows are read
// once at opening and reads never reach the file: a read in the frame loop costs a map lookup,
// not a transaction with its file locks.
class SqliteStore final : public KeyValueStore {
public:
    SqliteStore(Database database, Statement upsert, Values rows, std::vector<HistoryRow> historyRows,
                std::string path, Log& log, const StoreWaits& waits)
        : db(std::move(database)),
          upsertValue(std::move(upsert)),
          committed(std::move(rows)),
          path(std::move(path)),
          log(log),
          waits(waits) {
        history.Load(std::move(historyRows));
        sqlite3_busy_timeout(db.get(), waits.commitMs);
    }

    void HoldOwnership(OwnerLock lock) { owner = std::move(lock); }

    ~SqliteStore() override {
        // The engine commits on exit; this catches any other owner, so a write is never dropped
        // just because the store went away first.
        Commit();
    }

    int32_t Get(std::string_view key, int32_t defaultValue) const override {
        return Find(key).value_or(defaultValue);
    }

    std::optional<int32_t> Find(std::string_view key) const override {
        if (const auto it = pending.find(key); it != pending.end()) return it->second;
        if (const auto it = committed.find(key); it != committed.end()) return it->second;
        return std::nullopt;
    }

    void Set(std::string_view key, int32_t value) override { Put(pending, key, value); }

    int64_t AddHistory(HistoryRow row) override {
        const int64_t id = history.Add(std::move(row));
        pendingHistory.push_back(history.Rows().back());
        return id;
    }

    std::vector<HistoryRow> History() const override { return {history.Rows().begin(), history.Rows().end()}; }

    void Commit() override {
        if (pending.empty() && pendingHistory.empty()) return;
        // After a failed commit the save is tried again only now and then: each try may wait for
        // a lock, and a frame must not wait every time.
        const double now = Now();
        if (failing && now < nextTry) return;
        std::string failure;
        if (!Execute("BEGIN IMMEDIATE", failure) || !WritePending(failure) ||
            !historytable::Write(db.get(), pendingHistory, failure) || !Execute("COMMIT", failure)) {
            if (!sqlite3_get_autocommit(db.get())) {
                std::string ignored;
                Execute("ROLLBACK", ignored);
            }
            // Kept, and tried again at the next commit. One line per run of failures: a full
            // disk would otherwise fill the log at the frame rate.
            if (!failing) {
                log.Error("The save " + path + " could not be written (" + failure +
                          "); the changes are kept in memory and written when it works again.");
            }
            failing = true;
            lastFailure = failure;
            nextTry = now + waits.retrySeconds;
            return;
        }
        for (const auto& [key, value] : pending) Put(committed, key, value);
        pending.clear();
        pendingHistory.clear();
        if (failing) log.Info("The save " + path + " is written again.");
        failing = false;
    }

    bool CommitForExit(std::string& failure) override {
        if (pending.empty() && pendingHistory.empty()) return true;
        // The last chance: wait longer for a lock, and try at once whatever the back-off says.
        sqlite3_busy_timeout(db.get(), waits.exitMs);
        nextTry = 0;
        Commit();
        sqlite3_busy_timeout(db.get(), waits.commitMs);
        if (pending.empty() && pendingHistory.empty()) return true;
        std::string keys;
        for (const auto& [key, value] : pending) keys += (keys.empty() ? "" : ", ") + key + " = " + std::to_string(value);
        if (!pendingHistory.empty())
            keys += (keys.empty() ? "" : ", ") + std::to_string(pendingHistory.size()) + " ticket(s) of the history";
        failure = "The save " + path + " could not be written (" + lastFailure + "); these changes were not kept: " + keys;
        return false;
    }

    bool IsKeepingProgress() const override { return !failing; }

    std::string Location() const override { return path; }

private:
    double Now() const { return waits.now ? waits.now() : SteadySeconds(); }

    static void Put(Values& values, std::string_view key, int32_t value) {
        if (const auto it = values.find(key); it != values.end()) {
            it->second = value;
        } else {
            values.emplace(std::string(key), value);
        }
    }

    bool Execute(const char* sql, std::string& failure) {
        if (sqlite3_exec(db.get(), sql, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
        failure = ErrorText(db.get());
        return false;
    }

    bool WritePending(std::string& failure) {
        sqlite3_stmt* const statement = upsertValue.get();
        for (const auto& [key, value] : pending) {
            sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()),
                              SQLITE_STATIC);
            sqlite3_bind_int64(statement, 2, value);
            const int code = sqlite3_step(statement);
            sqlite3_reset(statement);
            sqlite3_clear_bindings(statement);
            if (code != SQLITE_DONE) {
                failure = ErrorText(db.get());
                return false;
            }
        }
        return true;
    }

    Database db;
    Statement upsertValue;
    Values committed;  // what the file holds
    Values pending;    // written since the last commit; read first
    HistoryLog history;                     // the kept rows, the uncommitted ones included
    std::vector<HistoryRow> pendingHistory;  // added since the last commit
    std::string path;
    Log& log;
    StoreWaits waits;
    OwnerLock owner;
    bool failing = false;
    std::string lastFailure;
    double nextTry = 0;
};

// What opening a save found.
enum class Outcome {
    Opened,      // a usable save, new or old
    Damaged,     // the file is not a valid save: move it aside
    Unwritable,  // the place cannot be used: run in memory
};

struct Attempt {
    Outcome outcome = Outcome::Unwritable;
    std::string reason;
    std::unique_ptr<KeyValueStore> store;
    // Values that could still be read from a save that cannot be written.
    Values readable;
};

Attempt Fail(Outcome outcome, std::string reason) {
    Attempt attempt;
    attempt.outcome = outcome;
    attempt.reason = std::move(reason);
    return attempt;
}

Attempt FailFromCode(int code, const std::string& what, sqlite3* db) {
    return Fail(IsContentFault(code) ? Outcome::Damaged : Outcome::Unwritable,
                what + ": " + ErrorText(db));
}

// Runs a pragma and gives its first result as text.
int PragmaText(sqlite3* db, const char* sql, std::string& result) {
    const Statement statement = Prepare(db, sql);
    if (!statement) return sqlite3_errcode(db);
    const int code = sqlite3_step(statement.get());
    if (code == SQLITE_ROW) {
        const auto* text = sqlite3_column_text(statement.get(), 0);
        result = text ? reinterpret_cast<const char*>(text) : "";
        return SQLITE_OK;
    }
    return code == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(db);
}

// The first schema object that is neither SQLite's own nor one of the game's tables (kv and
// history) or their indexes, as "trigger \"name\""; empty when there is none. A trigger or a view
// is never the game's: a trigger on kv would run on the game's own writes (one that empties the
// table on every update loses everything).
int FirstForeignObject(sqlite3* db, std::string& found) {
    const Statement statement = Prepare(
        db, "SELECT type, name FROM sqlite_master WHERE name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
            "AND NOT (type IN ('table', 'index') AND tbl_name IN ('kv', 'history')) LIMIT 1");
    if (!statement) return sqlite3_errcode(db);
    const int code = sqlite3_step(statement.get());
    if (code == SQLITE_DONE) return SQLITE_OK;
    if (code != SQLITE_ROW) return sqlite3_errcode(db);
    const auto* type = sqlite3_column_text(statement.get(), 0);
    const auto* name = sqlite3_column_text(statement.get(), 1);
    found = std::string(type ? reinterpret_cast<const char*>(type) : "object") + " \"" +
            (name ? reinterpret_cast<const char*>(name) : "") + "\"";
    return SQLITE_OK;
}

int HasKvTable(sqlite3* db, bool& found) {
    const Statement statement = Prepare(db, "SELECT 1 FROM sqlite_master WHERE name = 'kv'");
    if (!statement) return sqlite3_errcode(db);
    const int code = sqlite3_step(statement.get());
    if (code != SQLITE_ROW && code != SQLITE_DONE) return sqlite3_errcode(db);
    found = code == SQLITE_ROW;
    return SQLITE_OK;
}

// Usable means both statements the store runs compile against the table as it is; empty when
// they do, else SQLite's reason.
std::string KvTableFault(sqlite3* db) {
    for (const char* sql : {SelectAll, Upsert}) {
        if (!Prepare(db, sql)) return ErrorText(db);
    }
    return {};
}

// Every row whose value is an integer. Another value (text, a real, a blob), which SQLite would
// read as 0 or cut short, is left out, so the game reads that key's default; one line names it.
Values ReadAll(sqlite3* db, const std::string& path, Log* log) {
    Values rows;
    const Statement statement = Prepare(db, SelectAll);
    if (!statement) return rows;
    while (sqlite3_step(statement.get()) == SQLITE_ROW) {
        const auto* key = sqlite3_column_text(statement.get(), 0);
        const int type = sqlite3_column_type(statement.get(), 1);
        if (!key || type == SQLITE_NULL) continue;
        const int size = sqlite3_column_bytes(statement.get(), 0);
        std::string name(reinterpret_cast<const char*>(key), static_cast<size_t>(size));
        if (type != SQLITE_INTEGER) {
            if (log) {
                const auto* text = sqlite3_column_text(statement.get(), 1);
                std::string shown = text ? reinterpret_cast<const char*>(text) : "";
                if (shown.size() > 40) shown = shown.substr(0, 40) + "...";
                const char* kind = type == SQLITE_FLOAT ? "a real" : type == SQLITE_TEXT ? "text" : "a blob";
                log->Error("The save " + path + " holds " + kind + (type == SQLITE_BLOB ? "" : " (" + shown + ")") +
                           " for " + name + ", not an integer; its default is used.");
            }
            continue;
        }
        rows.emplace(std::move(name), WrapToInt32(sqlite3_column_int64(statement.get(), 1)));
    }
    return rows;
}

// An empty file is a new database; any other starts with SQLite's 16-byte header string.
bool HasDatabaseHeader(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return true;  // unreadable: SQLite reports why
    char header[16] = {};
    in.read(header, sizeof header);
    const std::streamsize got = in.gcount();
    if (got == 0) return true;
    static constexpr char Header[16] = "SQLite format 3";  // with its terminating zero
    return got == sizeof header && std::memcmp(header, Header, sizeof header) == 0;
}

Attempt TryOpen(const std::string& path, Log& log, const StoreWaits& waits) {
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (fs::exists(status) && !fs::is_regular_file(status)) {
        // SQLite cannot open a directory, and a pipe or a device would hang or mislead it.
        return Fail(Outcome::Damaged, fs::is_directory(status) ? "a directory is in its place"
                                                                : "it is not a regular file");
    }

    if (fs::is_regular_file(status) && !HasDatabaseHeader(path)) {
        // Decided before SQLite opens it: SQLite would reset a write-ahead log lying beside a
        // file that is not a database, and that log may be all that is left of the progress.
        return Fail(Outcome::Damaged, "it is not a database");
    }

    // SQLite reads a name beginning with "file:" as a URI with options; a save is a plain path.
    const std::string fileName = path.rfind("file:", 0) == 0 ? "./" + path : path;
    sqlite3* raw = nullptr;
    const int openCode = sqlite3_open_v2(
        fileName.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
        nullptr);
    Database db(raw);
    if (openCode != SQLITE_OK) return FailFromCode(openCode, "cannot open it", db.get());
    sqlite3_extended_result_codes(db.get(), 1);
    // A lock met at opening (another program writing to the file) is waited out: it passes, and
    // giving up here would play the whole session in memory.
    sqlite3_busy_timeout(db.get(), waits.openMs);
    // Until the file is known to be a valid save, closing must not checkpoint into it or delete
    // its write-ahead log: a damaged save is moved aside exactly as it was found.
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // The file may come from anywhere: its schema gets no power beyond plain SQL.
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);

    std::string check;
    if (const int code = PragmaText(db.get(), "PRAGMA quick_check", check); code != SQLITE_OK) {
        return FailFromCode(code, "cannot read it", db.get());
    }
    if (check != "ok") return Fail(Outcome::Damaged, "it is corrupt: " + check);

    bool hasKv = false;
    if (const int code = HasKvTable(db.get(), hasKv); code != SQLITE_OK) {
        return FailFromCode(code, "cannot read its schema", db.get());
    }
    // An empty database is a new save; one that holds anything else is not ours to write.
    std::string foreign;
    if (const int code = FirstForeignObject(db.get(), foreign); code != SQLITE_OK) {
        return FailFromCode(code, "cannot read its schema", db.get());
    }
    if (!foreign.empty()) {
        return Fail(Outcome::Damaged, hasKv ? "it holds the " + foreign + ", which is not the game's"
                                            : "it is a database without a kv table");
    }
    if (hasKv) {
        if (std::string fault = KvTableFault(db.get()); !fault.empty()) {
            return Fail(Outcome::Damaged, "its kv table is not usable: " + fault);
        }
        if (std::string fault = historytable::Fault(db.get()); !fault.empty()) {
            return Fail(Outcome::Damaged, "its history table is not usable: " + fault);
        }
    }

    if (sqlite3_db_readonly(db.get(), "main") == 1) {
        Attempt attempt = Fail(Outcome::Unwritable, "it is read-only");
        attempt.readable = ReadAll(db.get(), path, &log);
        return attempt;
    }

    // WAL: a commit appends to the log and never rewrites the database in place, so a crash
    // mid-commit leaves the last complete commit. synchronous=FULL syncs the log at every commit:
    // commits happen only on frames that changed something (a purchase, a prize, a setting), so
    // the cost is rare, and a paid purchase survives a power cut, not just a crash of the game.
    std::string mode;
    if (const int code = PragmaText(db.get(), "PRAGMA journal_mode=WAL", mode); code != SQLITE_OK) {
        Attempt attempt = FailFromCode(code, "cannot write it", db.get());
        if (hasKv) attempt.readable = ReadAll(db.get(), path, &log);
        return attempt;
    }
    std::string ignored;
    PragmaText(db.get(), "PRAGMA synchronous=FULL", ignored);

    // A write transaction proves the place can be written before the game relies on it.
    const bool written =
        sqlite3_exec(db.get(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK &&
        sqlite3_exec(db.get(), CreateTable, nullptr, nullptr, nullptr) == SQLITE_OK &&
        sqlite3_exec(db.get(), historytable::Create, nullptr, nullptr, nullptr) == SQLITE_OK &&
        sqlite3_exec(db.get(), "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!written) {
        const int code = sqlite3_extended_errcode(db.get());
        Attempt attempt = FailFromCode(code, "cannot write it", db.get());
        if (!sqlite3_get_autocommit(db.get())) {
            sqlite3_exec(db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
        }
        if (hasKv) attempt.readable = ReadAll(db.get(), path, &log);
        return attempt;
    }

    Statement upsert = Prepare(db.get(), Upsert);
    if (!upsert) {
        return Fail(Outcome::Damaged, "its kv table is not usable: " + ErrorText(db.get()));
    }
    Values rows = ReadAll(db.get(), path, &log);
    std::vector<HistoryRow> historyRows;
    if (std::string failure; !historytable::Read(db.get(), historyRows, failure)) {
        return Fail(Outcome::Damaged, "its history table is not usable: " + failure);
    }
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    Attempt attempt;
    attempt.outcome = Outcome::Opened;
    attempt.store = std::make_unique<SqliteStore>(std::move(db), std::move(upsert), std::move(rows),
                                                  std::move(historyRows), path, log, waits);
    return attempt;
}

std::string UtcTimestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

bool NameIsFree(const std::string& name) {
    std::error_code error;
    if (fs::exists(fs::symlink_status(name, error))) return false;
    for (const char* suffix : CompanionSuffixes) {
        if (fs::exists(fs::symlink_status(name + suffix, error))) return false;
    }
    return true;
}

// Moves the save and its companion files to "<path>.damaged-<UTC time>", adding "-2", "-3", ...
// when that name is taken, so an earlier damaged copy is never overwritten.
std::optional<std::string> MoveAside(const std::string& path, std::string& failure) {
    const std::string base = path + ".damaged-" + UtcTimestamp();
    std::string aside = base;
    for (int n = 2; !NameIsFree(aside); ++n) aside = base + "-" + std::to_string(n);

    std::error_code error;
    fs::rename(path, aside, error);
    if (error) {
        failure = error.message();
        return std::nullopt;
    }
    for (const char* suffix : CompanionSuffixes) {
        std::error_code ignored;
        if (fs::exists(fs::symlink_status(path + suffix, ignored))) {
            fs::rename(path + suffix, aside + suffix, ignored);
        }
    }
    return aside;
}

// Reads a save without locks or companion files, for a place where SQLite cannot create them.
// Sound only because nothing is written through it.
Values ReadImmutable(const std::string& path) {
    const std::string uri = historytable::UriOf(path, "immutable=1");
    sqlite3* raw = nullptr;
    const int code =
        sqlite3_open_v2(uri.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    const Database db(raw);
    if (code != SQLITE_OK) return {};
    return ReadAll(db.get(), path, nullptr);
}

std::unique_ptr<KeyValueStore> InMemory(const Values& readable) {
    auto store = std::make_unique<MemoryStore>(MemoryStore::InPlaceOfSave{});
    for (const auto& [key, value] : readable) store->Set(key, value);
    return store;
}

}  // namespace

std::unique_ptr<KeyValueStore> OpenStore(const std::string& path, Log& log) { return OpenStore(path, log, StoreWaits{}); }

std::unique_ptr<KeyValueStore> OpenStore(const std::string& path, Log& log, const StoreWaits& waits) {
    if (path == ":memory:") return std::make_unique<MemoryStore>();
    const auto notKept = [] { return std::make_unique<MemoryStore>(MemoryStore::InPlaceOfSave{}); };
    if (path.empty()) {
        log.Error("No place was given for the save; progress will not be kept.");
        return notKept();
    }

    const fs::path parent = fs::path(path).parent_path();
    if (!parent.empty()) {
        std::error_code error;
        fs::create_directories(parent, error);
        if (error) {
            log.Error("The save " + path + " cannot be used (cannot create " + parent.string() +
                      ": " + error.message() + "); progress will not be kept.");
            return notKept();
        }
    }

    // Before anything touches the file: a save another game has open is left to it.
    OwnerLock owner;
    std::string holder;
    if (owner.Take(path, holder) == OwnerLock::Result::HeldElsewhere) {
        const std::string who = holder.empty() ? "another process" : "process " + holder;
        return std::make_unique<RefusedStore>("The save " + path + " is in use by " + who +
                                              " (another copy of the game); close it first, or play on another save "
                                              "with --store.");
    }

    const auto owned = [&owner](Attempt& attempt) {
        static_cast<SqliteStore&>(*attempt.store).HoldOwnership(std::move(owner));
        return std::move(attempt.store);
    };
    Attempt first = TryOpen(path, log, waits);
    if (first.outcome == Outcome::Opened) return owned(first);
    if (first.outcome == Outcome::Unwritable) {
        log.Error("The save " + path + " cannot be used (" + first.reason +
                  "); progress will not be kept.");
        // The game goes on with the progress it can still read.
        if (first.readable.empty() && HasDatabaseHeader(path)) {
            std::error_code error;
            if (fs::is_regular_file(path, error)) first.readable = ReadImmutable(path);
        }
        return InMemory(first.readable);
    }

    std::string failure;
    const std::optional<std::string> aside = MoveAside(path, failure);
    if (!aside) {
        log.Error("The save " + path + " is not a valid save (" + first.reason +
                  ") and cannot be moved aside (" + failure + "); progress will not be kept.");
        return notKept();
    }
    Attempt second = TryOpen(path, log, waits);
    if (second.outcome != Outcome::Opened) {
        log.Error("The save " + path + " is not a valid save (" + first.reason +
                  "); it was moved to " + *aside + ", but a new save cannot be started (" +
                  second.reason + "); progress will not be kept.");
        return notKept();
    }
    log.Error("The save " + path + " is not a valid save (" + first.reason + "); it was moved to " +
              *aside + " and a new save was started.");
    return owned(second);
}

std::string DefaultStorePath() {
    // Relative values of XDG_DATA_HOME are invalid and ignored, as the base-directory rules say.
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome && dataHome[0] == '/') return std::string(dataHome) + "/foil/save.db";
    const char* home = std::getenv("HOME");
    if (home && home[0] != '\0') return std::string(home) + "/.local/share/foil/save.db";
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir && entry->pw_dir[0]) {
        return std::string(entry->pw_dir) + "/.local/share/foil/save.db";
    }
    return ".local/share/foil/save.db";
}

}  // namespace foil
