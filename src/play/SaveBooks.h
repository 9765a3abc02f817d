#pragma once
// Whether a save's books balance, as far as they can be checked from the save alone: a backup
// is restored only when they do. The statistics count every ticket since the profile began and
// the history keeps only the newest, so the history can never account for more than the
// statistics say; balances and counters are never below zero; the stored level is one the
// experience has reached.
#include <string>

#include "platform/Store.h"

// Empty when the books balance, else the first thing that does not, in the player's words.
std::string BooksFault(const foil::SaveContents& contents);
