// Play without tapping: what the keyboard and a screen reader are offered, and the targets a
// thumb must hit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Actionables.h"
#include "platform/Engine.h"
#include "platform/Scene.h"
#include "platform/Ui.h"
#include "support/GameWorld.h"

using namespace foil;

namespace {

// The shipped scene on a screen of the given size, started as the game starts it.
// A rich player has every design unlocked and coins and charms for all of them.
test::WorldOptions Shipped(const int width = 1080, const int height = 1920, const bool rich = false) {
    test::WorldOptions options;
    options.assetsDir = FOIL_ASSETS_DIR;
    options.startFrames = 2;
    options.returning = rich;
    options.beforeLoad = [width, height, rich](Engine& engine) {
        engine.GetScreen().width = width;
        engine.GetScreen().height = height;
        if (!rich) return;
        engine.Store().Set("PlayerCoins", 100000);
        engine.Store().Set("PlayerCharms", 500);
        engine.Store().Set("PlayerLevel", 10);
    };
    return options;
}

const Actionable* Listed(const std::vector<Actionable>& list, const std::string& name) {
    for (const Actionable& a : list)
        if (a.object->Name() == name) return &a;
    return nullptr;
}

// Tabs until the focus is on the named object; the Tabs it took, or -1 when a whole round of the
// list never reached it.
int TabTo(test::GameWorld& game, const std::string& name) {
    KeyboardFocus& focus = game.GetEngine().Ui().Focus();
    const size_t count = ListActionables(game.GetScene()).size();
    for (size_t tabs = 1; tabs <= count + 1; ++tabs) {
        focus.Step(game.GetScene(), 1);
        if (const SceneObject* o = focus.Focused(game.GetScene()); o && o->Name() == name) return static_cast<int>(tabs);
    }
    return -1;
}

// The whole game by keyboard: Tab and Shift-Tab go round what the top-most layer offers, Enter
// presses it, Escape closes the panel, and a tap hides the ring.
TEST(Keyboard, TabsRoundTheTopLayerEnterPressesAndEscapeCloses) {
    test::GameWorld game(Shipped());
    game.Frames(90);
    Scene& scene = game.GetScene();
    UiEvents& ui = game.GetEngine().Ui();
    KeyboardFocus& focus = ui.Focus();
    Rect ring;
    EXPECT_FALSE(focus.Ring(scene, ring)) << "no ring before a key";

    const std::vector<Actionable> list = ListActionables(scene);
    ASSERT_GE(list.size(), 3u);
    // Reading order: each element lies lower than the one before, or in its row further right.
    for (size_t i = 1; i < list.size(); ++i) {
        const Rect &now = list[i].screen, &before = list[i - 1].screen;
        EXPECT_TRUE(now.y + now.h / 2 < before.y + before.h / 2 || now.x > before.x)
            << list[i].object->Name() << " after " << list[i - 1].object->Name();
    }
    focus.Step(scene, 1);
    EXPECT_EQ(focus.Focused(scene), list.front().object);
    ASSERT_TRUE(focus.Ring(scene, ring));
    focus.Step(scene, -1);
    EXPECT_EQ(focus.Focused(scene), list.back().object) << "Shift-Tab from the first wraps to the last";
    focus.Step(scene, 1);
    EXPECT_EQ(focus.Focused(scene), list.front().object) << "and Tab wraps back";

    const Actionable* menu = Listed(list, "MenuButton");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->name, "Menu");
    ASSERT_NE(Listed(list, "bootycove"), nullptr);

    ASSERT_GT(TabTo(game, "MenuButton"), 0);
    EXPECT_TRUE(ui.PressFocused(scene));
    game.Frames(30);
    ASSERT_GT(TabTo(game, "ShowSettings"), 0);
    EXPECT_TRUE(ui.PressFocused(scene));
    game.Frames(60);
    ASSERT_NE(game.Find("SettingsPanel"), nullptr);

    const std::vector<Actionable> panel = ListActionables(scene);
    EXPECT_EQ(Listed(panel, "bootycove"), nullptr) << "what the panel covers is not offered";
    const Actionable* close = Listed(panel, "CloseSettings");
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->name, "Close");
    EXPECT_TRUE(close->back);
    const Actionable* motion = Listed(panel, "ReduceMotionToggle");
    ASSERT_NE(motion, nullptr);
    EXPECT_EQ(motion->role, ActionRole::Toggle);
    EXPECT_EQ(motion->name, "Reduce motion");
    EXPECT_FALSE(motion->description.empty());
    EXPECT_FALSE(motion->on);

    ASSERT_GT(TabTo(game, "ReduceMotionToggle"), 0);
    EXPECT_TRUE(ui.PressFocused(scene));
    game.Frames(1);
    EXPECT_EQ(game.Store().Get("SettingReduceMotion", 0), 1);
    EXPECT_TRUE(Listed(ListActionables(scene), "ReduceMotionToggle")->on);

    EXPECT_TRUE(PressBack(scene));
    game.Frames(30);
    EXPECT_EQ(game.Find("SettingsPanel"), nullptr);
    EXPECT_FALSE(ui.PressFocused(scene)) << "the focused toggle left with its panel";
    focus.Step(scene, 1);
    EXPECT_EQ(focus.Focused(scene), ListActionables(scene).front().object) << "Tab starts again from the top";

    game.Tap("bootycove");
    EXPECT_FALSE(focus.Ring(scene, ring)) << "a tap hides the ring";
}

}  // namespace
