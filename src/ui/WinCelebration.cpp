#include "ui/WinCelebration.h"

#include <algorithm>
#include <cmath>

#include "platform/Engine.h"
#include "platform/Fields.h"
#include "platform/Motion.h"
#include "platform/Scene.h"
#include "platform/SceneObject.h"
#include "platform/Tween.h"
#include "platform/Ui.h"

namespace {

constexpr const char* CoinSprite = "art/ui/coin.svg";
constexpr const char* CharmSprite = "art/ui/charm.svg";
// The arc of a piece: it rises this much (world units) above the straight line at its middle.
constexpr float ArcHeight = 1.2f;
// The burst grows to a little beyond its size, settles, holds, and fades over its last part.
constexpr float BurstGrow = 0.3f, BurstSettle = 0.15f, BurstFade = 0.4f;

foil::Vec3 Lerp3(const foil::Vec3& a, const foil::Vec3& b, const float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

}  // namespace

void WinCelebration::Describe(foil::Fields& f) {
    f.Field("pieces", pieces);
    f.Field("flightTime", flightTime);
    f.Field("stagger", stagger);
    f.Field("pieceSize", pieceSize);
    f.Field("burstTime", burstTime);
}

float WinCelebration::CelebrateWin(const WinShow& win) {
    foil::SceneObject& self = Object();
    // In front of the ticket and its covers.
    self.SetAsLastSibling();
    clock = 0;
    const bool still = foil::MotionReduced(GetEngine());
    if (win.bigWin || win.jackpot) {
        foil::SceneObject& b = BurstObject();
        for (auto* text : b.GetComponentsInChildren<foil::Text>(true)) text->text = win.jackpot ? "JACKPOT" : "BIG WIN";
        b.SetActive(true);
        burstFrom = 0;
        burstMoves = !still;
    }
    if (still) return 0;
    const int count = std::max(1, pieces);
    if (win.coins) Launch(win.from, win.coinsTo, CoinSprite, count);
    if (win.charms) Launch(win.from, win.charmsTo, CharmSprite, std::max(1, count / 2));
    return win.coins || win.charms ? flightTime : 0;
}

void WinCelebration::Launch(const foil::Vec3& from, const foil::Vec3& to, const char* sprite, const int count) {
    foil::SceneObject& self = Object();
    for (int i = 0; i < count; ++i) {
        foil::SceneObject& piece = self.CreateChild("WinPiece");
        piece.Rect().sizeDelta = {pieceSize, pieceSize};
        auto& image = piece.AddComponent<foil::Image>();
        image.sprite = foil::Sprite{sprite};
        image.preserveAspect = true;
        image.raycastTarget = false;
        // The pieces leave from a little cloud around the prize, so they do not all stack.
        const float angle = static_cast<float>(i) * 2.39996f;
        const float spread = 0.25f * std::sqrt(static_cast<float>(i) / static_cast<float>(count));
        const foil::Vec3 start{from.x + spread * std::cos(angle), from.y + spread * std::sin(angle), from.z};
        piece.SetPosition(start);
        piece.SetLocalScale({0, 0, 1});
        flying.push_back({&piece, start, to, stagger * static_cast<float>(i)});
    }
}

foil::SceneObject& WinCelebration::BurstObject() {
    if (foil::SceneObject* b = burst.get()) return *b;
    // A dark copy under the gold one, a little lower and to the right, so the words read on the
    // light ticket and on the dark background alike.
    foil::SceneObject& b = Object().CreateChild("WinBurst");
    foil::SceneObject& front = b.CreateChild("WinBurstText");
    for (foil::SceneObject* o : {&b, &front}) {
        o->Rect().sizeDelta = {1000, 220};
        auto& text = o->AddComponent<foil::Text>();
        text.fontSize = 150;
        text.bold = true;
        text.wrap = false;
        text.shrinkToFit = true;
        text.color = o == &b ? foil::Color{0.16f, 0.05f, 0.3f, 0} : foil::Color{1, 0.84f, 0.25f, 0};
    }
    front.Rect().anchoredPosition = {-7, 7};
    b.Rect().anchoredPosition = {0, 120};
    b.SetActive(false);
    burst = &b;
    return b;
}

const foil::Text* WinCelebration::Burst() const {
    const foil::SceneObject* b = burst.get();
    const foil::SceneObject* front = b ? b->Find("WinBurstText") : nullptr;
    return front && b->ActiveSelf() ? front->GetComponent<foil::Text>() : nullptr;
}

void WinCelebration::OnFrame() {
    if (flying.empty() && burstFrom < 0) return;
    clock += GetEngine().GetScene().DeltaTime();
    foil::Scene& scene = GetEngine().GetScene();
    std::erase_if(flying, [&](Piece& p) {
        foil::SceneObject* o = p.object.get();
        if (!o) return true;
        const float t = (clock - p.leaves) / flightTime;
        if (t < 0) return false;
        if (t >= 1) {
            scene.Destroy(o);
            return true;
        }
        // Away from the prize slowly, onto the counter fast: an arc that accelerates as it falls.
        const float along = foil::Evaluate(foil::Ease::InQuad, t);
        foil::Vec3 at = Lerp3(p.from, p.to, along);
        at.y += ArcHeight * 4 * along * (1 - along);
        o->SetPosition(at);
        const float size = t < 0.2f ? t / 0.2f : 1 - 0.4f * (t - 0.2f) / 0.8f;
        o->SetLocalScale({size, size, 1});
        return false;
    });
    if (burstFrom < 0) return;
    foil::SceneObject* b = burst.get();
    auto* text = b ? b->GetComponent<foil::Text>() : nullptr;
    if (!text) {
        burstFrom = -1;
        return;
    }
    const float age = clock - burstFrom;
    if (age >= burstTime) {
        b->SetActive(false);
        burstFrom = -1;
        return;
    }
    float scale = 1;
    if (burstMoves && age < BurstGrow) scale = 0.3f + 0.85f * foil::Evaluate(foil::Ease::OutCubic, age / BurstGrow);
    else if (burstMoves && age < BurstGrow + BurstSettle) scale = 1.15f - 0.15f * (age - BurstGrow) / BurstSettle;
    b->SetLocalScale({scale, scale, 1});
    const float fadeIn = std::min(1.0f, age / 0.12f), fadeOut = std::min(1.0f, (burstTime - age) / BurstFade);
    for (auto* t : b->GetComponentsInChildren<foil::Text>(true)) t->color.a = std::min(fadeIn, fadeOut);
}
