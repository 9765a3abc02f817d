// The browser page's accessible layer on the shipped scene: what a screen reader is offered on
// each screen, named and in its state, "Reveal ticket" as the one-press check, and the game's
// announcements of what happened.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/PageAccess.h"
#include "platform/Announce.h"
#include "platform/Engine.h"
#include "platform/Purchases.h"
#include "platform/ScratchSurface.h"
#include "platform/Ui.h"
#include "play/TCLevels.h"
#include "support/GameWorld.h"

using namespace foil;

namespace {

// Points the world at the real assets, so the names checked in this file are those of the shipped
// scene. The callback is taken by value and moved on, and is left empty by tests that need nothing
// in the store before loading.
test::WorldOptions ShippedScene(std::function<void(Engine&)> beforeLoad = {}) {
    test::WorldOptions options;
    options.assetsDir = FOIL_ASSETS_DIR;
    options.startFrames = 2;
    options.beforeLoad = std::move(beforeLoad);
    return options;
}

using Controls = std::vector<PageAccess::Control>;

// Finds the first control whose name matches exactly, or null. The pointer leads into the list
// passed in, so it is good only while that list lives. On a list fresh from Controls it may be
// used within the same expression and not kept.
const PageAccess::Control* Named(const Controls& controls, const std::string& name) {
    const auto it = std::find_if(controls.begin(), controls.end(), [&](const auto& c) { return c.name == name; });
    return it == controls.end() ? nullptr : &*it;
}

// Joins the names for failure messages, so a missing control is reported together with what was
// offered instead.
std::string Names(const Controls& controls) {
    std::string out;
    for (const auto& c : controls) out += (out.empty() ? "" : " | ") + c.name;
    return out;
}

// Taking the announcements also removes them, so each call returns what was said since the one
// before.
std::vector<std::string> Said(test::GameWorld& game) {
    return game.GetEngine().GetServices().Get<Announcements>().Take();
}

}  // namespace

// Each screen's controls: the names a reader hears, their roles and states, and nothing of the
// layer underneath.
TEST(PageAccess, NamesWhatCanBePressedOnEachScreenAndNothingUnderIt) {
    test::GameWorld game(ShippedScene());
    PageAccess access;
    Engine& engine = game.GetEngine();
    game.Frames(90);

    // The pointers found below lead into this list, which is why every later screen gets a list of
    // its own and this one is not filled again.
    Controls list = access.Controls(engine);
    const auto* play = Named(list, "Play Booty Cove, 10 coins");
    const auto* locked = Named(list, "Gold Digger, locked until level 4");
    ASSERT_TRUE(play && locked) << Names(list);
    EXPECT_TRUE(play->enabled);
    EXPECT_FALSE(locked->enabled) << "a locked entry is there, disabled";
    // Counting by prefix also catches a second control for the same entry whose name goes on
    // differently after the title.
    EXPECT_EQ(std::count_if(list.begin(), list.end(), [](const auto& c) { return c.name.starts_with("Play Booty Cove"); }), 1)
        << "an entry and the button inside it are one control: " << Names(list);

    game.Tap("MenuButton");
    game.Tap("ShowSettings");
    game.Frames(30);
    const Controls settings = access.Controls(engine);
    const auto* sounds = Named(settings, "Scratching sounds");
    ASSERT_TRUE(sounds) << Names(settings);
    EXPECT_EQ(sounds->role, ActionRole::Toggle);
    EXPECT_TRUE(sounds->on);
    EXPECT_FALSE(sounds->description.empty()) << "the toggle's explanation is its description";
    EXPECT_TRUE(Named(settings, "Close")) << "the panel's icon button is named for what it does: " << Names(settings);
    EXPECT_FALSE(Named(settings, "Play Booty Cove, 10 coins")) << "the list under the panel is not offered";
    game.Tap("ScratchingSoundsToggle");
    game.Frames(1);
    // The list is asked for again, because the one taken before the tap holds the old state.
    EXPECT_FALSE(Named(access.Controls(engine), "Scratching sounds")->on) << "the state follows the toggle";
    PressBack(game.GetScene());
    game.Frames(30);
    EXPECT_FALSE(Named(access.Controls(engine), "Scratching sounds")) << "a closed panel's controls leave";

    game.Tap("bootycove");
    game.Frames(30);
    const Controls preview = access.Controls(engine);
    EXPECT_TRUE(Named(preview, "Buy ticket, 10 coins") && Named(preview, "Buy lucky ticket, 1 charm") && Named(preview, "Close"))
        << Names(preview);
    // The preview covers the list in the same way as the settings panel did, so the entry that
    // opened it is no longer offered.
    EXPECT_FALSE(Named(preview, "Play Booty Cove, 10 coins")) << Names(preview);

    game.Tap("NormalTicket");
    game.Frames(120);
    const Controls ticket = access.Controls(engine);
    EXPECT_TRUE(Named(ticket, "Reveal ticket")) << Names(ticket);
    game.Tap("CheckCardButton");
    game.Frames(120);
    const Controls checked = access.Controls(engine);
    EXPECT_TRUE(Named(checked, "Buy again, 10 coins") && Named(checked, "Buy lucky, 1 charm")) << Names(checked);
    // Checking swaps the offers: buying again appears and the reveal goes, so a ticket that was
    // checked cannot be offered for checking a second time.
    EXPECT_FALSE(Named(checked, "Reveal ticket"));
}

// The check is offered as the ticket itself: "Reveal ticket" lies over every surface, and
// pressing it checks the ticket; a key whose control has gone presses nothing.
TEST(PageAccess, RevealTicketLiesOverTheSurfacesAndChecksThem) {
    test::GameWorld game(ShippedScene());
    PageAccess access;
    Engine& engine = game.GetEngine();
    game.Frames(90);
    // A key is a plain number, so it can be kept after its list is gone. It is used twice: first
    // it opens the preview, then it must be refused, since the entry is covered.
    const uint32_t entryKey = Named(access.Controls(engine), "Play Booty Cove, 10 coins")->key;
    ASSERT_TRUE(access.Press(engine, entryKey));
    game.Frames(30);
    EXPECT_FALSE(access.Press(engine, entryKey)) << "the entry is under the preview now";
    ASSERT_TRUE(access.Press(engine, Named(access.Controls(engine), "Buy ticket, 10 coins")->key));
    game.Frames(120);

    const Controls ticket = access.Controls(engine);
    const auto* reveal = Named(ticket, "Reveal ticket");
    ASSERT_TRUE(reveal) << Names(ticket);
    const int height = engine.GetScreen().height;
    const Camera* camera = MainCamera(game.GetScene());
    int surfaces = 0;
    for (const ScratchSurface* s : game.GetScene().FindAll<ScratchSurface>()) {
        const Rect r = ScreenBounds(*s->surfaceImage.get(), camera);
        // Screen bounds count y upwards from the bottom edge, while controls count it downwards
        // from the top. With a height of 800, a surface at y = 200 that is 100 high has its top at
        // 800 - 300 = 500. The comparison allows one pixel on each side for rounding.
        const float top = static_cast<float>(height) - (r.y + r.h);
        EXPECT_TRUE(r.x >= reveal->x - 1 && top >= reveal->y - 1 && r.x + r.w <= reveal->x + reveal->w + 1 &&
                    top + r.h <= reveal->y + reveal->h + 1);
        ++surfaces;
    }
    // Without any surface the loop would pass having compared nothing.
    EXPECT_GT(surfaces, 0);

    // Experience is paid when a ticket is checked, so a rise in the stored value shows that the
    // press ran the check and did not just hide the button.
    const int32_t expBefore = engine.Store().Get("PlayerExp", 0);
    ASSERT_TRUE(access.Press(engine, reveal->key));
    game.Frames(2);
    EXPECT_GT(engine.Store().Get("PlayerExp", 0), expBefore) << "the ticket was checked";
    EXPECT_FALSE(game.IsActive("CheckCardButton")) << "and nothing is left to check";
}

// What the live region says: the purchase, the result, a new level, an envelope's contents; and
// the page's answer carries the controls only when they changed.
TEST(Announcements, SayWhatHappened) {
    test::WorldOptions options = ShippedScene([](Engine& engine) {
        // One ticket short of level 2.
        engine.Store().Set("PlayerExp", TCLevels::getMinExp(2) - 1);
    });
    options.returning = true;
    test::GameWorld game(options);
    Engine& engine = game.GetEngine();
    PageAccess access;
    game.Frames(90);
    // Throws away whatever was said during loading, since the comparisons below expect exact
    // lists.
    Said(game);

    // The page's answer: the controls once, then only what was said until they change.
    EXPECT_TRUE(access.Answer(engine, 1, 1).contains("controls"));
    game.Frames(1);
    const nlohmann::json same = access.Answer(engine, 1, 1);
    EXPECT_FALSE(same.contains("controls")) << same.dump();
    Announce(engine, "Collected 30 coins");
    // The answer takes the announcements with it: this line is not in the list that is compared
    // after the purchase below.
    EXPECT_EQ(access.Answer(engine, 1, 1)["said"], nlohmann::json::array({"Collected 30 coins"}));

    game.Tap("bootycove");
    game.Frames(30);
    game.Tap("NormalTicket");
    game.Frames(60);
    EXPECT_EQ(Said(game), std::vector<std::string>{"Booty Cove bought"});
    game.Tap("CheckCardButton");
    game.Frames(2);
    const std::vector<std::string> checked = Said(game);
    ASSERT_EQ(checked.size(), 2u) << ::testing::PrintToString(checked);
    // The level comes before the result. What the shipped ticket pays is not fixed here, so the
    // second line may be either the losing text or a win of some amount.
    EXPECT_EQ(checked[0], "Level 2 reached, " + GroupDigits(TCLevels::getBonusLevelCoins(2)) + " bonus coins");
    EXPECT_TRUE(checked[1] == "Not this time" || (checked[1].starts_with("You won ") && checked[1].ends_with(" coins")))
        << checked[1];

    game.Frames(120);
    game.Tap("MoreCardsButton");
    game.Frames(60);
    game.Tap("CoinsAddButton");
    game.Frames(30);
    const Controls shop = access.Controls(engine);
    EXPECT_TRUE(Named(shop, "Buy 5,000 Coins, $0.99") && Named(shop, "Buy Mystery Coins Envelope, $2.99")) << Names(shop);
    const int32_t coinsBefore = engine.Store().Get("PlayerCoins", 0);
    EXPECT_EQ(PurchaseService::Of(engine).PressAndConfirm("mystery_coins"), "");
    game.Frames(2);
    // The coins in the envelope are not a fixed number, so they are worked out from the balance
    // before and after. The same amount must turn up in the announcement and later in the name of
    // the lucky ticket.
    const int32_t credited = engine.Store().Get("PlayerCoins", 0) - coinsBefore;
    EXPECT_EQ(Said(game), std::vector<std::string>{"Red envelope: 3 free tickets and " + GroupDigits(credited) + " coins"});

    // Opened, it offers its four items by what they hold.
    game.Seconds(2.5f);
    ASSERT_TRUE(Named(access.Controls(engine), "Open the red envelope")) << Names(access.Controls(engine));
    game.Tap("Front");
    game.Seconds(6);
    const Controls items = access.Controls(engine);
    // Three free tickets and the lucky one make the four items, and the lucky one holds the whole
    // credited amount.
    EXPECT_EQ(std::count_if(items.begin(), items.end(), [](const auto& c) { return c.name.starts_with("Free ticket: "); }), 3)
        << Names(items);
    EXPECT_TRUE(Named(items, "Lucky ticket: " + GroupDigits(credited) + " coins")) << Names(items);
}
