#pragma once
// The hub of the game, on the scene object "EventSystem": the profile and settings kept in the
// store, the ticket on screen with its scratch-off surfaces, and the interface it drives.
// Other components find it once by that object's name and keep the reference.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Assets.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Routine.h"
#include "platform/SceneObject.h"
#include "play/Hub.h"
#include "play/HubViews.h"
#include "play/TicketPlacement.h"

namespace foil {
class Camera;
class EraseProgress;
class Image;
class Text;
}  // namespace foil

class KeptTicket;
class PurchasableTicket;
class TCScratchCardDesign;

class Player : public foil::Component, public RewardsHub, public MenuHub, public TicketHub {
public:
    // The ticket on screen, its scratch-off surfaces and their erase-progress trackers; the
    // canvas and the camera, found when the hub is created.
    foil::Ref<foil::SceneObject> ActiveCard;
    std::vector<foil::Ref<foil::SceneObject>> ActivePanels;
    std::vector<foil::Ref<foil::EraseProgress>> ActiveEraseProgress;
    foil::Ref<foil::SceneObject> canvas;
    foil::Ref<foil::Camera> mainCamera;

    // Profile (cached; the store holds the truth).
    int32_t coins = 0;
    int32_t startCoins = 0;
    int32_t targetCoins = 0;
    float coinsIncrementTime = 0.3f;
    int32_t charms = 0;
    int32_t startCharms = 0;
    int32_t targetCharms = 0;
    int32_t cardsSinceAd = 0;
    bool isLucky = false;
    int32_t level = 0;
    int32_t levelStartExp = 0;
    int32_t levelUpExp = 0;
    bool levelUp = false;
    int32_t exp = 0;
    float startExpBar = 0;
    float targetExpBar = 0;
    float expIncrementTime = 0.3f;

    // The ticket on screen: the pointer scratches while inside this rectangle's object.
    foil::Ref<foil::SceneObject> ActiveCardRect;
    foil::Ref<SoundEffects> sounds;
    bool isScratching = false;
    bool isScratched = false;
    bool isChecked = false;

    // Wired in the scene.
    foil::Ref<foil::SceneObject> Popup;
    foil::Ref<foil::SceneObject> PreviewCardPopup;
    foil::Ref<LevelUpView> levelUpPopup;
    foil::Ref<foil::SceneObject> PopupMask;
    foil::Ref<foil::SceneObject> ShortMessage;
    foil::Ref<foil::Text> ShortMessageText;
    foil::Ref<foil::SceneObject> BuyCardButton;
    foil::Ref<foil::SceneObject> BuyLuckyCardButton;
    foil::Ref<foil::SceneObject> CheckCardButton;
    foil::Ref<foil::SceneObject> MoreCardsButton;
    foil::Ref<foil::SceneObject> Confetti;
    foil::Ref<foil::SceneObject> Lucky;
    foil::Ref<foil::SceneObject> Bottom;
    foil::Ref<foil::SceneObject> TopBar;
    foil::Ref<foil::Text> CoinCountText;
    foil::Ref<foil::Text> CharmCountText;
    foil::Ref<foil::Text> LevelText;
    foil::Ref<foil::Image> ProgressBarImage;
    foil::Ref<BonusBadgeView> coinsNotification;
    foil::Ref<WinView> winCelebration;

    int32_t SettingScratchingSounds = 0;
    int32_t SettingMusic = 0;
    int32_t SettingScratchNearlyCompleteCards = 0;
    int32_t SettingVibration = 0;

    void Describe(foil::Fields& f) override;
    void OnCreate() override;
    void OnFirstActive() override;
    void OnFrame() override;

    // Profile.
    int32_t GetPlayerCoins() const;
    int32_t GetPlayerCharms() const;
    int32_t GetPlayerExp() const;
    int32_t GetPlayerLevel() const;
    int32_t AddPlayerCoins(int32_t count) override;
    int32_t SubtractPlayerCoins(int32_t count);
    int32_t AddPlayerCharms(int32_t count) override;
    int32_t SubtractPlayerCharms(int32_t count);
    void UpdateCoinCount() override;
    void UpdateCharmCount() override;
    void ResetPlayer();

    // Settings: a setting is on exactly when its stored value is 1.
    int32_t GetSettingScratchingSounds() override;
    int32_t GetSettingMusic() override;
    int32_t GetSettingScratchNearlyCompleteCards() override;
    void SetSettingScratchingSounds(int32_t setting) override;
    void SetSettingMusic(int32_t setting) override;
    void SetSettingScratchNearlyCompleteCards(int32_t setting) override;
    int32_t GetSettingVibration() override;
    void SetSettingVibration(int32_t setting) override;
    // Reduced motion: 1 on, 0 off; the system's preference until the player sets it (Motion.h).
    int32_t GetSettingReduceMotion() override;
    void SetSettingReduceMotion(int32_t setting) override;
    void GetPlayerSettings();

    bool IsLucky() const override { return isLucky; }
    foil::SceneObject* ShownTicket() const override { return ActiveCard.get(); }
    void SetLucky(const bool lucky) override { isLucky = lucky; }
    foil::SceneObject* GetPopupMask() const override { return PopupMask.get(); }
    foil::SceneObject* GetCanvas() const override { return canvas.get(); }

    // Levels and experience.
    int32_t AddPlayerExp(int32_t points);
    int32_t LevelUp();
    void ShowLevelUpPopup();
    bool hasNewCardsAtLevel(int32_t cardLevel) const;
    void InitializeExpBar();
    void UpdateExpBar();
    foil::Routine CountUpExp();
    foil::Routine CountUpCoins();
    foil::Routine CountUpCharms();

    // Card list, purchase and loading.
    void ShowCardList();
    void PlaceBonusPanel();
    void HidePopupsIfExist();
    void SetTopButtonsInteractable(bool interactable) override;
    void BuyCard(const std::string& cardResource, int32_t price);
    void BuyCard(const std::string& cardResource, int32_t price, bool lucky) override;
    // Where a ticket is drawn on this screen (as authored on the reference screen).
    TicketPlacement PlaceOnScreen(const foil::SceneObject& card) const;
    void LoadCard(const std::string& cardResource, bool singleUse, int32_t riggedCoins, int32_t riggedCharms) override;
    void ShowPopup(const std::string& title, const std::string& description, const std::string& button);
    void ShowCardPreview(PurchasableTicket* card);
    // While the preview of a design is read, works out what the first purchase of it would
    // otherwise work out in its own frame.
    foil::Routine ReadyPurchase(std::string cardResource);

    // Scratching and checking.
    void CheckCard();
    foil::Routine FlickCardAway();
    void Commentary(const std::string& comment) override;
    void Commentary(int32_t prize);
    void ClearCommentary();
    void Fanfare();
    foil::Routine StopFanfare();

    // Bonus coins: pays the accrued hours and returns the coin balance.
    int32_t CollectCoins();

private:
    // Shows the banner with this text, without announcing it.
    void ShowCommentary(const std::string& comment);
    // Says that the ticket just loaded was bought.
    void AnnouncePurchase(bool lucky);
    // False, with an error line, when the ticket's resource cannot be loaded or is no ticket
    // design (its root lacks a TCScratchCardDesign): such a ticket could not be put on screen.
    bool CardCanBeDealt(const std::string& cardResource);
    // After a refused purchase: the preview closes and the list is back, as before the tap.
    void RefuseDeal();
    // A counter's text from what it shows to the target over coinsIncrementTime; start ends as
    // the balance.
    foil::Routine CountUp(const foil::Ref<foil::Text>& label, int32_t& start, const int32_t& target,
                          const int32_t& balance);
    // Lays a scratch-off surface over a panel, on container ("ScratchCards"; the canvas when
    // there is none), and records it with its tracker.
    foil::SceneObject* AddScratchSurface(foil::SceneObject& panelObject, const foil::Sprite& cover,
                                         const foil::Template& surfaceTemplate, foil::SceneObject* container);
    // Writes the history row of a ticket just dealt.
    void RecordDeal(const std::string& cardResource, const TCScratchCardDesign& design, uint64_t generatorState);
    foil::RoutineHandle stopFanfareRoutine;
    // Vibration while the finger erases: the cells erased as of the last frame, and when the last
    // pulse was played (game seconds).
    long long erasedSeen = 0;
    double lastPulseAt = -1;
    void PulseWhileErasing();
    // Shows the win landing; the seconds until the counters should start counting up.
    float CelebrateWin(const foil::SceneObject& card, int32_t prize, float proportion, int32_t riggedCharms);
    foil::Routine CountUpWhenTheyLand(float seconds, bool charms);
    void VibrateForWin(float proportion);
    // What the purchase under way pays for the ticket it loads, in its currency.
    std::optional<int32_t> dealPrice;
    // The bonus panel's authored height on the canvas, and the canvas height it is placed for.
    std::optional<float> bonusPanelAuthoredY;
    float bonusPanelPlacedFor = 0;
    // The ticket on screen, kept so that buying its design again deals on it; made at the first
    // deal.
    std::shared_ptr<KeptTicket> keptTicket;
    foil::Ref<foil::SceneObject> scratchCards;  // the container of the surfaces, as last found
};

// The Player of a scene (on "EventSystem"); null when there is none.
inline Player* FindPlayer(const foil::Scene& scene) { return FindHub<Player>(scene); }
