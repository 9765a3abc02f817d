#pragma once
// The card list's entries as the resource "Cards" authors them, read without showing the list.
// The list is the one place where a design's title and the level that unlocks it are written.
#include <cstdint>
#include <string>
#include <vector>

namespace foil {
class Resources;
}

struct CardListEntry {
    std::string machineName;
    std::string name;
    int32_t minimumLevel = 0;
};

// Every entry of the list, in its order, inactive ones too; none when the list does not load.
std::vector<CardListEntry> ReadCardList(foil::Resources& resources);

// Whether reaching that level unlocks an entry of the list.
bool UnlocksCardsAtLevel(foil::Resources& resources, int32_t level);
