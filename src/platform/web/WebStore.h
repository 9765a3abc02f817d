#pragma once
// The browser build's store: the whole save as one record of the page's database.
#include <memory>
#include <string>

#include "platform/Store.h"

namespace foil {

// In the browser a store path names the save's record.
std::unique_ptr<KeyValueStore> OpenStore(const std::string& path, Log& log);
// The name of the game's own save.
std::string DefaultStorePath();

}  // namespace foil
