#pragma once
// The key/integer store. Reads see the frame's own writes at once; Commit makes every write
// since the last commit durable as one transaction (the engine commits at the end of each frame
// and on exit), so a crash never keeps half of an operation.
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace foil {

class Log;

// One ticket dealt, as the save keeps it beside the key/integer values: what was bought and paid,
// and everything that rebuilds the ticket exactly.
struct HistoryRow {
    int64_t id = 0;        // given by the store, rising with every ticket
    int32_t time = 0;      // the wall clock's epoch when the ticket was dealt
    std::string design;    // machine name
    std::string kind;      // "normal", "lucky" or "envelope"
    int32_t price = 0;     // coins for a normal ticket, charms for a lucky one, 0 from an envelope
    int32_t prize = 0;     // coins the ticket pays
    uint64_t generatorState = 0;  // the shared generator before the ticket's first draw
    bool lucky = false;
    bool singleUse = false;
    int32_t riggedCoins = 0;
    int32_t riggedCharms = 0;
    std::string designHash;  // of the design's content when it was dealt

    bool operator==(const HistoryRow&) const = default;
};

// The save keeps the most recent tickets only.
constexpr size_t HistoryKept = 1000;

// The newest HistoryKept rows, oldest first, with the ids that follow on. Every store keeps its
// history through one of these.
class HistoryLog {
public:
    // Gives the row the next id and keeps it; returns the id.
    int64_t Add(HistoryRow row);
    // Takes rows read back from a save (in rising id order). Ids that the game cannot have given
    // (below 1, near the top of their range, or far beyond the rows there are) are renumbered
    // from 1 in the same order; true when they were, so that the save is rewritten.
    bool Load(std::vector<HistoryRow> rows);
    const std::deque<HistoryRow>& Rows() const { return rows; }

private:
    std::deque<HistoryRow> rows;
    int64_t nextId = 1;
};

// Everything a save keeps, as a backup carries it.
struct SaveContents {
    std::map<std::string, int32_t, std::less<>> values;
    std::vector<HistoryRow> history;  // oldest first, ids rising
};

class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;
    virtual int32_t Get(std::string_view key, int32_t defaultValue) const = 0;
    virtual std::optional<int32_t> Find(std::string_view key) const = 0;
    virtual void Set(std::string_view key, int32_t value) = 0;
    virtual void Commit() = 0;
    // The last commit before the process ends: waits longer for a busy save. False, with what was
    // not kept and why in failure, when some changes could not be written.
    virtual bool CommitForExit(std::string& failure) {
        (void)failure;
        Commit();
        return true;
    }
    // False while the game plays without keeping the player's progress (a save that cannot be
    // written, or writes that keep failing); the card list tells the player so.
    virtual bool IsKeepingProgress() const { return true; }
    // Not empty when the save belongs to another process that has it open: the game must not
    // start on it. Names the save and says what to do.
    virtual std::string Refusal() const { return {}; }
    // Where progress is kept, for messages: a file path, or ":memory:".
    virtual std::string Location() const = 0;

    // The record of tickets dealt. A row added is written with the frame's other writes, in the
    // same commit, so a payment never stands without its row nor a row without its payment.
    virtual int64_t AddHistory(HistoryRow row) = 0;
    // The newest HistoryKept rows, oldest first, the ones not committed yet included.
    virtual std::vector<HistoryRow> History() const = 0;

    // Everything the store keeps, what is not committed yet included: what a backup holds.
    virtual SaveContents Contents() const = 0;
    // Replaces everything the store keeps with contents, in one step, keeping the old save aside
    // where the store can (aside then names where). False, with failure, and nothing changed,
    // when it cannot.
    virtual bool Replace(const SaveContents& contents, std::string& aside, std::string& failure) = 0;

    // Hands a backup file's text to the player: natively a file beside the save, in the browser
    // a download. where says where it went, for the message; false, with failure, when it cannot.
    virtual bool OfferBackup(const std::string& text, std::string& where, std::string& failure) {
        (void)text;
        (void)where;
        failure = "progress is not kept on this device, so there is nothing to back up";
        return false;
    }
    // Asks the player for a backup file (the browser's file picker); false where the store cannot
    // ask (natively a backup is restored with foil save import). The chosen file's text arrives
    // later through TakePickedBackup.
    virtual bool PickBackup() { return false; }
    // The text of the file the player picked, once; nothing while none has arrived.
    virtual std::optional<std::string> TakePickedBackup() { return std::nullopt; }
    // Whether the progress is safe from the browser's clean-up of unused sites, in the player's
    // words; empty where there is no such clean-up (natively), or while it is not known yet.
    virtual std::string ProtectionNote() const { return {}; }
    // The same as a yes or no, once the browser has said; nothing where the question does not
    // arise (a save file of its own).
    virtual std::optional<bool> IsProtected() const { return std::nullopt; }
};

// Keeps everything in memory: tests, ":memory:", and a save that cannot be written.
class MemoryStore : public KeyValueStore {
public:
    MemoryStore() = default;
    // In place of a save that cannot be kept: the card list then tells the player so.
    struct InPlaceOfSave {};
    explicit MemoryStore(InPlaceOfSave) : keeping(false) {}

    bool IsKeepingProgress() const override { return keeping; }
    int32_t Get(std::string_view key, int32_t defaultValue) const override;
    std::optional<int32_t> Find(std::string_view key) const override;
    void Set(std::string_view key, int32_t value) override;
    void Commit() override {}
    std::string Location() const override { return ":memory:"; }
    int64_t AddHistory(HistoryRow row) override { return history.Add(std::move(row)); }
    std::vector<HistoryRow> History() const override;
    SaveContents Contents() const override;
    bool Replace(const SaveContents& contents, std::string& aside, std::string& failure) override;

private:
    std::map<std::string, int32_t, std::less<>> values;
    HistoryLog history;
    bool keeping = true;
};

// Stands for a save that another process holds: nothing is kept, and Refusal says why.
class RefusedStore final : public MemoryStore {
public:
    explicit RefusedStore(std::string why) : MemoryStore(InPlaceOfSave{}), why(std::move(why)) {}
    std::string Refusal() const override { return why; }

private:
    std::string why;
};

// Opens the store that a path names; each back end that keeps saves has one (the engine keeps
// everything in memory without one).
using StoreOpener = std::unique_ptr<KeyValueStore> (*)(const std::string& path, Log& log);

}  // namespace foil
