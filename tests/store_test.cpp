// The key/integer store: the in-memory backend and the save file.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/Log.h"
#include "platform/sdl/SqliteStore.h"

namespace foil {
namespace {

namespace fs = std::filesystem;

// A plain second connection to a save, as the sqlite3 client or another process would have.
class RawDb {
public:
    // sqlite3_open creates a missing database on its first write, so tests can build a save from
    // nothing with this class. The check is EXPECT because ASSERT returns from its function with a
    // value-less return, which a constructor cannot compile.
    explicit RawDb(const std::string& path) {
        EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK) << path;
    }
    // Closing rolls back a transaction still open, so a write lock taken through Exec ends with
    // the object at the latest.
    ~RawDb() { sqlite3_close(db); }
    // A copy would close the same handle a second time.
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;

    // Runs every statement in the string, so one call can take a whole script separated by
    // semicolons. No busy timeout is set on this connection: a lock held elsewhere fails the check
    // at once instead of being waited for.
    void Exec(const std::string& sql) {
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
            << sql << ": " << (error ? error : "");
        // SQLite allocates the message, so SQLite must free it; after a success it is still null
        // and the call does nothing.
        sqlite3_free(error);
    }
    // Every row of the first column of a query, as text.
    std::vector<std::string> Column(const std::string& sql) {
        std::vector<std::string> rows;
        sqlite3_stmt* statement = nullptr;
        // If the query does not compile, statement stays null, stepping it does not return
        // SQLITE_ROW, and the result is an empty list beside the reported failure.
        EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr), SQLITE_OK) << sql;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            // Asked for as text before the byte count is taken, so that the count is that of the
            // UTF-8 form and a zero byte inside the text does not cut it short.
            const auto* text = sqlite3_column_text(statement, 0);
            rows.emplace_back(text ? reinterpret_cast<const char*>(text) : "NULL",
                              static_cast<size_t>(sqlite3_column_bytes(statement, 0)));
        }
        // Ends the read as well: with the statement gone, the next query on this connection sees
        // what others have committed since.
        sqlite3_finalize(statement);
        return rows;
    }
    // Looks one key up in the kv table as committed. An absent key gives nullopt, which the tests
    // use to show that a write has not reached the file yet.
    std::optional<int64_t> Value(const std::string& key) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, "SELECT value FROM kv WHERE key = ?1", -1, &statement, nullptr);
        // The key is bound with its length and not pasted into the SQL, so quotes and zero bytes
        // in it are matched as they are. SQLITE_STATIC makes SQLite keep the pointer without
        // copying, which holds because key outlives the statement.
        sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        std::optional<int64_t> value;
        if (sqlite3_step(statement) == SQLITE_ROW) value = sqlite3_column_int64(statement, 0);
        sqlite3_finalize(statement);
        return value;
    }

private:
    sqlite3* db = nullptr;
};

// Reads raw bytes for exact comparison. A file that cannot be opened reads as an empty string,
// without an error.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces what the file held. The temporary stream is closed at the end of the statement, so the
// bytes are there for whatever opens the path next; a failure to write is not reported.
void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Gives every test a directory of its own, a log to inspect and a clock to move. Tests open stores
// on the save, close them by leaving a scope, and look at the result through RawDb, the log or the
// directory listing.
class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "foil-store-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so pattern holds the real name only after
        // this call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        save = (dir / "save.db").string();
        log.SetSink({});
    }
    // The error_code overloads keep the cleanup from throwing, so a leftover directory does not
    // turn into a test failure.
    void TearDown() override {
        std::error_code error;
        for (const auto& entry : fs::recursive_directory_iterator(dir, error)) {
            fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, error);
        }
        // A test may have taken write permission from the directory itself; without it back,
        // remove_all could not delete the entries inside.
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, error);
        fs::remove_all(dir, error);
    }

    // The store's steady clock, moved by the tests: back-off is a matter of time, not of waiting.
    static inline double now = 0;
    static double Now() { return now; }
    // The clock is static and SetUp does not reset it, so it carries on from test to test. Only
    // differences count: a test may rely on 1.5 seconds having passed, not on the value of now.
    static void Later(const double seconds) { now += seconds; }
    // Three seconds is ample for a lock that is about to be released at opening, while 200 ms
    // keeps a commit at exit that is bound to fail short. The clock goes in as a plain function
    // pointer, which is why Now and its value are static.
    static StoreWaits Waits() {
        StoreWaits waits;
        waits.openMs = 3000;
        waits.exitMs = 200;
        waits.now = &Now;
        return waits;
    }
    // Each call makes a new store on the same path. As a save has one owner, an earlier store must
    // be destroyed first unless the refusal is what is being tested; a discarded Open() is closed
    // at the end of its statement.
    std::unique_ptr<KeyValueStore> Open() { return OpenStore(save, log, Waits()); }
    // Collects from the whole log so far, so the counts in a test add up over all the stores it
    // has opened.
    std::vector<LogLine> Errors() const {
        std::vector<LogLine> errors;
        for (const LogLine& line : log.Lines()) {
            if (line.level == LogLevel::Error) errors.push_back(line);
        }
        return errors;
    }
    // Files next to the save whose names say they were moved aside.
    std::vector<fs::path> Damaged() const {
        // The listing is not recursive, and the -wal and -shm companions are left out so that one
        // moved save counts once. Copies named save.db.history-damaged- do not begin with the
        // prefix and are not counted either.
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(dir)) {
            const std::string name = entry.path().filename().string();
            // rfind with position 0 can match only at the start, which makes it a test for the
            // prefix.
            if (name.rfind("save.db.damaged-", 0) == 0 && name.find("-wal") == std::string::npos &&
                name.find("-shm") == std::string::npos) {
                found.push_back(entry.path());
            }
        }
        return found;
    }

    fs::path dir;
    std::string save;
    // Belongs to the fixture, so it outlives the stores that the test bodies hold as locals.
    Log log;
};

// ---------------------------------------------------------------------------------------------
// What both backends promise

class StoreContractTest : public StoreTest, public ::testing::WithParamInterface<bool> {
protected:
    // The parameter picks the backend: true is the store on the save file, false the one in
    // memory. Whatever a StoreContractTest expects must therefore hold for both.
    std::unique_ptr<KeyValueStore> Make() {
        return GetParam() ? Open() : std::make_unique<MemoryStore>();
    }
};

TEST_P(StoreContractTest, ReadsSeeWritesAtOnceAndDefaultsForAbsentKeys) {
    auto store = Make();
    EXPECT_EQ(store->Get("PlayerCoins", 250), 250);
    // Asking with a default must not store that default: the key is still absent after Get
    // returned 250 for it.
    EXPECT_EQ(store->Find("PlayerCoins"), std::nullopt);

    // A negative value and both ends of the 32-bit range must come back unchanged, so no value can
    // be reserved to mean absent.
    store->Set("PlayerCoins", -50);
    store->Set("PlayerCharms", INT32_MIN);
    store->Set("PlayerExp", INT32_MAX);
    EXPECT_EQ(store->Get("PlayerCoins", 250), -50);
    EXPECT_EQ(store->Find("PlayerCharms"), INT32_MIN);
    EXPECT_EQ(store->Get("PlayerExp", 0), INT32_MAX);

    store->Commit();
    // Set again after a commit, so the read that follows must prefer the pending 7 to the
    // committed -50.
    store->Set("PlayerCoins", 7);
    EXPECT_EQ(store->Get("PlayerCoins", 250), 7);
    store->Commit();
    EXPECT_EQ(store->Get("PlayerCoins", 250), 7);
    EXPECT_EQ(store->Get("playercoins", 1), 1) << "keys are case-sensitive";
    EXPECT_TRUE(Errors().empty());
}

INSTANTIATE_TEST_SUITE_P(Backends, StoreContractTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "File" : "Memory"; });

// ---------------------------------------------------------------------------------------------
// The save file

HistoryRow Ticket(const int n) {
    // Builds a row from n alone, so a test can rebuild the row it expects from an id. For n = 2
    // the design is hearts, the kind envelope, the price 0, the prize 2 * 7 - 3 = 11, and the
    // rigged values are 18002 and -2. The id is left for the store to give.
    HistoryRow row;
    row.time = 1800000000 + n;
    row.design = n % 2 ? "bootycove" : "hearts";
    row.kind = n % 3 == 0 ? "normal" : n % 3 == 1 ? "lucky" : "envelope";
    row.price = n % 3 == 2 ? 0 : 10 + n;
    row.prize = n * 7 - 3;
    // The top bit set: the state is 64 unsigned bits kept bit for bit.
    row.generatorState = 0x8000000000000000ull ^ (static_cast<uint64_t>(n) * 0x9e3779b97f4a7c15ull);
    // Follows the same remainder as kind: 1 is lucky and 2 the single-use envelope, so the flags
    // and the kind agree in every row.
    row.lucky = n % 3 == 1;
    row.singleUse = n % 3 == 2;
    row.riggedCoins = row.singleUse ? 18000 + n : 0;
    row.riggedCharms = row.singleUse ? -n : 0;
    // Fourteen fixed characters plus a number from 10 to 99 make sixteen for any n of zero or
    // more.
    row.designHash = "00ff00ff00ff00" + std::to_string(10 + n % 90);
    return row;
}

// Rising ids, oldest first, the newest HistoryKept kept.
TEST_P(StoreContractTest, HistoryKeepsTheNewestTicketsInOrder) {
    auto store = Make();
    EXPECT_TRUE(store->History().empty());
    // Three more than are kept, so that the oldest three, ids 1 to 3, have to go.
    const int added = static_cast<int>(HistoryKept) + 3;
    // The id is known as soon as the row is added, before any commit, and counts up from 1.
    for (int n = 1; n <= added; ++n) EXPECT_EQ(store->AddHistory(Ticket(n)), n);
    store->Commit();
    const std::vector<HistoryRow> rows = store->History();
    ASSERT_EQ(rows.size(), HistoryKept);
    // With 1000 kept, 1003 rows leave ids 4 to 1003, oldest first.
    EXPECT_EQ(rows.front().id, 4);
    EXPECT_EQ(rows.back().id, added);
    HistoryRow expected = Ticket(added);
    // The store gives the id and Ticket does not, so it is filled in before whole rows are
    // compared.
    expected.id = added;
    EXPECT_EQ(rows.back(), expected);
}

TEST_F(StoreTest, MemoryPathKeepsNothingAndTouchesNoFile) {
    // A relative name would be created in the working directory, so that is where a stray file
    // called :memory: would appear.
    const fs::path before = fs::current_path();
    auto store = OpenStore(":memory:", log);
    EXPECT_EQ(store->Location(), ":memory:");
    store->Set("PlayerCoins", 1);
    store->Commit();
    EXPECT_FALSE(fs::exists(before / ":memory:"));
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(StoreTest, WritesSurviveReopenInCreatedDirectories) {
    // Neither a nor b exists, so opening the store has to create both before it can create the
    // file.
    save = (dir / "a" / "b" / "save.db").string();
    {
        auto store = Open();
        EXPECT_EQ(store->Location(), save);
        store->Set("PlayerCoins", 250);
        store->Set("FirstTime", 0);
        store->Commit();
        store->Set("PlayerCoins", 300);  // not committed: closing the store must keep it
    }
    // Opened after the block above has closed the first store; while that one lived, this one
    // would be refused as a second owner.
    auto store = Open();
    EXPECT_EQ(store->Get("PlayerCoins", 0), 300);
    EXPECT_EQ(store->Get("FirstTime", 1), 0);
    EXPECT_TRUE(Errors().empty());

    RawDb raw(save);
    // Write-ahead mode is recorded in the database file, so a plain connection reports it without
    // having set it.
    EXPECT_EQ(raw.Column("PRAGMA journal_mode"), std::vector<std::string>{"wal"});
    // Compares the stored text of the statement, not just the columns: even a change of spacing in
    // the store's CREATE TABLE fails here.
    EXPECT_EQ(raw.Column("SELECT sql FROM sqlite_master WHERE name = 'kv'"),
              std::vector<std::string>{
                  "CREATE TABLE kv(key TEXT PRIMARY KEY, value INTEGER NOT NULL)"});
}

TEST_F(StoreTest, PathThatLooksLikeAUriIsAPlainFileName) {
    const fs::path before = fs::current_path();
    // The name under test is relative, so the test moves into its own directory to have the file
    // created there.
    fs::current_path(dir);
    {
        // Read as a URI this would mean a read-only save.db, and the write would fail. Taken
        // literally, it is a file whose name contains the colon and the question mark.
        auto store = OpenStore("file:save.db?mode=ro", log);
        store->Set("PlayerCoins", 3);
        store->Commit();
    }
    // The working directory belongs to the whole process, so it is put back before the checks and
    // before other tests run.
    fs::current_path(before);
    EXPECT_TRUE(Errors().empty());
    EXPECT_EQ(RawDb((dir / "file:save.db?mode=ro").string()).Value("PlayerCoins"), 3);
}

TEST_F(StoreTest, CommitWritesEveryPendingKeyInOneTransaction) {
    auto store = Open();
    // Commits one row first, which gives the later checks a known state: a count of 1 and the
    // value 1.
    store->Set("PlayerCoins", 1);
    store->Commit();

    RawDb raw(save);
    for (int i = 0; i < 10; ++i) store->Set("Key" + std::to_string(i), i);
    store->Set("PlayerCoins", 2);
    // The eleven pending writes live in the store only; another connection still sees the single
    // committed row.
    EXPECT_EQ(raw.Column("SELECT count(*) FROM kv"), std::vector<std::string>{"1"});
    EXPECT_EQ(raw.Value("PlayerCoins"), 1);

    // The last key is refused: had any key been written in a transaction of its own, it would
    // now be visible.
    raw.Exec("CREATE TRIGGER refuse BEFORE INSERT ON kv WHEN NEW.key = 'Key9' "
             "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    store->Commit();
    // Moves past the delay after a failed commit, so the next Commit really tries and fails a
    // second time instead of being put off.
    Later(1.5);
    store->Commit();
    EXPECT_EQ(raw.Column("SELECT count(*) FROM kv"), std::vector<std::string>{"1"});
    EXPECT_EQ(raw.Value("PlayerCoins"), 1);
    // A failed commit must not lose or undo anything in memory: reads go on returning the new
    // values.
    EXPECT_EQ(store->Get("PlayerCoins", 0), 2);
    EXPECT_EQ(store->Get("Key9", 0), 9);
    // ASSERT, as the next line indexes the list. Two commits have failed by now, yet the log has a
    // single line for them.
    ASSERT_EQ(Errors().size(), 1u) << "one line for a run of failed commits";
    EXPECT_NE(Errors()[0].text.find(save), std::string::npos) << Errors()[0].text;

    raw.Exec("DROP TRIGGER refuse");
    Later(1.5);
    store->Commit();
    // Key0 to Key9 and PlayerCoins make eleven: the writes kept from the failed commits arrive
    // together.
    EXPECT_EQ(raw.Column("SELECT count(*) FROM kv"), std::vector<std::string>{"11"});
    EXPECT_EQ(raw.Value("PlayerCoins"), 2);
    EXPECT_EQ(raw.Value("Key9"), 9);
    EXPECT_EQ(Errors().size(), 1u);
}

TEST_F(StoreTest, CommitWaitingForAnotherWriterKeepsTheWrites) {
    auto store = Open();
    RawDb other(save);
    other.Exec("BEGIN IMMEDIATE");  // holds the write lock, as a second copy of the game might

    store->Set("PlayerCoins", 900);
    store->Commit();
    // The lock is still held, so this commit fails and is reported; the value stays readable, and
    // the store says that progress is not being kept.
    EXPECT_EQ(Errors().size(), 1u);
    EXPECT_EQ(store->Get("PlayerCoins", 0), 900);
    EXPECT_FALSE(store->IsKeepingProgress());

    // The next frames do not try again at once, each waiting for the lock: about once a second.
    other.Exec("ROLLBACK");
    // Half a second after the failure is inside the delay. The lock is already free, so the value
    // still missing below shows that the commit was put off, not that it was blocked.
    Later(0.5);
    store->Commit();
    EXPECT_EQ(other.Value("PlayerCoins"), std::nullopt);
    // 0.5 + 0.6 = 1.1 seconds since the failure, just past the delay of about a second, so this
    // commit tries again and succeeds.
    Later(0.6);
    store->Commit();
    EXPECT_EQ(other.Value("PlayerCoins"), 900);
    EXPECT_TRUE(store->IsKeepingProgress());
    EXPECT_EQ(Errors().size(), 1u);
}

// A save has one owner: a second store on it, in this process or another, is refused before it
// touches the file, and the owner's writes all arrive.
TEST_F(StoreTest, ASecondOwnerIsRefusedAndTheFirstLosesNothing) {
    auto first = Open();
    first->Set("PlayerCoins", 5250);
    first->Commit();
    {
        auto second = Open();
        EXPECT_NE(second->Refusal().find(save), std::string::npos) << second->Refusal();
        // The refusal names the process that holds the save. Both stores live in this process, so
        // that is its own id.
        EXPECT_NE(second->Refusal().find(std::to_string(getpid())), std::string::npos) << second->Refusal();
        // Must go nowhere: if a refused store wrote to the file, the owner's 5250 would be
        // replaced by 250.
        second->Set("PlayerCoins", 250);
        second->Commit();
    }
    first->Set("PlayerCardsScratched", 1);
    first->Commit();
    // Ownership keeps out a second store, not a plain SQLite connection, which can still read
    // beside the owner.
    EXPECT_EQ(RawDb(save).Value("PlayerCoins"), 5250);
    EXPECT_TRUE(first->Refusal().empty());
    // Destroying the store gives up the save; without this, first would live to the end of the
    // test and the next Open would be refused.
    first.reset();
    // Once the owner has gone the save is free again.
    EXPECT_TRUE(Open()->Refusal().empty());
}

// Another program writing at the moment the game starts is waited for: the session keeps the
// file, not memory.
TEST_F(StoreTest, ALockMetAtOpeningIsWaitedFor) {
    { Open()->Set("PlayerCoins", 300); }
    // The store in the block above is closed by now, and closing it has written the 300.
    RawDb other(save);
    other.Exec("BEGIN IMMEDIATE");
    // From here until join only this thread uses the other connection. It lets go after 400 ms,
    // well within the 3000 ms that opening may wait.
    std::thread release([&other] {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        other.Exec("ROLLBACK");
    });
    auto store = Open();
    // Joined before any check: a std::thread destroyed while still joinable ends the program.
    release.join();
    // A store that had given up on the lock and fallen back to memory would report :memory: here.
    EXPECT_EQ(store->Location(), save);
    EXPECT_TRUE(store->IsKeepingProgress());
    EXPECT_EQ(store->Get("PlayerCoins", 0), 300);
    store->Set("PlayerCoins", 310);
    store->Commit();
    EXPECT_EQ(RawDb(save).Value("PlayerCoins"), 310);
    EXPECT_TRUE(Errors().empty());
}

// Another program still writing when the wait at opening runs out: the game starts on what was
// committed, says that progress is not being kept, and writes the session's progress as soon as
// the save frees, not only at the next start.
TEST_F(StoreTest, ASaveStillBusyAfterTheWaitIsWrittenOnceItFrees) {
    {
        auto store = Open();
        store->Set("PlayerCoins", 1000);
    }
    RawDb other(save);
    other.Exec("BEGIN IMMEDIATE");
    StoreWaits waits = Waits();
    // The lock is held throughout the opening, so the full wait is spent; 100 ms keeps the test
    // short.
    waits.openMs = 100;
    auto store = OpenStore(save, log, waits);
    EXPECT_EQ(store->Location(), save);
    // In write-ahead mode a writer does not block readers, so the committed value can be read
    // while the lock is held.
    EXPECT_EQ(store->Get("PlayerCoins", 0), 1000);
    EXPECT_FALSE(store->IsKeepingProgress());
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].text.find("busy"), std::string::npos) << Errors()[0].text;

    store->Set("PlayerCoins", 1040);
    store->Commit();
    // The commit above could not get the lock, so the file still has the old value and 1040 exists
    // only in the store.
    EXPECT_EQ(other.Value("PlayerCoins"), 1000);
    other.Exec("ROLLBACK");
    // Past the delay since the last failed attempt, so the next ordinary Commit tries again.
    Later(2);
    store->Commit();
    EXPECT_EQ(other.Value("PlayerCoins"), 1040);
    EXPECT_TRUE(store->IsKeepingProgress());
    EXPECT_EQ(Errors().size(), 1u);
}

// Games started at the same instant on one save, new or old: exactly one of them owns it, every
// time, and the others are refused.
TEST_F(StoreTest, SimultaneousStartsHaveExactlyOneOwner) {
    constexpr int Rounds = 100, Games = 3;
    int rounds = 0;
    for (int round = 0; round < Rounds; ++round) {
        // Two rounds in a row share a path: rounds 0 and 1 both use save0.db. The even round meets
        // no file, the odd one a save that already exists.
        const std::string path = (dir / ("save" + std::to_string(round / 2) + ".db")).string();
        // Three pipes keep the processes in step: go starts them together, results carries one
        // letter from each, release holds them until all have answered. Index 0 is the reading end
        // and 1 the writing end.
        int go[2], results[2], release[2];
        ASSERT_EQ(pipe(go), 0);
        ASSERT_EQ(pipe(results), 0);
        ASSERT_EQ(pipe(release), 0);
        std::vector<pid_t> games;
        for (int g = 0; g < Games; ++g) {
            const pid_t pid = fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) {
                // A read sees the end of a pipe only when no process holds its writing end. Each
                // child must drop its own copies of go[1] and release[1], or it would wait for
                // itself and its siblings for ever.
                close(go[1]);
                close(results[0]);
                close(release[1]);
                char byte = 0;
                (void)!read(go[0], &byte, 1);  // all start when the pipe closes
                Log quiet;
                quiet.SetSink({});
                // The child reports through the pipe and not with EXPECT, since a failure recorded
                // in its copy of the test process would not reach the parent.
                auto store = OpenStore(path, quiet, Waits());
                // The letter r stands for refused, o for owning the save and keeping progress, m
                // for neither refused nor keeping progress.
                const char verdict = !store->Refusal().empty() ? 'r' : store->IsKeepingProgress() ? 'o' : 'm';
                (void)!write(results[1], &verdict, 1);
                (void)!read(release[0], &byte, 1);  // held until every game has answered
                // Leaves at once, without returning into the copied test runner or flushing its
                // buffers. Destructors do not run either, so the owner ends without closing its
                // store and the next round meets a save left that way.
                _exit(0);
            }
            games.push_back(pid);
        }
        close(go[0]);
        // Without this the parent would itself keep the pipe open, and the loop below could not
        // see its end if a child died before answering.
        close(results[1]);
        close(release[0]);
        // Nothing is written to this pipe; closing its last writing end wakes all the waiting
        // children at about the same moment.
        close(go[1]);
        std::string verdicts;
        char verdict = 0;
        while (verdicts.size() < static_cast<size_t>(Games) && read(results[0], &verdict, 1) == 1) verdicts += verdict;
        // Done only after the answers are in. Had the owner left earlier, a slower child could
        // have found the save free and become a second owner in the same round.
        close(release[1]);
        close(results[0]);
        // Waits until the children have ended, so that none of them still holds the save when the
        // next round uses the same path.
        for (const pid_t pid : games) waitpid(pid, nullptr, 0);
        EXPECT_EQ(std::count(verdicts.begin(), verdicts.end(), 'o'), 1) << "round " << round << ": " << verdicts;
        // With three games the answers are one o and two r in any order, such as ror.
        EXPECT_EQ(std::count(verdicts.begin(), verdicts.end(), 'r'), Games - 1) << "round " << round << ": " << verdicts;
        // Counts the rounds in which every child answered, so a child that crashed cannot pass
        // unnoticed.
        rounds += verdicts.size() == static_cast<size_t>(Games);
    }
    EXPECT_EQ(rounds, Rounds);
}

// At exit the save is waited for longer; what still cannot be written is named, not dropped
// in silence.
TEST_F(StoreTest, TheLastCommitSaysWhatItCouldNotKeep) {
    auto store = Open();
    store->Set("PlayerExp", 40);
    store->Commit();
    RawDb other(save);
    other.Exec("BEGIN IMMEDIATE");
    store->Set("PlayerExp", 90);
    std::string failure;
    // The lock is not released during this call, so it waits its time out and then has to fail and
    // fill in the message.
    EXPECT_FALSE(store->CommitForExit(failure));
    EXPECT_NE(failure.find(save), std::string::npos) << failure;
    // The message gives the key with the value that was lost, 90, and not the 40 already in the
    // file.
    EXPECT_NE(failure.find("PlayerExp = 90"), std::string::npos) << failure;
    other.Exec("ROLLBACK");
    // The clock has not been moved since the failure: a commit at exit tries at once and is not
    // held back by the delay between ordinary commits.
    EXPECT_TRUE(store->CommitForExit(failure)) << failure;
    EXPECT_EQ(RawDb(save).Value("PlayerExp"), 90);
}

// A value that is not an integer is read as the key's default, with one line naming the key,
// and the keys beside it are read as they are.
TEST_F(StoreTest, ValuesThatAreNotIntegersReadAsTheDefault) {
    { Open()->Set("PlayerLevel", 3); }
    {
        RawDb raw(save);
        // An INTEGER column in SQLite still accepts what cannot be turned into an integer without
        // loss. These three rows are stored as text, as a real number and as a blob, and none of
        // them is NULL, so the table takes them.
        raw.Exec("INSERT INTO kv VALUES('PlayerCoins', 'lots')");
        raw.Exec("INSERT INTO kv VALUES('PlayerCharms', 7.9)");
        raw.Exec("INSERT INTO kv VALUES('PlayerExp', x'0102')");
    }
    auto store = Open();
    EXPECT_EQ(store->Get("PlayerCoins", 250), 250);
    // The default 5 and not 7: a fraction is not rounded or cut to fit.
    EXPECT_EQ(store->Get("PlayerCharms", 5), 5);
    EXPECT_EQ(store->Get("PlayerExp", 0), 0);
    EXPECT_EQ(store->Get("PlayerLevel", 1), 3);
    const std::vector<LogLine> errors = Errors();
    ASSERT_EQ(errors.size(), 3u);
    for (const char* key : {"PlayerCoins", "PlayerCharms", "PlayerExp"}) {
        EXPECT_TRUE(std::any_of(errors.begin(), errors.end(),
                                [&](const LogLine& l) { return l.text.find(key) != std::string::npos; }))
            << key;
    }
    // A value of the wrong type costs that key only; the save as a whole stays in use and is not
    // moved aside.
    EXPECT_TRUE(Damaged().empty());
}

TEST_F(StoreTest, HistoryRowsSurviveReopenWithEveryFieldAndTheNewestKept) {
    {
        auto store = Open();
        // Adds 1005 tickets without a commit, so closing the store has to write the rows and the
        // coins.
        for (int n = 1; n <= static_cast<int>(HistoryKept) + 5; ++n) store->AddHistory(Ticket(n));
        store->Set("PlayerCoins", 77);
    }
    RawDb raw(save);
    // Joins count, lowest and highest id into one text. 1005 tickets with 1000 kept leave ids 6 to
    // 1005.
    EXPECT_EQ(raw.Column("SELECT count(*) || ' ' || min(id) || ' ' || max(id) FROM history"),
              std::vector<std::string>{"1000 6 1005"});
    auto store = Open();
    const std::vector<HistoryRow> rows = store->History();
    ASSERT_EQ(rows.size(), HistoryKept);
    for (const HistoryRow& row : rows) {
        // The nth ticket added was given id n, so the id alone is enough to rebuild the expected
        // row.
        HistoryRow expected = Ticket(static_cast<int>(row.id));
        expected.id = row.id;
        ASSERT_EQ(row, expected) << "ticket #" << row.id;
    }
    // Ids go on from the newest kept.
    EXPECT_EQ(store->AddHistory(Ticket(1)), 1006);
}

// A ticket's row and the coins it moves are one commit: a commit that fails keeps both for the
// next, and one that works writes both.
TEST_F(StoreTest, AHistoryRowIsCommittedWithTheFramesOtherWrites) {
    auto store = Open();
    RawDb raw(save);
    // Created after the store has opened, because a foreign trigger on history found at opening
    // would have the history set aside.
    raw.Exec("CREATE TRIGGER refuse BEFORE INSERT ON history BEGIN SELECT RAISE(ABORT, 'refused'); END");
    store->Set("PlayerCoins", 120);
    store->AddHistory(Ticket(1));
    store->Commit();
    // Only the history row was refused, yet the coins are missing too: both were in the one
    // transaction that was rolled back.
    EXPECT_EQ(raw.Value("PlayerCoins"), std::nullopt);
    EXPECT_EQ(raw.Column("SELECT count(*) FROM history"), std::vector<std::string>{"0"});
    EXPECT_EQ(store->History().size(), 1u);

    raw.Exec("DROP TRIGGER refuse");
    Later(1.5);
    store->Commit();
    EXPECT_EQ(raw.Value("PlayerCoins"), 120);
    EXPECT_EQ(raw.Column("SELECT count(*) FROM history"), std::vector<std::string>{"1"});
}

TEST_F(StoreTest, ASaveFromBeforeTheHistoryGainsItAndKeepsItsValues) {
    {
        RawDb raw(save);
        // The same table text that the store itself creates, but no history table, so only the
        // missing table is under test.
        raw.Exec("CREATE TABLE kv(key TEXT PRIMARY KEY, value INTEGER NOT NULL)");
        raw.Exec("INSERT INTO kv VALUES('PlayerCoins', 4321)");
    }
    {
        auto store = Open();
        EXPECT_EQ(store->Get("PlayerCoins", 0), 4321);
        EXPECT_TRUE(store->History().empty());
        store->AddHistory(Ticket(3));
    }
    EXPECT_TRUE(Errors().empty());
    EXPECT_TRUE(Damaged().empty());
    // Ticket 3 has an odd number, hence this design. The row was written when the store above
    // closed.
    EXPECT_EQ(RawDb(save).Column("SELECT design FROM history"), std::vector<std::string>{"bootycove"});
}

TEST_F(StoreTest, KeysAreStoredVerbatim) {
    // Keys that would go wrong if pasted into SQL, taken as patterns or cut short: quotes with
    // statements after them, wildcards, UTF-8 bytes, a zero byte in the middle, a parameter name
    // and a column name. The length 10 is needed because the literal would otherwise end at its
    // zero byte.
    const std::vector<std::string> keys = {
        "x'); DROP TABLE kv; --", "Robert\"); DELETE FROM kv WHERE ('1'='1", "%_*?", "", " ",
        "M\xc3\xbcnze", std::string("nul\0inside", 10), "?1", "value"};
    {
        auto store = Open();
        // The position serves as the value, so two keys mixed up or merged into one would show.
        for (size_t i = 0; i < keys.size(); ++i) store->Set(keys[i], static_cast<int32_t>(i));
        store->Commit();
    }
    auto store = Open();
    for (size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(store->Find(keys[i]), static_cast<int32_t>(i)) << "key #" << i;
    }
    // Finding this would mean that the key with the zero byte had been cut to its first three
    // characters.
    EXPECT_EQ(store->Find(std::string("nul")), std::nullopt);
    RawDb raw(save);
    EXPECT_EQ(raw.Column("SELECT count(*) FROM kv"),
              std::vector<std::string>{std::to_string(keys.size())});
    EXPECT_EQ(raw.Value("x'); DROP TABLE kv; --"), 0);
}

TEST_F(StoreTest, ForeignValuesOutsideThirtyTwoBitsWrap) {
    { auto store = Open(); }
    // Only the low 32 bits are kept and read as signed. 2147483648 is 2^31 and becomes INT32_MIN;
    // 4294967297 is 2^32 + 1 and becomes 1; the largest 64-bit value has its low 32 bits all set
    // and becomes -1.
    const struct {
        const char* stored;
        int32_t read;
    } cases[] = {
        {"2147483648", INT32_MIN},
        {"4294967297", 1},
        {"-2147483649", INT32_MAX},
        {"9223372036854775807", -1},
        {"-9223372036854775808", 0},
    };
    {
        RawDb raw(save);
        int i = 0;
        for (const auto& c : cases) {
            raw.Exec("INSERT INTO kv VALUES('K" + std::to_string(i++) + "', " + c.stored + ")");
        }
    }
    auto store = Open();
    int i = 0;
    for (const auto& c : cases) {
        EXPECT_EQ(store->Get("K" + std::to_string(i++), 0), c.read) << c.stored;
    }
}

// ---------------------------------------------------------------------------------------------
// Saves that are not valid are moved aside, never lost

std::string ValidSaveBytes(const std::string& path, int rows) {
    {
        RawDb raw(path);
        raw.Exec("CREATE TABLE kv(key TEXT PRIMARY KEY, value INTEGER NOT NULL)");
        // One transaction for all rows spares a separate commit for each.
        raw.Exec("BEGIN");
        // The padding makes each key over 200 characters long, so 200 rows spread over many pages
        // and cutting the file in half removes pages in use.
        for (int i = 0; i < rows; ++i) {
            raw.Exec("INSERT INTO kv VALUES('Key" + std::to_string(i) + "-" +
                     std::string(200, 'x') + "', " + std::to_string(i) + ")");
        }
        raw.Exec("COMMIT");
    }
    // Read after the connection has closed, so the file holds everything that was written.
    return ReadFile(path);
}

// One way of spoiling a save: the name becomes part of the test's name, and make puts the broken
// save at the path given.
struct DamagedCase {
    const char* name;
    std::function<void(const std::string& path)> make;
};

class DamagedSaveTest : public StoreTest, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedSaveTest, IsMovedAsideAndANewSaveStarted) {
    GetParam().make(save);
    const bool wasDirectory = fs::is_directory(save);
    // Taken before the store sees the file, for the comparison with the copy moved aside.
    const std::string original = wasDirectory ? "" : ReadFile(save);

    {
        auto store = Open();
        EXPECT_EQ(store->Location(), save);
        // The default shows that nothing was taken over from the damaged save.
        EXPECT_EQ(store->Get("PlayerCoins", 250), 250);
        store->Set("PlayerCoins", 40);
        store->Commit();
    }
    const std::vector<fs::path> aside = Damaged();
    ASSERT_EQ(aside.size(), 1u);
    if (wasDirectory) {
        EXPECT_TRUE(fs::exists(aside[0] / "inside.txt"));
    } else {
        // Equal byte for byte, so the store has to judge the file without changing it, for
        // instance without switching its journal mode first.
        EXPECT_EQ(ReadFile(aside[0]), original);
    }
    const std::vector<LogLine> errors = Errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].text.find(aside[0].string()), std::string::npos) << errors[0].text;
    // The error is the only line of any level in the log.
    EXPECT_EQ(log.Lines().size(), 1u);

    // The replacement must be a proper save: it opens again with the 40 written to it and causes
    // no second error.
    auto reopened = Open();
    EXPECT_EQ(reopened->Get("PlayerCoins", 250), 40);
    EXPECT_EQ(Errors().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedSaveTest,
    ::testing::Values(
        DamagedCase{"RandomBytes",
                    [](const std::string& path) {
                        std::string bytes(5000, '\0');
                        // A fixed start value gives the same bytes on every run, so a failure can
                        // be repeated.
                        uint32_t x = 12345;
                        for (char& c : bytes) {
                            x = x * 1103515245u + 12345u;
                            // The top byte is used because the low bits of such a generator repeat
                            // after very few steps.
                            c = static_cast<char>(x >> 24);
                        }
                        WriteFile(path, bytes);
                    }},
        DamagedCase{"ShortText", [](const std::string& path) { WriteFile(path, "coins=250\n"); }},
        DamagedCase{"TruncatedSave",
                    [](const std::string& path) {
                        // The bytes are in memory before WriteFile empties the same path.
                        const std::string bytes = ValidSaveBytes(path, 200);
                        WriteFile(path, bytes.substr(0, bytes.size() / 2));
                    }},
        DamagedCase{"TruncatedHeader",
                    [](const std::string& path) {
                        // An SQLite header is 100 bytes long, so 60 bytes end in the middle of it.
                        WriteFile(path, ValidSaveBytes(path, 1).substr(0, 60));
                    }},
        DamagedCase{"OtherProgramsDatabase",
                    [](const std::string& path) {
                        // A sound database, but without a kv table; it must be moved aside and not
                        // have the game's tables added to it.
                        RawDb(path).Exec("CREATE TABLE scores(name TEXT, points INTEGER)");
                    }},
        DamagedCase{"KvTableWithoutPrimaryKey",
                    [](const std::string& path) {
                        // The column names are right, but without the primary key nothing would
                        // stop a key from having two rows.
                        RawDb(path).Exec("CREATE TABLE kv(key TEXT, value INTEGER)");
                    }},
        DamagedCase{"KvTableWithOtherColumns",
                    [](const std::string& path) {
                        RawDb(path).Exec("CREATE TABLE kv(name TEXT PRIMARY KEY, amount INTEGER)");
                    }},
        // Objects of the schema that are not the game's run on its writes or stand in for its
        // tables: a trigger that empties kv on every update would lose the whole save.
        DamagedCase{"TriggerOnKv",
                    [](const std::string& path) {
                        RawDb raw(path);
                        raw.Exec("CREATE TABLE kv(key TEXT PRIMARY KEY, value INTEGER NOT NULL)");
                        raw.Exec("CREATE TRIGGER wipe AFTER UPDATE ON kv BEGIN DELETE FROM kv; END");
                    }},
        DamagedCase{"ViewBesideKv",
                    [](const std::string& path) {
                        RawDb raw(path);
                        raw.Exec("CREATE TABLE kv(key TEXT PRIMARY KEY, value INTEGER NOT NULL)");
                        raw.Exec("CREATE VIEW rich AS SELECT * FROM kv WHERE value > 1000");
                    }},
        DamagedCase{"KvIsAView",
                    [](const std::string& path) {
                        // Has the name and the columns of kv and can be read like it, but a view
                        // does not store rows.
                        RawDb(path).Exec("CREATE VIEW kv AS SELECT 'a' AS key, 1 AS value");
                    }},
        DamagedCase{"DirectoryInItsPlace",
                    [](const std::string& path) {
                        fs::create_directory(path);
                        // Gives the directory some content, so the test can tell that it was moved
                        // whole.
                        WriteFile(fs::path(path) / "inside.txt", "keep me");
                    }}),
    [](const auto& info) { return info.param.name; });

// ---------------------------------------------------------------------------------------------
// Damage in the history costs the record, never the coins

struct HistoryDamage {
    const char* name;
    const char* sql;  // run on a save with the profile and two tickets
};

// GoogleTest finds this by argument type when it prints a parameter. Without it the struct would
// be shown as raw bytes, which here are pointer values.
void PrintTo(const HistoryDamage& damage, std::ostream* out) { *out << damage.name; }

class DamagedHistoryTest : public StoreTest, public ::testing::WithParamInterface<HistoryDamage> {};

TEST_P(DamagedHistoryTest, IsSetAsideAndTheProfileKept) {
    {
        auto store = Open();
        store->Set("PlayerCoins", 360);
        store->Set("PlayerCharms", 4);
        store->Set("FirstTime", 0);
        store->AddHistory(Ticket(1));
        store->AddHistory(Ticket(2));
    }
    // Run while no store has the save open, so the damage is met at the next opening.
    RawDb(save).Exec(GetParam().sql);

    {
        auto store = Open();
        // 360 and not the default: the profile is read from the same save whose history is
        // rejected.
        EXPECT_EQ(store->Get("PlayerCoins", 250), 360);
        EXPECT_EQ(store->Get("PlayerCharms", 5), 4);
        EXPECT_TRUE(store->IsKeepingProgress());
        EXPECT_TRUE(store->History().empty());
        const std::vector<LogLine> errors = Errors();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].text.find("history"), std::string::npos) << errors[0].text;
        EXPECT_NE(errors[0].text.find("profile is kept"), std::string::npos) << errors[0].text;
        // The save as it was is kept beside it, the damaged history with it.
        const std::string aside = save + ".history-damaged-";
        const size_t at = errors[0].text.find(aside);
        ASSERT_NE(at, std::string::npos) << errors[0].text;
        // Cuts the path of the copy out of the message, from the known prefix up to the next
        // comma. The wording must therefore keep a comma right after the path.
        const std::string copy = errors[0].text.substr(at, errors[0].text.find(',', at) - at);
        EXPECT_EQ(RawDb(copy).Column("SELECT value FROM kv WHERE key = 'PlayerCoins'"), std::vector<std::string>{"360"});
        // The save itself stays in place; a copy was made beside it.
        EXPECT_TRUE(Damaged().empty());

        // Tickets are recorded again, each committed with its coins.
        store->AddHistory(Ticket(3));
        store->Set("PlayerCoins", 350);
        store->Commit();
    }
    auto reopened = Open();
    ASSERT_EQ(reopened->History().size(), 1u);
    // The history starts afresh, so ticket 3 is given id 1, and its prize of 3 * 7 - 3 = 18 tells
    // it from the two earlier ones.
    EXPECT_EQ(reopened->History()[0].id, 1);
    EXPECT_EQ(reopened->History()[0].prize, Ticket(3).prize);
    EXPECT_EQ(reopened->Get("PlayerCoins", 0), 350);
    // In sqlite_master, tbl_name also covers the indexes and triggers of a table. A count of 1
    // means that only the table is left and the foreign objects have gone.
    EXPECT_EQ(RawDb(save).Column("SELECT count(*) FROM sqlite_master WHERE tbl_name = 'history'"),
              std::vector<std::string>{"1"});
    EXPECT_EQ(Errors().size(), 1u);
}

// Each script runs on tickets 1 and 2. Their kinds, lucky and envelope, differ, so the unique
// index can be created; ticket 4 would be the first to clash. CHECK (id < 3) likewise accepts both
// rows present and refuses the third. 1099511627776 is 2^40, a legal SQLite integer that does not
// fit in 32 bits.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedHistoryTest,
    ::testing::Values(
        HistoryDamage{"MissingColumn",
                      "DROP TABLE history; CREATE TABLE history(id INTEGER PRIMARY KEY, note TEXT)"},
        // It would run on every ticket the game records (here: wiping the coins).
        HistoryDamage{"Trigger", "CREATE TRIGGER wipe AFTER INSERT ON history BEGIN DELETE FROM kv; END"},
        // With the conflict clause of a replacing insert it would drop ticket #1's row.
        HistoryDamage{"ForeignUniqueIndex", "CREATE UNIQUE INDEX one_per_design ON history(kind)"},
        HistoryDamage{"ForeignIndex", "CREATE INDEX by_prize ON history(prize)"},
        // Accepted at opening, they would refuse every commit of the session.
        HistoryDamage{"ExtraNotNullColumn",
                      "CREATE TABLE h2 AS SELECT * FROM history; DROP TABLE history; "
                      "CREATE TABLE history(id INTEGER PRIMARY KEY, time INTEGER NOT NULL, design TEXT NOT NULL, "
                      "kind TEXT NOT NULL, price INTEGER NOT NULL, prize INTEGER NOT NULL, generator_state INTEGER "
                      "NOT NULL, lucky INTEGER NOT NULL, single_use INTEGER NOT NULL, rigged_coins INTEGER NOT NULL, "
                      "rigged_charms INTEGER NOT NULL, design_hash TEXT NOT NULL, extra TEXT NOT NULL); "
                      "INSERT INTO history SELECT *, 'x' FROM h2; DROP TABLE h2"},
        HistoryDamage{"CheckConstraint",
                      "CREATE TABLE h2 AS SELECT * FROM history; DROP TABLE history; "
                      "CREATE TABLE history(id INTEGER PRIMARY KEY, time INTEGER NOT NULL, design TEXT NOT NULL, "
                      "kind TEXT NOT NULL, price INTEGER NOT NULL, prize INTEGER NOT NULL, generator_state INTEGER "
                      "NOT NULL, lucky INTEGER NOT NULL, single_use INTEGER NOT NULL, rigged_coins INTEGER NOT NULL, "
                      "rigged_charms INTEGER NOT NULL, design_hash TEXT NOT NULL CHECK (id < 3)); "
                      "INSERT INTO history SELECT * FROM h2; DROP TABLE h2"},
        HistoryDamage{"TextInAnIntegerColumn", "UPDATE history SET price = 'ten' WHERE id = 1"},
        HistoryDamage{"BlobForADesign", "UPDATE history SET design = x'00ff' WHERE id = 2"},
        HistoryDamage{"PrizeBeyond32Bits", "UPDATE history SET prize = 1099511627776 WHERE id = 1"},
        HistoryDamage{"FlagThatIsNotAFlag", "UPDATE history SET lucky = 7 WHERE id = 1"}),
    [](const ::testing::TestParamInfo<HistoryDamage>& info) { return std::string(info.param.name); });

// Ids the game never gives (below 1, near the top of 64 bits, far beyond the rows there are) are
// renumbered in order when the save is opened, and the next ticket follows on: no id wraps and
// no row is overwritten.
TEST_F(StoreTest, ImplausibleHistoryIdsAreRenumbered) {
    // Each list gives the ids the rows are to have in the file, oldest first, before the store
    // opens it again.
    const std::vector<std::vector<int64_t>> cases = {
        {-5, 3, 4}, {1, 2, INT64_MAX}, {INT64_MAX - 1, INT64_MAX}, {1, 1000000000000}, {0}};
    for (const std::vector<int64_t>& ids : cases) {
        std::error_code ignored;
        fs::remove(save, ignored);
        // A log left from the previous case must not be met by the new file. The files may well
        // not exist, which is why errors are ignored.
        fs::remove(save + "-wal", ignored);
        fs::remove(save + "-shm", ignored);
        {
            auto store = Open();
            for (size_t i = 0; i < ids.size(); ++i) store->AddHistory(Ticket(static_cast<int>(i) + 1));
        }
        {
            RawDb raw(save);
            // First moves every row out of the way, id 1 to -1000001 and so on. Setting the ids
            // directly could collide with a row not yet changed: in the first case the second row
            // becomes 3 while the third still is 3.
            raw.Exec("UPDATE history SET id = -1000000 - id");
            for (size_t i = 0; i < ids.size(); ++i)
                raw.Exec("UPDATE history SET id = " + std::to_string(ids[i]) + " WHERE id = " +
                         std::to_string(-1000000 - static_cast<int64_t>(i) - 1));
        }
        {
            auto store = Open();
            std::vector<int64_t> seen;
            for (const HistoryRow& row : store->History()) seen.push_back(row.id);
            std::vector<int64_t> expected(ids.size());
            // Whatever the ids were, the rows come back as 1, 2, 3 and so on in the same order.
            for (size_t i = 0; i < ids.size(); ++i) expected[i] = static_cast<int64_t>(i) + 1;
            EXPECT_EQ(seen, expected) << ids.back();
            // For {-5, 3, 4} the rows become 1 to 3 and the new ticket gets 4.
            EXPECT_EQ(store->AddHistory(Ticket(9)), static_cast<int64_t>(ids.size()) + 1);
        }
        RawDb raw(save);
        EXPECT_EQ(raw.Column("SELECT group_concat(id) FROM (SELECT id FROM history ORDER BY id)"),
                  std::vector<std::string>{[&] {
                      std::string all;
                      // Builds the list the query should return, the new ticket included, such as
                      // 1,2,3,4 for three original rows.
                      for (size_t i = 1; i <= ids.size() + 1; ++i) all += (i > 1 ? "," : "") + std::to_string(i);
                      return all;
                  }()})
            << ids.back();
    }
}

TEST_F(StoreTest, EmptyFileIsANewSave) {
    WriteFile(save, "");
    {
        auto store = Open();
        store->Set("FirstTime", 0);
    }
    EXPECT_TRUE(Damaged().empty());
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(Open()->Get("FirstTime", 1), 0);
}

TEST_F(StoreTest, EarlierDamagedCopiesAreNeverOverwritten) {
    WriteFile(save, "first broken save");
    // The store is closed again at the end of the statement, having moved the broken file aside
    // and started a new save, which the next WriteFile replaces.
    Open();
    WriteFile(save, "second broken save");
    Open();
    WriteFile(save, "third broken save");
    Open();

    std::vector<std::string> contents;
    for (const fs::path& path : Damaged()) contents.push_back(ReadFile(path));
    // A directory listing has no fixed order, so the contents are sorted before they are compared.
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"first broken save", "second broken save",
                                                  "third broken save"}));
    EXPECT_EQ(Errors().size(), 3u);
}

TEST_F(StoreTest, WriteAheadLogMovesUntouchedWithTheDamagedSave) {
    // Two kinds of damage: a file that is no database at all, and one with a sound header whose
    // pages are partly missing.
    const std::vector<std::function<void()>> damage = {
        [&] { WriteFile(save, "not a database"); },
        [&] {
            const std::string bytes = ValidSaveBytes(save, 200);
            WriteFile(save, bytes.substr(0, bytes.size() / 2));
        },
    };
    for (size_t i = 0; i < damage.size(); ++i) {
        SCOPED_TRACE(i);
        for (const fs::path& path : Damaged()) fs::remove(path);
        // Removes the save that the previous pass left behind; in the first pass there is none,
        // and remove accepts that.
        fs::remove(save);
        damage[i]();
        // Written after the damage is done, because ValidSaveBytes opens a database at this path
        // and would meet the log.
        WriteFile(save + "-wal", "left over");
        Open()->Set("PlayerCoins", 1);
        const std::vector<fs::path> aside = Damaged();
        ASSERT_EQ(aside.size(), 1u);
        // A write-ahead log can hold commits that are not yet in the main file, so it has to keep
        // matching the moved file: the same new name with -wal added.
        EXPECT_EQ(ReadFile(aside[0].string() + "-wal"), "left over");
        EXPECT_EQ(Open()->Get("PlayerCoins", 0), 1);
    }
}

// ---------------------------------------------------------------------------------------------
// A place that cannot be written leaves the game running in memory

TEST_F(StoreTest, UnwritablePlaceRunsInMemoryAndSaysSo) {
    // A regular file cannot have entries below it, so creating a directory or a save under it
    // fails even for root.
    WriteFile(dir / "file", "a file where a directory should be");
    const std::vector<std::string> places = {(dir / "file" / "save.db").string(),
                                             (dir / "file" / "deeper" / "save.db").string(),
                                             "/proc/foil-store-test/save.db"};
    for (const std::string& place : places) {
        // Empties the log, so that the lines counted below belong to this place alone.
        log.Take();
        auto store = OpenStore(place, log);
        EXPECT_EQ(store->Location(), ":memory:") << place;
        store->Set("PlayerCoins", 5);
        store->Commit();
        // The game can go on: values set in this session are still read back.
        EXPECT_EQ(store->Get("PlayerCoins", 0), 5);
        const std::vector<LogLine> lines = log.Take();
        ASSERT_EQ(lines.size(), 1u) << place;
        EXPECT_EQ(lines[0].level, LogLevel::Error);
        EXPECT_NE(lines[0].text.find("progress will not be kept"), std::string::npos)
            << lines[0].text;
    }
    EXPECT_EQ(ReadFile(dir / "file"), "a file where a directory should be");
}

TEST_F(StoreTest, ReadOnlyDirectoryKeepsItsFilesAndRunsInMemory) {
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not stop root from writing";
    { auto store = Open(); store->Set("PlayerCoins", 777); }
    WriteFile(dir / "broken.db", "not a database");
    // Replaces the permissions. The files can be listed and read, but nothing can be created,
    // renamed or deleted in the directory, and that rules out new saves, log files and moving a
    // save aside.
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);

    // A valid save goes on with what it could read; a broken one cannot be moved aside.
    const struct {
        fs::path path;
        int32_t coins;
    } cases[] = {{dir / "save.db", 777}, {dir / "broken.db", 250}, {dir / "new" / "save.db", 250}};
    for (const auto& [path, coins] : cases) {
        log.Take();
        auto store = OpenStore(path.string(), log);
        EXPECT_EQ(store->Location(), ":memory:") << path;
        // 777 was read from the valid save before the store went on in memory; the broken and the
        // uncreated one give the default.
        EXPECT_EQ(store->Get("PlayerCoins", 250), coins) << path;
        const std::vector<LogLine> lines = log.Take();
        ASSERT_EQ(lines.size(), 1u) << path;
        EXPECT_NE(lines[0].text.find("progress will not be kept"), std::string::npos)
            << lines[0].text;
    }
    EXPECT_EQ(ReadFile(dir / "broken.db"), "not a database");
}

// ---------------------------------------------------------------------------------------------

class EnvironmentGuard {
public:
    // The value is copied into a string, because the pointer from getenv may stop being valid once
    // the variable is changed.
    explicit EnvironmentGuard(const char* name) : name(name) {
        if (const char* value = std::getenv(name)) saved = value;
    }
    ~EnvironmentGuard() {
        // A variable that was not set is removed again, which is not the same as setting it to
        // nothing.
        if (saved) {
            setenv(name, saved->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }

private:
    // Only the pointer is kept, so the name must outlive the guard, as a string literal does.
    const char* name;
    std::optional<std::string> saved;
};

TEST(DefaultStorePathTest, FollowsDataHomeElseHome) {
    // Both guards are made before the first setenv, so the process gets its own values back when
    // the test ends, however it ends.
    const EnvironmentGuard dataHome("XDG_DATA_HOME");
    const EnvironmentGuard home("HOME");
    const struct {
        const char* dataHome;  // nullptr: unset
        const char* expected;
    } cases[] = {
        {"/data", "/data/foil/save.db"},
        {nullptr, "/home/p/.local/share/foil/save.db"},
        {"", "/home/p/.local/share/foil/save.db"},
        {"relative/dir", "/home/p/.local/share/foil/save.db"},
    };
    setenv("HOME", "/home/p", 1);
    for (const auto& c : cases) {
        if (c.dataHome) {
            setenv("XDG_DATA_HOME", c.dataHome, 1);
        } else {
            // Needed as an explicit step, or the value from the case before would still be in
            // effect.
            unsetenv("XDG_DATA_HOME");
        }
        // An absolute data directory is used as given; with the variable unset or relative, the
        // path is built from HOME, which is fixed at /home/p above.
        EXPECT_EQ(DefaultStorePath(), c.expected) << (c.dataHome ? c.dataHome : "(unset)");
    }
}

}  // namespace
}  // namespace foil
