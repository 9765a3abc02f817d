#pragma once
// A win landing: coins (or charms) leap from the winning prize in an arc and drop onto their
// counter one after another, and a big win gets a "BIG WIN" burst over the ticket, the top prize
// "JACKPOT". It sits on an object of the canvas and makes its pieces as it needs them; each
// frame moves what is in flight, and nothing runs once they have landed.
//
// DOES NOT: count the counters up (the hub starts that as the first piece lands), play a sound or
// touch the banner. With reduced motion nothing flies and the burst only fades in and out.
#include <vector>

#include "platform/Math.h"
#include "platform/Ref.h"
#include "play/HubViews.h"

namespace foil {
class SceneObject;
class Text;
}

class WinCelebration : public WinView {
public:
    int pieces = 10;            // coins that fly for a win
    float flightTime = 0.15f;   // seconds from the prize to the counter
    float stagger = 0.025f;     // seconds between two pieces leaving
    float pieceSize = 72;       // canvas units
    float burstTime = 1.8f;     // seconds the burst shows

    void Describe(foil::Fields& f) override;
    void OnFrame() override;
    float CelebrateWin(const WinShow& win) override;

    int PiecesInFlight() const { return static_cast<int>(flying.size()); }
    // The burst's words while they show, else null.
    const foil::Text* Burst() const;

private:
    struct Piece {
        foil::Ref<foil::SceneObject> object;
        foil::Vec3 from, to;
        float leaves = 0;  // seconds after the start
    };
    void Launch(const foil::Vec3& from, const foil::Vec3& to, const char* sprite, int count);
    foil::SceneObject& BurstObject();

    std::vector<Piece> flying;
    float clock = 0;
    foil::Ref<foil::SceneObject> burst;
    float burstFrom = -1;  // clock at which the burst began; negative: none
    bool burstMoves = true;
};
