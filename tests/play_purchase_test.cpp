// The card list, buying a ticket and putting it on screen, played through taps.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/Scene.h"
#include "platform/ScratchSurface.h"
#include "platform/Ui.h"
#include "play/Player.h"
#include "play/TicketPlacement.h"
#include "support/GameWorld.h"
#include "tickets/PlayerStats.h"
#include "tickets/TCBonusPanel.h"
#include "tickets/TCPanel.h"
#include "tickets/TCScratchCardDesign.h"

namespace {

using foil::test::PlayOptions;
using foil::test::PlaySession;

// FirstTime is written as 0 before the given values, so the load does not reset them, and a test
// may still override it. Keys that are not given fall back to their defaults, such as 250 coins.
// The safe area is the screen inset that the layout has to keep clear of.
PlayOptions WithStore(std::map<std::string, int32_t> values, const float safeArea = 0) {
    PlayOptions options;
    options.safeArea = safeArea;
    options.beforeLoad = [values](foil::Engine& engine) {
        engine.Store().Set("FirstTime", 0);
        for (const auto& [key, value] : values) engine.Store().Set(key, value);
    };
    return options;
}

// Answers false for a missing object or one without a button as well as for a disabled button, so
// a false result alone does not prove that the button exists. It reads the button's own flag and
// does not look at whether the object is active.
bool Interactable(PlaySession& session, const std::string& path) {
    const foil::SceneObject* object = session.Find(path);
    const foil::Button* button = object ? object->GetComponent<foil::Button>() : nullptr;
    return button && button->interactable;
}

// Lists the active buttons in the fixed order of the array, so one comparison with a vector checks
// both which are shown and which are hidden.
std::vector<std::string> VisibleActionButtons(PlaySession& session) {
    std::vector<std::string> out;
    for (const char* name : {"BuyCardButton", "BuyLuckyCardButton", "CheckCardButton", "MoreCardsButton"})
        if (session.IsActive(std::string("Canvas/Bottom/") + name)) out.emplace_back(name);
    return out;
}

// Null both when no ticket is on screen and when the ticket has no design, so a single assertion
// covers the two before the result is used.
TCScratchCardDesign* Design(PlaySession& session) { return session.GetPlayer().ActiveCard ? session.GetPlayer().ActiveCard->GetComponent<TCScratchCardDesign>() : nullptr; }

// Opens the preview of a card-list entry and taps one of its buy buttons.
void BuyFromList(PlaySession& session, const std::string& machineName, const char* buyButton = "NormalTicket") {
    session.Tap("Canvas/Cards/" + machineName);
    session.Tap(buyButton);
}

TEST(CardList, EntriesAboveTheStoredLevelAreLocked) {
    // The locks follow the stored PlayerLevel; no experience is given here. At level 2 the first
    // two entries are open, and win99, which asks for level 3, is locked.
    PlaySession session(WithStore({{"PlayerLevel", 2}}));
    struct Entry { const char* name; bool locked; };
    for (const Entry e : {Entry{"win100", false}, Entry{"trio", false}, Entry{"win99", true}}) {
        const std::string path = std::string("Canvas/Cards/") + e.name;
        EXPECT_EQ(Interactable(session, path), !e.locked) << e.name;
        // An entry carries a button on itself and another on its child. Both have to follow the
        // lock, or one of them would still open the preview.
        EXPECT_EQ(Interactable(session, path + "/Button"), !e.locked) << e.name;
        EXPECT_EQ(session.IsActive(path + "/LevelLock"), e.locked) << e.name;
    }
    EXPECT_EQ(session.TextOf("Canvas/Cards/win99/LevelLock/LevelLockText"), "LEVEL 3");
    // A locked entry does not open the preview.
    EXPECT_EQ(session.Tap("Canvas/Cards/win99"), "");
    EXPECT_FALSE(session.IsActive("PreviewCardPopup"));
}

TEST(CardList, ALevelUpUnlocksEntriesWhenTheListIsShownAgain) {
    // One point short of the 540 that level 3 needs. The blank ticket's 25 points bring 564 at the
    // check.
    PlaySession session(WithStore({{"PlayerExp", 539}, {"PlayerLevel", 2}}));
    BuyFromList(session, "blank");
    session.Seconds(0.5f);
    session.Tap("CheckCardButton");  // 25 experience: level 3
    ASSERT_EQ(session.Store().Get("PlayerLevel", 0), 3);
    session.Tap("MoreCardsButton");
    session.Frames(1);
    EXPECT_TRUE(Interactable(session, "Canvas/Cards/win99"));
    EXPECT_FALSE(session.IsActive("Canvas/Cards/win99/LevelLock"));
    // Going back to the list must take down the ticket, its surfaces and their trackers together,
    // since the lists of surfaces and trackers belong to that ticket.
    EXPECT_FALSE(session.GetPlayer().ActiveCard);
    EXPECT_TRUE(session.GetPlayer().ActivePanels.empty());
    EXPECT_TRUE(session.GetPlayer().ActiveEraseProgress.empty());
}

// A red envelope's tickets are checked over the list, which is never recreated: the list that
// comes back must still drop the locks of the level they reached.
TEST(CardList, ALevelReachedOverTheListUnlocksItsEntriesWhenItComesBack) {
    PlaySession session(WithStore({{"PlayerExp", 539}, {"PlayerLevel", 2}}));
    ASSERT_FALSE(Interactable(session, "Canvas/Cards/win99"));
    // The true makes this a single-use ticket, which is laid over the list without payment; the
    // two zeros mean that no amounts are rigged.
    session.GetPlayer().LoadCard("Cards/blank", true, 0, 0);
    session.Seconds(0.5f);
    session.Tap("CheckCardButton");
    ASSERT_EQ(session.Store().Get("PlayerLevel", 0), 3);
    // Kept to compare by address further down. A list built anew would read the new level while
    // being created, and the test would then say nothing about refreshing the existing one.
    const foil::SceneObject* list = session.Find("Cards");
    session.GetPlayer().ShowCardList();
    session.Frames(1);
    ASSERT_EQ(session.Find("Cards"), list);  // the same list, brought back rather than made anew
    EXPECT_TRUE(Interactable(session, "Canvas/Cards/win99"));
    EXPECT_TRUE(Interactable(session, "Canvas/Cards/win99/Button"));
    EXPECT_FALSE(session.IsActive("Canvas/Cards/win99/LevelLock"));
    // The flags alone are not enough: the unlocked entry has to react to a real tap as well.
    session.Tap("Canvas/Cards/win99");
    EXPECT_TRUE(session.IsActive("PreviewCardPopup"));
}

TEST(Purchase, ExactlyThePriceBuysAndLeavesNothing) {
    // The list asks 30 for this ticket although its design has a price of 100, and the purchase
    // uses the list's price. The balance goes from 30 to 0 and then to 100 with the prize.
    PlaySession session(WithStore({{"PlayerCoins", 30}}));
    BuyFromList(session, "win100");  // the entry asks 30 coins
    ASSERT_TRUE(Design(session));
    EXPECT_EQ(session.GetPlayer().ActiveCard->Name(), "win100");
    // Paid 30, and the ticket's 100 is banked at once.
    EXPECT_EQ(session.Store().Get("PlayerCoins", -1), 100);
    EXPECT_EQ(PlayerStats::GetStat(session.Store(), "PlayerCardsScratched"), 1);
    EXPECT_EQ(PlayerStats::GetStat(session.Store(), "PlayerCoinsSpent"), 30);
    EXPECT_EQ(PlayerStats::GetStat(session.Store(), "PlayerLuckyCardsScratched"), 0);
    EXPECT_FALSE(session.GetPlayer().IsLucky());
    // The counter shows the balance after payment until the check.
    session.Seconds(0.5f);
    // The store already holds 100 at this point. Showing that before the check would give the
    // prize away while the ticket is still covered.
    EXPECT_EQ(session.TextOf("CoinCountText"), "0");
    EXPECT_EQ(VisibleActionButtons(session), std::vector<std::string>{"CheckCardButton"});
    EXPECT_FALSE(session.IsActive("PreviewCardPopup"));
    EXPECT_FALSE(session.IsActive("PopupMask"));
    // An ordinary purchase removes the list, unlike a single-use ticket, which leaves it
    // underneath.
    EXPECT_FALSE(session.Find("Cards"));
    // Both add buttons are switched off while a bought ticket waits for its check.
    EXPECT_FALSE(Interactable(session, "Canvas/TopBar/CoinsAddButton"));
    EXPECT_FALSE(Interactable(session, "Canvas/TopBar/CharmsAddButton"));
}

TEST(Purchase, TooFewCoinsChangesNothing) {
    // One coin below the price, the closest balance that must be refused.
    PlaySession session(WithStore({{"PlayerCoins", 29}}));
    BuyFromList(session, "win100");
    EXPECT_FALSE(session.GetPlayer().ActiveCard);
    EXPECT_EQ(session.TextOf("ShortMessageText"), "Not Enough Coins");
    EXPECT_TRUE(session.IsActive("ShortMessage"));
    EXPECT_EQ(session.Store().Get("PlayerCoins", -1), 29);
    EXPECT_EQ(PlayerStats::GetStat(session.Store(), "PlayerCardsScratched"), 0);
    EXPECT_EQ(PlayerStats::GetStat(session.Store(), "PlayerCoinsSpent"), 0);
    // The refusal leaves the preview open over the list, so the player can still choose the lucky
    // ticket or close it.
    EXPECT_TRUE(session.IsActive("PreviewCardPopup"));
    EXPECT_TRUE(session.Find("Cards"));
}

TEST(Purchase, ALuckyTicketCostsATenthOfThePriceInCharms) {
    struct Case { const char* design; int32_t charms; int32_t charmsLeft; };
    // Price 5 costs 0 charms, so it is bought even with none; the entry of price 30 costs 3.
    for (const Case c : {Case{"cheap", 0, 0}, Case{"win100", 7, 4}}) {
        PlaySession session(WithStore({{"PlayerCharms", c.charms}}));
        BuyFromList(session, c.design, "LuckyTicket");
        ASSERT_TRUE(Design(session)) << c.design;
        EXPECT_TRUE(session.GetPlayer().IsLucky()) << c.design;
        EXPECT_EQ(session.Store().Get("PlayerCharms", -1), c.charmsLeft) << c.design;
        // Charms pay for the ticket, so the coins never drop: the default 250 grows by whatever
        // the ticket wins.
        EXPECT_EQ(session.GetPlayer().GetPlayerCoins(), 250 + Design(session)->GetPrize()) << c.design;
        EXPECT_EQ(PlayerStats::GetStat(session.Store(), "PlayerLuckyCardsScratched"), 1) << c.design;
        EXPECT_EQ(PlayerStats::GetStat(session.Store(), "PlayerCharmsSpent"), c.charms - c.charmsLeft) << c.design;
        // Lucky purchases are not counted with the coin purchases.
        EXPECT_EQ(PlayerStats::GetStat(session.Store(), "PlayerCardsScratched"), 0) << c.design;
        EXPECT_EQ(PlayerStats::GetStat(session.Store(), "PlayerCoinsSpent"), 0) << c.design;
        // A lucky ticket's draw is boosted to at least 0.95.
        EXPECT_GE(Design(session)->GetScore(), 0.95f) << c.design;
    }
}

TEST(Purchase, TooFewCharmsChangesNothingNotEvenTheLuckyFlag) {
    // Both starting values are needed. Starting from false shows a refused purchase that sets the
    // flag too early, and starting from true shows one that clears it.
    for (const bool wasLucky : {false, true}) {
        PlaySession session(WithStore({{"PlayerCharms", 2}}));
        session.GetPlayer().SetLucky(wasLucky);
        BuyFromList(session, "win100", "LuckyTicket");  // 3 charms
        EXPECT_FALSE(session.GetPlayer().ActiveCard);
        EXPECT_EQ(session.TextOf("ShortMessageText"), "Not Enough Charms");
        EXPECT_EQ(session.GetPlayer().IsLucky(), wasLucky);
        EXPECT_EQ(session.Store().Get("PlayerCharms", -1), 2);
        EXPECT_EQ(session.GetPlayer().GetPlayerCoins(), 250);
        EXPECT_EQ(PlayerStats::GetStat(session.Store(), "PlayerLuckyCardsScratched"), 0);
        EXPECT_EQ(PlayerStats::GetStat(session.Store(), "PlayerCharmsSpent"), 0);
    }
}

// A ticket that could not be put on screen is refused before anything is paid or taken down:
// the preview closes over the list it was opened from, and the list goes on working.
TEST(Purchase, ATicketThatCannotBeDealtIsRefusedBeforePayingAndTheListComesBack) {
    struct Case { const char* resource; const char* logged; };
    const Case cases[] = {
        {"Cards/missing", "The ticket \"Cards/missing\" cannot be loaded; nothing was paid."},
        {"Cards/nodesign", "The ticket \"Cards/nodesign\" has no TCScratchCardDesign; nothing was paid."},
    };
    for (const Case& c : cases) {
        for (const bool lucky : {false, true}) {
            SCOPED_TRACE(std::string(c.resource) + (lucky ? " lucky" : " normal"));
            // Enough for either payment, 30 coins or 3 charms, so the refusal can only come from
            // the ticket itself.
            PlaySession session(WithStore({{"PlayerCoins", 100}, {"PlayerCharms", 10}}));
            const foil::SceneObject* list = session.Find("Cards");
            session.Tap("Canvas/Cards/win100");
            ASSERT_TRUE(session.IsActive("PreviewCardPopup"));
            // Called directly because the list has no entry for these resources. The preview
            // opened above belongs to win100 and merely supplies the state that the refusal has to
            // close.
            session.GetPlayer().BuyCard(c.resource, 30, lucky);
            session.Frames(1);

            EXPECT_FALSE(session.GetPlayer().ActiveCard);
            EXPECT_EQ(session.Store().Get("PlayerCoins", -1), 100);
            EXPECT_EQ(session.Store().Get("PlayerCharms", -1), 10);
            EXPECT_EQ(PlayerStats::GetStat(session.Store(), "PlayerCardsScratched") + PlayerStats::GetStat(session.Store(), "PlayerLuckyCardsScratched"), 0);
            EXPECT_TRUE(session.GetEngine().GetLog().Contains(c.logged));
            // The same address means that the list was left standing, not removed and rebuilt.
            EXPECT_EQ(session.Find("Cards"), list);
            EXPECT_FALSE(session.IsActive("PreviewCardPopup"));
            EXPECT_FALSE(session.IsActive("PopupMask"));
            EXPECT_EQ(session.TextOf("ShortMessageText"), "Ticket not available");

            // A load without payment takes nothing down either.
            session.GetPlayer().LoadCard(c.resource, false, 0, 0);
            // A frame is run before looking, so that a removal put off to the end of the frame
            // would show up too.
            session.Frames(1);
            EXPECT_EQ(session.Find("Cards"), list);
            EXPECT_FALSE(session.GetPlayer().ActiveCard);

            // The list still sells its tickets.
            BuyFromList(session, "win100");
            EXPECT_TRUE(Design(session));
        }
    }
}

TEST(Load, OneSurfaceAndTrackerPerActivePanelMainPanelsFirst) {
    // The trio ticket is locked below level 2.
    PlaySession session(WithStore({{"PlayerLevel", 2}}));
    BuyFromList(session, "trio");
    ASSERT_TRUE(Design(session));
    foil::SceneObject& card = *session.GetPlayer().ActiveCard;
    // The expected order has the bonus panel, Coins, after the two main ones. The surfaces and the
    // trackers both follow this order, so one index finds the panel, its surface and its tracker.
    const std::vector<std::string> panels{"PanelA", "PanelB", "Coins"};
    // The sizes are asserted before the loop because it indexes both lists with the same i.
    ASSERT_EQ(session.GetPlayer().ActivePanels.size(), panels.size());
    ASSERT_EQ(session.GetPlayer().ActiveEraseProgress.size(), panels.size());
    const foil::SceneObject* container = session.Find("ScratchCards");
    for (size_t i = 0; i < panels.size(); ++i) {
        foil::SceneObject* surfaceObject = session.GetPlayer().ActivePanels[i].get();
        ASSERT_TRUE(surfaceObject);
        const auto* surface = surfaceObject->GetComponent<foil::ScratchSurface>();
        ASSERT_TRUE(surface);
        EXPECT_EQ(surfaceObject->Parent(), container);
        EXPECT_TRUE(surfaceObject->ActiveInHierarchy());
        // The surface covers the panel's own image, while the surface object itself sits in the
        // separate container and not under the ticket.
        EXPECT_EQ(surface->surfaceImage.get(), card.Find(panels[i])) << panels[i];
        EXPECT_EQ(surface->camera.get(), session.GetPlayer().mainCamera.get());
        ASSERT_TRUE(session.GetPlayer().ActiveEraseProgress[i]);
        EXPECT_EQ(session.GetPlayer().ActiveEraseProgress[i]->Surface(), surface);
        EXPECT_FLOAT_EQ(session.GetPlayer().ActiveEraseProgress[i]->GetProgress(), 0.0f);
    }
    // Equals the number of panels, so no surface from elsewhere is left in the container.
    EXPECT_EQ(container->ChildCount(), 3);
    EXPECT_FALSE(session.GetPlayer().isScratched);
    EXPECT_FALSE(session.GetPlayer().isChecked);
    // The ticket sits right above the background; the bottom bar is in front of it.
    EXPECT_EQ(card.SiblingIndex(), 1);
    const foil::SceneObject* canvas = session.Find("Canvas");
    // Later siblings are drawn in front, so the bar has to be the last child for its buttons to
    // stay visible and reachable over the ticket.
    EXPECT_EQ(session.Find("Bottom")->SiblingIndex(), canvas->ChildCount() - 1);
    EXPECT_EQ(session.GetPlayer().ActiveCardRect.get(), card.Find("ScratchBackground"));
    // The labels show the design's own price of 50 and its tenth in charms, which is what buying
    // this ticket again would cost.
    EXPECT_EQ(session.TextOf("Canvas/Bottom/BuyCardButton/Price"), "50");
    EXPECT_EQ(session.TextOf("Canvas/Bottom/BuyLuckyCardButton/Price"), "5");
}

TEST(Load, ANewLoadReplacesTheTicketAndItsSurfaces) {
    PlaySession session;
    Player& player = session.GetPlayer();
    player.LoadCard("Cards/trio", false, 0, 0);
    session.Frames(1);
    // The reference does not keep the object alive. It turns false once the object is destroyed,
    // which is how the checks below see that the old ticket is gone.
    const foil::Ref<foil::SceneObject> first = session.GetPlayer().ActiveCard;
    // A copy of the list, because the player's own one is refilled by the next load.
    std::vector<foil::Ref<foil::SceneObject>> firstSurfaces = session.GetPlayer().ActivePanels;
    player.LoadCard("Cards/win100", false, 0, 0);
    session.Frames(1);
    EXPECT_FALSE(first);
    for (const auto& surface : firstSurfaces) EXPECT_FALSE(surface);
    EXPECT_EQ(session.GetPlayer().ActivePanels.size(), 1u);
    EXPECT_EQ(session.GetPlayer().ActiveEraseProgress.size(), 1u);
    // The first ticket needed three surfaces and this one needs one, so leftovers would make the
    // count higher.
    EXPECT_EQ(session.Find("ScratchCards")->ChildCount(), 1);
}

TEST(Load, BuyingAgainUsesThePriceOfTheLoadedTicket) {
    PlaySession session(WithStore({{"PlayerCoins", 1000}}));
    BuyFromList(session, "win100");  // listed at 30, the design's own price is 100
    session.Seconds(0.5f);
    session.Tap("CheckCardButton");
    EXPECT_EQ(session.TextOf("Canvas/Bottom/BuyCardButton/Price"), "100");
    EXPECT_EQ(session.TextOf("Canvas/Bottom/BuyLuckyCardButton/Price"), "10");
    // Read here instead of being worked out from the start, because the check may have added a
    // level bonus to the balance.
    const int32_t before = session.Store().Get("PlayerCoins", 0);
    EXPECT_EQ(session.Tap("BuyCardButton"), "BuyCardButton");
    EXPECT_EQ(session.GetPlayer().ActiveCard->Name(), "win100");
    EXPECT_EQ(session.Store().Get("PlayerCoins", 0), before - 100 + Design(session)->GetPrize());
    // The first purchase cost the list's 30 and the second the design's 100.
    EXPECT_EQ(PlayerStats::GetStat(session.Store(), "PlayerCoinsSpent"), 130);
    EXPECT_EQ(PlayerStats::GetStat(session.Store(), "PlayerCardsScratched"), 2);
    // Each load replaces the button's action instead of adding one.
    EXPECT_EQ(session.Find("Canvas/Bottom/BuyCardButton")->GetComponent<foil::Button>()->ClickActionCount(), 1);
    EXPECT_EQ(session.Find("Canvas/Bottom/BuyLuckyCardButton")->GetComponent<foil::Button>()->ClickActionCount(), 1);
}

// Both entries use the same popup, so opening the second must replace what the first one set up.
// If the first purchase were still attached, the statistics would show 2 tickets and 30 + 25 = 55
// coins spent.
TEST(Load, PreviewingOneTicketThenAnotherBuysOnlyTheSecond) {
    PlaySession session;
    session.Tap("Canvas/Cards/win100");
    EXPECT_TRUE(session.IsActive("PreviewCardPopup"));
    EXPECT_EQ(session.Tap("ClosePreview"), "ClosePreview");
    EXPECT_FALSE(session.IsActive("PopupMask"));
    session.Tap("Canvas/Cards/blank");
    EXPECT_EQ(session.TextOf("PreviewCardPopupTitle"), "Blank");
    session.Tap("NormalTicket");
    ASSERT_TRUE(session.GetPlayer().ActiveCard);
    EXPECT_EQ(session.GetPlayer().ActiveCard->Name(), "blank");
    EXPECT_EQ(PlayerStats::GetStat(session.Store(), "PlayerCardsScratched"), 1);
    EXPECT_EQ(PlayerStats::GetStat(session.Store(), "PlayerCoinsSpent"), 25);
}

TEST(Load, ASingleUseTicketLiesOverTheListAndTakesTheRiggedAmounts) {
    PlaySession session;
    Player& player = session.GetPlayer();
    // Switched on by hand, as if a popup were open, to show that loading a single-use ticket does
    // not clear the mask.
    player.PopupMask->SetActive(true);
    player.LoadCard("Cards/trio", true, 500, 20);
    session.Frames(1);
    ASSERT_TRUE(Design(session));
    EXPECT_TRUE(session.Find("Cards"));
    EXPECT_TRUE(session.IsActive("PopupMask"));
    const foil::SceneObject* canvas = session.Find("Canvas");
    // The last index belongs to the bottom bar, so the one before it is in front of the list and
    // everything else on the canvas.
    EXPECT_EQ(session.GetPlayer().ActiveCard->SiblingIndex(), canvas->ChildCount() - 2);  // only the bottom bar is in front
    EXPECT_TRUE(Design(session)->GetSingleUse());
    EXPECT_EQ(Design(session)->GetRiggedCoins(), 500);
    EXPECT_EQ(Design(session)->GetRiggedCharms(), 20);
    // The rigged amounts have to reach two places: the design, which remembers them, and the bonus
    // panel, which holds the prizes.
    const std::vector<TCBonusPanel*> bonus = session.GetPlayer().ActiveCard->GetComponentsInChildren<TCBonusPanel>();
    ASSERT_EQ(bonus.size(), 1u);
    EXPECT_EQ(bonus[0]->prize, 500);
    EXPECT_EQ(bonus[0]->prizeCharms, 20);
}

TEST(Load, RiggedAmountsOfZeroLeaveTheBonusPanelAlone) {
    PlaySession session;
    // Zero means not rigged, not a prize of nothing: the panel keeps the bonus that the design
    // drew, and no charms are added.
    session.GetPlayer().LoadCard("Cards/trio", false, 0, 0);
    ASSERT_TRUE(Design(session));
    const std::vector<TCBonusPanel*> bonus = session.GetPlayer().ActiveCard->GetComponentsInChildren<TCBonusPanel>();
    ASSERT_EQ(bonus.size(), 1u);
    EXPECT_EQ(bonus[0]->prize, Design(session)->bonusPrize);
    EXPECT_EQ(bonus[0]->prizeCharms, 0);
}

TEST(TopBar, MissingPiecesAreReportedAndNothingElseChanges) {
    PlaySession session;
    Player& player = session.GetPlayer();
    // With one of the two buttons gone, the call must change neither. The coin button stays
    // enabled although the call asked to disable both.
    session.GetEngine().GetScene().Destroy(session.Find("Canvas/TopBar/CharmsAddButton"));
    player.SetTopButtonsInteractable(false);
    EXPECT_TRUE(session.GetEngine().GetLog().Contains("Error: Charms or Coin Add Button couldn't be found."));
    EXPECT_TRUE(Interactable(session, "Canvas/TopBar/CoinsAddButton"));
    // Without the bar itself there is nothing to search for buttons, and the call reports that and
    // returns instead of following a null reference.
    player.TopBar = nullptr;
    player.SetTopButtonsInteractable(false);
    EXPECT_TRUE(session.GetEngine().GetLog().Contains("Error: Top Bar couldn't be found."));
}

TEST(TopBar, TheTopBarAndTheListKeepClearOfASafeAreaInset) {
    for (const float inset : {0.0f, 60.0f}) {
        PlaySession session(WithStore({}, inset));
        const foil::RectTransform& top = session.Find("TopBar")->Rect();
        // The bar is 80 high and its lower edge moves down by the inset, to -140 for an inset of
        // 60, while its upper edge moves by the same amount the other way.
        EXPECT_EQ(top.OffsetMin(), (foil::Vec2{0, -80 - inset})) << inset;
        EXPECT_EQ(top.OffsetMax(), (foil::Vec2{0, inset})) << inset;
        const foil::RectTransform& list = session.Find("Cards")->Rect();
        EXPECT_EQ(list.OffsetMin(), (foil::Vec2{0, 0})) << inset;
        // The list begins where the bar ends. Both edges are computed from the same 80 and inset,
        // so a change to one has to be made to the other.
        EXPECT_EQ(list.OffsetMax(), (foil::Vec2{0, -80 - inset})) << inset;
    }
}

TEST(CardList, ShowingTheListRemovesStrayStorePanels) {
    PlaySession session;
    foil::Scene& scene = session.GetEngine().GetScene();
    // Placed straight into the scene, not under the canvas, so the removal has to find the panels
    // by name wherever they are. No frame runs before the checks, which means that they are gone
    // as soon as the call returns.
    scene.CreateObject("MoreCharmsPanel");
    scene.CreateObject("MoreCoinsPanel");
    session.GetPlayer().ShowCardList();
    EXPECT_FALSE(session.Find("MoreCharmsPanel"));
    EXPECT_FALSE(session.Find("MoreCoinsPanel"));
    EXPECT_TRUE(session.Find("Cards"));
}

// The reference screen draws a ticket as authored; a taller one draws it as wide as fits and
// grows its layout into the height left, to the edges of the room; a wider one is bound by
// its height and grows nothing.
TEST(TicketPlacement, TheReferenceAsAuthoredATallScreenFilledToItsRoom) {
    // The size of a ticket in its own units, before scaling.
    const foil::Vec2 design{960, 1440};
    // Default margins around the ticket; the expectations are computed from its fields, so they
    // follow when the margins are changed.
    const TicketRoom room;
    struct Case {
        foil::Vec2 canvas;
        float inset;
        bool grows;
    };
    const Case cases[] = {
        {{1080, 1920}, 0, false},    // the reference
        {{1080, 1920}, 120, false},  // the reference with an inset: still as authored
        {{1080, 2400}, 0, true},     // 540 x 1200
        {{1080, 2400}, 120, true},
        {{1080, 2337}, 0, true},     // 390 x 844
        {{1440, 1920}, 0, false},    // a wide screen: its height binds
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.canvas.x << "x" << c.canvas.y << " inset " << c.inset);
        const TicketPlacement p = PlaceTicket(c.canvas, design, c.inset);
        EXPECT_GE(p.scale, 1);
        // The hundredth of a unit allows for rounding in the float arithmetic.
        EXPECT_LE(design.x * p.scale, c.canvas.x - room.sides + 0.01f);
        if (!c.grows) {
            // A ticket that does not grow stays centred, even with an inset.
            EXPECT_EQ(p.extra, 0);
            EXPECT_EQ(p.centreY, 0);
            continue;
        }
        EXPECT_GT(p.scale, 1);
        EXPECT_GT(p.extra, 0);
        // The ticket's edges are the room's: below the top bar and its banner, above the buttons.
        const float top = p.centreY + (design.y + p.extra) * p.scale / 2;
        const float bottom = p.centreY - (design.y + p.extra) * p.scale / 2;
        // The inset lowers the upper edge but does not touch the lower one. On a canvas 2400 high
        // with an inset of 120, the top lies at 1080 less the room's top margin and the bottom at
        // -1200 plus its bottom margin.
        EXPECT_NEAR(top, c.canvas.y / 2 - room.top - c.inset, 0.01f);
        EXPECT_NEAR(bottom, -c.canvas.y / 2 + room.bottom, 0.01f);
    }
}

// A small ticket: a header over the backdrop, two sections on it (each a ribbon, a panel and,
// for the second, a line of text under it), and a footer below it.
TEST(TicketPlacement, StretchingKeepsHeaderAndFooterAtTheEdgesAndCaptionsWithTheirPanels) {
    foil::Engine engine(foil::QuietEngineConfig());
    // Built outside the scene's tree, since stretching works on the card's children alone and
    // needs no canvas.
    std::shared_ptr<foil::SceneObject> card = engine.GetScene().CreateDetached("card");
    card->Rect().sizeDelta = {960, 1440};
    auto add = [&](const char* name, const float y, const float h, const bool picture) -> foil::SceneObject& {
        foil::SceneObject& child = card->CreateChild(name);
        child.Rect().anchoredPosition = {0, y};
        child.Rect().sizeDelta = {800, h};
        if (picture) child.AddComponent<foil::Image>();
        else child.AddComponent<foil::Text>();
        return child;
    };
    // The card reaches from 720 to -720 and the backdrop from 440 to -630. The title ends at 550,
    // above the backdrop, and the footer starts at -646, below it, which makes them header and
    // footer. The first ribbon reaches 449, so it sticks out 9 over the backdrop and still belongs
    // to the first section.
    foil::SceneObject& back = add("Back", -95, 1070, true);
    foil::SceneObject& title = add("Title", 600, 100, true);
    foil::SceneObject& ribbonA = add("RibbonA", 420, 58, true);
    foil::SceneObject& panelA = add("PanelA", 115, 540, true);
    foil::SceneObject& ribbonB = add("RibbonB", -205, 54, true);
    foil::SceneObject& panelB = add("PanelB", -375, 232, true);
    foil::SceneObject& legend = add("Legend", -548, 60, false);
    foil::SceneObject& footer = add("Footer", -668, 44, false);
    // Spans the card by its anchors: it follows the card's rectangle and is left alone.
    foil::SceneObject& overlay = card->CreateChild("Overlay");
    overlay.Rect().anchorMin = {0, 0};
    overlay.Rect().anchorMax = {1, 1};

    std::map<const foil::SceneObject*, foil::RectTransform> before;
    // Copies the rectangles by value, because the stretch changes the originals in place.
    for (const auto& child : card->Children()) before[child.get()] = child->Rect();
    auto moved = [&](const foil::SceneObject& o) { return o.Rect().anchoredPosition.y - before[&o].anchoredPosition.y; };
    // Both edge helpers take the anchored position as the centre of the object, with y pointing
    // up.
    auto top = [](const foil::SceneObject& o) { return o.Rect().anchoredPosition.y + o.Rect().sizeDelta.y / 2; };
    auto bottom = [](const foil::SceneObject& o) { return o.Rect().anchoredPosition.y - o.Rect().sizeDelta.y / 2; };

    constexpr float Extra = 300;
    StretchTicket(*card, Extra);
    EXPECT_EQ(card->Rect().sizeDelta.y, 1440 + Extra);
    // The card grows around its centre, so its top edge rises by half of the 300, from 720 to 870.
    // Moving the title by the same 150 keeps it 70 below the edge, and the footer likewise stays
    // 30 above the lower one.
    EXPECT_EQ(moved(title), Extra / 2);
    EXPECT_EQ(moved(footer), -Extra / 2);
    // Each caption moves with its panel; the sections move apart.
    EXPECT_EQ(moved(ribbonA), moved(panelA));
    EXPECT_EQ(moved(ribbonB), moved(panelB));
    EXPECT_EQ(moved(legend), moved(panelB));
    EXPECT_GT(moved(panelA), moved(panelB));
    // Only the backdrop changes size, and it keeps its margins around the sections.
    for (const auto& child : card->Children()) {
        if (child.get() == &back) continue;
        EXPECT_EQ(child->Rect().sizeDelta, before[child.get()].sizeDelta) << child->Name();
    }
    // The difference of -9 is the ribbon's overhang from the original layout, and it has to
    // survive the stretch unchanged.
    EXPECT_EQ(top(back) - top(ribbonA), 440 - 449);
    // Likewise the backdrop ends 52 below the legend, at -630 against -578, before and after.
    EXPECT_EQ(bottom(back) - bottom(legend), -630 - -578);
    EXPECT_EQ(overlay.Rect().anchoredPosition, before[&overlay].anchoredPosition);
    // Everything stays inside the card, in its order from the top.
    const std::vector<const foil::SceneObject*> order{&title, &ribbonA, &panelA, &ribbonB, &panelB, &legend, &footer};
    // Compares each object's lower edge with the upper edge of the next, so touching is allowed
    // and overlapping is not.
    for (size_t i = 0; i + 1 < order.size(); ++i) EXPECT_GE(bottom(*order[i]), top(*order[i + 1])) << order[i]->Name();
    EXPECT_LE(top(title), card->Rect().sizeDelta.y / 2);
    EXPECT_GE(bottom(footer), -card->Rect().sizeDelta.y / 2);

    // Nothing to spare changes nothing.
    const foil::RectTransform stretched = panelA.Rect();
    StretchTicket(*card, 0);
    EXPECT_EQ(panelA.Rect().anchoredPosition, stretched.anchoredPosition);
}

}  // namespace
