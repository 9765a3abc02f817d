/*
 * Holds integers by key and a bounded history of rows in memory. HistoryLog numbers rows as they
 * are added and drops the oldest beyond HistoryKept; MemoryStore hands its history out as a copy.
 */
#include <iterator>
#include <string>

#include "platform/Store.h"

// Kept apart from the save file so that every build has it, the browser's included.
namespace foil {

int32_t MemoryStore::Get(std::string_view key, int32_t defaultValue) const {
    const auto it = values.find(key);
    return it == values.end() ? defaultValue : it->second;
}

std::optional<int32_t> MemoryStore::Find(std::string_view key) const {
    const auto it = values.find(key);
    if (it == values.end()) return std::nullopt;
    return it->second;
}

void MemoryStore::Set(std::string_view key, int32_t value) {
    const auto it = values.find(key);
    if (it != values.end()) {
        it->second = value;
    } else {
        // The entry needs its own string, since the caller's view may end before it does.
        values.emplace(std::string(key), value);
    }
}

std::vector<HistoryRow> MemoryStore::History() const {
    return {history.Rows().begin(), history.Rows().end()};
}

int64_t HistoryLog::Add(HistoryRow row) {
    row.id = nextId++;
    rows.push_back(std::move(row));
    while (rows.size() > HistoryKept) rows.pop_front();
    return rows.back().id;
}

void HistoryLog::Load(std::vector<HistoryRow> loaded) {
    rows.assign(std::make_move_iterator(loaded.begin()), std::make_move_iterator(loaded.end()));
    while (rows.size() > HistoryKept) rows.pop_front();
    // Numbering continues from the last row, so the highest id must come last: 3, 4, 9 makes the
    // next 10.
    nextId = rows.empty() ? 1 : rows.back().id + 1;
}

}  // namespace foil
