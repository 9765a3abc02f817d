// Following the finger over the ticket, checking it, and what a check shows.
#include <limits>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/Haptics.h"
#include "platform/Particles.h"
#include "platform/Scene.h"
#include "platform/ScratchSurface.h"
#include "platform/Tween.h"
#include "platform/Ui.h"
#include "play/Player.h"
#include "play/SceneHelpers.h"
#include "play/TicketHistory.h"
#include "tickets/GeneratedSymbol.h"
#include "tickets/PlayerStats.h"
#include "tickets/TCBonusPanel.h"
#include "tickets/TCPanel.h"
#include "tickets/TCScratchCardDesign.h"

namespace {

// Every surface at least this erased lets the ticket check itself.
constexpr float AutomaticCheckThreshold = 0.75f;
// A win of at least this share of the top prize earns the confetti.
constexpr float FanfareThreshold = 0.1f;
constexpr int32_t LuckyExperienceFactor = 10;
// A video ad needs more than this many normal purchases, and this many checks since the last.
constexpr int32_t AdGate = 100;
constexpr int32_t AdInterval = 20;
constexpr float LuckyMarkerDepth = 10;
// While the finger erases cover: a short, light pulse, at most one in this many seconds.
constexpr double ScratchPulseInterval = 0.05;
const std::vector<int> ScratchPulse{12};
constexpr float ScratchPulseStrength = 0.35f;
// A win taps twice; a win that earns the fanfare rolls three times, harder and longer.
const std::vector<int> WinPattern{35, 70, 35};
constexpr float WinStrength = 0.6f;
const std::vector<int> FanfarePattern{60, 60, 60, 60, 160};
constexpr float FanfareStrength = 1.0f;

float WinProportion(const int32_t prize, const int32_t top) {
    if (top != 0) return static_cast<float>(prize) / static_cast<float>(top);
    // Nothing to measure against: any win is above every threshold.
    if (prize > 0) return std::numeric_limits<float>::infinity();
    if (prize < 0) return -std::numeric_limits<float>::infinity();
    return std::numeric_limits<float>::quiet_NaN();
}

}  // namespace

void Player::OnFrame() {
    PlaceBonusPanel();
    const foil::Input& input = GetEngine().GetInput();
    PulseWhileErasing();
    if (!input.Pressed()) {
        if (isScratching) {
            isScratching = false;
            if (sounds) sounds->StopScratchSound();
        }
        if (Lucky && Lucky->ActiveSelf()) Lucky->SetActive(false);
        if (GetSettingScratchNearlyCompleteCards() == 1 && !ActiveEraseProgress.empty()) {
            isScratched = true;
            for (const foil::Ref<foil::EraseProgress>& tracker : ActiveEraseProgress)
                if (!tracker || tracker->GetProgress() < AutomaticCheckThreshold) isScratched = false;
            if (isScratched && !isChecked) CheckCard();
        }
        return;
    }
    if (!ActiveCard || ActiveCard->IsDestroyed()) return;

    const foil::Vec2 pointer = input.PointerPosition();
    if (Lucky) {
        if (isLucky) {
            if (!Lucky->ActiveSelf()) Lucky->SetActive(true);
            if (mainCamera) Lucky->SetPosition(mainCamera->ScreenToWorld(pointer, LuckyMarkerDepth));
        } else if (Lucky->ActiveSelf()) {
            Lucky->SetActive(false);
        }
    }

    const bool inside = ActiveCardRect && foil::RectContainsScreenPoint(*ActiveCardRect, pointer, mainCamera.get());
    if (inside) {
        if (!isScratching) {
            isScratching = true;
            if (SettingScratchingSounds != 1) return;
            if (sounds) sounds->PlayScratchSound();
        }
        // One clip follows the other while the finger stays on the ticket.
        if (SettingScratchingSounds == 1 && sounds && !sounds->ScratchSoundIsPlaying()) sounds->PlayScratchSound();
    } else if (isScratching) {
        isScratching = false;
        if (sounds) sounds->StopScratchSound();
    }
}

// A pulse whenever the cover's erased cells grew since the last frame, no closer together than
// the pulse interval; a finger rubbing over what is already gone feels nothing.
void Player::PulseWhileErasing() {
    long long erased = 0;
    for (const foil::Ref<foil::EraseProgress>& tracker : ActiveEraseProgress)
        if (tracker)
            if (const foil::ScratchSurface* surface = tracker->Surface()) erased += surface->ErasedCells();
    const bool grew = erased > erasedSeen;
    erasedSeen = erased;  // a new ticket starts again from nothing
    if (!grew || GetSettingVibration() != 1) return;
    const double now = GetEngine().GetScene().Time();
    if (lastPulseAt >= 0 && now - lastPulseAt < ScratchPulseInterval - 1e-9) return;
    lastPulseAt = now;
    GetEngine().GetServices().Get<foil::Haptics>().Play("scratch", ScratchPulse, ScratchPulseStrength);
}

void Player::VibrateForWin(const float proportion) {
    if (GetSettingVibration() != 1) return;
    foil::Haptics& haptics = GetEngine().GetServices().Get<foil::Haptics>();
    if (proportion >= FanfareThreshold) haptics.Play("fanfare", FanfarePattern, FanfareStrength);
    else haptics.Play("win", WinPattern, WinStrength);
}

float Player::CelebrateWin(const foil::SceneObject& card, const int32_t prize, const float proportion,
                           const int32_t riggedCharms) {
    WinView* view = winCelebration.get();
    if (!view || (prize < 1 && riggedCharms <= 0)) return 0;
    WinShow show;
    // The prize is where the winning symbols are; without any, the middle of the ticket.
    int winners = 0;
    for (const GeneratedSymbol* symbol : card.GetComponentsInChildren<GeneratedSymbol>()) {
        if (!symbol->IsWinner) continue;
        const foil::Vec3 at = symbol->Object().Position();
        show.from = {show.from.x + at.x, show.from.y + at.y, show.from.z + at.z};
        ++winners;
    }
    if (winners > 0) {
        const float n = static_cast<float>(winners);
        show.from = {show.from.x / n, show.from.y / n, show.from.z / n};
    } else if (ActiveCardRect) {
        show.from = ActiveCardRect->Position();
    }
    if (CoinCountText) show.coinsTo = CoinCountText->Object().Position();
    if (CharmCountText) show.charmsTo = CharmCountText->Object().Position();
    show.coins = prize >= 1;
    show.charms = riggedCharms > 0;
    show.bigWin = prize >= 1 && proportion >= FanfareThreshold;
    show.jackpot = prize >= 1 && proportion >= 1;
    return view->CelebrateWin(show);
}

foil::Routine Player::CountUpWhenTheyLand(const float seconds, const bool charms) {
    co_await foil::WaitSeconds{seconds};
    UpdateCoinCount();
    if (charms) UpdateCharmCount();
}

void Player::CheckCard() {
    TCScratchCardDesign* design = ActiveCard ? ActiveCard->GetComponent<TCScratchCardDesign>() : nullptr;
    if (!design) {
        GetEngine().GetLog().Error("There is no ticket to check.");
        return;
    }
    foil::SceneObject& card = *ActiveCard;

    AddPlayerExp(isLucky ? foil::WrapMul(LuckyExperienceFactor, design->Price) : design->Price);
    UpdateExpBar();

    const int32_t prize = design->GetPrize();
    const float proportion = WinProportion(prize, design->GetTopPrize());

    // Reveal: the panels' own covers go, and the winning symbols light up.
    RevealTicket(card);

    if (prize >= 1) {
        // The jingle follows the music setting, not the scratching-sounds one.
        if (SettingMusic == 1 && sounds) sounds->PlayWinSound(proportion);
        if (proportion >= FanfareThreshold) Fanfare();
        VibrateForWin(proportion);
    }

    const int32_t riggedCoins = design->GetRiggedCoins();
    const int32_t riggedCharms = design->GetRiggedCharms();
    // The counters start counting as the first coin lands on them.
    const float landing = CelebrateWin(card, prize, proportion, riggedCharms);
    if (riggedCharms > 0 || riggedCoins > 0) {
        // A red-envelope ticket announces what came with it, not its own prize.
        std::string text = "You won ";
        if (riggedCoins > 0) text += std::to_string(riggedCoins) + " coins";
        if (riggedCoins > 0 && riggedCharms > 0) text += " and ";
        if (riggedCharms > 0) {
            text += std::to_string(riggedCharms) + " charms";
            if (landing <= 0) UpdateCharmCount();
        }
        text += "!";
        Commentary(text);
    } else {
        Commentary(prize);
    }

    if (landing > 0) StartRoutine(CountUpWhenTheyLand(landing, riggedCharms > 0));
    else UpdateCoinCount();
    isChecked = true;
    if (CheckCardButton) CheckCardButton->SetActive(false);

    if (design->GetSingleUse()) {
        StartRoutine(FlickCardAway());
    } else {
        if (BuyCardButton) BuyCardButton->SetActive(true);
        if (BuyLuckyCardButton) BuyLuckyCardButton->SetActive(true);
        if (MoreCardsButton) MoreCardsButton->SetActive(true);
        SetTopButtonsInteractable(true);
    }

    const int32_t purchases = PlayerStats::GetStat(GetEngine().Store(), "PlayerCardsScratched");
    if (purchases > AdGate && cardsSinceAd >= AdInterval) {
        if (const std::function<void()>& show = GetEngine().GetServices().Get<VideoAdvert>().show) show();
        cardsSinceAd = 0;
    }
    cardsSinceAd = foil::WrapAdd(cardsSinceAd, 1);
}

foil::Routine Player::FlickCardAway() {
    if (ActiveCard) foil::Tween::MoveTo(*ActiveCard, {.y = 10}, {.duration = 2, .delay = 2});
    // The ticket goes while its move is still under way.
    co_await foil::WaitSeconds{3};

    foil::Scene& scene = GetEngine().GetScene();
    if (ActiveCard) scene.Destroy(ActiveCard.get());
    ClearCommentary();
    DestroyChildrenOf(scene, "ScratchCards");
    ActivePanels.clear();
    ActiveEraseProgress.clear();
    ActiveCard.reset();

    foil::SceneObject* envelope = scene.Find("RedEnvelope");
    // The player goes on with the envelope while it holds items; the last one closes it.
    if (envelope && !envelope->GetComponentInChildren<EnvelopeTicketView>()) {
        if (auto* view = envelope->GetComponent<EnvelopeView>()) view->Close();
        SetTopButtonsInteractable(true);
        ShowCardList();
    }
}

void Player::Fanfare() {
    // A new fanfare gets its full time.
    if (stopFanfareRoutine.State()) stopFanfareRoutine.State()->End();
    if (!Confetti) return;
    Confetti->SetActive(true);
    if (auto* effect = Confetti->GetComponentInChildren<foil::ParticleEffect>()) effect->Play();
    stopFanfareRoutine = StartRoutine(StopFanfare());
}

foil::Routine Player::StopFanfare() {
    co_await foil::WaitSeconds{8};
    if (Confetti)
        if (auto* effect = Confetti->GetComponentInChildren<foil::ParticleEffect>()) effect->Stop();
    co_await foil::WaitSeconds{3};
    if (Confetti) Confetti->SetActive(false);
}
