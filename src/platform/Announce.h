#pragma once
// What just happened, in words, for those who do not see it: the game says it where it happens
// ("Booty Cove bought", "You won 350 coins", "Level 3 reached"), and the browser's page reads it
// out through a live region for a screen reader.
//
// DOES NOT draw anything or keep a history: a front end that reads no announcements loses only the
// oldest of a few kept lines.
#include <deque>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/Services.h"

namespace foil {

class Announcements : public Service {
public:
    // Lines not taken by then are dropped oldest first: nobody reads that far back.
    static constexpr size_t Kept = 16;

    void Say(std::string line) {
        if (line.empty()) return;
        if (lines.size() == Kept) lines.pop_front();
        lines.push_back(std::move(line));
    }
    // The lines said since the last call, oldest first.
    std::vector<std::string> Take() {
        std::vector<std::string> taken(lines.begin(), lines.end());
        lines.clear();
        return taken;
    }

private:
    std::deque<std::string> lines;
};

inline void Announce(Engine& engine, std::string line) {
    engine.GetServices().Get<Announcements>().Say(std::move(line));
}

}  // namespace foil
