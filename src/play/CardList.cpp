/*
 * Builds a throwaway object tree from the card template and copies the ticket fields out, so the
 * entries outlive the tree.
 */
#include "play/CardList.h"

#include <algorithm>
#include <memory>

#include "platform/Resources.h"
#include "platform/SceneObject.h"
#include "play/PurchasableTicket.h"

std::vector<CardListEntry> ReadCardList(foil::Resources& resources) {
    std::vector<CardListEntry> entries;
    // Never read: a caller cannot tell a failed load from a list without entries.
    std::string ignored;
    const foil::Template list = resources.TryLoad("Cards", ignored);
    // Built as the list is shown, but kept out of the scene and never created.
    const std::shared_ptr<foil::SceneObject> tree = list.Valid() ? resources.Build(list) : nullptr;
    if (!tree) return entries;
    for (const PurchasableTicket* ticket : tree->GetComponentsInChildren<PurchasableTicket>(true))
        entries.push_back({ticket->MachineName, ticket->Name, ticket->MinimumLevel});
    return entries;
}

bool UnlocksCardsAtLevel(foil::Resources& resources, const int32_t level) {
    // The tree is built anew on each call; nothing is cached.
    const std::vector<CardListEntry> entries = ReadCardList(resources);
    // Equality, not "at least": with entries at 1 and 3, level 3 gives true, 2 and 4 false.
    return std::any_of(entries.begin(), entries.end(), [level](const CardListEntry& e) { return e.minimumLevel == level; });
}
