// The ops of the drive protocol that read or act on the game itself.
#include "app/DriveSession.h"

#include "app/DriveFields.h"

#include "platform/Ads.h"
#include "platform/Engine.h"
#include "platform/Purchases.h"
#include "platform/Ui.h"
#include "play/Player.h"
#include "tickets/TCScratchCardDesign.h"

namespace foil {

using nlohmann::json;

namespace {

// A null reference becomes JSON null, which keeps a counter that is not there distinct from one
// that shows an empty string.
json TextOf(const Ref<Text>& text) { return text ? json(text->text) : json(nullptr); }

// The reply without a player is built here with its own "ok": false, which Handle leaves alone
// because it adds "ok" where there is none. The "state: " prefix is written out for the same
// reason: Handle puts the op's name before thrown errors, not before returned ones.
json State(Engine& engine) {
    Player* player = FindPlayer(engine.GetScene());
    if (!player) return {{"ok", false}, {"error", "state: the scene has no Player on \"EventSystem\""}};
    json state = {{"coins", player->GetPlayerCoins()},
                  {"charms", player->GetPlayerCharms()},
                  {"exp", player->GetPlayerExp()},
                  {"level", player->GetPlayerLevel()},
                  {"lucky", player->IsLucky()},
                  {"checked", player->isChecked},
                  {"scratched", player->isScratched},
                  // The counters as shown, under both the plural and the singular name.
                  {"counters", {{"coins", TextOf(player->CoinCountText)},
                                {"charms", TextOf(player->CharmCountText)},
                                {"coin", TextOf(player->CoinCountText)},
                                {"charm", TextOf(player->CharmCountText)},
                                {"level", TextOf(player->LevelText)}}}};
    // The card may be marked destroyed while the reference still reaches it, so that is checked
    // before its component is looked up. An active object without the design component counts as
    // no card.
    SceneObject* card = player->ActiveCard.get();
    TCScratchCardDesign* design = card && !card->IsDestroyed() ? card->GetComponent<TCScratchCardDesign>() : nullptr;
    if (design) {
        state["card"] = card->Name();
        state["price"] = design->Price;
        state["prize"] = design->GetPrize();
        state["top_prize"] = design->GetTopPrize();
        state["single_use"] = design->GetSingleUse();
        state["rigged_coins"] = design->GetRiggedCoins();
        state["rigged_charms"] = design->GetRiggedCharms();
    } else {
        // The same keys are present with or without a card, so a script can read them without
        // first testing that they exist.
        for (const char* key : {"card", "price", "prize", "top_prize", "single_use", "rigged_coins", "rigged_charms"})
            state[key] = nullptr;
    }
    return state;
}

}  // namespace

void DriveSession::StoreChanged(const std::string& key) {
    Player* player = FindPlayer(engine.GetScene());
    // Leaving early loses nothing: StoreSet has already written and committed the value when it
    // calls this.
    if (!player || !player->Started()) return;
    // Just these three keys have something to refresh; a change to another key stays in the store
    // alone.
    if (key == "PlayerCoins") player->UpdateCoinCount();
    else if (key == "PlayerCharms") player->UpdateCharmCount();
    else if (key == "PlayerExp") player->InitializeExpBar();
}

json DriveSession::StateOp(const json&) { return State(engine); }

json DriveSession::Purchase(const json& c) {
    // An empty string means the purchase went through; other text is the reason it did not, and
    // Handle sends it back as a failure reply.
    const std::string failure = PurchaseService::Of(engine).PressAndConfirm(drive::RequiredString(c, "product"));
    if (!failure.empty()) throw drive::BadCommand{failure};
    // One frame runs before the reply, so the next command reads the game after it has had a turn.
    // A failed purchase skips the frame.
    driver.Frame();
    return json::object();
}

json DriveSession::AdsOp(const json&) {
    AdService& ads = AdService::Of(engine);
    return {{"videos_shown", ads.VideosShown()}, {"banner", ads.BannerShown()}};
}

}  // namespace foil
