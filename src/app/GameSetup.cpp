/*
 * Copies a command's options into engine options, then lets the scene's folder choose the assets
 * folder.
 */
#include "app/GameSetup.h"

#include <filesystem>

namespace foil {

HeadlessOptions HeadlessOptionsFor(const GameOptions& options, const int width, const int height) {
    HeadlessOptions headless;
    headless.storePath = options.storePath;
    headless.seed = options.seed;
    headless.safeArea = options.safeArea;
    headless.scene = options.scene;
    headless.width = width;
    headless.height = height;
    if (!options.scene.empty()) {
        const std::filesystem::path dir = std::filesystem::path(options.scene).parent_path();
        std::error_code ec;
        // A bare file name has an empty parent, hence "."; a failed check throws nothing and
        // leaves the default.
        if (std::filesystem::is_directory(dir / "resources", ec)) headless.assetsDir = dir.empty() ? "." : dir.string();
    }
    return headless;
}

}  // namespace foil
