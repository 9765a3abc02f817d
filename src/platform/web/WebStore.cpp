#ifdef __EMSCRIPTEN__
// The key/integer store of the browser build: reads come from memory; a commit that follows a
// change writes the whole save as one record (WebSave.js), so that what is on disk is always one
// whole save. Saves of older builds (local storage, one item a key) are moved into it.
#include <emscripten.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <utility>
#include <vector>

#include "platform/Log.h"
#include "platform/SaveFile.h"
#include "platform/web/WebStore.h"

namespace foil {


namespace {

// An older build's save, to move: every item under the prefix as "key\tvalue\n" lines (a malloc'd string), or null when the page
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

// Where the save is kept (WebSave.js): 1 IndexedDB, 2 one local-storage item, 0 nowhere.
EM_JS(int, foil_save_kind, (), { return Module.foilSave ? Module.foilSave.kind : 0; });

// The saved text of a record (a malloc'd string), or null when there is none.
EM_JS(char*, foil_save_record, (const char* nameText), {
    const text = Module.foilSave ? Module.foilSave.record(UTF8ToString(nameText)) : null;
    if (typeof text !== "string") return 0;
    const size = lengthBytesUTF8(text) + 1;
    const buffer = _malloc(size);
    stringToUTF8(text, buffer, size);
    return buffer;
});

// Writes the whole save as write number seq, and (aside not empty) a second record in the same
// step; removes the items of an older build's save under the prefixes (a newline-separated list)
// once it is on disk; reloads the page after it (reload = 1). 0 when this page may write no more.
EM_JS(int, foil_save_write, (int seq, const char* nameText, const char* text, const char* asideName,
                             const char* asideText, const char* legacyText, int reload), {
    const aside = UTF8ToString(asideName);
    const legacy = UTF8ToString(legacyText);
    return Module.foilSave.write({
        seq: seq, name: UTF8ToString(nameText), text: UTF8ToString(text),
        also: aside ? [[aside, UTF8ToString(asideText)]] : [],
        legacy: legacy ? legacy.split(String.fromCharCode(10)) : [], reload: reload === 1,
    }) ? 1 : 0;
});

// The number of the last write on disk (which = 0), or of the last one the browser refused (1).
EM_JS(int, foil_save_finished, (int which), {
    return Module.foilSave ? (which ? Module.foilSave.failed : Module.foilSave.done) : 0;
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

// An older build's history item: under the prefix "<name>.history/", "<id>" -> the row's fields
// joined by "|".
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

// An older build's save in local storage, read whole: its values and its history.
bool ReadLegacySave(const std::string& name, SaveContents& contents, Log& log) {
    bool found = false;
    const auto lines = [&](const std::string& prefix, const auto& take) {
        char* text = foil_storage_read(prefix.c_str());
        if (!text) return;
        const std::string all(text);
        std::free(text);
        size_t start = 0;
        while (start < all.size()) {
            const size_t end = all.find('\n', start);
            const std::string line = all.substr(start, end - start);
            start = end == std::string::npos ? all.size() : end + 1;
            const size_t tab = line.find('\t');
            if (tab == std::string::npos) continue;
            found = true;
            take(line.substr(0, tab), line.substr(tab + 1));
        }
    };
    lines(name + "/", [&](const std::string& key, const std::string& text) {
        if (const auto value = ParseValue(text)) contents.values[key] = *value;
        else log.Error("Ignored a saved value that is not a whole number: " + key);
    });
    lines(name + ".history/", [&](const std::string& key, const std::string& text) {
        if (auto row = ParseHistory(key, text)) contents.history.push_back(std::move(*row));
    });
    std::sort(contents.history.begin(), contents.history.end(),
              [](const HistoryRow& a, const HistoryRow& b) { return a.id < b.id; });
    if (contents.history.size() > HistoryKept)
        contents.history.erase(contents.history.begin(), contents.history.end() - HistoryKept);
    return found;
}

class BrowserStore : public KeyValueStore {
public:
    BrowserStore(std::string saveName, Log& log) : name(std::move(saveName)), log(log) {
        kind = foil_save_kind();
        if (kind == 0) {
            log.Error("The browser keeps no storage for this page: progress is kept only until it is closed.");
            return;
        }
        // Items an older build kept in local storage go once the save is on disk here.
        SaveContents legacy;
        const bool hasLegacy = ReadLegacySave(name, legacy, log);
        if (hasLegacy) legacyPrefixes = name + "/\n" + name + ".history/";
        char* text = foil_save_record(name.c_str());
        SaveContents contents;
        if (text) {
            const std::string saved(text);
            std::free(text);
            std::string why;
            if (!ParseSaveFile(saved, contents, why)) {
                // What can be read is kept, and the damaged text beside it as it was.
                const bool salvaged = SalvageSaveFile(saved, contents);
                aside = {name + ".damaged-" + std::to_string(std::time(nullptr)), saved};
                log.Error("The saved progress was damaged (" + why + "); " +
                          (salvaged ? "what could be read is kept" : "the game starts afresh") + ", and the damaged copy is kept as " +
                          aside->first + ".");
                dirty = true;
            }
        } else if (hasLegacy) {
            contents = std::move(legacy);
            log.Info("Moved the saved progress from the browser's local storage into its database.");
            dirty = true;
        }
        for (const auto& [key, value] : contents.values) memory.Set(key, value);
        if (history.Load(std::move(contents.history))) {
            log.Info("The saved history had ids the game never gives; they are renumbered from 1.");
            dirty = true;
        }
    }

    int32_t Get(std::string_view key, const int32_t defaultValue) const override { return memory.Get(key, defaultValue); }
    std::optional<int32_t> Find(std::string_view key) const override { return memory.Find(key); }
    void Set(std::string_view key, const int32_t value) override {
        if (memory.Find(key) == value) return;
        memory.Set(key, value);
        dirty = true;
    }
    int64_t AddHistory(HistoryRow row) override {
        dirty = true;
        askToPersist = true;
        return history.Add(std::move(row));
    }
    std::vector<HistoryRow> History() const override { return {history.Rows().begin(), history.Rows().end()}; }
    // Without storage, or while the browser refuses writes, the card list says that progress is
    // not kept, as it does for a save file that cannot be written.
    bool IsKeepingProgress() const override { return kind != 0 && !refusing; }

    // Every frame: a change since the last write starts a new one (WebSave.js keeps one in
    // flight and the newest waiting), so the save on disk is at most a write or two behind what
    // the page shows, and a ticket's purchase and its check each reach the disk within
    // milliseconds of the frame they happened in.
    void Commit() override {
        // The first ticket dealt asks the browser to keep the site's storage through its
        // clean-up of unused sites.
        if (askToPersist && !askedToPersist) {
            askedToPersist = true;
            foil_storage_persisted(1);
        }
        if (kind == 0 || replaced) return;
        Settle();
        // A refused write is tried again a second after, changed or not.
        if (refusing && !dirty && emscripten_get_now() - lastWriteAt > 1000) dirty = true;
        if (!dirty) return;
        Write(0);
    }
    bool CommitForExit(std::string& failure) override {
        Commit();
        if (!IsKeepingProgress()) {
            failure = "the browser refused to save progress";
            return false;
        }
        return true;
    }
    std::string Location() const override {
        return kind == 1 ? "the browser's database (record " + name + ")" : "the browser's local storage (" + name + ".save)";
    }

    bool OfferBackup(const std::string& text, std::string& where, std::string& failure) override {
        const std::string file = "foil-backup.json";
        if (!foil_backup_download(file.c_str(), text.c_str())) {
            failure = "the browser did not take the download";
            return false;
        }
        where = "your downloads, as " + file;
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
    std::optional<bool> IsProtected() const override {
        switch (foil_storage_persisted(0)) {
            case 1: return true;
            case 0: return false;
            default: return std::nullopt;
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

    // The restored save and the old one kept aside are written in one step; the page starts
    // again once it is on disk, as a fresh start would read it.
    bool Replace(const SaveContents& contents, std::string& asideName, std::string& failure) override {
        if (kind == 0 || replaced) {
            failure = "the browser keeps no storage for this page";
            return false;
        }
        asideName = name + ".before-restore";
        aside = {asideName, SaveFileText(Contents())};
        std::string ignored;
        memory.Replace(contents, ignored, ignored);
        history.Load(contents.history);
        if (!Write(1)) {
            failure = "this page may not write the save any more";
            return false;
        }
        replaced = true;
        return true;
    }

private:
    // What the browser has said of the writes so far.
    void Settle() {
        const int done = foil_save_finished(0);
        const int failed = foil_save_finished(1);
        if (legacySeq && done >= legacySeq) {
            legacyPrefixes.clear();
            legacySeq = 0;
        }
        if (asideSeq && done >= asideSeq) {
            aside.reset();
            asideSeq = 0;
        }
        // The newest write the browser has finished decides.
        const bool nowRefusing = failed > done;
        if (nowRefusing == refusing) return;
        refusing = nowRefusing;
        if (refusing)
            log.Error("The browser refused to save progress (its storage is full); the last whole save is kept, and this "
                      "one is tried again every second.");
        else
            log.Info("Progress is saved in the browser again.");
    }

    bool Write(const int reload) {
        const int seq = ++sequence;
        const std::string text = SaveFileText(Contents());
        const bool taken = foil_save_write(seq, name.c_str(), text.c_str(), aside ? aside->first.c_str() : "",
                                           aside ? aside->second.c_str() : "", legacyPrefixes.c_str(), reload) == 1;
        dirty = false;
        lastWriteAt = emscripten_get_now();
        if (!taken) {
            // A page another tab took over writes nothing more.
            kind = 0;
            return false;
        }
        if (!legacyPrefixes.empty()) legacySeq = seq;
        if (aside) asideSeq = seq;
        return true;
    }

    std::string name;
    Log& log;
    int kind = 0;
    MemoryStore memory;
    HistoryLog history;
    bool dirty = false;
    bool refusing = false;
    bool replaced = false;
    bool askToPersist = false;
    bool askedToPersist = false;
    int sequence = 0;
    double lastWriteAt = 0;
    // Written with the save until a write that carried them is on disk.
    std::optional<std::pair<std::string, std::string>> aside;
    int asideSeq = 0;
    std::string legacyPrefixes;
    int legacySeq = 0;
};

}  // namespace

std::unique_ptr<KeyValueStore> OpenStore(const std::string& path, Log& log) {
    if (path == ":memory:") return std::make_unique<MemoryStore>();
    return std::make_unique<BrowserStore>(path.empty() ? DefaultStorePath() : path, log);
}

std::string DefaultStorePath() { return "foil"; }

}  // namespace foil
#endif
