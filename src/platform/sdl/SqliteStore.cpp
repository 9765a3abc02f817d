#include "platform/sdl/SqliteStore.h"

#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <utility>

#include "platform/Clock.h"
#include "platform/FileWrite.h"
#include "platform/Log.h"
#include "platform/sdl/HistoryTable.h"
#include "platform/sdl/Sqlite.h"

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

// The process that opens a save owns it for as long as it runs: an exclusive lock on the
// database file itself, which the system releases when the process ends, however it ends. Two
// games on one save would each write back the values it read at its start, and one's purchases
// would vanish. The lock is on the file, not on a name: every symlink, hard link or spelling that
// reaches the save meets it, and removing or replacing a name beside the save frees nothing.
//
// The descriptor stays open until SQLite has closed the save: closing any descriptor of a file
// drops the locks SQLite's own descriptor holds on it.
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

    enum class Result {
        Owned,          // the file at path is held, and path still names it
        HeldElsewhere,  // another process (or another store of this one) holds it
        NotAFile,       // a directory, a pipe or a device is in the save's place
        Unavailable,    // the file cannot be opened or locked; why says why
    };

    // Takes the save at path, creating it empty (a new save) when there is none. holder names
    // the process that has it when it is held elsewhere, when the system says.
    Result Take(const std::string& path, std::string& why, std::string& holder) {
        // The name may be moved to another file between opening and locking it (a damaged save
        // moved aside by the game that holds it): the lock counts only on the file the name
        // still reaches once it is held.
        for (int tries = 0; tries < 8; ++tries) {
            // Non-blocking: opening a pipe in the save's place must not hang the game.
            int file = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0644);
            const int writeError = errno;
            // A save that cannot be written is still read, and still locked, through a
            // read-only descriptor.
            if (file < 0 && writeError != EISDIR) file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
            if (file < 0) {
                if (writeError == EISDIR) return Result::NotAFile;
                why = std::string("cannot open it: ") + std::strerror(writeError);
                return Result::Unavailable;
            }
            struct stat held {};
            if (::fstat(file, &held) != 0 || !S_ISREG(held.st_mode)) {
                ::close(file);
                return Result::NotAFile;
            }
            if (::flock(file, LOCK_EX | LOCK_NB) != 0) {
                const int lockError = errno;
                ::close(file);
                if (lockError == EWOULDBLOCK) {
                    holder = HolderOf(held);
                    return Result::HeldElsewhere;
                }
                why = std::string("cannot lock it: ") + std::strerror(lockError);
                return Result::Unavailable;
            }
            fd = file;
            if (Names(path)) return Result::Owned;
            ::close(fd);
            fd = -1;
        }
        why = "its name keeps moving to another file";
        return Result::Unavailable;
    }

    // Whether path reaches the held file right now.
    bool Names(const std::string& path) const {
        struct stat named {}, held {};
        return fd >= 0 && ::stat(path.c_str(), &named) == 0 && ::fstat(fd, &held) == 0 &&
               named.st_dev == held.st_dev && named.st_ino == held.st_ino;
    }

    // The first bytes of the held file; fewer when it is shorter.
    std::string Head(const size_t count) const {
        std::string bytes(count, '\0');
        const ssize_t n = fd >= 0 ? ::pread(fd, bytes.data(), count, 0) : -1;
        bytes.resize(n > 0 ? static_cast<size_t>(n) : 0);
        return bytes;
    }

private:
    // The process holding the file's lock, as the system lists it ("FLOCK ADVISORY WRITE <pid>
    // <major>:<minor>:<inode> ..."); empty where the list is not to be had.
    static std::string HolderOf(const struct stat& file) {
        std::ifstream locks("/proc/locks");
        char device[64];
        std::snprintf(device, sizeof device, "%02x:%02x:%llu", major(file.st_dev), minor(file.st_dev),
                      static_cast<unsigned long long>(file.st_ino));
        for (std::string line; std::getline(locks, line);) {
            std::istringstream fields(line);
            std::string number, kind, advisory, mode, pid, where;
            fields >> number >> kind >> advisory >> mode >> pid >> where;
            if (kind == "FLOCK" && where == device && pid.find_first_not_of("0123456789") == std::string::npos)
                return pid;
        }
        return {};
    }

    int fd = -1;
};

using sqlite::Database;
using sqlite::ErrorText;
using sqlite::Prepare;
using sqlite::Statement;
using sqlite::WrapToInt32;

// Faults of the file's content; every other failure is the place (permissions, locks, disk).
bool IsContentFault(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

// Runs a pragma and gives its first result as text.
int PragmaText(sqlite3* db, const char* sql, std::string& result) {
    const Statement statement = Prepare(db, sql);
    if (!statement) return sqlite3_errcode(db);
    const int code = sqlite3_step(statement.get());
    if (code == SQLITE_ROW) {
        result = sqlite::Text(statement.get(), 0);
        return SQLITE_OK;
    }
    return code == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(db);
}

// Makes an opened save ready for the game's commits, proving that the place can be written
// before the game relies on it; SQLite's code. WAL: a commit appends to the log and never
// rewrites the database in place, so a crash mid-commit leaves the last complete commit.
// synchronous=FULL syncs the log at every commit: commits happen only on frames that changed
// something (a purchase, a prize, a setting), so the cost is rare, and a paid purchase survives
// a power cut, not just a crash of the game.
// A write that must be taken back, inside the caller's transaction: empty when it runs, else
// SQLite's reason.
std::string Probe(sqlite3* db, const char* sql) {
    if (sqlite3_exec(db, "SAVEPOINT probe", nullptr, nullptr, nullptr) != SQLITE_OK) return sqlite3_errmsg(db);
    std::string fault;
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) fault = sqlite3_errmsg(db);
    sqlite3_exec(db, "ROLLBACK TO probe", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "RELEASE probe", nullptr, nullptr, nullptr);
    return fault;
}

struct WriteTest {
    int code = SQLITE_OK;      // SQLite's, for the place
    std::string kvFault;       // the kv table refuses the game's writes
    std::string historyFault;  // the history table refuses them
};

// The write test also writes a value and a ticket and takes them back: a constraint of the
// save's own that would refuse every commit is found now, not after a session of play.
WriteTest SetUpForWriting(sqlite3* db) {
    WriteTest test;
    std::string mode;
    if (const int code = PragmaText(db, "PRAGMA journal_mode=WAL", mode); code != SQLITE_OK) {
        test.code = code;
        return test;
    }
    std::string ignored;
    PragmaText(db, "PRAGMA synchronous=FULL", ignored);
    const bool written = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK &&
                         sqlite3_exec(db, CreateTable, nullptr, nullptr, nullptr) == SQLITE_OK &&
                         sqlite3_exec(db, historytable::Create, nullptr, nullptr, nullptr) == SQLITE_OK &&
                         [&] {
                             test.kvFault = Probe(db, "INSERT INTO kv(key, value) VALUES('FirstTime', 0) "
                                                      "ON CONFLICT(key) DO UPDATE SET value = excluded.value");
                             test.historyFault = historytable::Probe(db);
                             return true;
                         }() &&
                         sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (written) return test;
    const int code = sqlite3_extended_errcode(db);
    if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    test.code = code == SQLITE_OK ? SQLITE_ERROR : code;
    return test;
}

using Values = std::map<std::string, int32_t, std::less<>>;

std::optional<std::string> CopyAside(sqlite3* db, const std::string& path, const char* suffix, std::string& failure);
std::string UtcTimestamp();

// The save is small (a few dozen keys) and this process is its only writer, so its rows are read
// once at opening and reads never reach the file: a read in the frame loop costs a map lookup,
// not a transaction with its file locks.
class SqliteStore final : public KeyValueStore {
public:
    // ready: the save is set up for writing; else it was still busy at opening, and the first
    // commit that finds it free sets it up.
    SqliteStore(Database database, Values rows, std::vector<HistoryRow> historyRows, std::string path, Log& log,
                const StoreWaits& waits, const bool ready)
        : db(std::move(database)),
          committed(std::move(rows)),
          path(std::move(path)),
          log(log),
          waits(waits),
          failing(!ready),
          setUp(ready) {
        // Ids the game cannot have given are renumbered, and the rows written back so with the
        // next commit.
        if (history.Load(std::move(historyRows))) {
            rewriteHistory = true;
            log.Info("The history of the save " + this->path + " had ids the game never gives; they are renumbered from 1.");
        }
        sqlite3_busy_timeout(db.get(), waits.commitMs);
        if (!ready) lastFailure = "the save is busy";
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
        if (pending.empty() && pendingHistory.empty() && setUp && !rewriteHistory) return;
        // After a failed commit the save is tried again only now and then: each try may wait for
        // a lock, and a frame must not wait every time.
        const double now = Now();
        if (failing && now < nextTry) return;
        std::string failure;
        const std::vector<HistoryRow> allRows =
            rewriteHistory ? std::vector<HistoryRow>(history.Rows().begin(), history.Rows().end()) : std::vector<HistoryRow>{};
        if (!SetUp(failure) || !Execute("BEGIN IMMEDIATE", failure) || !WritePending(failure) ||
            !(rewriteHistory ? historytable::Replace(db.get(), allRows, failure)
                             : historytable::Write(db.get(), pendingHistory, failure)) ||
            !Execute("COMMIT", failure)) {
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
        rewriteHistory = false;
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

    SaveContents Contents() const override {
        SaveContents contents;
        contents.values = committed;
        for (const auto& [key, value] : pending) Put(contents.values, key, value);
        contents.history = History();
        return contents;
    }

    bool Replace(const SaveContents& contents, std::string& aside, std::string& failure) override {
        std::string ready;
        if (!SetUp(ready)) {
            failure = "the save cannot be written: " + ready;
            return false;
        }
        const std::optional<std::string> copy = CopyAside(db.get(), path, ".before-restore-", failure);
        if (!copy) return false;
        const std::vector<HistoryRow>& rows = contents.history;
        Values previous = std::move(pending);
        pending.clear();
        for (const auto& [key, value] : contents.values) pending.emplace(key, value);
        if (!Execute("BEGIN IMMEDIATE", failure) || !Execute("DELETE FROM kv", failure) || !WritePending(failure) ||
            !historytable::Replace(db.get(), rows, failure) || !Execute("COMMIT", failure)) {
            std::string ignored;
            if (!sqlite3_get_autocommit(db.get())) Execute("ROLLBACK", ignored);
            pending = std::move(previous);
            std::error_code removed;
            fs::remove(*copy, removed);
            return false;
        }
        committed = std::move(pending);
        pending.clear();
        pendingHistory.clear();
        history.Load(rows);
        rewriteHistory = false;
        aside = *copy;
        return true;
    }

    bool OfferBackup(const std::string& text, std::string& where, std::string& failure) override {
        const std::string base = path + ".backup-" + UtcTimestamp();
        where = base + ".json";
        for (int n = 2; fs::exists(where); ++n) where = base + "-" + std::to_string(n) + ".json";
        return WriteFileWhole(where, text, failure);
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

    // The set-up that a save busy at opening did not get then.
    bool SetUp(std::string& failure) {
        if (!setUp) {
            const WriteTest test = SetUpForWriting(db.get());
            failure = test.code != SQLITE_OK ? sqlite3_errstr(test.code)
                      : !test.kvFault.empty() ? "its kv table refuses the game's values: " + test.kvFault
                                              : test.historyFault.empty() ? ""
                                                                          : "its history table refuses the game's rows: " +
                                                                                test.historyFault;
            if (!failure.empty()) return false;
            setUp = true;
        }
        if (!upsertValue) upsertValue = Prepare(db.get(), Upsert);
        if (!upsertValue) failure = ErrorText(db.get());
        return upsertValue != nullptr;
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

    OwnerLock owner;  // released after the database is closed
    Database db;
    Statement upsertValue;
    Values committed;  // what the file holds
    Values pending;    // written since the last commit; read first
    HistoryLog history;                     // the kept rows, the uncommitted ones included
    std::vector<HistoryRow> pendingHistory;  // added since the last commit
    std::string path;
    Log& log;
    StoreWaits waits;
    bool failing = false;
    bool setUp = false;
    bool rewriteHistory = false;  // the kept rows replace the table's at the next commit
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

// The first schema object that is neither SQLite's own nor one of the game's tables (kv and
// history) or their indexes, as "trigger \"name\""; empty when there is none. A trigger or a view
// is never the game's: a trigger on kv would run on the game's own writes (one that empties the
// table on every update loses everything).
int FirstForeignObject(sqlite3* db, std::string& found) {
    const Statement statement = Prepare(
        db, "SELECT type, name FROM sqlite_master WHERE name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
            "AND NOT (type IN ('table', 'index') AND tbl_name IN ('kv', 'history')) "
            "AND NOT (type = 'trigger' AND tbl_name = 'history') LIMIT 1");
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
bool HasDatabaseHeader(const std::string& head) { return head.empty() || sqlite::IsHeader(head); }

std::optional<std::string> SetAsideHistory(sqlite3* db, const std::string& path, std::string& failure);

// Opens the save whose file owner holds.
Attempt TryOpen(const std::string& path, const OwnerLock& owner, Log& log, const StoreWaits& waits) {
    if (!HasDatabaseHeader(owner.Head(16))) {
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
    // The name reached the held file when it was locked; SQLite must have opened that one.
    if (!owner.Names(path)) return Fail(Outcome::Unwritable, "its name moved to another file as it was opened");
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
    if (const int code = sqlite::HasObject(db.get(), "kv", hasKv); code != SQLITE_OK) {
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
    }
    // Damage in the history costs the record, never the profile: the history is set aside and
    // begun afresh, the coins kept.
    std::string historyDamage = historytable::Fault(db.get());

    if (sqlite3_db_readonly(db.get(), "main") == 1) {
        Attempt attempt = Fail(Outcome::Unwritable, "it is read-only");
        attempt.readable = ReadAll(db.get(), path, &log);
        return attempt;
    }

    const WriteTest setUp = SetUpForWriting(db.get());
    if (setUp.code != SQLITE_OK && !sqlite::IsBusy(setUp.code)) {
        Attempt attempt = FailFromCode(setUp.code, "cannot write it", db.get());
        if (hasKv) attempt.readable = ReadAll(db.get(), path, &log);
        return attempt;
    }
    const bool busy = setUp.code != SQLITE_OK;
    if (!setUp.kvFault.empty()) return Fail(Outcome::Damaged, "its kv table refuses the game's values: " + setUp.kvFault);
    if (historyDamage.empty() && !setUp.historyFault.empty())
        historyDamage = "it refuses the game's rows: " + setUp.historyFault;
    if (!historyDamage.empty()) {
        if (busy) return Fail(Outcome::Unwritable, "its history is damaged (" + historyDamage + ") and the save is busy");
        std::string failure;
        const std::optional<std::string> aside = SetAsideHistory(db.get(), path, failure);
        if (!aside) return Fail(Outcome::Damaged, "its history is damaged (" + historyDamage + ") and cannot be set aside: " + failure);
        log.Error("The history of the save " + path + " is damaged (" + historyDamage + "); the save as it was is kept at " +
                  *aside + ", the history is started afresh and the profile is kept.");
    }

    Values rows = ReadAll(db.get(), path, &log);
    std::vector<HistoryRow> historyRows;
    if (std::string failure; !historytable::Read(db.get(), historyRows, failure)) {
        if (sqlite::IsBusy(sqlite3_extended_errcode(db.get()))) return Fail(Outcome::Unwritable, "it stays busy: " + failure);
        return Fail(Outcome::Damaged, "its history table is not usable: " + failure);
    }
    // Another program still writing after the wait: what it has committed is read, and the
    // session's progress is written as soon as the save frees.
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    auto store = std::make_unique<SqliteStore>(std::move(db), std::move(rows), std::move(historyRows), path, log, waits,
                                               !busy);
    if (busy) {
        log.Error("The save " + path + " is busy (another program is writing to it); progress is kept in memory "
                  "and written as soon as it frees.");
    }
    Attempt attempt;
    attempt.outcome = Outcome::Opened;
    attempt.store = std::move(store);
    return attempt;
}

std::string UtcTimestamp() { return FormatTime(std::time(nullptr), "%Y%m%dT%H%M%SZ", TimeZone::Utc); }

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

// Copies the save as it is (its last commit) to "<path><suffix><UTC time>", adding "-2", "-3",
// ... when that name is taken; the copy's name, or nothing (failure says why).
std::optional<std::string> CopyAside(sqlite3* db, const std::string& path, const char* suffix, std::string& failure) {
    const std::string base = path + suffix + UtcTimestamp();
    std::string aside = base;
    for (int n = 2; !NameIsFree(aside); ++n) aside = base + "-" + std::to_string(n);
    const Statement copy = Prepare(db, "VACUUM INTO ?1");
    if (!copy) {
        failure = ErrorText(db);
        return std::nullopt;
    }
    sqlite3_bind_text(copy.get(), 1, aside.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(copy.get()) != SQLITE_DONE) {
        failure = ErrorText(db);
        return std::nullopt;
    }
    return aside;
}

// Copies the save as it is to "<path>.history-damaged-<UTC time>" and begins its history again;
// the copy's name, or nothing (failure says why) with the save unchanged.
std::optional<std::string> SetAsideHistory(sqlite3* db, const std::string& path, std::string& failure) {
    const std::optional<std::string> aside = CopyAside(db, path, ".history-damaged-", failure);
    if (!aside) return std::nullopt;
    const bool renewed = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK &&
                         sqlite3_exec(db, "DROP TABLE IF EXISTS history", nullptr, nullptr, nullptr) == SQLITE_OK &&
                         sqlite3_exec(db, historytable::Create, nullptr, nullptr, nullptr) == SQLITE_OK &&
                         sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!renewed) {
        failure = ErrorText(db);
        if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return std::nullopt;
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

    // Before anything reads the file: a save another game has open is left to it. A damaged
    // save moved aside leaves its name to a new file, which is taken in turn.
    std::string damage, aside;
    for (int round = 0; round < 2; ++round) {
        OwnerLock owner;
        std::string why, holder;
        const OwnerLock::Result taken = owner.Take(path, why, holder);
        if (taken == OwnerLock::Result::HeldElsewhere) {
            const std::string who = holder.empty() ? "another process" : "process " + holder;
            return std::make_unique<RefusedStore>("The save " + path + " is in use by " + who +
                                                  " (another copy of the game); close it first, or play on another "
                                                  "save with --store.");
        }
        if (taken == OwnerLock::Result::Unavailable) {
            // Never a second writer: without the lock the game keeps nothing, and says so.
            log.Error("The save " + path + " cannot be used (" + why + "); progress will not be kept.");
            return InMemory(HasDatabaseHeader(sqlite::HeadOf(path)) ? ReadImmutable(path) : Values{});
        }
        Attempt attempt = taken == OwnerLock::Result::NotAFile
                              ? Fail(Outcome::Damaged, fs::is_directory(path) ? "a directory is in its place"
                                                                              : "it is not a regular file")
                              : TryOpen(path, owner, log, waits);
        if (attempt.outcome == Outcome::Opened) {
            if (round > 0) {
                log.Error("The save " + path + " is not a valid save (" + damage + "); it was moved to " + aside +
                          " and a new save was started.");
            }
            static_cast<SqliteStore&>(*attempt.store).HoldOwnership(std::move(owner));
            return std::move(attempt.store);
        }
        if (round > 0) {
            log.Error("The save " + path + " is not a valid save (" + damage + "); it was moved to " + aside +
                      ", but a new save cannot be started (" + attempt.reason + "); progress will not be kept.");
            return notKept();
        }
        if (attempt.outcome == Outcome::Unwritable) {
            log.Error("The save " + path + " cannot be used (" + attempt.reason + "); progress will not be kept.");
            // The game goes on with the progress it can still read.
            if (attempt.readable.empty() && HasDatabaseHeader(owner.Head(16))) attempt.readable = ReadImmutable(path);
            return InMemory(attempt.readable);
        }
        std::string failure;
        const std::optional<std::string> movedTo = MoveAside(path, failure);
        if (!movedTo) {
            log.Error("The save " + path + " is not a valid save (" + attempt.reason +
                      ") and cannot be moved aside (" + failure + "); progress will not be kept.");
            return notKept();
        }
        damage = attempt.reason;
        aside = *movedTo;
    }
    return notKept();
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
