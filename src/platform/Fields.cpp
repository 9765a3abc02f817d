/*
 * Turns JSON values into typed fields in one of three modes: plain reading, reading while
 * recording into a CompiledComponent, or replaying such a record. The Field and Enum templates
 * choose the mode and call the Read overloads, the recording helpers or the slot lookup here.
 * Recording adds one slot per call, including absent fields, so that a replay can step through the
 * slots with its cursor. Refs are not stored as objects: a setter is handed to the LoadContext,
 * which resolves it later. A value of the wrong shape is reported with its JSON location.
 */
#include "platform/Fields.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/LoadContext.h"
#include "platform/Resources.h"

namespace foil {

using nlohmann::json;

namespace {

// The exact count matters: callers tell [x, y] from [x, y, z] by it.
bool AllNumbers(const json& v, const size_t count) {
    if (!v.is_array() || v.size() != count) return false;
    for (const auto& e : v)
        if (!e.is_number()) return false;
    return true;
}

float Number(const json& v) { return static_cast<float>(v.get<double>()); }

int HexDigit(const char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "#rrggbb" or "#rrggbbaa".
bool ParseHexColor(const std::string& text, Color& out) {
    // The length check also guarantees a second digit for each pair read below.
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
    float channels[4] = {1, 1, 1, 1};
    for (size_t i = 1, c = 0; i < text.size(); i += 2, ++c) {
        const int hi = HexDigit(text[i]), lo = HexDigit(text[i + 1]);
        if (hi < 0 || lo < 0) return false;
        // Without the last pair alpha stays 1: "#ff8000" gives 1, 128 / 255 (about 0.502), 0 and
        // 1. The output is written only after every digit has parsed.
        channels[c] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    out = {channels[0], channels[1], channels[2], channels[3]};
    return true;
}

}  // namespace

// Location points into this very object, which is one reason a Fields must not be copied.
Fields::Fields(const json& n, LoadContext& c, std::string where)
    : node(n), context(c), ownLocation(std::move(where)), location(&ownLocation) {}

Fields::Fields(const json& n, LoadContext& c, std::string where, CompiledComponent& compiled)
    : node(n), context(c), ownLocation(std::move(where)), location(&ownLocation), record(&compiled) {}

// Borrows the JSON entry and location from the record, which must therefore outlive this object.
Fields::Fields(const CompiledComponent& compiled, LoadContext& c)
    : node(*compiled.entry), context(c), location(&compiled.where), replay(&compiled) {}

// Handing out the raw node while recording marks the component dynamic, because slots cannot
// capture what the caller does with it. Context does the same.
const json& Fields::Node() {
    if (record) record->dynamic = true;
    return node;
}

LoadContext& Fields::Context() {
    if (record) record->dynamic = true;
    return context;
}

// Field compares this count before and after a Read, which reveals refs however deeply nested in a
// list or record.
size_t Fields::PendingRefs() const { return context.PendingRefs(); }

namespace {

FieldSlot& NewSlot(CompiledComponent& compiled, const char* name) {
    // The returned reference lasts only until the next slot is added, since the vector may move
    // its elements.
    FieldSlot& slot = compiled.slots.emplace_back();
    slot.name = name;
    slot.key = name;
    return slot;
}

}  // namespace

// The type key is what lets a replay cast the untyped pointer back: a mismatch is never cast.
void Fields::Keep(const char* name, std::shared_ptr<const void> value, const void* type) {
    FieldSlot& slot = NewSlot(*record, name);
    slot.value = std::move(value);
    slot.type = type;
}

// An absent field still takes a slot, which keeps the cursor in step and tells the replay to leave
// the default alone.
void Fields::RecordAbsent(const char* name) { NewSlot(*record, name).absent = true; }

// The mark was taken just before this field's Read, so what earlier fields captured is left in
// place.
void Fields::RecordReread(const char* name, const size_t mark) {
    context.DropCapturedFrom(mark);
    NewSlot(*record, name).reread = true;
}

// Called only when the Read added exactly one pending ref, so the context's last ref is this
// field's. Setting reread as well keeps the replay from copying a value the slot does not have.
void Fields::RecordRef(const char* name, const size_t mark) {
    context.DropCapturedFrom(mark);
    FieldSlot& slot = NewSlot(*record, name);
    slot.reread = true;
    slot.ref = true;
    slot.refPath = context.LastRefPath();
    slot.refWhere = context.LastRefWhere();
}

// The setter holds the field by reference, so the field must stay at its address until the context
// has run it.
void Fields::ReplayRef(const FieldSlot& slot, Ref<SceneObject>& out) {
    AddRecordedRef(slot, [&out](SceneObject* o) {
        out = o;
        return true;
    });
}

void Fields::AddRecordedRef(const FieldSlot& slot, std::function<bool(SceneObject*)> set) {
    context.AddKeptRef(slot.refPath, slot.refWhere, std::move(set));
}

size_t Fields::CaptureMark() const { return context.CaptureMark(); }

// The slow path of Slot, for when the next slot's name has a different address. It scans from the
// start by address or text and moves the cursor past the match, so calls that follow in recorded
// order are fast again.
const FieldSlot* Fields::SearchSlot(const char* name) {
    const std::vector<FieldSlot>& slots = replay->slots;
    for (size_t i = 0; i < slots.size(); ++i)
        if (slots[i].name == name || slots[i].key == name) {
            cursor = i + 1;
            return &slots[i];
        }
    return nullptr;
}

// Serves Enum, whose values are recorded as int whatever the enum type. False means the caller
// keeps its current value.
bool Fields::ReplayValue(const char* name, int& out) {
    const FieldSlot* slot = Slot(name);
    if (!slot || slot->absent || slot->reread || slot->type != TypeKey<int>()) return false;
    out = *static_cast<const int*>(slot->value.get());
    return true;
}

const json* Fields::Find(const char* name) const {
    if (!node.is_object()) return nullptr;
    const auto it = node.find(name);
    // A field written as null is found, not absent: the Read overloads see the null and may clear
    // the field.
    return it == node.end() ? nullptr : &*it;
}

std::string Fields::Location(const char* name) const {
    std::string where = *location;
    where += '/';
    where += name;
    return where;
}

void Fields::Fault(const std::string& where, const char* what) const { context.Error(where, what); }

void Fields::Read(const json& v, int& out, const std::string& where) {
    constexpr double Lo = std::numeric_limits<int32_t>::min(), Hi = std::numeric_limits<int32_t>::max();
    // Unsigned must be tested first, because the library counts unsigned values as integers too:
    // 18446744073709551615 read as int64_t would become -1 and pass the range check.
    if (v.is_number_unsigned()) {
        if (v.get<uint64_t>() > static_cast<uint64_t>(Hi)) { Fault(where, "expected an integer of 32 bits"); return; }
        out = static_cast<int>(v.get<uint64_t>());
        return;
    }
    if (v.is_number_integer()) {
        const int64_t i = v.get<int64_t>();
        if (i < Lo || i > Hi) { Fault(where, "expected an integer of 32 bits"); return; }
        out = static_cast<int>(i);
        return;
    }
    // 3.0 is still the integer 3; 2.5 is a fault.
    if (v.is_number_float()) {
        const double d = v.get<double>();
        // The range is checked before the cast, as converting a double that does not fit an int is
        // undefined.
        if (std::floor(d) == d && d >= Lo && d <= Hi) { out = static_cast<int>(d); return; }
    }
    Fault(where, "expected an integer");
}

void Fields::Read(const json& v, float& out, const std::string& where) {
    if (v.is_number()) out = Number(v);
    else Fault(where, "expected a number");
}

void Fields::Read(const json& v, bool& out, const std::string& where) {
    if (v.is_boolean()) out = v.get<bool>();
    else Fault(where, "expected true or false");
}

void Fields::Read(const json& v, std::string& out, const std::string& where) {
    if (v.is_string()) out = v.get<std::string>();
    else Fault(where, "expected a string");
}

void Fields::Read(const json& v, Vec2& out, const std::string& where) {
    if (AllNumbers(v, 2)) out = {Number(v[0]), Number(v[1])};
    else Fault(where, "expected [x, y]");
}

void Fields::Read(const json& v, Vec3& out, const std::string& where) {
    // Two numbers leave z as it is: flat content rarely says z.
    if (AllNumbers(v, 3)) out = {Number(v[0]), Number(v[1]), Number(v[2])};
    else if (AllNumbers(v, 2)) out = {Number(v[0]), Number(v[1]), out.z};
    else Fault(where, "expected [x, y, z]");
}

// Numbers are taken as they are, without clamping; three of them mean an alpha of 1. Text is
// fetched only after the string check, since the library throws on a wrong type.
void Fields::Read(const json& v, Color& out, const std::string& where) {
    if (AllNumbers(v, 4)) out = {Number(v[0]), Number(v[1]), Number(v[2]), Number(v[3])};
    else if (AllNumbers(v, 3)) out = {Number(v[0]), Number(v[1]), Number(v[2]), 1};
    else if (!v.is_string() || !ParseHexColor(v.get<std::string>(), out))
        Fault(where, "expected [r, g, b, a] or \"#rrggbb\"");
}

namespace {

void NotePicture(const LoadContext& context, const std::string& where, const Sprite& sprite) {
    // Records which picture a JSON location uses, and only while a reference log is attached.
    if (ReferenceLog* log = context.GetResources().GetReferenceLog(); log && sprite.Valid())
        log->references.push_back({context.Source(), where, {}, sprite.path});
}

}  // namespace

void Fields::Read(const json& v, Sprite& out, const std::string& where) {
    if (v.is_null()) { out = {}; return; }
    if (v.is_string()) {
        // A plain path is stored without loading anything here, so a missing file is not noticed
        // at this point. The resource form below does load, and on failure keeps the old picture.
        out = {v.get<std::string>()};
        NotePicture(context, where, out);
        return;
    }
    // The object must have this single key; an extra one makes it a fault.
    if (v.is_object() && v.size() == 1 && v.contains("resource") && v["resource"].is_string()) {
        const std::string path = v["resource"].get<std::string>();
        const Sprite sprite = context.GetResources().LoadSprite(path);
        if (!sprite.Valid()) {
            context.Error(where, "no picture resource \"" + path + "\" (.svg or .png)");
            return;
        }
        out = sprite;
        NotePicture(context, where, out);
        return;
    }
    Fault(where, "expected a picture path or {\"resource\": \"path\"}");
}

void Fields::Read(const json& v, Template& out, const std::string& where) {
    if (v.is_null()) { out = {}; return; }
    if (v.is_object() && v.size() == 1) {
        if (v.contains("resource") && v["resource"].is_string()) {
            std::string error;
            const Template loaded = context.GetResources().TryLoad(v["resource"].get<std::string>(), error);
            if (!loaded.Valid()) {
                context.Error(where, error);
            } else {
                out = loaded;
                if (ReferenceLog* log = context.GetResources().GetReferenceLog())
                    log->references.push_back({context.Source(), where, loaded, ""});
            }
            return;
        }
        if (v.contains("ref") && v["ref"].is_string()) {
            // The location goes along with the path, and an invalid result leaves the field
            // unchanged.
            const Template node = context.NodeTemplate(v["ref"].get<std::string>(), where);
            if (node.Valid()) out = node;
            return;
        }
    }
    Fault(where, "expected {\"resource\": \"path\"} or {\"ref\": \"path\"}");
}

void Fields::Read(const json& v, std::shared_ptr<AudioClip>& out, const std::string& where) {
    if (v.is_null()) { out = nullptr; return; }
    if (v.is_string()) {
        std::string error;
        auto clip = context.GetResources().LoadClip(v.get<std::string>(), error);
        // Error and clip are judged separately, so a clip that comes with a message is still used.
        if (!error.empty()) context.Error(where, error);
        if (clip) out = std::move(clip);
        return;
    }
    if (v.is_object() && v.size() == 1 && v.contains("silence") && v["silence"].is_number()) {
        const double seconds = v["silence"].get<double>();
        constexpr int Frequency = 44100;
        // An hour bounds a clip of silence: nothing in the game waits longer.
        if (!(seconds >= 0 && seconds <= 3600)) { Fault(where, "expected seconds of silence from 0 to 3600"); return; }
        // Half a second makes 22050 samples, and the longest hour 158760000, which still fits an
        // int.
        out = AudioClip::Create("silence", static_cast<int>(std::lround(seconds * Frequency)), 1, Frequency, false);
        return;
    }
    Fault(where, "expected a sound path or {\"silence\": seconds}");
}

void Fields::Read(const json& v, Ref<SceneObject>& out, const std::string& where) {
    ReadRef(v, where, [&out](SceneObject* o) {
        out = o;
        return true;
    });
}

// Null runs the setter at once; a path only queues it. Setters usually refer to the field itself,
// which is why the list reader sizes its vector before reading the elements: growing it later
// would move them.
void Fields::ReadRef(const json& v, const std::string& where, std::function<bool(SceneObject*)> set) {
    if (v.is_null()) { set(nullptr); return; }
    if (v.is_object() && v.size() == 1 && v.contains("ref") && v["ref"].is_string()) {
        context.AddRef(v["ref"].get<std::string>(), where, std::move(set));
        return;
    }
    Fault(where, "expected {\"ref\": \"path\"}");
}

}  // namespace foil
