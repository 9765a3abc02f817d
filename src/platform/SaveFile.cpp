/*
 * Turns save contents into one line of JSON and back. SaveFileText builds the document, adds a
 * checksum over the rest and writes it; ParseSaveFile undoes this strictly, refusing at the first
 * fault with a reason, while SalvageSaveFile skips faulty entries and keeps the others. Both
 * readers share ReadRow and Int32Of, so they agree on what a valid entry is. Writer and strict
 * reader share Dump and Checksum, so a change to either makes existing files fail their check.
 */
#include "platform/SaveFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include <nlohmann/json.hpp>

namespace foil {

namespace {

using Json = nlohmann::json;

constexpr const char* FormatName = "foil save";

// Compact output with non-ASCII text left as it is. Invalid UTF-8 becomes the replacement
// character; the library's default handler would throw instead.
std::string Dump(const Json& document) { return document.dump(-1, ' ', false, Json::error_handler_t::replace); }

// FNV-1a over the document as written without its checksum: nlohmann writes keys sorted, so
// every build gives the same bytes for the same contents.
std::string Checksum(const Json& withoutChecksum) {
    uint64_t hash = 0xcbf29ce484222325ull;
    // Without the cast, a byte of 0x80 or above would be sign-extended where char is signed, and
    // the hash would differ between platforms.
    for (const char c : Dump(withoutChecksum)) hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
    // Sixteen hex digits and the terminator; the zero padding keeps the length fixed.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

Json RowJson(const HistoryRow& row) {
    // The generator state is written as decimal text, because readers that hold JSON numbers as
    // doubles are exact only up to 2^53.
    return {{"id", row.id},
            {"time", row.time},
            {"design", row.design},
            {"kind", row.kind},
            {"price", row.price},
            {"prize", row.prize},
            {"generator_state", std::to_string(row.generatorState)},
            {"lucky", row.lucky},
            {"single_use", row.singleUse},
            {"rigged_coins", row.riggedCoins},
            {"rigged_charms", row.riggedCharms},
            {"design_hash", row.designHash}};
}

bool Int32Of(const Json& value, int32_t& out) {
    if (!value.is_number_integer()) return false;
    // The parser stores non-negative integers as unsigned, so these are compared before any signed
    // conversion: 18446744073709551615 read as int64_t would become -1 and pass the range check.
    if (value.is_number_unsigned()) {
        if (value.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return false;
        out = static_cast<int32_t>(value.get<uint64_t>());
        return true;
    }
    const int64_t v = value.get<int64_t>();
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return false;
    out = static_cast<int32_t>(v);
    return true;
}

// The limit counts bytes, not characters, and out is written only on success.
bool TextOf(const Json& value, std::string& out, const size_t longest) {
    if (!value.is_string() || value.get_ref<const std::string&>().size() > longest) return false;
    out = value.get<std::string>();
    return true;
}

// The row's fields, each of its type and range; empty when it is whole, else what is wrong.
std::string ReadRow(const Json& item, HistoryRow& row) {
    // Twelve fields here and twelve distinct names looked up below: together they rule out both
    // missing and extra fields.
    if (!item.is_object() || item.size() != 12) return "is not a ticket's twelve fields";
    const auto field = [&](const char* name) -> const Json& {
        // A missing field reads as null, which fails each type check below. It is static so that
        // the returned reference outlives the call.
        static const Json missing;
        const auto it = item.find(name);
        return it == item.end() ? missing : *it;
    };
    const Json& id = field("id");
    // Zero and negative ids pass here; both callers refuse anything below 1.
    if (!id.is_number_integer() || (id.is_number_unsigned() && id.get<uint64_t>() > (uint64_t{1} << 53))) return "has no id";
    row.id = id.get<int64_t>();
    const Json& state = field("generator_state");
    std::string stateText;
    // The largest 64-bit value has 20 digits. Allowing digits only also keeps out signs and
    // leading spaces, which strtoull accepts: "-1" would turn into the largest value.
    if (!TextOf(state, stateText, 20) || stateText.empty() || stateText.find_first_not_of("0123456789") != std::string::npos)
        return "has no generator state";
    // strtoull sets errno on overflow but does not clear it on success, so a stale error would
    // refuse a good row. 99999999999999999999 has 20 digits and is caught here.
    errno = 0;
    row.generatorState = std::strtoull(stateText.c_str(), nullptr, 10);
    if (errno != 0) return "has a generator state beyond 64 bits";
    if (!field("lucky").is_boolean() || !field("single_use").is_boolean()) return "has flags that are not true or false";
    row.lucky = field("lucky").get<bool>();
    row.singleUse = field("single_use").get<bool>();
    if (!Int32Of(field("time"), row.time) || !Int32Of(field("price"), row.price) || !Int32Of(field("prize"), row.prize) ||
        !Int32Of(field("rigged_coins"), row.riggedCoins) || !Int32Of(field("rigged_charms"), row.riggedCharms))
        return "has a number that is not a 32-bit integer";
    if (!TextOf(field("design"), row.design, 64) || !TextOf(field("kind"), row.kind, 16) ||
        !TextOf(field("design_hash"), row.designHash, 64))
        return "has a text field that is missing or too long";
    return {};
}

}  // namespace

std::string SaveFileText(const SaveContents& contents) {
    Json values = Json::object();
    for (const auto& [key, value] : contents.values) values[key] = value;
    Json history = Json::array();
    for (const HistoryRow& row : contents.history) history.push_back(RowJson(row));
    Json document = {{"format", FormatName}, {"version", SaveFileVersion}, {"values", values}, {"history", history}};
    // Computed while the document has no checksum field yet; ParseSaveFile removes the field
    // before it compares.
    document["checksum"] = Checksum(document);
    return Dump(document) + "\n";
}

bool ParseSaveFile(const std::string_view text, SaveContents& contents, std::string& error) {
    // Filled as the checks proceed, so after a false return it may hold the entries read before
    // the fault.
    contents = {};
    if (text.size() > SaveFileMaxBytes) {
        error = "it is far larger than a backup of the game can be";
        return false;
    }
    // With exceptions turned off, malformed text gives a discarded value instead of a throw.
    Json document = Json::parse(text.begin(), text.end(), nullptr, false);
    if (document.is_discarded()) {
        error = "it is not a whole backup (damaged or cut short)";
        return false;
    }
    // The object test comes first because value() throws on any other type.
    if (!document.is_object() || document.value("format", Json()) != FormatName) {
        error = "it is not a backup of this game";
        return false;
    }
    const Json version = document.value("version", Json());
    if (!version.is_number_integer() || version.get<int64_t>() < 1) {
        error = "it has no version";
        return false;
    }
    // Tested before the checksum and the field count, so a newer file is reported as newer even if
    // its layout has changed.
    if (version.get<int64_t>() > SaveFileVersion) {
        error = "it was made by a newer version of the game (backup version " + std::to_string(version.get<int64_t>()) +
                "; this one reads up to " + std::to_string(SaveFileVersion) + "): update the game first";
        return false;
    }
    const Json checksum = document.value("checksum", Json());
    document.erase("checksum");
    // The hash covers the parsed document written out again, so differences in spacing or key
    // order do not matter.
    if (!checksum.is_string() || checksum.get<std::string>() != Checksum(document)) {
        error = "it is damaged: its checksum does not match what it holds";
        return false;
    }
    // The four are format, version, values and history. If one of the last two is missing, the
    // lookup below inserts null, which fails the type test.
    if (document.size() != 4) {
        error = "it holds fields a backup does not have";
        return false;
    }
    const Json& values = document["values"];
    const Json& history = document["history"];
    if (!values.is_object() || !history.is_array()) {
        error = "it lacks the values or the history";
        return false;
    }
    for (const auto& [key, value] : values.items()) {
        int32_t number = 0;
        if (key.empty() || key.size() > 64 || !Int32Of(value, number)) {
            error = "the value of \"" + key.substr(0, 64) + "\" is not a 32-bit integer";
            return false;
        }
        contents.values.emplace(key, number);
    }
    if (history.size() > HistoryKept) {
        error = "it holds more tickets than a save keeps";
        return false;
    }
    for (const Json& item : history) {
        HistoryRow row;
        if (std::string fault = ReadRow(item, row); !fault.empty()) {
            // Rows already accepted plus one: a fault after two good rows names ticket 3.
            error = "ticket " + std::to_string(contents.history.size() + 1) + " of its history " + fault;
            return false;
        }
        // Ids must rise strictly but may have gaps: 1, 5, 9 passes and 1, 5, 5 does not.
        if (row.id < 1 || (!contents.history.empty() && row.id <= contents.history.back().id)) {
            error = "its history's ids do not rise from 1";
            return false;
        }
        contents.history.push_back(std::move(row));
    }
    return true;
}

bool SalvageSaveFile(const std::string_view text, SaveContents& contents) {
    contents = {};
    if (text.size() > SaveFileMaxBytes) return false;
    const Json document = Json::parse(text.begin(), text.end(), nullptr, false);
    // Neither version nor checksum is looked at. True means only that the format matched; the
    // contents may still be empty.
    if (document.is_discarded() || !document.is_object() || document.value("format", Json()) != FormatName) return false;
    if (const auto values = document.find("values"); values != document.end() && values->is_object()) {
        for (const auto& [key, value] : values->items()) {
            int32_t number = 0;
            if (!key.empty() && key.size() <= 64 && Int32Of(value, number)) contents.values.emplace(key, number);
        }
    }
    if (const auto history = document.find("history"); history != document.end() && history->is_array()) {
        for (const Json& item : *history) {
            HistoryRow row;
            if (ReadRow(item, row).empty() && row.id >= 1) contents.history.push_back(std::move(row));
        }
    }
    // The sort puts equal ids side by side, as unique needs, and being stable it leaves repeats in
    // file order.
    std::stable_sort(contents.history.begin(), contents.history.end(),
                     [](const HistoryRow& a, const HistoryRow& b) { return a.id < b.id; });
    // One row an id: the first of any repeats is kept.
    contents.history.erase(std::unique(contents.history.begin(), contents.history.end(),
                                       [](const HistoryRow& a, const HistoryRow& b) { return a.id == b.id; }),
                           contents.history.end());
    // Drops the lowest ids: with a limit of 3, rows 1, 2, 4, 7 become 2, 4, 7. The size test also
    // keeps the subtraction from reaching before the first row.
    if (contents.history.size() > HistoryKept)
        contents.history.erase(contents.history.begin(), contents.history.end() - HistoryKept);
    return true;
}

}  // namespace foil
