#pragma once
// The content check: every ticket design and the card list against what the game relies on and
// never checks itself. Each fault names its file, the object path in it and what is wrong.
#include <string>
#include <vector>

namespace foil {

class Engine;

struct ContentFault {
    std::string file;  // "assets/resources/Cards/bootycove.json"
    std::string path;  // object path from the file's root, "bootycove/Panel1"; empty for the file
    std::string fault;
};

// One design, "Cards/" + machine name, built without being created (no ticket is drawn).
std::vector<ContentFault> CheckDesign(Engine& engine, const std::string& machineName);
// The card list ("Cards") against the designs and the levels a player reaches.
std::vector<ContentFault> CheckCardList(Engine& engine);

// The scene file and everything it names by reference.
std::vector<ContentFault> CheckScene(Engine& engine, const std::string& assetsDir);

struct ContentReport {
    int designs = 0;
    int entries = 0;  // of the card list
    std::vector<ContentFault> faults;
};
// Every design in resources/Cards/ of the assets folder, then the card list.
ContentReport CheckContent(const std::string& assetsDir);

}  // namespace foil
