#pragma once
// Lays out a generated ticket without putting it on screen: what the loading step does with a
// ticket besides its scratch-off surfaces, with the same random draws in the same order. The
// designer tools and the tests fill tickets through it.
#include <vector>

class TCScratchCardDesign;

// Picks one split of the base prize, fills every active main panel with its share in subtree
// order, then every active bonus panel in subtree order, the first one given the design's rigged
// coins and charms when they are positive. Returns the split.
std::vector<int> FillTicket(TCScratchCardDesign& design);
