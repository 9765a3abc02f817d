// The hub's data model, profile and settings, levels, the commentary banner and the counters'
// count-ups. The other Player files build on these; nothing here calls into them.
#include "play/Player.h"
#include "play/SceneHelpers.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>

#include "platform/Announce.h"
#include "platform/Engine.h"
#include "platform/Fields.h"
#include "platform/Math.h"
#include "platform/Motion.h"
#include "platform/Scene.h"
#include "platform/ScratchSurface.h"
#include "platform/Ui.h"
#include "play/CardList.h"
#include "play/PurchasableTicket.h"
#include "play/TCLevels.h"
#include "tickets/PlayerStats.h"

namespace {

// A float known to lie between two 32-bit values, truncated toward zero. Single precision cannot
// hold every 32-bit value, so a value near either end may round past it; clamp those.
int32_t TruncateToInt32(const float value) {
    if (std::isnan(value)) return 0;
    if (value >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

// The number a counter shows; the counters only ever hold what the count-ups wrote, after a
// decimal value from the scene. Anything else reads as the target, so the counter jumps to it.
int32_t ReadCounter(const foil::Text* label, const int32_t fallback) {
    if (!label) return fallback;
    const std::string& text = label->text;
    int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return fallback;
    return value;
}

}  // namespace

void Player::Describe(foil::Fields& f) {
    f.Field("coinsIncrementTime", coinsIncrementTime);
    f.Field("expIncrementTime", expIncrementTime);
    f.Field("sounds", sounds);
    f.Field("Popup", Popup);
    f.Field("PreviewCardPopup", PreviewCardPopup);
    f.Field("levelUpPopup", levelUpPopup);
    f.Field("PopupMask", PopupMask);
    f.Field("ShortMessage", ShortMessage);
    f.Field("ShortMessageText", ShortMessageText);
    f.Field("BuyCardButton", BuyCardButton);
    f.Field("BuyLuckyCardButton", BuyLuckyCardButton);
    f.Field("CheckCardButton", CheckCardButton);
    f.Field("MoreCardsButton", MoreCardsButton);
    f.Field("Confetti", Confetti);
    f.Field("Lucky", Lucky);
    f.Field("Bottom", Bottom);
    f.Field("TopBar", TopBar);
    f.Field("CoinCountText", CoinCountText);
    f.Field("CharmCountText", CharmCountText);
    f.Field("LevelText", LevelText);
    f.Field("ProgressBarImage", ProgressBarImage);
    f.Field("coinsNotification", coinsNotification);
    f.Field("winCelebration", winCelebration);
}

void Player::OnCreate() {
    foil::Engine& engine = GetEngine();
    engine.GetScreen().targetFrameRate = 60;
    foil::Scene& scene = engine.GetScene();
    foil::SceneObject* cameraObject = scene.Find("Main Camera");
    mainCamera = cameraObject ? cameraObject->GetComponent<foil::Camera>() : nullptr;
    isScratching = false;
    canvas = scene.Find("Canvas");
}

// The commentary banner.

void Player::Commentary(const std::string& comment) {
    ShowCommentary(comment);
    // A reader hears the banner's words without the full stop that ends a few of them.
    foil::Announce(GetEngine(), comment.ends_with('.') ? comment.substr(0, comment.size() - 1) : comment);
}

void Player::Commentary(const int32_t prize) {
    if (prize <= 0) {
        Commentary("Not this time.");
        return;
    }
    // The banner draws the prize after a coin sign; a reader says what it is.
    ShowCommentary("You won $" + std::to_string(prize));
    foil::Announce(GetEngine(), "You won " + foil::GroupDigits(prize) + " coins");
}

void Player::ShowCommentary(const std::string& comment) {
    if (ShortMessage) {
        ShortMessage->SetActive(true);
        ShortMessage->SetAsLastSibling();
    }
    if (ShortMessageText) ShortMessageText->text = comment;
}

void Player::ClearCommentary() {
    if (ShortMessage) ShortMessage->SetActive(false);
}

// Profile.

int32_t Player::GetPlayerCoins() const { return GetEngine().Store().Get("PlayerCoins", 250); }
int32_t Player::GetPlayerCharms() const { return GetEngine().Store().Get("PlayerCharms", 5); }
int32_t Player::GetPlayerExp() const { return GetEngine().Store().Get("PlayerExp", 0); }
int32_t Player::GetPlayerLevel() const { return GetEngine().Store().Get("PlayerLevel", 1); }

int32_t Player::AddPlayerCoins(const int32_t count) {
    coins = foil::SaturatingAdd(GetPlayerCoins(), count);
    GetEngine().Store().Set("PlayerCoins", coins);
    return coins;
}

int32_t Player::SubtractPlayerCoins(const int32_t count) {
    coins = foil::SaturatingSub(GetPlayerCoins(), count);
    GetEngine().Store().Set("PlayerCoins", coins);
    return coins;
}

int32_t Player::AddPlayerCharms(const int32_t count) {
    charms = foil::SaturatingAdd(GetPlayerCharms(), count);
    GetEngine().Store().Set("PlayerCharms", charms);
    return charms;
}

int32_t Player::SubtractPlayerCharms(const int32_t count) {
    charms = foil::SaturatingSub(GetPlayerCharms(), count);
    GetEngine().Store().Set("PlayerCharms", charms);
    return charms;
}

void Player::UpdateCoinCount() {
    coins = targetCoins = GetPlayerCoins();
    StartRoutine(CountUpCoins());
}

void Player::UpdateCharmCount() {
    charms = targetCharms = GetPlayerCharms();
    StartRoutine(CountUpCharms());
}

void Player::ResetPlayer() {
    foil::KeyValueStore& store = GetEngine().Store();
    store.Set("PlayerCoins", 250);
    store.Set("PlayerCharms", 5);
    store.Set("PlayerExp", 0);
    store.Set("PlayerLevel", 1);
    // A new player finds the bonus coins full at once.
    store.Set("LastCollectedCoins", 0);
    store.Set("FirstTime", 0);
    PlayerStats::ResetAllStats(GetEngine().Store());
}

// Settings.

int32_t Player::GetSettingScratchingSounds() {
    SettingScratchingSounds = GetEngine().Store().Get("SettingScratchingSounds", 1);
    return SettingScratchingSounds;
}

int32_t Player::GetSettingMusic() {
    SettingMusic = GetEngine().Store().Get("SettingMusic", 1);
    return SettingMusic;
}

int32_t Player::GetSettingScratchNearlyCompleteCards() {
    SettingScratchNearlyCompleteCards = GetEngine().Store().Get("SettingScratchNearlyCompleteCards", 1);
    return SettingScratchNearlyCompleteCards;
}

void Player::SetSettingScratchingSounds(const int32_t setting) {
    GetEngine().Store().Set("SettingScratchingSounds", setting);
    SettingScratchingSounds = setting;
}

void Player::SetSettingMusic(const int32_t setting) {
    GetEngine().Store().Set("SettingMusic", setting);
    SettingMusic = setting;
}

void Player::SetSettingScratchNearlyCompleteCards(const int32_t setting) {
    GetEngine().Store().Set("SettingScratchNearlyCompleteCards", setting);
    SettingScratchNearlyCompleteCards = setting;
}

int32_t Player::GetSettingVibration() {
    SettingVibration = GetEngine().Store().Get("SettingVibration", 1);
    return SettingVibration;
}

void Player::SetSettingVibration(const int32_t setting) {
    GetEngine().Store().Set("SettingVibration", setting);
    SettingVibration = setting;
}

int32_t Player::GetSettingReduceMotion() { return foil::MotionReduced(GetEngine()) ? 1 : 0; }

void Player::SetSettingReduceMotion(const int32_t setting) { GetEngine().Store().Set("SettingReduceMotion", setting); }

void Player::GetPlayerSettings() {
    GetSettingScratchingSounds();
    GetSettingMusic();
    GetSettingScratchNearlyCompleteCards();
    GetSettingVibration();
}

// Levels and experience.

int32_t Player::AddPlayerExp(const int32_t points) {
    // Experience only grows: at the top of its range it stays there rather than wrap to a
    // negative total, which would read as no level at all.
    exp = foil::SaturatingAdd(GetPlayerExp(), points);
    GetEngine().Store().Set("PlayerExp", exp);
    // The last level has no next threshold: nothing past it levels up again.
    if (level < TCLevels::MaxLevel && exp >= TCLevels::getMinExp(level + 1)) LevelUp();
    return exp;
}

int32_t Player::LevelUp() {
    exp = GetPlayerExp();
    level = TCLevels::getLevelFromExp(exp);
    if (LevelText) LevelText->text = "Level " + std::to_string(level);
    AddPlayerCoins(TCLevels::getBonusLevelCoins(level));
    GetEngine().Store().Set("PlayerLevel", level);
    ClearCommentary();
    ShowLevelUpPopup();
    foil::Announce(GetEngine(), "Level " + std::to_string(level) + " reached, " +
                                    foil::GroupDigits(TCLevels::getBonusLevelCoins(level)) + " bonus coins");
    levelUp = true;
    UpdateCoinCount();
    if (SettingScratchingSounds == 1 && sounds) sounds->PlayLevelUpSound();
    return level;
}

void Player::ShowLevelUpPopup() {
    if (!levelUpPopup) return;
    foil::SceneObject& popup = levelUpPopup->Object();
    popup.SetActive(true);
    popup.SetAsLastSibling();
    levelUpPopup->ShowLevelUpPopup(TCLevels::getBonusLevelCoins(level), hasNewCardsAtLevel(level));
}

bool Player::hasNewCardsAtLevel(const int32_t cardLevel) const {
    return UnlocksCardsAtLevel(GetEngine().GetResources(), cardLevel);
}

void Player::InitializeExpBar() {
    exp = GetPlayerExp();
    level = TCLevels::getLevelFromExp(exp);
    levelStartExp = TCLevels::getMinExp(level);
    levelUpExp = TCLevels::getMinExp(level + 1);
    UpdateExpBar();
}

void Player::UpdateExpBar() {
    exp = GetPlayerExp();
    if (LevelText) LevelText->text = "Level " + std::to_string(level);
    StartRoutine(CountUpExp());
}

foil::Routine Player::CountUpExp() {
    const int32_t span = foil::WrapSub(levelUpExp, levelStartExp);
    const int32_t gained = foil::WrapSub(exp, levelStartExp);
    // Levels always span some experience; an empty span would only come from broken bounds.
    targetExpBar = span != 0 ? static_cast<float>(gained) / static_cast<float>(span) : 1.0f;
    if (targetExpBar > 1) targetExpBar = 1;
    startExpBar = ProgressBarImage ? ProgressBarImage->fillAmount : 0.0f;
    float elapsed = 0;
    co_await foil::NextFrame{};
    for (;;) {
        elapsed += GetEngine().GetScene().DeltaTime();
        if (ProgressBarImage)
            ProgressBarImage->fillAmount = foil::Lerp(startExpBar, targetExpBar, elapsed / expIncrementTime);
        if (elapsed >= expIncrementTime) break;
        co_await foil::NextFrame{};
    }
    startExpBar = targetExpBar;
    if (levelUp) {
        // The bar filled to the end of the old level; now it restarts within the new one.
        levelUp = false;
        if (ProgressBarImage) ProgressBarImage->fillAmount = 0;
        startExpBar = 0;
        InitializeExpBar();
    }
}

foil::Routine Player::CountUpCoins() { return CountUp(CoinCountText, startCoins, targetCoins, coins); }

foil::Routine Player::CountUpCharms() { return CountUp(CharmCountText, startCharms, targetCharms, charms); }

foil::Routine Player::CountUp(const foil::Ref<foil::Text>& label, int32_t& start, const int32_t& target,
                              const int32_t& balance) {
    start = ReadCounter(label.get(), target);
    float elapsed = 0;
    co_await foil::NextFrame{};
    for (;;) {
        elapsed += GetEngine().GetScene().DeltaTime();
        // Each frame reads the current target, so a newer count running alongside agrees.
        const int32_t value = elapsed >= coinsIncrementTime
                                  ? target
                                  : TruncateToInt32(foil::Lerp(static_cast<float>(start), static_cast<float>(target),
                                                               elapsed / coinsIncrementTime));
        if (label) label->text = std::to_string(value);
        if (elapsed >= coinsIncrementTime) break;
        co_await foil::NextFrame{};
    }
    start = balance;
}

