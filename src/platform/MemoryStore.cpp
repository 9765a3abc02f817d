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

namespace {

// Ids as the game gives them: from 1, one more for every ticket, the oldest trimmed away. A save
// kept by someone else may hold any; a few missing ones are allowed (a browser that lost a row).
bool PlausibleIds(const std::deque<HistoryRow>& rows) {
    if (rows.empty()) return true;
    constexpr int64_t Highest = int64_t{1} << 53;  // exact in the browser's numbers too
    const int64_t count = static_cast<int64_t>(rows.size()), kept = static_cast<int64_t>(HistoryKept);
    const int64_t first = rows.front().id, last = rows.back().id;
    if (first < 1 || last > Highest) return false;
    for (size_t i = 1; i < rows.size(); ++i)
        if (rows[i].id <= rows[i - 1].id) return false;
    // Gaps beyond a history's length, or a short history that does not start near 1.
    if (last - first + 1 - count > kept) return false;
    return count >= kept || last <= count + kept;
}

}  // namespace

bool HistoryLog::Load(std::vector<HistoryRow> loaded) {
    rows.assign(std::make_move_iterator(loaded.begin()), std::make_move_iterator(loaded.end()));
    while (rows.size() > HistoryKept) rows.pop_front();
    const bool renumber = !PlausibleIds(rows);
    if (renumber) {
        // Kept in the order read: the next id then follows on, and no id can run past the top.
        int64_t id = 1;
        for (HistoryRow& row : rows) row.id = id++;
    }
    nextId = rows.empty() ? 1 : rows.back().id + 1;
    return renumber;
}

SaveContents MemoryStore::Contents() const {
    SaveContents contents;
    for (const auto& [key, value] : values) contents.values.emplace(key, value);
    contents.history = History();
    return contents;
}

bool MemoryStore::Replace(const SaveContents& contents, std::string& aside, std::string& failure) {
    (void)failure;
    aside.clear();
    values.clear();
    for (const auto& [key, value] : contents.values) values.emplace(key, value);
    history.Load(contents.history);
    return true;
}

}  // namespace foil
