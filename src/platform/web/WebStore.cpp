#ifdef __EMSCRIPTEN__
// The key/integer store of the browser build: the page's local storage, one item a key. Reads
// come from memory; Commit writes the keys changed since the last commit.
#include <emscripten.h>

#include <cerrno>
#include <cstdlib>
#include <algorithm>
#include <set>
#include <vector>

#include "platform/Log.h"
#include "platform/SaveFile.h"
#include "platform/web/WebStore.h"

namespace foil {


namespace {

// Every item under the prefix as "key\tvalue\n" lines (a malloc'd string), or null when the page
// may not use local storage at all.
EM_JS(char*, foil_storage_read, (const char* prefixText), {
    const prefix = UTF8ToString(prefixText);
    const tab = String.fromCharCode(9), newline = String.fromCharCode(10);
    let text = "";
    try {
        const storage = window.localStorage;
        for (let i = 0; i < storage.length; ++i) {
            const key = storage.key(i);
            if (key === null || !key.startsWith(prefix)) continue;
            const name = key.substring(prefix.length);
            if (name.indexOf(tab) >= 0 || name.indexOf(newline) >= 0) continue;
            text += name + tab + String(storage.getItem(key)).split(tab).join(" ").split(newline).join(" ") + newline;
        }
    } catch (e) {
        return 0;
    }
    const size = lengthBytesUTF8(text) + 1;
    const buffer = _malloc(size);
    stringToUTF8(text, buffer, size);
    return buffer;
});

// 1 when the item was written; 0 when the browser refused it (storage full or disabled).
EM_JS(int, foil_storage_write, (const char* keyText, const char* valueText), {
    try {
        window.localStorage.setItem(UTF8ToString(keyText), UTF8ToString(valueText));
        return 1;
    } catch (e) {
        return 0;
    }
});

// A download of the backup's text under that file name; 1 when the browser took it.
EM_JS(int, foil_backup_download, (const char* nameText, const char* bodyText), {
    try {
        const blob = new Blob([UTF8ToString(bodyText)], {type: "application/json"});
        const link = document.createElement("a");
        link.href = URL.createObjectURL(blob);
        link.download = UTF8ToString(nameText);
        document.body.appendChild(link);
        link.click();
        link.remove();
        setTimeout(() => URL.revokeObjectURL(link.href), 60000);
        return 1;
    } catch (e) {
        return 0;
    }
});

// Opens the file picker; the chosen file's text is kept for foil_backup_take.
EM_JS(int, foil_backup_pick, (), {
    try {
        const input = document.createElement("input");
        input.type = "file";
        input.accept = ".json,application/json";
        input.onchange = () => {
            const file = input.files && input.files[0];
            if (!file) return;
            if (file.size > 4194304) { window.foilPickedBackup = ""; return; }
            file.text().then(text => { window.foilPickedBackup = text; }, () => { window.foilPickedBackup = ""; });
        };
        input.click();
        return 1;
    } catch (e) {
        return 0;
    }
});

// The picked file's text (a malloc'd string), once; null while none has arrived.
EM_JS(char*, foil_backup_take, (), {
    if (typeof window.foilPickedBackup !== "string") return 0;
    const text = window.foilPickedBackup;
    delete window.foilPickedBackup;
    const size = lengthBytesUTF8(text) + 1;
    const buffer = _malloc(size);
    stringToUTF8(text, buffer, size);
    return buffer;
});

EM_JS(void, foil_reload_page, (), { setTimeout(() => location.reload(), 300); });

// Whether the browser keeps this site's storage through its clean-up: 1 yes, 0 no, -1 not known
// yet. The first call asks the browser (an answer arrives later); ask also requests it.
EM_JS(int, foil_storage_persisted, (int ask), {
    try {
        if (!navigator.storage || !navigator.storage.persisted) return -1;
        if (ask && !window.foilPersistAsked) {
            window.foilPersistAsked = true;
            navigator.storage.persist().then((granted) => { window.foilPersisted = granted; }, () => {});
        } else if (window.foilPersisted === undefined && !window.foilPersistedAsked) {
            window.foilPersistedAsked = true;
            navigator.storage.persisted().then((kept) => { window.foilPersisted = kept; }, () => {});
        }
        return window.foilPersisted === undefined ? -1 : (window.foilPersisted ? 1 : 0);
    } catch (e) {
        return -1;
    }
});

// A stored text that is a whole decimal number within 32 bits.
std::optional<int32_t> ParseValue(const std::string& text) {
    if (text.empty() || text.size() > 11) return std::nullopt;
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || end != text.c_str() + text.size()) return std::nullopt;
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<int32_t>(value);
}

EM_JS(void, foil_storage_remove, (const char* keyText), {
    try {
        window.localStorage.removeItem(UTF8ToString(keyText));
    } catch (e) {
    }
});

// The history keeps one item a ticket under a prefix of its own, so that the key/integer items
// stay plain numbers: "<id>" -> the row's fields joined by "|".
std::string HistoryText(const HistoryRow& row) {
    const auto field = [](std::string text) {
        for (char& c : text)
            if (c == '|' || c == '\t' || c == '\n') c = ' ';
        return text;
    };
    return std::to_string(row.time) + '|' + field(row.design) + '|' + field(row.kind) + '|' +
           std::to_string(row.price) + '|' + std::to_string(row.prize) + '|' + std::to_string(row.generatorState) +
           '|' + (row.lucky ? "1" : "0") + '|' + (row.singleUse ? "1" : "0") + '|' +
           std::to_string(row.riggedCoins) + '|' + std::to_string(row.riggedCharms) + '|' + field(row.designHash);
}

std::optional<HistoryRow> ParseHistory(const std::string& key, const std::string& text) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        const size_t tab = text.find('|', start);
        fields.push_back(text.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) break;
        start = tab + 1;
    }
    if (fields.size() != 11) return std::nullopt;
    char* end = nullptr;
    HistoryRow row;
    errno = 0;
    row.id = std::strtoll(key.c_str(), &end, 10);
    if (errno != 0 || key.empty() || *end != '\0') return std::nullopt;
    const auto integer = [](const std::string& t, int32_t& out) {
        if (const auto v = ParseValue(t)) {
            out = *v;
            return true;
        }
        return false;
    };
    errno = 0;
    row.generatorState = std::strtoull(fields[5].c_str(), &end, 10);
    if (errno != 0 || fields[5].empty() || *end != '\0') return std::nullopt;
    if (!integer(fields[0], row.time) || !integer(fields[3], row.price) || !integer(fields[4], row.prize) ||
        !integer(fields[8], row.riggedCoins) || !integer(fields[9], row.riggedCharms))
        return std::nullopt;
    row.design = fields[1];
    row.kind = fields[2];
    row.lucky = fields[6] == "1";
    row.singleUse = fields[7] == "1";
    row.designHash = fields[10];
    return row;
}

class LocalStorageStore : public KeyValueStore {
public:
    LocalStorageStore(std::string keyPrefix, Log& log) : prefix(std::move(keyPrefix)), log(log) {
        char* text = foil_storage_read(prefix.c_str());
        if (!text) {
            available = false;
            log.Error("The browser keeps no local storage for this page: progress is kept only until it is closed.");
            return;
        }
        const std::string all(text);
        std::free(text);
        size_t start = 0;
        while (start < all.size()) {
            const size_t end = all.find('\n', start);
            const std::string line = all.substr(start, end - start);
            start = end == std::string::npos ? all.size() : end + 1;
            const size_t tab = line.find('\t');
            if (tab == std::string::npos) continue;
            const std::string key = line.substr(0, tab);
            if (const auto value = ParseValue(line.substr(tab + 1))) memory.Set(key, *value);
            // A damaged item reads as absent and stays as it is until the game writes that key.
            else log.Error("Ignored a saved value that is not a whole number: " + key);
        }
        ReadHistory();
    }

    int32_t Get(std::string_view key, const int32_t defaultValue) const override { return memory.Get(key, defaultValue); }
    std::optional<int32_t> Find(std::string_view key) const override { return memory.Find(key); }
    void Set(std::string_view key, const int32_t value) override {
        memory.Set(key, value);
        changed.emplace(key);
    }
    int64_t AddHistory(HistoryRow row) override {
        const int64_t id = history.Add(std::move(row));
        pendingHistory.push_back(history.Rows().back());
        return id;
    }
    std::vector<HistoryRow> History() const override { return {history.Rows().begin(), history.Rows().end()}; }
    // Without local storage, or while the browser refuses writes, the card list says that
    // progress is not kept, as it does for a save file that cannot be written.
    bool IsKeepingProgress() const override { return available && !refusing; }

    void Commit() override {
        // The first ticket dealt asks the browser to keep the site's storage through its
        // clean-up of unused sites.
        if (!pendingHistory.empty() && !askedToPersist) {
            askedToPersist = true;
            foil_storage_persisted(1);
        }
        if (!available || (changed.empty() && pendingHistory.empty())) return;
        bool refused = false;
        CommitHistory(refused);
        for (auto it = changed.begin(); it != changed.end();) {
            if (foil_storage_write((prefix + *it).c_str(), std::to_string(memory.Get(*it, 0)).c_str())) {
                it = changed.erase(it);
            } else {
                refused = true;
                ++it;
            }
        }
        // Keys the browser refused stay pending and are tried again at the next commit; the
        // card list says that progress is not kept until one succeeds.
        if (refused != refusing) {
            refusing = refused;
            if (refused)
                log.Error("The browser refused to save progress in its local storage (it is full); it is tried again after each change.");
            else
                log.Info("Progress is saved in the browser's local storage again.");
        }
    }
    std::string Location() const override { return "the browser's local storage (" + prefix + "*)"; }

    bool OfferBackup(const std::string& text, std::string& where, std::string& failure) override {
        const std::string name = "foil-backup.json";
        if (!foil_backup_download(name.c_str(), text.c_str())) {
            failure = "the browser did not take the download";
            return false;
        }
        where = "your downloads, as " + name;
        return true;
    }
    bool PickBackup() override { return foil_backup_pick() == 1; }
    std::string ProtectionNote() const override {
        switch (foil_storage_persisted(0)) {
            case 1: return "Progress is protected from the browser's clean-up.";
            case 0: return "Progress is not protected from the browser's clean-up: install the game, or back it up.";
            default: return {};
        }
    }
    std::optional<std::string> TakePickedBackup() override {
        char* text = foil_backup_take();
        if (!text) return std::nullopt;
        std::string picked(text);
        std::free(text);
        return picked;
    }

    SaveContents Contents() const override {
        SaveContents contents = memory.Contents();
        contents.history = History();
        return contents;
    }

    bool Replace(const SaveContents& contents, std::string& aside, std::string& failure) override {
        if (!available) {
            failure = "the browser keeps no local storage for this page";
            return false;
        }
        // The save as it was, kept as one backup item beside it.
        const std::string asideKey = prefix.substr(0, prefix.size() - 1) + ".before-restore";
        if (!foil_storage_write(asideKey.c_str(), SaveFileText(Contents()).c_str())) {
            failure = "the browser's storage is full";
            return false;
        }
        for (const auto& [key, value] : memory.Contents().values)
            if (!contents.values.contains(key)) foil_storage_remove((prefix + key).c_str());
        for (const HistoryRow& row : history.Rows())
            foil_storage_remove((HistoryPrefix() + std::to_string(row.id)).c_str());
        std::string ignored;
        memory.Replace(contents, ignored, ignored);
        history.Load(contents.history);
        changed.clear();
        for (const auto& [key, value] : contents.values) changed.insert(key);
        pendingHistory.assign(history.Rows().begin(), history.Rows().end());
        removedBelow = history.Rows().empty() ? 1 : history.Rows().front().id;
        Commit();
        aside = asideKey;
        // The game starts again on the restored save, as a fresh start would read it.
        foil_reload_page();
        return true;
    }

private:
    std::string HistoryPrefix() const { return prefix.substr(0, prefix.size() - 1) + ".history/"; }

    void ReadHistory() {
        char* text = foil_storage_read(HistoryPrefix().c_str());
        if (!text) return;
        const std::string all(text);
        std::free(text);
        std::vector<HistoryRow> rows;
        size_t start = 0;
        while (start < all.size()) {
            const size_t end = all.find('\n', start);
            const std::string line = all.substr(start, end - start);
            start = end == std::string::npos ? all.size() : end + 1;
            const size_t tab = line.find('\t');
            if (tab == std::string::npos) continue;
            if (auto row = ParseHistory(line.substr(0, tab), line.substr(tab + 1))) rows.push_back(std::move(*row));
        }
        std::sort(rows.begin(), rows.end(), [](const HistoryRow& a, const HistoryRow& b) { return a.id < b.id; });
        // Rows beyond the kept ones (a commit cut short before it removed them) go now.
        while (rows.size() > HistoryKept) {
            foil_storage_remove((HistoryPrefix() + std::to_string(rows.front().id)).c_str());
            rows.erase(rows.begin());
        }
        std::vector<int64_t> storedIds;
        for (const HistoryRow& row : rows) storedIds.push_back(row.id);
        if (history.Load(std::move(rows))) {
            // Ids the game never gives, renumbered: the rows are stored again under their new ids.
            for (const int64_t id : storedIds) foil_storage_remove((HistoryPrefix() + std::to_string(id)).c_str());
            pendingHistory.assign(history.Rows().begin(), history.Rows().end());
            log.Info("The saved history had ids the game never gives; they are renumbered from 1.");
        }
        if (!history.Rows().empty()) removedBelow = history.Rows().front().id;
    }

    // The rows added since the last commit, then the removal of those no longer kept. Local storage
    // has no transactions: a row is written before the frame's coins are (the caller writes the
    // keys after), so a page closed in between leaves a row whose payment is missing rather than
    // a payment without its row.
    void CommitHistory(bool& refused) {
        const std::string rowPrefix = HistoryPrefix();
        for (auto it = pendingHistory.begin(); it != pendingHistory.end();) {
            if (foil_storage_write((rowPrefix + std::to_string(it->id)).c_str(), HistoryText(*it).c_str())) {
                it = pendingHistory.erase(it);
            } else {
                refused = true;
                ++it;
            }
        }
        const int64_t oldestKept = history.Rows().empty() ? 0 : history.Rows().front().id;
        for (; removedBelow < oldestKept; ++removedBelow)
            foil_storage_remove((rowPrefix + std::to_string(removedBelow)).c_str());
    }

    std::string prefix;
    Log& log;
    HistoryLog history;
    std::vector<HistoryRow> pendingHistory;
    int64_t removedBelow = 1;  // rows below this id are gone from local storage
    MemoryStore memory;
    std::set<std::string, std::less<>> changed;
    bool available = true;
    bool refusing = false;
    bool askedToPersist = false;
};

}  // namespace

std::unique_ptr<KeyValueStore> OpenStore(const std::string& path, Log& log) {
    if (path == ":memory:") return std::make_unique<MemoryStore>();
    return std::make_unique<LocalStorageStore>((path.empty() ? DefaultStorePath() : path) + "/", log);
}

std::string DefaultStorePath() { return "foil"; }

}  // namespace foil
#endif
