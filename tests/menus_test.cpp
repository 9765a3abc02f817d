// The top menu and the panels it opens, the settings and statistics panels, and the decorative
// animations placed on interface elements.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>

#include "platform/Store.h"
#include "platform/Ui.h"
#include "play/Player.h"
#include "support/GameWorld.h"
#include "ui/AnimatedEntry.h"
#include "ui/Oscillate.h"
#include "ui/RotateSlowly.h"
#include "ui/TopMenu.h"

using foil::SceneObject;
using foil::test::RewardsOptions;
using foil::test::RewardsWorld;

namespace {

// Counts the writes of each key, so a test can tell a write of the same value from none.
class CountingStore : public foil::MemoryStore {
public:
    void Set(std::string_view key, int32_t value) override {
        ++writes[std::string(key)];
        MemoryStore::Set(key, value);
    }
    // Keys are copied into strings, because the text behind a string_view may be gone once Set has
    // returned. Asking with [] for a key that has no entry adds it with 0, so a test can compare a
    // key with 0 without first looking whether it was written.
    std::map<std::string, int> writes;
};

// Looks at the direct children and no deeper. A destroyed object that still stands in the list is
// passed over, while one that is merely inactive does count, so a closed panel left behind would
// raise the number.
int CountNamed(const SceneObject& parent, const std::string& name) {
    int n = 0;
    for (const auto& child : parent.Children())
        if (child->Name() == name && !child->IsDestroyed()) ++n;
    return n;
}

// Being in front means being last in the parent's list, so this compares addresses with the last
// child. The object must have a parent, and an inactive sibling that comes later in the list makes
// the answer false.
bool IsFront(const SceneObject& object) {
    return object.Parent()->Children().back().get() == &object;
}

// The object and its Toggle are used without a null check, so the panel that holds the toggle has
// to be open before this is called.
bool ToggleOn(RewardsWorld& w, const char* name) {
    return w.Find(name)->GetComponent<foil::Toggle>()->isOn;
}

}  // namespace

TEST(TopMenu, OpensOnceAndComesToTheFront) {
    RewardsWorld w;
    SceneObject& canvas = *w.Find("Canvas");
    EXPECT_EQ(w.Tap("MenuButton"), "MenuButton");
    ASSERT_TRUE(w.Find("TopMenu"));
    EXPECT_TRUE(IsFront(*w.Find("TopMenu")));

    // The new child takes the last place from the open menu. Without it the menu would still be in
    // front by itself, and the check after the second tap could not tell whether that tap raised
    // it.
    canvas.CreateChild("Later");
    EXPECT_EQ(w.Tap("MenuButton"), "MenuButton");
    EXPECT_EQ(CountNamed(canvas, "TopMenu"), 1);
    EXPECT_TRUE(IsFront(*w.Find("TopMenu")));
}

TEST(TopMenu, HangsBelowTheTopBarClearOfTheInset) {
    RewardsOptions o;
    o.safeArea = 34;
    RewardsWorld w(o);
    w.Tap("MenuButton");
    // The edges lie 150 apart (264 - 114). Of the 114 down to the upper edge 34 are the inset set
    // above, which leaves 80 for the bar itself.
    const foil::RectTransform& rect = w.Find("TopMenu")->Rect();
    EXPECT_EQ(rect.OffsetMin(), (foil::Vec2{0, -264}));
    EXPECT_EQ(rect.OffsetMax(), (foil::Vec2{0, -114}));
}

struct PanelCase {
    const char* button;
    const char* panel;
};

class MenuPanels : public ::testing::TestWithParam<PanelCase> {};

TEST_P(MenuPanels, EachButtonOpensItsPanelAndClosesTheMenu) {
    const PanelCase c = GetParam();
    RewardsWorld w;
    w.Tap("MenuButton");
    // The name that Tap returns is compared with the button asked for, so a press that lands
    // elsewhere fails here and not later as a missing panel.
    EXPECT_EQ(w.Tap(c.button), c.button);
    SceneObject* panel = w.Find(c.panel);
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->Parent(), w.Find("Canvas"));
    EXPECT_TRUE(IsFront(*panel));
    EXPECT_FALSE(w.Find("TopMenu"));
}

// The button gives each case its test name. GoogleTest needs these to be unique and made of
// letters, digits and underscores, so a new case needs a button name that is not in the list yet.
INSTANTIATE_TEST_SUITE_P(All, MenuPanels,
                         ::testing::Values(PanelCase{"ShowStats", "StatisticsPanel"}, PanelCase{"ShowHistory", "HistoryPanel"},
                                           PanelCase{"ShowSettings", "SettingsPanel"},
                                           PanelCase{"ShowCredits", "CreditsPanel"}, PanelCase{"ShowHelp", "HelpPanel"},
                                           PanelCase{"ShowMoreCoins", "ShoppPanelCoins"}, PanelCase{"ShowMoreCharms", "ShoppPanel"}),
                         [](const auto& info) { return std::string(info.param.button); });

TEST(TopMenu, AnOpenPanelIsNeitherDuplicatedNorRaised) {
    RewardsWorld w;
    // Open panels cover the menu button, so the operations are called as its buttons would.
    TopMenu& menu = *w.Find("EventSystem")->GetComponent<TopMenu>();
    // Settings opens first and Help after it, so Settings lies behind. If asking for it again
    // raised it, both its sibling index and the check that Help is in front would show it.
    menu.ShowSettings();
    menu.ShowHelp();
    SceneObject& canvas = *w.Find("Canvas");
    ASSERT_TRUE(w.Find("SettingsPanel"));
    const int settingsIndex = w.Find("SettingsPanel")->SiblingIndex();

    menu.ShowTopMenu();
    ASSERT_TRUE(w.Find("TopMenu"));
    // The panel is open already, so this call creates nothing, yet it still has to close the menu.
    // The menu was added after both panels, so its leaving does not shift the index noted above,
    // and Help can be last again only once the menu is out of the list.
    menu.ShowSettings();
    w.Frames(1);
    EXPECT_EQ(CountNamed(canvas, "SettingsPanel"), 1);
    EXPECT_EQ(w.Find("SettingsPanel")->SiblingIndex(), settingsIndex);
    EXPECT_TRUE(IsFront(*w.Find("HelpPanel")));
    EXPECT_FALSE(w.Find("TopMenu"));
}

TEST(TopMenu, AClosedPanelOpensAsAFreshCopy) {
    RewardsWorld w(RewardsOptions{.beforeLoad = [](foil::Engine& e) { e.Store().Set("PlayerCoinsSpent", 5); }});
    w.Tap("MenuButton");
    w.Tap("ShowStats");
    // A Ref turns false when its object is destroyed, which lets the test below tell a panel that
    // was closed from one that was destroyed.
    const foil::Ref<SceneObject> first = w.Find("StatisticsPanel");
    w.Tap("CloseStats");
    EXPECT_FALSE(first->ActiveSelf());

    // The stored number changes from 5 to 7 while no panel is open. A reused first panel would
    // still read 5, so the text "7" at the end shows that the second one read the store anew.
    w.Store().Set("PlayerCoinsSpent", 7);
    w.Tap("MenuButton");
    w.Tap("ShowStats");
    SceneObject* second = w.Find("StatisticsPanel");
    ASSERT_TRUE(second);
    EXPECT_NE(second, first.get());
    EXPECT_TRUE(first);  // the closed copy stays behind, inactive
    EXPECT_EQ(second->Find("Stats/PlayerCoinsSpent/StatValue")->GetComponent<foil::Text>()->text, "7");
}

TEST(SettingsPanel, ShowsTheStoredSettingsWithoutWritingThem) {
    CountingStore* counting = nullptr;
    RewardsOptions o;
    o.beforeLoad = [&counting](foil::Engine& engine) {
        auto store = std::make_unique<CountingStore>();
        // The engine takes ownership of the store a few lines down. Moving the unique_ptr leaves
        // the object where it is, so this raw pointer stays good for as long as the engine keeps
        // that store.
        counting = store.get();
        store->Set("FirstTime", 0);
        // The three settings are stored as 1, 0 and 1, so a panel that showed its toggles all on
        // or all off would fail.
        store->Set("SettingScratchingSounds", 1);
        store->Set("SettingMusic", 0);
        store->Set("SettingScratchNearlyCompleteCards", 1);
        engine.ReplaceStore(std::move(store));
    };
    RewardsWorld w(o);
    // The lines that filled the store went through the counter too, as does whatever loading
    // writes. Clearing here leaves the writes made from the opening of the menu onwards.
    counting->writes.clear();

    w.Tap("MenuButton");
    w.Tap("ShowSettings");
    EXPECT_TRUE(ToggleOn(w, "ScratchingSoundsToggle"));
    EXPECT_FALSE(ToggleOn(w, "MusicToggle"));
    EXPECT_TRUE(ToggleOn(w, "ScratchNearlyCompleteCardsToggle"));
    for (const char* key : {"SettingScratchingSounds", "SettingMusic", "SettingScratchNearlyCompleteCards"})
        EXPECT_EQ(counting->writes[key], 0) << key;

    EXPECT_EQ(w.Tap("MusicToggle"), "MusicToggle");
    // The fallback of -1 is neither of the two stored values, so a missing key cannot pass for a
    // setting. The tap turns music from 0 to 1 both in the store and in the player's own copy.
    EXPECT_EQ(w.Store().Get("SettingMusic", -1), 1);
    EXPECT_EQ(w.GetPlayer().SettingMusic, 1);
    w.Tap("ScratchNearlyCompleteCardsToggle");
    EXPECT_EQ(w.Store().Get("SettingScratchNearlyCompleteCards", -1), 0);
    // Two other toggles were tapped by now. The count of 0 shows that changing one setting does
    // not write the rest along with it.
    EXPECT_EQ(counting->writes["SettingScratchingSounds"], 0);
}

TEST(SettingsPanel, AllOnForANewPlayer) {
    RewardsOptions o;
    // The test stores no setting itself, so what the toggles show is the game's own starting state
    // for somebody who has not played before.
    o.returning = false;
    RewardsWorld w(o);
    w.Tap("MenuButton");
    w.Tap("ShowSettings");
    for (const char* toggle : {"ScratchingSoundsToggle", "MusicToggle", "ScratchNearlyCompleteCardsToggle"})
        EXPECT_TRUE(ToggleOn(w, toggle)) << toggle;
}

TEST(StatisticsPanel, ShowsEachRowOnceAndSkipsAMissingOne) {
    RewardsOptions o;
    o.beforeLoad = [](foil::Engine& engine) {
        // Four counters are stored and the others left out, so the panel has to show "0" for a
        // missing key. The 12000 must appear without a separator and the -3 with its sign.
        engine.Store().Set("PlayerCardsScratched", 42);
        engine.Store().Set("PlayerCoinsSpent", 12000);
        engine.Store().Set("PlayerCharmsSpent", 9);  // the fixture's panel has no row for it
        engine.Store().Set("PlayerHighestWinningStreak", -3);
    };
    RewardsWorld w(o);
    w.Tap("MenuButton");
    w.Tap("ShowStats");
    const SceneObject& panel = *w.Find("StatisticsPanel");
    // Builds the path from the key and uses the result without a null check, so it may be asked
    // only for rows that the panel has, which rules out PlayerCharmsSpent.
    const auto value = [&panel](const std::string& key) {
        return panel.Find("Stats/" + key + "/StatValue")->GetComponent<foil::Text>()->text;
    };
    EXPECT_EQ(value("PlayerCardsScratched"), "42");
    EXPECT_EQ(value("PlayerLuckyCardsScratched"), "0");
    EXPECT_EQ(value("PlayerCoinsSpent"), "12000");
    EXPECT_EQ(value("PlayerTotalAmountWon"), "0");
    EXPECT_EQ(value("PlayerHighestAmountWon"), "0");
    EXPECT_EQ(value("PlayerCurrentWinningStreak"), "0");
    EXPECT_EQ(value("PlayerHighestWinningStreak"), "-3");

    // Read once: an open panel does not follow the store.
    w.Store().Set("PlayerCoinsSpent", 1);
    w.Seconds(1);
    EXPECT_EQ(value("PlayerCoinsSpent"), "12000");
}

// ---------------------------------------------------------------------------------------------
// Decorations

TEST(AnimatedEntry, RowsArriveOneAfterAnotherInChildOrder) {
    RewardsWorld w;
    SceneObject& list = w.Find("Canvas")->CreateChild("Rows");
    for (int i = 0; i < 5; ++i) {
        SceneObject& row = list.CreateChild("Row" + std::to_string(i));
        // The resting place is set before the first frame, because that is when the slide starts
        // and it has to end here. The five rows rest at x = -1, with y from 2 down to -2.
        row.SetPosition({-1, 2.0f - static_cast<float>(i), 0});
        row.AddComponent<AnimatedEntry>();
    }
    const auto x = [&list](const int i) { return list.Child(i)->Position().x; };
    w.Frames(1);  // the first-active steps start the slides
    // The slide is sideways: y keeps its resting value from the first frame on.
    for (const int i : {0, 1, 4}) EXPECT_FLOAT_EQ(list.Child(i)->Position().y, 2.0f - static_cast<float>(i));

    struct Sample {
        float at;
        // With both flags false the row is on its way, strictly between its start at x = 10 and
        // its place at x = -1.
        int row;
        bool waiting, inPlace;
    };
    // Rows 0, 1 and 4 start at 0, 0.1 and 0.4 s and are in place at 0.3, 0.4 and 0.7 s.
    const Sample samples[] = {{0.05f, 0, false, false}, {0.05f, 1, true, false},  {0.05f, 4, true, false},
                              {0.2f, 1, false, false},  {0.32f, 0, false, true},  {0.35f, 4, true, false},
                              {0.42f, 1, false, true},  {0.5f, 4, false, false},  {0.72f, 4, false, true}};
    float now = 0;
    for (const Sample& s : samples) {
        // Time moves on by the difference to the previous sample, for example 0.2 - 0.05 = 0.15 s,
        // so the samples must stay sorted by time. Samples of the same moment add 0.
        w.Seconds(s.at - now);
        now = s.at;
        if (s.waiting) EXPECT_FLOAT_EQ(x(s.row), 10) << "row " << s.row << " at " << s.at;
        else if (s.inPlace) EXPECT_NEAR(x(s.row), -1, 1e-4f) << "row " << s.row << " at " << s.at;
        else EXPECT_TRUE(x(s.row) > -1 && x(s.row) < 10) << "row " << s.row << " at " << s.at << ": " << x(s.row);
    }
}

TEST(Oscillate, PulsesBetweenItsScaleAndEightPercentMore) {
    RewardsWorld w;
    SceneObject& element = w.Find("Canvas")->CreateChild("Pulse");
    // A scale of 2 tells a pulse relative to the element's own scale, which peaks at 2 * 1.08 =
    // 2.16, from one that sets 1.08 outright. The z scale has to stay 1.
    element.SetLocalScale({2, 2, 1});
    element.AddComponent<Oscillate>();
    // Both start beyond what the pulse can reach, low above it and high below it, so the first
    // frame replaces them.
    float low = 10, high = 0;
    for (int frame = 0; frame < 120; ++frame) {
        w.Frames(1);
        const foil::Vec3 s = element.LocalScale();
        EXPECT_FLOAT_EQ(s.x, s.y);
        EXPECT_FLOAT_EQ(s.z, 1);
        low = std::min(low, s.x);
        high = std::max(high, s.x);
    }
    EXPECT_NEAR(low, 2, 1e-3f);
    EXPECT_NEAR(high, 2.16f, 1e-3f);
}

TEST(RotateSlowly, TurnsAQuarterClockwiseInThreeSeconds) {
    RewardsWorld w;
    SceneObject& element = w.Find("Canvas")->CreateChild("Wheel");
    element.AddComponent<RotateSlowly>();
    w.Frames(1);
    const float start = element.LocalEulerAngles().z;
    w.Seconds(3);
    // The remainder brings the difference into the range from -180 to 180, so an angle that went
    // from 0 to 270 counts as -90 just as one that went to -90 does. At 30 degrees a second, the
    // tolerance of half a degree is a sixtieth of a second.
    const float turned = std::remainder(element.LocalEulerAngles().z - start, 360.0f);
    EXPECT_NEAR(turned, -90, 0.5f);
}

// The history pages through fixed pages of eight, the last holding what is left, and a paging
// button that has nowhere to go cannot be pressed.
TEST(HistoryPanel, PagesHaveFixedBoundariesBothWays) {
    RewardsWorld w(RewardsOptions{.beforeLoad = [](foil::Engine& e) {
        foil::HistoryRow row;
        row.time = 1700000000;
        row.design = "bootycove";
        row.kind = "normal";
        row.price = 10;
        // The rows are alike except for the number each gets when added. 35 rows make four full
        // pages of eight and a last one of three.
        for (int i = 0; i < 35; ++i) e.Store().AddHistory(row);
    }});
    w.Tap("MenuButton");
    ASSERT_EQ(w.Tap("ShowHistory"), "ShowHistory");
    const auto interactable = [&](const char* name) { return w.Find(std::string("Canvas/HistoryPanel/ListView/") + name)->GetComponent<foil::Button>()->interactable;
    };
    // Four characters include the blank after a two-digit number, so "#3  " cannot be taken for
    // the beginning of "#35 ".
    const auto firstId = [&] { return w.TextOf("Canvas/HistoryPanel/ListView/Rows/Row0/When").substr(0, 4); };
    const auto rowsShown = [&] {
        int shown = 0;
        // The list keeps its row objects on a short page and switches the spare ones off, so the
        // active ones are summed and not the children counted.
        for (const auto& row : w.Find("Canvas/HistoryPanel/ListView/Rows")->Children()) shown += row->ActiveSelf();
        return shown;
    };
    struct Step { const char* tap; const char* page; const char* firstRow; int rows; bool newer, older; };
    // Newest come first, so each older page begins eight lower: 35, 27, 19, 11, 3. Older is
    // pressed once more on the last page and must change nothing. Going back from there has to
    // land on 25-32, the same page as on the way out.
    const Step steps[] = {
        {nullptr, "1-8 of 35", "#35 ", 8, false, true},       {"OlderButton", "9-16 of 35", "#27 ", 8, true, true},
        {"OlderButton", "17-24 of 35", "#19 ", 8, true, true}, {"OlderButton", "25-32 of 35", "#11 ", 8, true, true},
        {"OlderButton", "33-35 of 35", "#3  ", 3, true, false}, {"OlderButton", "33-35 of 35", "#3  ", 3, true, false},
        {"NewerButton", "25-32 of 35", "#11 ", 8, true, true},  {"NewerButton", "17-24 of 35", "#19 ", 8, true, true},
    };
    for (const Step& s : steps) {
        // What Tap returns is not compared here, because one of the presses is meant for a button
        // that cannot be pressed.
        if (s.tap) w.Tap(s.tap);
        w.Frames(1);
        const std::string at = s.tap ? std::string(s.tap) + " to " + s.page : "first page";
        EXPECT_EQ(w.TextOf("PageText"), s.page) << at;
        EXPECT_EQ(firstId(), s.firstRow) << at;
        EXPECT_EQ(interactable("NewerButton"), s.newer) << at;
        EXPECT_EQ(interactable("OlderButton"), s.older) << at;
        // Not by colour alone: a button that cannot turn the page says why.
        EXPECT_EQ(w.TextOf("Canvas/HistoryPanel/ListView/NewerButton"), s.newer ? "Newer" : "Newest") << at;
        EXPECT_EQ(w.TextOf("Canvas/HistoryPanel/ListView/OlderButton"), s.older ? "Older" : "Oldest") << at;
        EXPECT_EQ(rowsShown(), s.rows) << at;
    }
}
