/*
 * Finds the game's assets from the place of the running binary, and lists and names the designs in
 * an assets folder. Failed lookups give empty results, not exceptions.
 */
#include "app/Designs.h"

#include <algorithm>
#include <filesystem>

#include "platform/Resources.h"
#include "tickets/DesignResource.h"

namespace foil {

namespace {

std::vector<std::filesystem::path> AssetsPlaces() {
    std::error_code ec;
    // The link leads to the binary itself, so neither the working directory nor PATH matters. If
    // it cannot be read there are no places, and GameAssetsDir returns an empty string.
    const std::filesystem::path binary = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    const std::filesystem::path dir = binary.parent_path();
    // The order counts: GameAssetsDir takes the first place that holds a scene.json.
    return {dir / "assets", (dir / FOIL_INSTALLED_ASSETS).lexically_normal()};
}

}  // namespace

std::string GameAssetsDir() {
    for (const std::filesystem::path& place : AssetsPlaces()) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(place / "scene.json", ec)) return place.string();
    }
    return "";
}

std::string GameAssetsPlaces() {
    std::string text;
    for (const std::filesystem::path& place : AssetsPlaces()) text += (text.empty() ? "" : " or ") + place.string();
    return text.empty() ? "(the binary's own path cannot be read)" : text;
}

std::string AssetsDirOr(const std::string& dir) { return dir.empty() ? GameAssetsDir() : dir; }

std::vector<std::string> DesignNames(const std::string& assetsDir) {
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    std::error_code ec;
    // A missing folder sets ec at once, so the loop is skipped and the list stays empty.
    for (fs::directory_iterator it(fs::path(assetsDir) / "resources" / DesignsFolder, ec), end; !ec && it != end;
         it.increment(ec))
        if (it->is_regular_file(ec) && it->path().extension() == ".json") names.push_back(it->path().stem().string());
    // Directory order is unspecified; sorting makes it repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

std::string DesignFile(const std::string& machineName) { return "assets/resources/" + ResourceOfDesign(machineName) + ".json"; }

std::string DesignDoesNotLoad(Resources& resources, const std::string& machineName) {
    const std::string file = DesignFile(machineName);
    std::string error;
    // Loaded again only for the loader's reason.
    resources.TryLoad(ResourceOfDesign(machineName), error);
    // The line already starts with the file, so its name and the two characters ": " are cut from
    // the reason.
    if (error.starts_with(file + ": ")) error = error.substr(file.size() + 2);
    return file + " does not load as a ticket design" + (error.empty() ? "" : ": " + error);
}

}  // namespace foil
