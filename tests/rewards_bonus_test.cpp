// The hourly bonus coins: the panel's bar and countdown, the badge and the collection, on the
// wall clock, including the clock passing the end of signed 32-bit time.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "platform/Math.h"
#include "platform/Ui.h"
#include "play/Epoch.h"
#include "play/Player.h"
#include "play/TCLevels.h"
#include "support/GameWorld.h"

using foil::test::RewardsOptions;
using foil::test::RewardsWorld;

namespace {

// This still fits in a signed 32-bit integer, so the casts of it below keep its value.
constexpr int64_t Now = 1700000000;

float BarFill(RewardsWorld& w) {
    return w.Find("Canvas/bonus-coins-panel/Bar")->GetComponent<foil::Image>()->fillAmount;
}

// The badge is hidden through its image's enabled flag, so the object can be found in either
// state.
bool BadgeShown(RewardsWorld& w) {
    return w.Find("Canvas/CoinsBadge")->GetComponent<foil::Image>()->enabled;
}

// Whether the collect button looks as if it can pay: dimmed while nothing waits.
bool CollectLooksReady(RewardsWorld& w) {
    return w.Find("Canvas/bonus-coins-panel/CollectButton")->GetComponent<foil::Image>()->color.r == 1;
}

std::string Label(RewardsWorld& w) {
    return w.TextOf("Canvas/bonus-coins-panel/TimeRemaining");
}

// A world whose last collection lies e seconds before now, at the level that exp gives.
RewardsOptions Since(const int32_t e, const int32_t exp = 0, const int64_t now = Now) {
    RewardsOptions o;
    o.epoch = now;
    o.beforeLoad = [e, exp, now](foil::Engine& engine) {
        // A wrapping subtraction keeps the stamp defined at the ends of the 32-bit range. A
        // negative e puts the last collection in the future: -1 stores now + 1.
        engine.Store().Set("LastCollectedCoins", foil::WrapSub(static_cast<int32_t>(now), e));
        engine.Store().Set("PlayerExp", exp);
        engine.Store().Set("PlayerCoins", 1000);
    };
    return o;
}

}  // namespace

// A period is 3600 s and the bar is full after three, 10800 s. For e = 7300 two whole periods have
// passed, so 60 coins are paid and 7300 - 7200 = 100 s are carried. Once the bar is full, payment
// stops at 90 coins and nothing is carried.
struct BonusRow {
    int32_t e;
    float fill;
    const char* label;
    bool badge;
    int32_t paid;   // at level 1, 30 coins a period
    int32_t carry;  // seconds carried into the next accrual
};

class BonusStateTable : public ::testing::TestWithParam<BonusRow> {};

TEST_P(BonusStateTable, ShowsThenCollects) {
    const BonusRow row = GetParam();
    RewardsWorld w(Since(row.e));
    EXPECT_NEAR(BarFill(w), row.fill, 1e-5f);
    EXPECT_EQ(Label(w), row.label);
    EXPECT_EQ(BadgeShown(w), row.badge);
    EXPECT_EQ(CollectLooksReady(w), row.paid > 0);

    // Dimmed or not, the button answers a tap: with coins, or with why there are none.
    EXPECT_EQ(w.Tap("CollectButton"), "CollectButton");
    EXPECT_EQ(w.Store().Get("PlayerCoins", 0), 1000 + row.paid);
    if (row.paid == 0) {
        EXPECT_EQ(w.TextOf("ShortMessageText"), "No Coins to Collect");
        EXPECT_EQ(w.Store().Get("LastCollectedCoins", 0), foil::WrapSub(static_cast<int32_t>(Now), row.e));
        EXPECT_EQ(Label(w), row.label);  // no animation
        return;
    }
    EXPECT_EQ(w.TextOf("ShortMessageText"), "Collected " + std::to_string(row.paid) + " coins");
    EXPECT_EQ(w.Store().Get("LastCollectedCoins", 0), static_cast<int32_t>(Now) - row.carry);
    EXPECT_FALSE(BadgeShown(w));
    w.Seconds(1.6f);
    EXPECT_NEAR(BarFill(w), static_cast<float>(row.carry) / 10800.0f, 1e-5f);
    EXPECT_FALSE(CollectLooksReady(w)) << "nothing waits right after a collection";
}

INSTANTIATE_TEST_SUITE_P(
    Rows, BonusStateTable,
    ::testing::Values(BonusRow{-1, -1.0f / 10800, "3:00:01 until full", false, 0, 0},
                      BonusRow{0, 0, "3:00:00 until full", false, 0, 0},
                      BonusRow{3599, 3599.0f / 10800, "2:00:01 until full", false, 0, 0},
                      BonusRow{3600, 3600.0f / 10800, "30 coins waiting, 2:00:00 until full", true, 30, 0},
                      BonusRow{7300, 7300.0f / 10800, "60 coins waiting, 0:58:20 until full", true, 60, 100},
                      BonusRow{10799, 10799.0f / 10800, "60 coins waiting, 0:00:01 until full", true, 60, 3599},
                      BonusRow{10800, 1, "90 coins ready to collect!", true, 90, 0},
                      BonusRow{3 * 86400, 1, "90 coins ready to collect!", true, 90, 0}),
    [](const auto& info) {
        // Appended, not prefixed: GCC 12 takes "e" + a temporary string for an overlapping copy.
        std::string name = "e";
        name += std::to_string(info.param.e < 0 ? 0 : info.param.e);
        if (info.param.e < 0) name += "_minus1";
        return name;
    });

TEST(BonusCoins, PerPeriodFollowsTheLevel) {
    // The two whole periods in 7300 s pay 80 coins here, so level 2 earns 40 a period against 30
    // at level 1.
    RewardsWorld w(Since(7300, TCLevels::getMinExp(2)));
    w.Tap("CollectButton");
    EXPECT_EQ(w.TextOf("ShortMessageText"), "Collected 80 coins");
    EXPECT_EQ(w.Store().Get("LastCollectedCoins", 0), static_cast<int32_t>(Now) - 100);
}

TEST(BonusCoins, FirstRunIsFullAndTheAnimationPausesTheCountdown) {
    RewardsOptions o;
    o.returning = false;
    RewardsWorld w(o);
    EXPECT_FLOAT_EQ(BarFill(w), 1);
    EXPECT_EQ(Label(w), "90 coins ready to collect!");
    EXPECT_TRUE(BadgeShown(w));
    const int32_t before = w.Store().Get("PlayerCoins", 0);

    w.Tap("CollectButton");
    EXPECT_EQ(w.Store().Get("PlayerCoins", 0), before + 90);
    EXPECT_EQ(w.Store().Get("LastCollectedCoins", 0), static_cast<int32_t>(Now));
    EXPECT_FALSE(BadgeShown(w));

    // Half-way: the bar is half down and the per-second countdown has not overwritten it.
    w.Seconds(0.75f);
    EXPECT_EQ(Label(w), "Collecting coins...");
    EXPECT_NEAR(BarFill(w), 0.5f, 0.03f);
    w.Seconds(0.6f);
    EXPECT_EQ(Label(w), "Collecting coins...");

    // Resumed at the end of the animation, on the new accrual start.
    w.Seconds(0.2f);
    EXPECT_EQ(Label(w), "3:00:00 until full");
    EXPECT_NEAR(BarFill(w), 0, 1e-5f);
    w.GetEngine().Clock().Advance(1);
    w.Seconds(1);
    EXPECT_EQ(Label(w), "2:59:59 until full");
}

TEST(BonusCoins, CarriedSecondsBringTheBadgeBackEarlier) {
    // One period is paid and 1000 s are carried, which leaves 3600 - 1000 = 2600 s to the next
    // one.
    RewardsWorld w(Since(3600 + 1000));
    w.Tap("CollectButton");
    EXPECT_FALSE(BadgeShown(w));
    // 2600 s after the collection the next period is due: not yet at 2599 s.
    w.GetEngine().Clock().Advance(2599);
    // Thirty seconds of scene time give the badge time to notice the new clock without moving the
    // clock itself, so the wait stays at 2599 s.
    w.Seconds(30);
    EXPECT_FALSE(BadgeShown(w));
    w.GetEngine().Clock().Advance(1);
    w.Seconds(30);
    EXPECT_TRUE(BadgeShown(w));
    const int32_t before = w.Store().Get("PlayerCoins", 0);
    w.Tap("CollectButton");
    EXPECT_EQ(w.Store().Get("PlayerCoins", 0), before + 30);
}

TEST(BonusCoins, KeepsWorkingWhenTheClockPassesTheEndOf32BitTime) {
    // The last collection lies 1000 s before the wrap, now lies 2600 s after it.
    const int64_t wrap = int64_t{1} << 31;
    RewardsOptions o = Since(0, 0, wrap - 1000);
    RewardsWorld w(o);
    w.GetEngine().Clock().Set(wrap + 2600);
    ASSERT_LT(Epoch::Current(w.GetEngine().Clock()), 0);
    w.Seconds(30);
    EXPECT_TRUE(BadgeShown(w));
    EXPECT_NEAR(BarFill(w), 3600.0f / 10800, 1e-5f);
    EXPECT_EQ(Label(w), "30 coins waiting, 2:00:00 until full");

    w.Tap("CollectButton");
    EXPECT_EQ(w.Store().Get("PlayerCoins", 0), 1030);
    EXPECT_EQ(w.Store().Get("LastCollectedCoins", 0), Epoch::Current(w.GetEngine().Clock()));
    EXPECT_EQ(Epoch::SecondsElapsed(w.GetEngine().Clock(), static_cast<int32_t>(wrap - 1000 - (int64_t{1} << 32))), 3600);
}

TEST(BonusCoins, ElapsedFormsAreWrappingMagnitudes) {
    RewardsWorld w;
    constexpr int32_t Max = std::numeric_limits<int32_t>::max(), Min = std::numeric_limits<int32_t>::min();
    EXPECT_EQ(Epoch::SecondsElapsed(Min + 5, Max - 5), 11);
    EXPECT_EQ(Epoch::SecondsElapsed(Max - 5, Min + 5), 11);
    EXPECT_EQ(Epoch::SecondsElapsed(100, 400), 300);
    EXPECT_EQ(Epoch::SecondsElapsed(w.GetEngine().Clock(), static_cast<int32_t>(Now) + 50), 50);
}

TEST(BonusCoins, CollectingWithoutThePanelPaysAndLogsNothing) {
    RewardsWorld w(Since(10800));
    w.Find("bonus-coins-panel")->SetActive(false);
    // The collection is called on the player directly because the panel is inactive. Payment,
    // stamp and badge must not depend on the panel.
    w.GetPlayer().CollectCoins();
    EXPECT_EQ(w.Store().Get("PlayerCoins", 0), 1090);
    EXPECT_EQ(w.Store().Get("LastCollectedCoins", 0), static_cast<int32_t>(Now));
    EXPECT_FALSE(BadgeShown(w));
    EXPECT_FALSE(w.LoggedError("BonusCoinPanel"));
}

TEST(BonusCoins, APanelObjectWithoutItsComponentIsReported) {
    RewardsWorld w(Since(10800));
    w.Find("bonus-coins-panel")->SetActive(false);
    // With the real panel inactive, a bare object takes over its name, so the lookup finds an
    // object but no component. The coins are paid all the same.
    w.GetScene().CreateObject("bonus-coins-panel");
    w.GetPlayer().CollectCoins();
    EXPECT_EQ(w.Store().Get("PlayerCoins", 0), 1090);
    EXPECT_TRUE(w.LoggedError("BonusCoinPanel component of Bonus Coin Panel Entity is null"));
}
