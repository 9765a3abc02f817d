#pragma once
// Where the designer tools find ticket designs: "Cards/" + machine name below an assets folder.
#include <string>
#include <vector>

namespace foil {

class Resources;

// The game's own assets folder, found beside the binary: "assets" next to it (a build tree, where
// the build links it to the checkout's), else where `cmake --install` puts it
// (<prefix>/share/foil/assets for <prefix>/bin/foil). Empty when neither holds a scene.
std::string GameAssetsDir();
// Where GameAssetsDir looks, for a message when it finds nothing.
std::string GameAssetsPlaces();
// The game's own assets folder, unless dir names another.
std::string AssetsDirOr(const std::string& dir);
// The machine names of every design in resources/Cards/ of an assets folder, sorted.
std::vector<std::string> DesignNames(const std::string& assetsDir);
// The file of a design, as messages name it ("assets/resources/Cards/bootycove.json").
std::string DesignFile(const std::string& machineName);

// The line a designer tool prints for a design it cannot work with: the file, that it does not
// load as a ticket design and, when the loader refused the file, why ("... : line 1: nested more
// than 512 levels deep").
std::string DesignDoesNotLoad(Resources& resources, const std::string& machineName);

}  // namespace foil
