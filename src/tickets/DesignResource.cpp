/*
 * Adds or strips the folder prefix that separates a design's machine name from its resource path.
 */
#include "tickets/DesignResource.h"

std::string ResourceOfDesign(const std::string_view design) {
    return std::string(DesignsFolder) + "/" + std::string(design);
}

std::string DesignOfResource(const std::string_view cardResource) {
    // The size test comes first so that index 5, the slash's place, exists; "Cards" alone comes
    // back unchanged.
    if (cardResource.size() > DesignsFolder.size() && cardResource.starts_with(DesignsFolder) &&
        cardResource[DesignsFolder.size()] == '/')
        return std::string(cardResource.substr(DesignsFolder.size() + 1));
    return std::string(cardResource);
}
