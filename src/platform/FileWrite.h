#pragma once
// Writes a whole file or nothing: the bytes go to a temporary file beside it, every write and the
// close are checked, and only a complete file is renamed into place. A full disk or a failing
// device is an error, never a short file reported as written.
#include <string>
#include <string_view>

namespace foil {

// False, with the reason in error, when the file could not be written in full; the place is then
// left as it was.
bool WriteFileWhole(const std::string& path, std::string_view bytes, std::string& error);

}  // namespace foil
