#pragma once
// The browser build's store: the page's local storage, one item a key.
#include <memory>
#include <string>

#include "platform/Store.h"

namespace foil {

// In the browser a store path names the prefix of its items in local storage.
std::unique_ptr<KeyValueStore> OpenStore(const std::string& path, Log& log);
// The prefix of the game's items.
std::string DefaultStorePath();

}  // namespace foil
