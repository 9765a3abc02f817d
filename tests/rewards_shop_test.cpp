// The shops: the test store's confirmation dialog, each pack's effect and message, the mystery
// packs' envelopes, and purchases the store cannot make.
#include <gtest/gtest.h>

#include <string>

#include "platform/Purchases.h"
#include "platform/Ui.h"
#include "play/Player.h"
#include "rewards/PlayerIAPManager.h"
#include "rewards/RedEnvelope.h"
#include "support/GameWorld.h"

using foil::PurchaseService;
using foil::SceneObject;
using foil::test::RewardsOptions;
using foil::test::RewardsWorld;

namespace {

// Fixed starting balances of 1000 coins and 10 charms let the tests check exact sums after a
// purchase.
RewardsOptions Balance() {
    RewardsOptions o;
    o.beforeLoad = [](foil::Engine& engine) {
        engine.Store().Set("PlayerCoins", 1000);
        engine.Store().Set("PlayerCharms", 10);
    };
    return o;
}

int Coins(RewardsWorld& w) { return w.Store().Get("PlayerCoins", 0); }
int Charms(RewardsWorld& w) { return w.Store().Get("PlayerCharms", 0); }

// This is the purchase service, not the world's own Store(), which holds the saved balances that
// Coins and Charms read.
PurchaseService& Store(RewardsWorld& w) { return PurchaseService::Of(w.GetEngine()); }

}  // namespace

// The amounts are what the pack adds, not the final balance: 5000 coins on top of 1000 must give
// 6000.
struct PackCase {
    const char* addButton;  // the top-bar button that opens the shop
    const char* product;
    int coins, charms;
    const char* message;  // "" for none
};

class Packs : public ::testing::TestWithParam<PackCase> {};

TEST_P(Packs, GrantExactlyTheirAmountWithTheirMessage) {
    const PackCase c = GetParam();
    RewardsWorld w(Balance());
    // The shop has to be open first, because PressAndConfirm works through a purchase button that
    // is on screen.
    ASSERT_EQ(w.Tap(c.addButton), c.addButton);
    // An empty result means that the purchase went through; otherwise the text says why it did
    // not.
    EXPECT_EQ(Store(w).PressAndConfirm(c.product), "");
    w.Frames(1);
    EXPECT_EQ(Coins(w), 1000 + c.coins);
    // Both balances are checked for every pack, so a coin pack that also changed the charms would
    // fail, and the reverse.
    EXPECT_EQ(Charms(w), 10 + c.charms);
    EXPECT_EQ(w.TextOf("Canvas/ShortMessage/ShortMessageText"), c.message);
    EXPECT_FALSE(Store(w).DialogOpen());
}

// The product becomes part of the test's name, which works because these ids hold only letters,
// digits and underscores, the characters GoogleTest accepts there.
INSTANTIATE_TEST_SUITE_P(Shops, Packs,
                         ::testing::Values(PackCase{"CoinsAddButton", "coins_5000", 5000, 0, "5,000 coins added!"},
                                           PackCase{"CoinsAddButton", "coins_12000", 12000, 0, "12,000 coins added!"},
                                           PackCase{"CharmsAddButton", "charms_20", 0, 20, ""},
                                           PackCase{"CharmsAddButton", "charms_50", 0, 50, ""}),
                         [](const auto& info) { return std::string(info.param.product); });

// Goes through the dialog twice, first cancelling and then buying, so the second pass also shows
// that a cancelled purchase leaves the button usable.
TEST(TestStore, AsksBeforeChargingAndCompletesOnlyOnBuy) {
    RewardsWorld w(Balance());
    w.Tap("CoinsAddButton");
    EXPECT_EQ(w.Tap("Buy_coins_5000"), "Buy_coins_5000");
    ASSERT_TRUE(Store(w).DialogOpen());
    EXPECT_EQ(w.TextOf("PurchaseMessage"), "Test purchase: 5,000 Coins. No money is charged.");
    // Modal: the shop underneath takes no taps.
    EXPECT_EQ(w.HitAt("Buy_coins_12000"), "PurchaseBox");

    EXPECT_EQ(w.Tap("PurchaseCancel"), "PurchaseCancel");
    EXPECT_FALSE(w.Find("PurchaseDialog"));
    EXPECT_EQ(Coins(w), 1000);

    w.Tap("Buy_coins_5000");
    EXPECT_EQ(w.Tap("PurchaseBuy"), "PurchaseBuy");
    EXPECT_EQ(Coins(w), 6000);
    // Two dialogs were opened but one purchase counts, since the cancelled one was not completed.
    EXPECT_EQ(Store(w).CompletedCount(), 1);
    EXPECT_FALSE(w.Find("PurchaseDialog"));
}

// The shop does have a button for this product, so the tap lands, but the catalog does not know
// it: no dialog opens and the error goes to the log.
TEST(TestStore, AProductOutsideTheCatalogCompletesNothing) {
    RewardsWorld w(Balance());
    w.Tap("CoinsAddButton");
    EXPECT_EQ(w.Tap("Buy_coins_999"), "Buy_coins_999");
    EXPECT_FALSE(Store(w).DialogOpen());
    EXPECT_TRUE(w.LoggedError("Purchase failed: the store has no product \"coins_999\""));
    // The automated path must report the failure as well, with a text that is not empty.
    EXPECT_NE(Store(w).PressAndConfirm("coins_999"), "");
    EXPECT_EQ(Coins(w), 1000);
}

TEST(TestStore, AutomationNeedsTheButtonOnScreen) {
    RewardsWorld w(Balance());
    // No shop is open yet, so even a product of the catalog cannot be bought this way.
    EXPECT_EQ(Store(w).PressAndConfirm("coins_5000"), "no purchase button of coins_5000 is shown");
    w.Tap("CoinsAddButton");
    // With the coin shop open, a charm pack is still refused: its button belongs to the other
    // shop.
    EXPECT_EQ(Store(w).PressAndConfirm("charms_20"), "no purchase button of charms_20 is shown");
    EXPECT_EQ(Charms(w), 10);
}

struct MysteryCase {
    const char* addButton;
    const char* product;
    const char* shop;
    EnvelopeTypes type;  // tells the fixture's two envelope resources apart
};

class MysteryPacks : public ::testing::TestWithParam<MysteryCase> {};

TEST_P(MysteryPacks, CloseTheShopAndPutTheEnvelopeInFront) {
    const MysteryCase c = GetParam();
    RewardsWorld w(Balance());
    w.Tap(c.addButton);
    // The reference is taken while the shop is open, so that its state can still be checked once
    // the purchase has closed it.
    const foil::Ref<SceneObject> shop = w.Find(c.shop);
    ASSERT_TRUE(shop);
    EXPECT_EQ(Store(w).PressAndConfirm(c.product), "");
    // The shop is switched off but not destroyed, so the reference stays valid here.
    EXPECT_FALSE(shop->ActiveSelf());
    EXPECT_FALSE(w.Find("PopupMask"));

    SceneObject* envelope = w.Find("RedEnvelope");
    ASSERT_TRUE(envelope);
    EXPECT_EQ(envelope->Parent(), w.Find("Canvas"));
    // The last child of the canvas is drawn in front of its siblings.
    EXPECT_EQ(envelope->Parent()->Children().back().get(), envelope);
    EXPECT_EQ(envelope->GetComponent<RedEnvelope>()->EnvelopeType, c.type);
    // Nothing granted by the pack itself until the envelope fills.
    EXPECT_EQ(Coins(w), 1000);
    EXPECT_EQ(Charms(w), 10);
    // The envelope credits its contents during this frame, so the checks for unchanged balances
    // have to come before it.
    w.Frames(1);
    // Which balance rises depends on the envelope's type, so either one is accepted here.
    EXPECT_TRUE(Coins(w) > 1000 || Charms(w) > 10);
}

INSTANTIATE_TEST_SUITE_P(Shops, MysteryPacks,
                         ::testing::Values(MysteryCase{"CoinsAddButton", "mystery_coins", "ShoppPanelCoins", EnvelopeTypes::Coins},
                                           MysteryCase{"CharmsAddButton", "mystery_charms", "ShoppPanel", EnvelopeTypes::Charms}),
                         [](const auto& info) { return std::string(info.param.product); });

TEST(PlayerIAPManager, PurchasesThroughTheControllerOnlyOnceItIsKept) {
    RewardsWorld w(Balance());
    w.Tap("CoinsAddButton");
    PlayerIAPManager& manager = *w.Find("ShoppPanelCoins")->GetComponent<PlayerIAPManager>();
    // The manager has not been given a controller yet, so the click must pass without opening a
    // dialog.
    manager.OnPurchaseClicked("coins_5000");
    EXPECT_FALSE(Store(w).DialogOpen());

    // Initialize hands the manager its controller; the same click then opens the dialog.
    Store(w).Initialize(manager);
    ASSERT_NE(manager.controller, nullptr);
    EXPECT_TRUE(w.GetEngine().GetLog().Contains(manager.controller->ToString()));
    manager.OnPurchaseClicked("coins_5000");
    ASSERT_TRUE(Store(w).DialogOpen());
    Store(w).Buy();
    EXPECT_EQ(Coins(w), 6000);
}

// A purchase the player cannot pay for says so as before, and the banner offers the shop of what
// is missing while it says it; any other message offers nothing.
TEST(ShopOffer, ARefusedPurchaseOffersTheShopOfWhatIsMissing) {
    // The lucky flag decides which currency the purchase needs, and with it the expected message,
    // the offer's label and the panel it opens.
    struct Case { bool lucky; const char* message; const char* label; const char* panel; };
    const Case cases[] = {{false, "Not Enough Coins", "GET COINS", "ShoppPanelCoins"},
                          {true, "Not Enough Charms", "GET CHARMS", "ShoppPanel"}};
    for (const Case& c : cases) {
        RewardsWorld w(RewardsOptions{.beforeLoad = [](foil::Engine& e) {
            // Both balances lie below the price of 1000, so the flag alone decides which shortage
            // is reported.
            e.Store().Set("PlayerCoins", 5);
            e.Store().Set("PlayerCharms", 0);
        }});
        w.GetPlayer().BuyCard("Cards/none", 1000, c.lucky);
        w.Frames(2);
        EXPECT_EQ(w.TextOf("ShortMessageText"), c.message);
        // The refused purchase must leave the coins as they were, also when charms were missing.
        EXPECT_EQ(w.Store().Get("PlayerCoins", 0), 5) << c.message;
        ASSERT_TRUE(w.Find("ShopOffer")) << c.message;
        EXPECT_EQ(w.TextOf("ShopOffer"), c.label);
        EXPECT_EQ(w.Tap("ShopOffer"), "ShopOffer");
        EXPECT_TRUE(w.Find(c.panel)) << c.message;
    }
    RewardsWorld w;
    // No purchase is made here: the message alone brings up the offer, so the offer depends on the
    // text shown.
    w.GetPlayer().Commentary("Not Enough Coins");
    w.Frames(2);
    ASSERT_TRUE(w.Find("ShopOffer"));
    // The second message replaces the first while its banner is still up, and the offer has to go
    // with the old text.
    w.GetPlayer().Commentary("Collected 30 coins");
    w.Frames(2);
    EXPECT_FALSE(w.Find("ShopOffer")) << "a message a shop does not answer offers none";
    // Four seconds are enough for the banner to leave, so replacing a message must not keep it on
    // screen.
    w.Seconds(4);
    EXPECT_FALSE(w.Find("ShortMessage")) << "the banner still leaves on time";
}
