/*
 * Finds the ticket designs below an assets folder and builds the names that messages use.
 */
#include "app/Designs.h"

#include <algorithm>
#include <filesystem>

namespace foil {

std::string AssetsDirOr(const std::string& dir) { return dir.empty() ? std::string(FOIL_ASSETS_DIR) : dir; }

std::vector<std::string> DesignNames(const std::string& assetsDir) {
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    std::error_code ec;
    // A missing folder sets ec, so the list is simply empty.
    for (fs::directory_iterator it(fs::path(assetsDir) / "resources" / "Cards", ec), end; !ec && it != end;
         it.increment(ec))
        if (it->is_regular_file(ec) && it->path().extension() == ".json") names.push_back(it->path().stem().string());
    // Directory order is unspecified; sorting makes the result repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

std::string DesignFile(const std::string& machineName) { return "assets/resources/Cards/" + machineName + ".json"; }

}  // namespace foil
