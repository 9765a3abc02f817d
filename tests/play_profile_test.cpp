// The player's profile in the store, its statistics, the level table and the counters.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/Scene.h"
#include "platform/Ui.h"
#include "play/CardList.h"
#include "play/Player.h"
#include "play/TCLevels.h"
#include "support/GameWorld.h"
#include "support/TestSupport.h"
#include "tickets/PlayerStats.h"

namespace {

using foil::test::PlayOptions;
using foil::test::PlaySession;

constexpr int32_t Int32Max = std::numeric_limits<int32_t>::max();
constexpr int32_t Int32Min = std::numeric_limits<int32_t>::min();

// Every key of a save file, read with the database client library, as a player's tools would.
std::map<std::string, int64_t> ReadSave(const std::string& path) {
    // Stays empty when the open or the query fails, so a missing save shows up as missing keys
    // rather than as an error.
    std::map<std::string, int64_t> out;
    sqlite3* db = nullptr;
    // Opened read-only, so that a path where no save was written fails here instead of creating an
    // empty database.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT key, value FROM kv", -1, &statement, nullptr) == SQLITE_OK) {
            while (sqlite3_step(statement) == SQLITE_ROW)
                out[reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))] = sqlite3_column_int64(statement, 1);
        }
        // Finalized before the close, because SQLite refuses to close a connection that still has
        // an unfinished statement.
        sqlite3_finalize(statement);
    }
    // Stands outside the success branch because SQLite normally hands back a handle even when
    // opening fails, and that handle has to be released too; closing a null handle does nothing.
    sqlite3_close(db);
    return out;
}

// Owns a directory for one save file and removes it again at the end. The process id in the name
// keeps test processes running side by side apart, but two instances alive in the same process
// would share the directory, and the second would wipe the first. Declare it before the sessions
// that use it, so that it is destroyed after them.
class TempSave {
public:
    TempSave() : dir(std::filesystem::temp_directory_path() / ("foil-play-" + std::to_string(::getpid()))) {
        // Clears what an earlier process with the same id may have left, since an old save would
        // turn the first run into a later one.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    ~TempSave() { std::filesystem::remove_all(dir); }
    std::string Path() const { return (dir / "save.db").string(); }

private:
    std::filesystem::path dir;
};

PlayOptions StoredAt(const std::string& path) {
    PlayOptions options;
    options.storePath = path;
    return options;
}

// Writes the given values through the hook that runs before the player loads. They are captured by
// copy because the hook runs after this function has returned. Without FirstTime set to 0 in the
// values, the load counts as a first run and resets the profile keys written here, though not the
// settings.
PlayOptions WithStore(std::map<std::string, int32_t> values) {
    PlayOptions options;
    options.beforeLoad = [values](foil::Engine& engine) {
        for (const auto& [key, value] : values) engine.Store().Set(key, value);
    };
    return options;
}

// Runs three launches against one file. Each session has its own scope, so it is destroyed before
// the file is read or the next launch opens it.
TEST(PlayerProfile, FirstRunResetsTheSaveAndALaterRunKeepsIt) {
    TempSave save;
    {
        PlaySession first(StoredAt(save.Path()));
        first.Seconds(0.5f);
        EXPECT_EQ(first.TextOf("CoinCountText"), "250");
        EXPECT_EQ(first.TextOf("CharmCountText"), "5");
        EXPECT_EQ(first.TextOf("LevelText"), "Level 1");
        EXPECT_FLOAT_EQ(first.Find("ProgressBarImage")->GetComponent<foil::Image>()->fillAmount, 0);
    }
    std::map<std::string, int64_t> stored = ReadSave(save.Path());
    EXPECT_EQ(stored["PlayerCoins"], 250);
    EXPECT_EQ(stored["PlayerCharms"], 5);
    EXPECT_EQ(stored["PlayerExp"], 0);
    EXPECT_EQ(stored["PlayerLevel"], 1);
    EXPECT_EQ(stored["FirstTime"], 0);
    EXPECT_EQ(stored["LastCollectedCoins"], 0);
    for (const std::string& stat : PlayerStats::GetNamesOfStatistics()) {
        // Checked before the subscript below, which would insert a missing key with the value 0
        // and so hide a statistic that was never written.
        ASSERT_TRUE(stored.contains(stat)) << stat;
        EXPECT_EQ(stored[stat], 0) << stat;
    }

    {
        // A purchase changes the profile; the next launch must show it, not a new profile.
        PlaySession second(StoredAt(save.Path()));
        // The blank ticket costs 25 and wins nothing, so the balance goes from 250 to 225 and
        // stays there for the third launch.
        second.Tap("Canvas/Cards/blank");
        second.Tap("NormalTicket");
        ASSERT_TRUE(second.GetPlayer().ActiveCard);
    }
    {
        PlaySession third(StoredAt(save.Path()));
        third.Seconds(0.5f);
        EXPECT_EQ(third.TextOf("CoinCountText"), "225");
    }
    stored = ReadSave(save.Path());
    EXPECT_EQ(stored["PlayerCoins"], 225);
    EXPECT_EQ(stored["PlayerCardsScratched"], 1);
    EXPECT_EQ(stored["PlayerCoinsSpent"], 25);
}

// An absent FirstTime counts as 1. Other values, such as 2 or -1, leave the profile alone and are
// themselves left as stored.
TEST(PlayerProfile, OnlyAFirstTimeOfExactlyOneResets) {
    const std::vector<std::pair<std::optional<int32_t>, bool>> cases{
        {std::nullopt, true}, {1, true}, {0, false}, {2, false}, {-1, false}};
    for (const auto& [firstTime, resets] : cases) {
        PlayOptions options;
        options.beforeLoad = [firstTime](foil::Engine& engine) {
            // These values differ from what a reset writes, so both outcomes can be told apart:
            // coins end at 250 or 999, the highest win at 0 or 4000.
            engine.Store().Set("PlayerCoins", 999);
            engine.Store().Set("PlayerCardsScratched", 7);
            engine.Store().Set("PlayerHighestAmountWon", 4000);
            engine.Store().Set("SettingMusic", 0);
            if (firstTime) engine.Store().Set("FirstTime", *firstTime);
        };
        PlaySession session(options);
        const std::string label = firstTime ? std::to_string(*firstTime) : "absent";
        EXPECT_EQ(session.Store().Get("PlayerCoins", -1), resets ? 250 : 999) << label;
        EXPECT_EQ(session.Store().Get("PlayerHighestAmountWon", -1), resets ? 0 : 4000) << label;
        EXPECT_EQ(session.Store().Get("FirstTime", -1), resets ? 0 : (firstTime ? *firstTime : -1)) << label;
        // The reset never touches the settings.
        EXPECT_EQ(session.GetPlayer().SettingMusic, 0) << label;
    }
}

// Balances are stored unchecked (a purchase checks first), but stop at the ends of their range
// like experience: 2,147,483,647 coins plus a win must not become a debt.
TEST(PlayerProfile, BalancesAreStoredUncheckedAndStopAtTheEndsOfTheirRange) {
    PlaySession session;
    Player& player = session.GetPlayer();
    // A new profile holds 250 coins, so taking 300 leaves -50: the subtraction does not refuse,
    // and a caller has to compare the price with the balance first.
    EXPECT_EQ(player.SubtractPlayerCoins(300), -50);
    EXPECT_EQ(session.Store().Get("PlayerCoins", 0), -50);
    EXPECT_EQ(player.coins, -50);

    // Written behind the player's back on purpose. The next addition must start from the store and
    // not from the coins field, which still holds -50 and would give -12.
    session.Store().Set("PlayerCoins", Int32Max);
    EXPECT_EQ(player.AddPlayerCoins(38), Int32Max);
    // Subtracting a negative amount is an addition, so it has to stop at the upper end as well.
    EXPECT_EQ(player.SubtractPlayerCoins(-5), Int32Max);
    session.Store().Set("PlayerCoins", Int32Min);
    EXPECT_EQ(player.SubtractPlayerCoins(1), Int32Min);
    session.Store().Set("PlayerCharms", Int32Min);
    EXPECT_EQ(player.SubtractPlayerCharms(1), Int32Min);
    session.Store().Set("PlayerCharms", Int32Max - 1);
    EXPECT_EQ(player.AddPlayerCharms(5), Int32Max);
    EXPECT_EQ(session.Store().Get("PlayerCharms", 0), Int32Max);
}

// Experience at the top of its range stays there: a wrap would make it negative, level 0 after
// the next start.
TEST(PlayerProfile, ExperienceStopsAtTheTopOfItsRange) {
    // Two below the top, so adding 100 would overshoot by 98. FirstTime must be 0 here, or the
    // reset would put the experience back to 0 before the test begins.
    PlaySession session(WithStore({{"FirstTime", 0}, {"PlayerExp", Int32Max - 2}}));
    Player& player = session.GetPlayer();
    EXPECT_EQ(player.AddPlayerExp(100), Int32Max);
    EXPECT_EQ(player.AddPlayerExp(1000), Int32Max);
    EXPECT_EQ(session.Store().Get("PlayerExp", 0), Int32Max);
    EXPECT_EQ(TCLevels::getLevelFromExp(session.Store().Get("PlayerExp", 0)), TCLevels::MaxLevel);
}

TEST(PlayerProfile, SettingsAreOnOnlyWhenStoredAsOne) {
    // FirstTime is absent, so the profile is reset during this load as well, and the settings must
    // come through it with their stored values.
    PlaySession session(WithStore({{"SettingScratchingSounds", 2}, {"SettingMusic", 0}}));
    Player& player = session.GetPlayer();
    // The field keeps the raw 2 instead of turning it into 1 or 0, so code that asks whether a
    // setting is on has to compare with 1.
    EXPECT_EQ(player.SettingScratchingSounds, 2);
    EXPECT_EQ(player.SettingMusic, 0);
    EXPECT_EQ(player.SettingScratchNearlyCompleteCards, 1);  // absent: on
    player.SetSettingMusic(1);
    EXPECT_EQ(session.Store().Get("SettingMusic", -1), 1);
    EXPECT_EQ(player.GetSettingMusic(), 1);
}

// Statistics.

class PlayerStatsTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so the engine is not shared between
    // them.
    foil::Engine engine{foil::test::QuietConfig()};
};

TEST_F(PlayerStatsTest, IncrementsReadAndWriteTheStore) {
    EXPECT_EQ(PlayerStats::IncrementStat(engine.Store(), "PlayerCoinsSpent", 250), 250);
    // Without an amount the increment is 1, added to the stored 250.
    EXPECT_EQ(PlayerStats::IncrementStat(engine.Store(), "PlayerCoinsSpent"), 251);
    EXPECT_EQ(engine.Store().Get("PlayerCoinsSpent", 0), 251);
    EXPECT_EQ(PlayerStats::GetStat(engine.Store(), "PlayerTotalAmountWon"), 0);
    // A name outside the table defaults to 0 like the others.
    EXPECT_EQ(PlayerStats::GetStatDefault("NotAStatistic"), 0);
    EXPECT_EQ(PlayerStats::IncrementStat(engine.Store(), "NotAStatistic"), 1);
    EXPECT_EQ(engine.Store().Find("NotAStatistic"), 1);
    engine.Store().Set("PlayerTotalAmountWon", Int32Max);
    EXPECT_EQ(PlayerStats::IncrementStat(engine.Store(), "PlayerTotalAmountWon", 1), Int32Min);
}

TEST_F(PlayerStatsTest, SetStatIfHigherOnlyRaises) {
    struct Case { int32_t stored; int32_t offered; int32_t result; };
    // The cases are an equal, a higher and a lower offer, then a negative one against the starting
    // 0. The stored value changes in the second case alone, from 400 to 500.
    for (const Case c : {Case{500, 500, 500}, Case{400, 500, 500}, Case{600, 500, 600}, Case{0, -5, 0}}) {
        engine.Store().Set("PlayerHighestAmountWon", c.stored);
        EXPECT_EQ(PlayerStats::SetStatIfHigher(engine.Store(), "PlayerHighestAmountWon", c.offered), c.result) << c.stored;
        EXPECT_EQ(engine.Store().Get("PlayerHighestAmountWon", -1), c.result) << c.stored;
    }
}

TEST_F(PlayerStatsTest, ResetAllTouchesTheEightStatisticsOnly) {
    const std::vector<std::string> names = PlayerStats::GetNamesOfStatistics();
    // The order is pinned along with the names. The extra parentheses around the vector keep the
    // preprocessor from splitting the macro's arguments at the commas inside the braces.
    ASSERT_EQ(names, (std::vector<std::string>{"PlayerCardsScratched", "PlayerLuckyCardsScratched", "PlayerCoinsSpent",
                                               "PlayerCharmsSpent", "PlayerTotalAmountWon", "PlayerHighestAmountWon",
                                               "PlayerCurrentWinningStreak", "PlayerHighestWinningStreak"}));
    for (const std::string& name : names) engine.Store().Set(name, 42);
    // Serves as the control: a key outside the statistics that has to keep its 42 through the
    // reset.
    engine.Store().Set("PlayerCoins", 42);
    PlayerStats::ResetAllStats(engine.Store());
    for (const std::string& name : names) EXPECT_EQ(engine.Store().Get(name, -1), 0) << name;
    EXPECT_EQ(engine.Store().Get("PlayerCoins", -1), 42);
}

// The level table.

TEST(Levels, ThresholdsMatchTheTable) {
    const std::vector<std::pair<int32_t, int32_t>> thresholds{{1, 0},       {2, 170},         {3, 540},
                                                              {4, 1280},    {5, 2760},        {6, 5730},
                                                              {19, 48603970}, {24, 1555333240}};
    for (const auto& [level, minExp] : thresholds) EXPECT_EQ(TCLevels::getMinExp(level), minExp) << level;

    // A threshold belongs to the level it opens: 169 is still level 1 and 170 is level 2. Negative
    // experience gives level 0, which lies below the first level of the table.
    const std::vector<std::pair<int32_t, int32_t>> levels{
        {Int32Min, 0}, {-1, 0}, {0, 1}, {169, 1}, {170, 2}, {539, 2}, {540, 3},
        {1555333239, 23}, {1555333240, 24}, {Int32Max, 24}};
    for (const auto& [exp, level] : levels) EXPECT_EQ(TCLevels::getLevelFromExp(exp), level) << exp;
}

TEST(Levels, EveryExperienceMapsIntoTheTable) {
    // A sweep over the whole 32-bit range: each answer lies inside its level's bounds, levels
    // never fall as experience grows, and the last level holds everything past its threshold.
    int32_t previous = 0;
    // The counter has 64 bits because a 32-bit one would overflow in the last step and could never
    // exceed Int32Max to end the loop. The step of 65521 makes some 65,550 samples.
    for (int64_t e = Int32Min; e <= Int32Max; e += 65521) {
        const int32_t exp = static_cast<int32_t>(e);
        const int32_t level = TCLevels::getLevelFromExp(exp);
        ASSERT_GE(level, previous) << exp;
        ASSERT_LE(level, TCLevels::MaxLevel) << exp;
        if (exp < 0) {
            ASSERT_EQ(level, 0) << exp;
        } else {
            ASSERT_LE(TCLevels::getMinExp(level), exp) << exp;
            // The last level has no following threshold to compare with.
            if (level < TCLevels::MaxLevel) {
                ASSERT_GT(TCLevels::getMinExp(level + 1), exp) << exp;
            }
        }
        previous = level;
    }
}

TEST(Levels, BonusesAndNewTickets) {
    // These values fit 50 × (level - 1), so level 1 pays nothing and level 10 pays 450.
    EXPECT_EQ(TCLevels::getBonusLevelCoins(1), 0);
    EXPECT_EQ(TCLevels::getBonusLevelCoins(2), 50);
    EXPECT_EQ(TCLevels::getBonusLevelCoins(10), 450);
    // These two values fit 20 + 10 × level: 30 at level 1 and 120 at level 10.
    EXPECT_EQ(TCLevels::getBonusRefillCoins(1), 30);
    EXPECT_EQ(TCLevels::getBonusRefillCoins(10), 120);
    // New tickets come from the card list's own levels, which the shipped list sets.
    foil::Engine engine(foil::test::QuietConfig(FOIL_ASSETS_DIR));
    for (const int32_t level : {1, 2, 8, 10}) EXPECT_TRUE(UnlocksCardsAtLevel(engine.GetResources(), level)) << level;
    for (const int32_t level : {0, 7, 11, 24, -3}) EXPECT_FALSE(UnlocksCardsAtLevel(engine.GetResources(), level)) << level;
}

// Levelling up in play.

TEST(LevelUp, ALuckyTicketJumpsStraightToTheFinalLevelPayingOnlyItsBonus) {
    // With 100 experience the player is at level 1. The check brings 1100, which lies between 540
    // and 1280, so level 2 is passed over and the bonus is level 3's 100 alone, not 50 + 100.
    PlaySession session(WithStore({{"FirstTime", 0}, {"PlayerExp", 100}, {"PlayerCharms", 50}}));
    Player& player = session.GetPlayer();
    ASSERT_EQ(player.level, 1);
    player.BuyCard("Cards/win100", 100, true);  // 10 charms, 1000 experience at the check
    // As a player would, let the purchase's own bar animation end before checking.
    session.Seconds(0.5f);
    ASSERT_TRUE(session.IsActive("CheckCardButton"));
    // Read after the purchase, which has already banked the ticket's prize, so the difference
    // after the check is the level bonus alone.
    const int32_t coinsBeforeCheck = session.Store().Get("PlayerCoins", 0);
    session.Tap("CheckCardButton");

    EXPECT_EQ(session.Store().Get("PlayerExp", 0), 1100);
    EXPECT_EQ(player.level, 3);
    EXPECT_EQ(session.Store().Get("PlayerLevel", 0), 3);
    EXPECT_EQ(session.Store().Get("PlayerCoins", 0), coinsBeforeCheck + TCLevels::getBonusLevelCoins(3));
    EXPECT_TRUE(session.IsActive("LevelUpPopup"));
    EXPECT_EQ(session.TextOf("BonusText"), "100 Bonus Coins");
    EXPECT_TRUE(session.IsActive("NewCardsAtLevel"));
    EXPECT_EQ(session.TextOf("LevelText"), "Level 3");

    // The bar fills to the end of the old level in 0.3 s, then restarts within the new one.
    foil::Image& bar = *session.Find("ProgressBarImage")->GetComponent<foil::Image>();
    float highest = 0;
    int frames = 0;
    // Steps one frame at a time until the fill drops for the first time, which marks the restart.
    // The limit of 40 ends the loop if the bar never falls. At 60 frames a second, 0.3 s are 18
    // frames, hence the expected count with one frame of tolerance.
    for (; frames < 40 && bar.fillAmount >= highest; ++frames) {
        highest = bar.fillAmount;
        session.Frames(1);
    }
    EXPECT_GT(highest, 0.95f);
    EXPECT_FLOAT_EQ(bar.fillAmount, 0.0f);
    EXPECT_NEAR(frames, 18, 1);
    session.Seconds(0.32f);
    // The fill is the share of the current level already covered: 560 of 740, about 0.757.
    EXPECT_NEAR(bar.fillAmount, (1100.0f - 540.0f) / (1280.0f - 540.0f), 1e-5f);
    EXPECT_EQ(session.TextOf("CoinCountText"), std::to_string(session.Store().Get("PlayerCoins", 0)));
}

// The test scene's card list unlocks entries at levels 1, 2 and 3, and none at 4.
TEST(LevelUp, ThePopupTellsWhetherTheLevelUnlocksTickets) {
    for (const int32_t level : {3, 4}) {
        // Starts one point short of the threshold, 539 or 1279, so that a single point causes the
        // level-up. The bonus is then 100 or 150.
        PlaySession session(WithStore({{"FirstTime", 0}, {"PlayerExp", TCLevels::getMinExp(level) - 1}}));
        Player& player = session.GetPlayer();
        player.AddPlayerExp(1);
        EXPECT_EQ(player.level, level);
        EXPECT_EQ(session.TextOf("BonusText"), std::to_string(50 * level - 50) + " Bonus Coins");
        EXPECT_EQ(session.IsActive("NewCardsAtLevel"), level == 3) << level;
    }
}

TEST(LevelUp, TheLastLevelNeverLevelsUpAgain) {
    const int32_t start = TCLevels::getMinExp(TCLevels::MaxLevel);
    for (const int32_t exp : {start, start + 1000, Int32Max - 10}) {
        // No PlayerLevel is given: the level is derived from the experience at load.
        PlaySession session(WithStore({{"FirstTime", 0}, {"PlayerExp", exp}}));
        Player& player = session.GetPlayer();
        ASSERT_EQ(player.level, TCLevels::MaxLevel);
        const int32_t coins = session.Store().Get("PlayerCoins", 0);
        player.AddPlayerExp(5);
        player.UpdateExpBar();
        session.Seconds(0.5f);
        EXPECT_EQ(player.level, TCLevels::MaxLevel) << exp;
        EXPECT_EQ(session.Store().Get("PlayerCoins", 0), coins) << exp;
        EXPECT_FALSE(session.IsActive("LevelUpPopup")) << exp;
        // With no next threshold to measure against, the fill must still be a usable fraction,
        // even close to the top of the integer range.
        const float fill = session.Find("ProgressBarImage")->GetComponent<foil::Image>()->fillAmount;
        EXPECT_GE(fill, 0.0f) << exp;
        EXPECT_LE(fill, 1.0f) << exp;
    }
}

// The counters.

TEST(Counters, CountUpTruncatesAndEndsOnTheTarget) {
    PlaySession session;
    session.Seconds(0.5f);
    Player& player = session.GetPlayer();
    ASSERT_EQ(session.TextOf("CoinCountText"), "250");
    // Adding changes the balance but not the label; the count starts with the update call that
    // follows.
    player.AddPlayerCoins(500);
    player.UpdateCoinCount();
    session.Frames(1);
    // 250 + 500 × (1/60 ÷ 0.3) = 277.8, shown as 277.
    EXPECT_EQ(session.TextOf("CoinCountText"), "277");
    session.Seconds(0.3f);
    EXPECT_EQ(session.TextOf("CoinCountText"), "750");
}

TEST(Counters, OnlyAnUpdateShowsANewBalanceAndOverlappingCountsNeverFall) {
    PlaySession session;
    session.Seconds(0.5f);
    Player& player = session.GetPlayer();
    player.AddPlayerCoins(500);
    player.UpdateCoinCount();
    session.Frames(5);
    // Added in the middle of a count without an update. The running count keeps the target it
    // started with, so the label ends on 750 although the balance is 1750.
    player.AddPlayerCoins(1000);
    session.Seconds(0.5f);
    EXPECT_EQ(session.TextOf("CoinCountText"), "750");

    player.UpdateCoinCount();
    session.Frames(3);
    // The second count begins three frames into the first one, which runs from 750 to 1750, and
    // raises the target to 2000. If both wrote the label in turn, the number would jump back and
    // forth.
    player.AddPlayerCoins(250);
    player.UpdateCoinCount();
    int shown = std::stoi(session.TextOf("CoinCountText"));
    // Thirty frames are half a second, longer than the 0.3 s a count takes, so the last number
    // seen is the final one.
    for (int i = 0; i < 30; ++i) {
        session.Frames(1);
        const int now = std::stoi(session.TextOf("CoinCountText"));
        EXPECT_GE(now, shown) << "frame " << i;
        shown = now;
    }
    EXPECT_EQ(shown, 2000);
}

TEST(Counters, ALabelThatIsNoNumberJumpsToTheBalance) {
    PlaySession session;
    session.Seconds(0.5f);
    // Leaves no number to count from; the update must still end on the real balance, 5 + 10.
    session.Find("CharmCountText")->GetComponent<foil::Text>()->text = "lots";
    session.GetPlayer().AddPlayerCharms(10);
    session.GetPlayer().UpdateCharmCount();
    session.Seconds(0.4f);
    EXPECT_EQ(session.TextOf("CharmCountText"), "15");
}

}  // namespace
