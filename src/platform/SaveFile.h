#pragma once
// A backup of a save: everything the save keeps (the key/integer values and the history) as one
// JSON document with a format name, a version and a checksum, the same in every build, so that a
// file made in a browser restores natively and the other way round.
//
// DOES NOT: judge whether the values make sense for the game (the game's books are checked by
// whoever restores it); keep anything secret (the checksum finds damage, not forgery).
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Store.h"

namespace foil {

// The version this build writes, and the newest it reads.
constexpr int SaveFileVersion = 1;
// A backup is small (a few dozen values, at most HistoryKept rows); anything far larger is not one.
constexpr size_t SaveFileMaxBytes = 4 << 20;

std::string SaveFileText(const SaveContents& contents);

// Checks the whole file before anything is taken from it: the format's name and version, the
// checksum, every field's type and range. False, with a sentence saying why, when it is refused.
bool ParseSaveFile(std::string_view text, SaveContents& contents, std::string& error);

// What can still be read from a saved text that ParseSaveFile refuses (a value damaged in
// place, a checksum that no longer matches): every value that is a 32-bit integer and every
// whole history row, rows in rising id order. False when it is not this format's JSON at all.
bool SalvageSaveFile(std::string_view text, SaveContents& contents);

}  // namespace foil
