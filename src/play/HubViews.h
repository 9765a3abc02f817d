#pragma once
// What the hub and the folders above it drive on screen, each shown by one component of the menus
// or the rewards. They reach one another through these alone, so that play needs nothing above it
// and the menus and the rewards stay siblings; they are wired and found as before, by a field set
// in the scene or an object found by name.
#include <cstdint>
#include <string>

#include "platform/Component.h"
#include "platform/Math.h"

class PurchasableTicket;

// The game's sound player (Sounds). It never reads a setting: the hub applies the player's.
class SoundEffects : public foil::Component {
public:
    virtual void PlayScratchSound() = 0;
    virtual void StopScratchSound() = 0;
    virtual bool ScratchSoundIsPlaying() const = 0;
    virtual void PlayWooshSound() = 0;
    // The jingle of the largest threshold not above the prize ratio.
    virtual void PlayWinSound(float winProportion) = 0;
    virtual void PlayLevelUpSound() = 0;
    // The red envelope's drumroll while it flips.
    virtual void PlayDrumrollSound() = 0;
};

// The close button of a panel or popup (CloseButton): the shop's packs close their panel once a
// purchase is paid.
class PanelCloser : public foil::Component {
public:
    // Hides the panel (or destroys it, as the button is set) and takes the popup mask away.
    virtual void CloseParent() = 0;
};

// The banner that announces a new level (LevelUpPopup).
class LevelUpView : public foil::Component {
public:
    // The caller has already activated the banner and brought it to the front.
    virtual void ShowLevelUpPopup(int32_t coins, bool newCards) = 0;
};

// The message box with a title, a description and one button (Popup).
class MessageView : public foil::Component {
public:
    // The caller has already brought the popup mask to the front.
    virtual void ShowPopup(const std::string& title, const std::string& description, const std::string& buttonLabel) = 0;
};

// The preview of a card-list entry with its buy buttons (PreviewPopup).
class CardPreviewView : public foil::Component {
public:
    // The caller has already brought the popup mask to the front.
    virtual void ShowCardPreview(PurchasableTicket* card) = 0;
};

// The badge that lights up when bonus coins can be collected (CoinsNotification).
class BonusBadgeView : public foil::Component {
public:
    virtual void UpdateVisibility() = 0;
};

// The bonus-coin panel's bar and countdown (BonusCoinPanel).
class BonusTimerView : public foil::Component {
public:
    // Records a new accrual start and animates the bar from its old fill to the new one.
    virtual void SetBonusCoinsLastCollected(int32_t time) = 0;
};

// The red envelope that a mystery pack opens (RedEnvelope).
class EnvelopeView : public foil::Component {
public:
    // Falls away and destroys the envelope; the top bar's buttons work again.
    virtual void Close() = 0;
};

// A ticket still held in the envelope (RedEnvelopeItem): the envelope stays while one is left.
class EnvelopeTicketView : public foil::Component {};

// What a win shows as it lands (WinCelebration): coins from the winning panel's prize to the coin
// counter, charms to the charm counter, and a burst over a big win.
struct WinShow {
    foil::Vec3 from;                    // world: the winning prize
    foil::Vec3 coinsTo, charmsTo;       // world: the counters
    bool coins = false, charms = false;  // what flies
    bool bigWin = false;                // a win that plays the fanfare
    bool jackpot = false;               // the top prize
};
class WinView : public foil::Component {
public:
    // Starts the show; the seconds until the first coin or charm lands on its counter, when the
    // counter should start counting up (0 when nothing flies).
    virtual float CelebrateWin(const WinShow& win) = 0;
};
