// Deals tickets of every shipped design, normal and lucky, from fixed seeds, and prints what each
// one shows and pays: one line per ticket with its design, kind, number, the prize it pays, where
// it leaves the generator and a hash of everything laid out on it (every object of the ticket in
// order, with its name, whether it is active, its position, texts, pictures, winner flags and
// numbers). A change that must leave every ticket as it was is checked by comparing the output
// before and after it.
//
//     ticket_dump [TICKETS] [game|sim] [ASSETS] > tickets.txt
//
// game deals through the player's loading step in the shipped scene; sim through the simulator's
// full path (what its reader reads, and the split).
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/Designs.h"
#include "app/GameComponents.h"
#include "app/Simulation.h"
#include "platform/Engine.h"
#include "platform/Registry.h"
#include "platform/Resources.h"
#include "platform/Scene.h"
#include "platform/Ui.h"
#include "play/Player.h"
#include "tickets/GeneratedSymbol.h"
#include "tickets/SymbolValue.h"
#include "tickets/TCScratchCardDesign.h"

namespace {

uint64_t Fnv(const std::string_view text, uint64_t hash = 0xcbf29ce484222325ull) {
    for (const char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
    return hash;
}

std::string Rounded(const float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", std::fabs(v) < 0.005f ? 0.0f : v);
    return text;
}

void Describe(const foil::SceneObject& object, const int depth, std::string& out) {
    out += std::to_string(depth) + " " + object.Name() + (object.ActiveSelf() ? " +" : " -");
    const foil::Vec3 p = object.LocalPosition();
    out += " @" + Rounded(p.x) + "," + Rounded(p.y);
    if (const auto* text = object.GetComponent<foil::Text>()) out += " text=" + text->text;
    if (const auto* image = object.GetComponent<foil::Image>())
        out += " image=" + image->sprite.path + (image->enabled ? "" : "(off)");
    if (const auto* symbol = object.GetComponent<GeneratedSymbol>()) out += symbol->IsWinner ? " winner" : " loser";
    if (const auto* value = object.GetComponent<SymbolValue>()) out += " value=" + std::to_string(value->Value);
    out += "\n";
    for (const auto& child : object.Children()) Describe(*child, depth + 1, out);
}

// Another assets folder can be given, so that the code of two builds can be compared on the same
// content.
std::string Assets = FOIL_ASSETS_DIR;

foil::EngineConfig GameConfig() { return foil::QuietEngineConfig(Assets, 3); }

void DumpGame(const long long tickets) {
    foil::Engine engine(GameConfig());
    engine.GetResources().LoadScene("scene.json");
    engine.RunFrames(2);
    engine.Store().Set("PlayerLevel", 99);
    engine.Store().Set("PlayerCoins", 1000000000);
    Player* player = engine.GetScene().Find("EventSystem")->GetComponent<Player>();
    for (const std::string& design : foil::DesignNames(Assets)) {
        for (const bool lucky : {false, true}) {
            for (long long i = 0; i < tickets; ++i) {
                engine.Rand().Seed(foil::TicketSeed(2026, design, lucky, i));
                player->isLucky = lucky;
                player->LoadCard("Cards/" + design, false, 0, 0);
                const uint64_t state = engine.Rand().State();
                foil::SceneObject* card = player->ActiveCard.get();
                const TCScratchCardDesign* d = card ? card->GetComponent<TCScratchCardDesign>() : nullptr;
                std::string shown;
                if (card) Describe(*card, 0, shown);
                std::printf("%s %s %lld pays=%d base=%d bonus=%d state=%016" PRIx64 " shown=%016" PRIx64 "\n",
                            design.c_str(), lucky ? "lucky" : "normal", i, d ? d->GetPrize() : -1,
                            d ? d->basePrize : -1, d ? d->bonusPrize : -1, state, Fnv(shown));
                if (i < 2) std::printf("%s", shown.c_str());
                engine.RunFrame(1.0f / 60.0f);
            }
        }
    }
}

void DumpSim(const long long tickets) {
    foil::TicketTable table(Assets);
    for (const std::string& design : foil::DesignNames(Assets)) {
        for (const bool lucky : {false, true}) {
            for (long long i = 0; i < tickets; ++i) {
                const foil::PlayedTicket t = table.Play(design, lucky, foil::TicketSeed(2026, design, lucky, i));
                std::string read;
                for (const auto* list : {&t.reading.panels, &t.reading.bonusPanels})
                    for (const PanelReading& p : *list)
                        read += p.name + ":" + std::to_string(p.type) + ":" + (p.wins ? "w" : "l") + ":" +
                                std::to_string(p.pays) + ":" + std::to_string(p.shownCoins) + ":" +
                                std::to_string(p.shownCharms) + ":" + std::to_string(p.faults.size()) + " ";
                std::string split;
                for (const int s : t.split) split += std::to_string(s) + ",";
                std::printf("%s %s %lld pays=%d base=%d bonus=%d score=%.6f split=%s generated=%016" PRIx64
                            " read=%d mismatch=%d %s\n",
                            design.c_str(), lucky ? "lucky" : "normal", i, t.pays, t.basePrize, t.bonusPrize,
                            static_cast<double>(t.score), split.c_str(), t.generated, t.reading.total,
                            t.Mismatch() ? 1 : 0, read.c_str());
            }
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    foil::RegisterGameComponents(foil::Registry::Get());
    const long long tickets = argc > 1 ? std::atoll(argv[1]) : 10000;
    const std::string mode = argc > 2 ? argv[2] : "game";
    if (argc > 3) Assets = argv[3];
    if (mode == "sim") DumpSim(tickets);
    else DumpGame(tickets);
    return 0;
}
