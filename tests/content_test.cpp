// The shipped game: the scene and every resource under assets/ load cleanly, everything the game
// and the automation find by name is there and wired, the menu, shops and envelopes do what
// their buttons say, and the main screen's layout keeps its promises.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Audio.h"
#include "platform/Engine.h"
#include "platform/GameDriver.h"
#include "platform/Particles.h"
#include "platform/Purchases.h"
#include "platform/Scene.h"
#include "platform/ScratchSurface.h"
#include "platform/Tween.h"
#include "platform/Ui.h"
#include "play/Player.h"
#include "rewards/BonusCoinPanel.h"
#include "rewards/CoinsNotification.h"
#include "rewards/EnvelopeTypes.h"
#include "rewards/RedEnvelope.h"
#include "support/GameWorld.h"
#include "support/TestSupport.h"
#include "tickets/GeneratedSymbol.h"
#include "tickets/Odds.h"
#include "tickets/SymbolValue.h"
#include "tickets/TCBonusPanel.h"
#include "tickets/TCPanel.h"
#include "tickets/TCScratchCardDesign.h"
#include "ui/CloseButton.h"
#include "ui/LevelUpPopup.h"
#include "ui/Sounds.h"

using namespace foil;
namespace fs = std::filesystem;

namespace {

// The folder comes from a macro set when the tests are built. The engine loads the game from it,
// and the resource and picture tests also walk it on disk themselves, so both look at the same
// files.
const fs::path Assets = FOIL_ASSETS_DIR;

// Keeps the texts of error lines in log order and drops lines of other levels. Returning the texts
// rather than a count means a comparison with an empty list prints the offending messages when it
// fails.
std::vector<std::string> Errors(const std::vector<LogLine>& lines) {
    std::vector<std::string> out;
    for (const LogLine& line : lines)
        if (line.level == LogLevel::Error) out.push_back(line.text);
    return out;
}
// Reads the log without emptying it, so the result covers everything logged since the last Take().
// The resource test passes the lines from Take() to the other overload instead, to judge each
// resource by its own lines.
std::vector<std::string> Errors(const Log& log) { return Errors(log.Lines()); }

// The shipped scene, started as the game starts it.
test::WorldOptions ShippedScene() {
    test::WorldOptions options;
    options.assetsDir = Assets.string();
    options.startFrames = 2;
    return options;
}

// For tests that need nothing but the shipped scene. Tests that need their own screen size, seed,
// store or save start from ShippedScene(), change the options and build a test::GameWorld
// directly, because the options are fixed once the base is constructed.
class ShippedGame : public test::GameWorld {
public:
    ShippedGame() : GameWorld(ShippedScene()) {
        loaded = Loaded();
        // Looked up once, after the base has started the scene. It can be null when the scene
        // holds no player, so a test asserts on it before the first use.
        player = FindPlayer(GetScene());
    }

    // The rectangle is in screen pixels with y growing upwards: y is the lower edge and y + h the
    // upper one. The layout checks depend on this, so "above the banner" reads as a larger y.
    Rect Bounds(const SceneObject& object) { return ScreenBounds(object, MainCamera(GetScene())); }

    bool loaded = false;
    Player* player = nullptr;
};

// Every shipped resource path, as the game loads it ("Cards/bootycove").
std::vector<std::string> ResourcePaths() {
    // A file resources/Cards/bootycove.json becomes "Cards/bootycove": the path is made relative
    // to the resources folder and loses its extension, and generic_string gives forward slashes on
    // every platform.
    std::vector<std::string> out;
    const fs::path root = Assets / "resources";
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file() && entry.path().extension() == ".json")
            out.push_back(fs::relative(entry.path(), root).replace_extension().generic_string());
    // A directory is walked in no specified order. Sorting makes the resources come up in the same
    // order on each run, so a failure that depends on what was loaded before can be repeated.
    std::sort(out.begin(), out.end());
    return out;
}

// Every file that content names below assets/: pictures and sounds.
void CollectAssetNames(const nlohmann::json& node, std::set<std::string>& out) {
    // Walks the whole tree with two rules: a string under one of three keys is a picture, whatever
    // it looks like, and a string that starts with "sounds/" is a sound wherever it stands, in a
    // list too. A new key that names pictures has to be added here, or its files go unchecked.
    if (node.is_object()) {
        for (const auto& [key, value] : node.items()) {
            if (value.is_string() && (key == "sprite" || key == "ScratchableImage" || key == "cover")) out.insert(value.get<std::string>());
            // The value is visited even when it was just taken as a picture. The set holds each
            // name once, so a name met twice, or in several files, is checked a single time.
            CollectAssetNames(value, out);
        }
    } else if (node.is_array()) {
        for (const auto& value : node) CollectAssetNames(value, out);
    } else if (node.is_string()) {
        const std::string s = node.get<std::string>();
        // With a start position of 0, rfind can match only at the beginning, so a sentence that
        // merely mentions "sounds/" further on is not taken for a file.
        if (s.rfind("sounds/", 0) == 0) out.insert(s);
    }
}

}  // namespace

TEST(ShippedScene, StartsWithoutAnErrorAndWiresEveryPlayerField) {
    ShippedGame game;
    ASSERT_TRUE(game.loaded);
    ASSERT_NE(game.player, nullptr);
    EXPECT_EQ(Errors(game.GetEngine().GetLog()), std::vector<std::string>{});

    const Player& p = *game.player;
    // Each field is paired with its result so that the loop below reports every unwired one by
    // name instead of stopping at the first. The progress bar must also be a filled image; its
    // null check comes first in the && so that an unwired bar is never dereferenced.
    const std::vector<std::pair<const char*, bool>> wired = {
        {"sounds", p.sounds.get() != nullptr},
        {"Popup", p.Popup.get() != nullptr},
        {"PreviewCardPopup", p.PreviewCardPopup.get() != nullptr},
        {"levelUpPopup", p.levelUpPopup.get() != nullptr},
        {"PopupMask", p.PopupMask.get() != nullptr},
        {"ShortMessage", p.ShortMessage.get() != nullptr},
        {"ShortMessageText", p.ShortMessageText.get() != nullptr},
        {"BuyCardButton", p.BuyCardButton.get() != nullptr},
        {"BuyLuckyCardButton", p.BuyLuckyCardButton.get() != nullptr},
        {"CheckCardButton", p.CheckCardButton.get() != nullptr},
        {"MoreCardsButton", p.MoreCardsButton.get() != nullptr},
        {"Confetti", p.Confetti.get() != nullptr},
        {"Lucky", p.Lucky.get() != nullptr},
        {"Bottom", p.Bottom.get() != nullptr},
        {"TopBar", p.TopBar.get() != nullptr},
        {"CoinCountText", p.CoinCountText.get() != nullptr},
        {"CharmCountText", p.CharmCountText.get() != nullptr},
        {"LevelText", p.LevelText.get() != nullptr},
        {"ProgressBarImage", p.ProgressBarImage.get() != nullptr && p.ProgressBarImage->filled},
        {"coinsNotification", p.coinsNotification.get() != nullptr},
        {"mainCamera", p.mainCamera.get() != nullptr},
        {"canvas", p.canvas.get() != nullptr},
    };
    for (const auto& [field, ok] : wired) EXPECT_TRUE(ok) << field;

    // What the purchase and the card list rely on below the wired objects.
    for (const SceneObject* buy : {p.BuyCardButton.get(), p.BuyLuckyCardButton.get()}) {
        // The table above only records failures and carries on, so a button can still be null
        // here. This assert has to stop the test before the pointer is used.
        ASSERT_NE(buy, nullptr);
        const SceneObject* price = buy->Find("Price");
        EXPECT_TRUE(price && price->GetComponent<Text>()) << buy->Name();
    }
    for (const char* add : {"CoinsAddButton", "CharmsAddButton"}) {
        // The top bar may also be null at this point. The conditional turns that into a failure
        // that names the button, where a direct call would crash the whole test program.
        const SceneObject* button = p.TopBar ? p.TopBar->Find(add) : nullptr;
        EXPECT_TRUE(button && button->GetComponent<Button>()) << add;
    }
    // The start-up counted the counters up from the scene's decimal texts.
    game.Frames(30);
    // These are the balance and level of a fresh save, compared as the exact words on screen.
    // Changing the starting amounts or the wording of the level means changing these lines too.
    EXPECT_EQ(p.CoinCountText->text, "250");
    EXPECT_EQ(p.CharmCountText->text, "5");
    EXPECT_EQ(p.LevelText->text, "Level 1");
}

TEST(ShippedScene, HoldsEveryObjectThatIsFoundByName) {
    ShippedGame game;
    ASSERT_TRUE(game.loaded);
    Scene& scene = game.GetScene();

    EXPECT_NE(MainCamera(scene), nullptr);
    EXPECT_NE(MainCanvas(scene), nullptr);
    // These names are plain strings in both the code and the scene, so no compiler notices when an
    // object is renamed on one side. Each is checked on its own, and the message says which one is
    // lost.
    for (const char* name : {"Cards", "ScratchCards", "TopBar", "MenuButton", "CoinsAddButton", "CharmsAddButton",
                             "LevelText", "ProgressBarImage", "bonus-coins-panel", "CollectButton", "Bottom", "Sounds"})
        EXPECT_NE(scene.Find(name), nullptr) << name;
    // Hidden at start, found by path.
    for (const char* path : {"Canvas/Popup", "Canvas/PreviewCardPopup", "Canvas/levelUpPopup", "Canvas/PopupMask",
                             "Canvas/ShortMessage", "Canvas/Confetti", "Canvas/Lucky", "Canvas/Bottom/BuyCardButton",
                             "Canvas/Bottom/BuyLuckyCardButton", "Canvas/Bottom/CheckCardButton",
                             "Canvas/Bottom/MoreCardsButton"})
        EXPECT_NE(scene.FindPath(path), nullptr) << path;

    const SceneObject* bonus = scene.Find("bonus-coins-panel");
    ASSERT_NE(bonus, nullptr);
    const auto* panel = bonus->GetComponent<BonusCoinPanel>();
    ASSERT_NE(panel, nullptr);
    EXPECT_NE(panel->timeRemainingText.get(), nullptr);
    ASSERT_NE(panel->bonusCoinsBarImage.get(), nullptr);
    EXPECT_TRUE(panel->bonusCoinsBarImage->filled);
    // A first run finds the bonus full.
    EXPECT_EQ(panel->timeRemainingText->text, "90 coins ready to collect!");

    const SceneObject* confetti = scene.FindPath("Canvas/Confetti");
    EXPECT_TRUE(confetti && confetti->GetComponent<ParticleEffect>());
    // The player holds the popup under a more general type. The cast gives null both when nothing
    // is wired and when the wired object is of another class, so the assert after it covers the
    // two cases.
    const auto* levelUp = dynamic_cast<const LevelUpPopup*>(game.player->levelUpPopup.get());
    ASSERT_NE(levelUp, nullptr);
    EXPECT_TRUE(levelUp->BonusCoins && levelUp->BonusCoins->Find("BonusText"));
    EXPECT_NE(levelUp->NewCardsAtLevel.get(), nullptr);
}

TEST(ShippedScene, SoundsHaveTheirClipsAndRisingJingles) {
    ShippedGame game;
    const SceneObject* object = game.GetScene().Find("Sounds");
    ASSERT_NE(object, nullptr);
    const auto* sounds = object->GetComponent<Sounds>();
    ASSERT_NE(sounds, nullptr);
    EXPECT_NE(sounds->feedbackAudioSource.get(), nullptr);
    EXPECT_NE(sounds->scratchingAudioSource.get(), nullptr);

    EXPECT_GE(sounds->Scratching.size(), 3u);
    // The && lets a missing clip fail the check without being dereferenced. The length check
    // catches a clip that is present but holds no sound.
    for (const auto& clip : sounds->Scratching) EXPECT_TRUE(clip && clip->Length() > 0);
    for (const auto& clip : {sounds->Drumroll, sounds->LevelUp, sounds->Woosh, sounds->Tada})
        EXPECT_TRUE(clip && clip->Length() > 0);

    // Four or more jingles, a bigger one for every larger share of the top prize.
    ASSERT_GE(sounds->WinSounds.size(), 4u);
    std::vector<float> thresholds;
    std::set<std::string> files;
    for (const auto& row : sounds->WinSounds) {
        ASSERT_TRUE(row && row->Sound);
        // The thresholds are gathered in the scene's order and not sorted here, because that order
        // is what is_sorted tests below. Equal neighbours pass: 0, 0.1, 0.1 counts as sorted, 0.1,
        // 0 does not.
        thresholds.push_back(row->MinimumPrizeProportion);
        files.insert(row->Sound->path);
    }
    EXPECT_TRUE(std::is_sorted(thresholds.begin(), thresholds.end()));
    EXPECT_EQ(thresholds.front(), 0.0f) << "every win plays a jingle";
    // The set drops repeated paths, so two rows that share a file make it smaller than the list:
    // four rows with three different files compare 3 with 4 and fail.
    EXPECT_EQ(files.size(), sounds->WinSounds.size()) << "each row its own jingle";
    // A share of 1 is a win of the whole top prize. With the thresholds in rising order it must
    // pick the last row, the biggest jingle.
    EXPECT_EQ(sounds->ChooseWinSound(1.0f), sounds->WinSounds.back()->Sound);
}

TEST(ShippedResources, EveryOneLoadsAndInstantiatesWithoutAnError) {
    ShippedGame game;
    ASSERT_TRUE(game.loaded);
    Engine& engine = game.GetEngine();
    SceneObject* canvas = game.GetScene().Find("Canvas");
    ASSERT_NE(canvas, nullptr);
    const std::vector<std::string> paths = ResourcePaths();
    ASSERT_FALSE(paths.empty());
    for (const std::string& path : paths) {
        // Empties the log before each resource, so that an error is reported under the path that
        // caused it and not under the next one. The first call also drops the start-up's lines,
        // which the first test judges.
        engine.GetLog().Take();
        SceneObject* made = engine.GetResources().Instantiate(path, canvas);
        EXPECT_NE(made, nullptr) << path;
        // The frame gives the new object a turn at running before the log is read, so an error
        // raised in its first update counts as well as one raised while loading.
        game.Frames(1);
        EXPECT_EQ(Errors(engine.GetLog().Take()), std::vector<std::string>{}) << path;
        // Each instance is taken down, and a frame run, before the next is made. Otherwise they
        // would pile up under the canvas and one resource could disturb the check of another.
        if (made) game.GetScene().Destroy(made);
        game.Frames(1);
    }
}

TEST(ShippedResources, EveryPictureAndSoundTheyNameExists) {
    // The scene lies beside the resources folder, not in it, so the walk below would miss it and
    // it is put in the list by hand.
    std::vector<fs::path> files = {Assets / "scene.json"};
    for (const auto& entry : fs::recursive_directory_iterator(Assets / "resources"))
        if (entry.path().extension() == ".json") files.push_back(entry.path());
    std::set<std::string> named;
    for (const fs::path& file : files) {
        std::ifstream in(file);
        // parse throws on a file that is not valid JSON, and the test then fails, so a broken file
        // cannot slip through as one that names nothing.
        CollectAssetNames(nlohmann::json::parse(in), named);
    }
    // Without this, a change of the key names could leave the set empty and the loop below would
    // pass without having checked a single file.
    ASSERT_FALSE(named.empty());
    for (const std::string& name : named) EXPECT_TRUE(fs::is_regular_file(Assets / name)) << name;
}

TEST(ShippedMenu, EachButtonOpensItsPanelAndEachPanelCloses) {
    const std::vector<std::pair<std::string, std::string>> entries = {
        {"ShowStats", "StatisticsPanel"}, {"ShowSettings", "SettingsPanel"}, {"ShowCredits", "CreditsPanel"},
        {"ShowHelp", "HelpPanel"},        {"ShowMoreCoins", "ShoppPanelCoins"}, {"ShowMoreCharms", "ShoppPanel"},
    };
    ShippedGame game;
    // All six entries run in one game, one after another. A panel or menu that stays behind
    // therefore also shows up as a failed tap or lookup in a later round, as it would for a
    // player.
    for (const auto& [button, panel] : entries) {
        EXPECT_EQ(game.Tap("MenuButton"), "MenuButton");
        SceneObject* entry = game.Find(button);
        ASSERT_NE(entry, nullptr) << button;
        const auto* b = entry->GetComponent<Button>();
        ASSERT_TRUE(b && !b->onClick.empty()) << button;
        EXPECT_EQ(b->onClick.front().method, button) << "a menu button carries the name of what it calls";
        game.Tap(button);
        EXPECT_EQ(game.Find("TopMenu"), nullptr) << "opening " << panel << " closes the menu";
        SceneObject* opened = game.Find(panel);
        ASSERT_NE(opened, nullptr) << panel;

        // Its close button is its own child and takes the panel away.
        const auto closers = opened->GetComponentsInChildren<CloseButton>();
        // This has to be an assert, since front() on an empty list is undefined. Exactly one is
        // asked for so that the tap below has no second close button to hit; the parent check then
        // rules out one that sits deeper, in a nested part.
        ASSERT_EQ(closers.size(), 1u) << panel;
        EXPECT_EQ(closers.front()->Object().Parent(), opened);
        game.Tap(closers.front()->Object().Name());
        game.Frames(1);
        EXPECT_EQ(game.Find(panel), nullptr) << panel;
    }
    EXPECT_EQ(Errors(game.GetEngine().GetLog()), std::vector<std::string>{});
}

TEST(ShippedMenu, TappingOutsideTheMenuClosesIt) {
    ShippedGame game;
    game.Tap("MenuButton");
    ASSERT_NE(game.Find("TopMenu"), nullptr);
    // The bonus panel serves as a spot away from the menu. Tap gives back the name of what took
    // the tap, but it is not compared here: all that counts is that the menu has gone.
    game.Tap("bonus-coins-panel");
    EXPECT_EQ(game.Find("TopMenu"), nullptr);
}

TEST(ShippedSettings, EachToggleWritesItsSetting) {
    const std::vector<std::pair<std::string, std::string>> toggles = {
        {"ScratchingSoundsToggle", "SettingScratchingSounds"},
        {"MusicToggle", "SettingMusic"},
        {"ScratchNearlyCompleteCardsToggle", "SettingScratchNearlyCompleteCards"},
    };
    ShippedGame game;
    game.Tap("MenuButton");
    game.Tap("ShowSettings");
    for (const auto& [toggle, key] : toggles) {
        const SceneObject* object = game.Find(toggle);
        ASSERT_NE(object, nullptr) << toggle;
        // Each of the three is on in a fresh save, so a single tap must turn it off. A setting
        // that starts off would need its own expectation here and for the stored value below.
        EXPECT_TRUE(object->GetComponent<Toggle>()->isOn) << toggle;
        EXPECT_EQ(game.Tap(toggle), toggle);
        // The fallback is 1 on purpose: a toggle that wrote nothing, or wrote under another key,
        // reads as 1 and fails. With a fallback of 0 a missing key would look like a setting that
        // was turned off.
        EXPECT_EQ(game.GetEngine().Store().Get(key, 1), 0) << key;
        EXPECT_FALSE(object->Find("checkmark")->ActiveSelf()) << "the switch shows off";
    }
}

TEST(ShippedShops, EveryPackGrantsWhatItSays) {
    struct Pack {
        const char* product;
        const char* shopButton;  // the top bar's add button that opens its shop
        const char* key;         // store key it adds to, or null for a mystery envelope
        int amount;
        // Read only for rows without a key. The coin and charm packs leave it at its zero value,
        // and the loop moves on before it looks at it.
        EnvelopeTypes envelope;
    };
    const std::vector<Pack> packs = {
        {"coins_5000", "CoinsAddButton", "PlayerCoins", 5000, {}},
        {"coins_12000", "CoinsAddButton", "PlayerCoins", 12000, {}},
        {"charms_20", "CharmsAddButton", "PlayerCharms", 20, {}},
        {"charms_50", "CharmsAddButton", "PlayerCharms", 50, {}},
        {"mystery_coins", "CoinsAddButton", nullptr, 0, EnvelopeTypes::Coins},
        {"mystery_charms", "CharmsAddButton", nullptr, 0, EnvelopeTypes::Charms},
    };
    for (const Pack& pack : packs) {
        // A new game for each pack, so that neither the balance nor an envelope or shop left open
        // by the pack before can influence the next.
        ShippedGame game;
        EXPECT_EQ(game.Tap(pack.shopButton), pack.shopButton);
        const int before = pack.key ? game.GetEngine().Store().Get(pack.key, 0) : 0;
        EXPECT_EQ(PurchaseService::Of(game.GetEngine()).PressAndConfirm(pack.product), "") << pack.product;
        game.Frames(2);
        if (pack.key) {
            // The grant is measured as a difference, so the starting balance drops out: 250 coins
            // before and 5250 after make 5000, whatever a fresh save begins with.
            EXPECT_EQ(game.GetEngine().Store().Get(pack.key, 0) - before, pack.amount) << pack.product;
            continue;
        }
        const SceneObject* envelope = game.Find("RedEnvelope");
        ASSERT_NE(envelope, nullptr) << pack.product;
        EXPECT_EQ(envelope->GetComponent<RedEnvelope>()->EnvelopeType, pack.envelope) << pack.product;
        // Both shops are checked in each round because the same lines serve the coin and the charm
        // envelope. An open shop would lie in the way of the envelope the player has to tap.
        EXPECT_EQ(game.Find("ShoppPanelCoins"), nullptr);
        EXPECT_EQ(game.Find("ShoppPanel"), nullptr);
        EXPECT_EQ(Errors(game.GetEngine().GetLog()), std::vector<std::string>{}) << pack.product;
    }
}

// The SVG rasteriser reads memory it never set when it dashes a stroke: the first dashed picture
// drawn after a launch came out with solid bars (the first ticket's bonus cover). Dashes are drawn
// as separate strokes instead.
TEST(ShippedResources, NoPictureDashesAStroke) {
    int pictures = 0;
    // Walks all of the assets, not just the resources folder, since pictures may lie in any folder
    // below it.
    for (const auto& entry : fs::recursive_directory_iterator(Assets))
        if (entry.is_regular_file() && entry.path().extension() == ".svg") {
            ++pictures;
            std::ifstream in(entry.path());
            const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            // The raw text of the file is searched, so the word fails the test wherever it stands:
            // as an attribute, inside a style, or in a comment of the picture.
            EXPECT_EQ(text.find("stroke-dasharray"), std::string::npos) << fs::relative(entry.path(), Assets).string();
        }
    EXPECT_GT(pictures, 0);
}

TEST(ShippedEnvelope, ItemsLoadTheirTicketsAndTheLuckyOnesShowTheirAmount) {
    const std::vector<std::pair<std::string, BonusPanelType>> lucky = {
        {"redenvelopeitem_luckycoins", BonusPanelType::NumberOfCoins},
        {"redenvelopeitem_luckycharms", BonusPanelType::NumberOfCharms},
    };
    ShippedGame game;
    Resources& resources = game.GetEngine().GetResources();
    // TicketItems already holds full resource paths and is used as it is. The two lucky items are
    // listed by bare name, so they get the "RedEnvelopeItems/" prefix here, and again in the
    // comparison further down.
    std::vector<std::string> items(std::begin(RedEnvelope::TicketItems), std::end(RedEnvelope::TicketItems));
    for (const auto& [item, type] : lucky) items.push_back("RedEnvelopeItems/" + item);

    for (const std::string& item : items) {
        SceneObject* made = resources.Instantiate(item, nullptr);
        ASSERT_NE(made, nullptr) << item;
        const auto* button = made->GetComponent<Button>();
        // Exactly one binding is asked for: with none the item would do nothing when tapped, and
        // front() below would have nothing to return.
        ASSERT_TRUE(button && button->onClick.size() == 1) << item;
        const Binding& tap = button->onClick.front();
        EXPECT_EQ(tap.type + "." + tap.method, "RedEnvelopeItem.LoadCard") << item;
        // The ticket an item deals is only a string argument of its button's binding. Loading it
        // here finds a misspelt path that would otherwise show up when a player taps the item.
        const std::string card = tap.arg.s;
        EXPECT_TRUE(resources.Load(card).Valid()) << item << " loads " << card;

        // An ordinary ticket item matches neither lucky name and gives end(), so the check of the
        // bonus panel is skipped for it.
        const auto wanted = std::find_if(lucky.begin(), lucky.end(), [&](const auto& l) {
            return item == "RedEnvelopeItems/" + l.first;
        });
        if (wanted != lucky.end()) {
            // The rigged amount goes to the ticket's first bonus panel, which must show it.
            SceneObject* ticket = resources.Instantiate(card, nullptr);
            ASSERT_NE(ticket, nullptr) << card;
            const auto bonus = ticket->GetComponentsInChildren<TCBonusPanel>();
            ASSERT_FALSE(bonus.empty()) << card;
            EXPECT_EQ(bonus.front()->panelType, wanted->second) << card;
            game.GetScene().Destroy(ticket);
        }
        game.GetScene().Destroy(made);
        game.Frames(1);
    }
}

TEST(ShippedLayout, ATicketHidesTheBonusPanelAndTheButtonsClearTheBanner) {
    ShippedGame game;
    Engine& engine = game.GetEngine();
    engine.Store().Set("PlayerCoins", 1000);
    game.Tap("Canvas/Cards/Entries/bootycove");
    game.Tap("Canvas/PreviewCardPopup/PreviewRight/PreviewCardBuyButtons/NormalTicket/Button");
    game.Frames(120);  // the ticket slides in
    const SceneObject* ticket = FindPlayer(engine.GetScene())->ActiveCard.get();
    ASSERT_NE(ticket, nullptr);

    // Behind the ticket in drawing order and inside its rectangle, so the ticket covers it.
    const SceneObject* bonus = game.Find("bonus-coins-panel");
    ASSERT_NE(bonus, nullptr);
    // Both rectangles are upright, so the panel's lower left and upper right corners lying inside
    // the ticket put all of the panel inside it.
    const Rect t = game.Bounds(*ticket), b = game.Bounds(*bonus);
    EXPECT_TRUE(t.Contains({b.x, b.y}) && t.Contains({b.x + b.w, b.y + b.h}))
        << "ticket " << t.x << "," << t.y << " " << t.w << "x" << t.h << "; panel " << b.x << "," << b.y << " " << b.w << "x" << b.h;

    // The banner advertisement takes the bottom of the screen; the action buttons sit above it.
    const SceneObject* banner = game.GetScene().FindPath("BannerCanvas/Banner");
    ASSERT_NE(banner, nullptr);
    const Rect ad = game.Bounds(*banner);
    for (const char* name : {"BuyCardButton", "BuyLuckyCardButton", "CheckCardButton", "MoreCardsButton"}) {
        // A button need not be showing to be measured. FindPath also reaches hidden objects, so
        // all four are held clear of the banner, whichever of them the current state of the ticket
        // shows.
        const SceneObject* button = game.GetScene().FindPath(std::string("Canvas/Bottom/") + name);
        ASSERT_NE(button, nullptr) << name;
        EXPECT_GE(game.Bounds(*button).y, ad.y + ad.h) << name;
    }
}

// A ticket bought with charms carries the lucky mark, lying on it, while it is on screen; one
// bought with coins carries none.
TEST(ShippedLayout, OnlyALuckyTicketCarriesTheLuckyMark) {
    for (const char* kind : {"NormalTicket", "LuckyTicket"}) {
        SCOPED_TRACE(kind);
        // The std::string is needed: == on two const char pointers compares addresses, not the
        // words.
        const bool lucky = std::string(kind) == "LuckyTicket";
        ShippedGame game;
        game.GetEngine().Store().Set("PlayerCoins", 1000);
        game.Tap("Canvas/Cards/Entries/bootycove");
        game.Tap(std::string("Canvas/PreviewCardPopup/PreviewRight/PreviewCardBuyButtons/") + kind + "/Button");
        game.Frames(120);  // the ticket slides in
        const SceneObject* ticket = FindPlayer(game.GetScene())->ActiveCard.get();
        const SceneObject* holder = game.Find("LuckyTicketMark");
        ASSERT_NE(ticket, nullptr);
        ASSERT_NE(holder, nullptr);
        // The holder is there for both kinds of ticket and only its child is switched. The mark
        // must therefore be found even when it is off, and ActiveSelf tells the two cases apart.
        const SceneObject* mark = holder->Find("Mark");
        ASSERT_NE(mark, nullptr);
        EXPECT_EQ(mark->ActiveSelf(), lucky);
        if (lucky) {
            // The positions must be exactly equal, not just near: the mark has to sit where the
            // ticket sits, so that the two move as one.
            EXPECT_EQ(holder->Position(), ticket->Position());
        }
    }
}

// On a tall screen the card list's rows take the height down to the bonus panel, and every
// ticket fills the height between the top bar and the buttons, covering the bonus panel, with
// its panels at their authored size, apart from one another and inside the ticket; the lucky
// mark lies around it and stays on the screen.
TEST(ShippedLayout, OnATallScreenEveryTicketTakesTheHeightAndKeepsItsPanelsApart) {
    struct Screen {
        int width, height;
        float inset;
    };
    const std::vector<std::string> designs{"bootycove", "merrymoney", "luckyclovers", "spookycash", "golddigger",
                                           "candycash", "cashmoney", "overthemoon", "luxuryclub", "hearts"};
    // The second case repeats the first with a safe-area inset, which leaves less height for the
    // same content. The third has a width that does not divide evenly into canvas units, so edges
    // fall between pixels.
    for (const Screen screen : {Screen{540, 1200, 0}, Screen{540, 1200, 60}, Screen{390, 844, 0}}) {
        test::WorldOptions options = ShippedScene();
        options.safeArea = screen.inset;
        options.beforeLoad = [screen](Engine& engine) {
            engine.GetScreen().width = screen.width;
            engine.GetScreen().height = screen.height;
            engine.Store().Set("FirstTime", 0);
            // The amounts are far above what the ten purchases at a price of 10 can use up, so a
            // low balance cannot be what stops a ticket from appearing.
            engine.Store().Set("PlayerCoins", 100000);
            engine.Store().Set("PlayerCharms", 1000);
        };
        test::GameWorld game(options);
        Player* player = FindPlayer(game.GetScene());
        ASSERT_NE(player, nullptr);
        const Camera* camera = MainCamera(game.GetScene());
        // A width of 540 gives 0.5 pixels a canvas unit and 390 gives about 0.36. The permitted
        // gap of 50 units below is therefore 25 pixels on the wider screens and about 18 on the
        // narrow one.
        const float pixels = static_cast<float>(screen.width) / 1080;  // per canvas unit
        // Measured once, before any ticket is bought, and used for every design below, so each
        // ticket is asked to cover the place the panel has on the card list.
        const Rect bonus = ScreenBounds(*game.Find("bonus-coins-panel"), camera);
        {
            // The list's rows reach down to a small gap above the bonus panel; the line on what
            // the panel gives lies between it and the banner advertisement.
            SCOPED_TRACE(testing::Message() << screen.width << "x" << screen.height << " inset " << screen.inset << " list");
            const Rect last = ScreenBounds(*game.Find("hearts"), camera);
            EXPECT_GT(last.y, bonus.y + bonus.h);
            EXPECT_LT(last.y, bonus.y + bonus.h + 50 * pixels);
            const Rect footer = ScreenBounds(*game.GetScene().FindPath("Canvas/Cards/Footer"), camera);
            const Rect ad = ScreenBounds(*game.GetScene().FindPath("BannerCanvas/Banner"), camera);
            EXPECT_LE(footer.y + footer.h, bonus.y);
            EXPECT_GE(footer.y, ad.y + ad.h - 0.5f);
        }
        for (const std::string& design : designs) {
            SCOPED_TRACE(testing::Message() << screen.width << "x" << screen.height << " inset " << screen.inset << " "
                                            << design);
            // Two designs are bought as lucky tickets, so the mark's frame is tested on each of
            // the three screens; the others are bought as normal ones.
            const bool lucky = design == "hearts" || design == "bootycove";
            // Buys straight through the player, without the preview and its buttons. The ticket of
            // the design before is still on screen at this point, so each round also replaces one
            // design by another.
            player->BuyCard("Cards/" + design, 10, lucky);
            game.Frames(120);  // the ticket slides in
            const SceneObject* ticket = player->ActiveCard.get();
            ASSERT_NE(ticket, nullptr);
            const Rect t = ScreenBounds(*ticket, camera);
            const Rect bar = ScreenBounds(*game.Find("TopBar"), camera);
            const Rect buttons = ScreenBounds(*game.GetScene().FindPath("Canvas/Bottom/CheckCardButton"), camera);
            // The free height runs from the top of the buttons to the bottom of the bar. With the
            // bar at 1100 and the buttons ending at 200 it is 900 pixels, and the ticket has to be
            // at least 810 high.
            const float room = bar.y - (buttons.y + buttons.h);
            EXPECT_LE(t.y + t.h, bar.y + 0.5f);
            EXPECT_GE(t.y, buttons.y + buttons.h - 0.5f);
            EXPECT_GE(t.h, 0.9f * room) << "the ticket takes " << t.h << " of " << room << " pixels";
            EXPECT_TRUE(t.Contains({bonus.x, bonus.y}) && t.Contains({bonus.x + bonus.w, bonus.y + bonus.h}));

            const float scale = ticket->LocalScale().x;
            std::vector<const SceneObject*> panels;
            // Ordinary and bonus panels go into one list, so the overlap check below also compares
            // a panel of one kind with one of the other.
            for (const TCPanel* panel : ticket->GetComponentsInChildren<TCPanel>()) panels.push_back(&panel->Object());
            for (const TCBonusPanel* panel : ticket->GetComponentsInChildren<TCBonusPanel>()) panels.push_back(&panel->Object());
            ASSERT_FALSE(panels.empty());
            for (size_t i = 0; i < panels.size(); ++i) {
                const Rect a = ScreenBounds(*panels[i], camera);
                // The ticket itself is stretched to fill the height, but a panel may only follow
                // its uniform scale. A panel 300 units high on a ticket scaled by 0.9 must measure
                // 300 x 0.9 x 0.5 = 135 pixels on the 540 wide screen; more would mean that it was
                // stretched too.
                EXPECT_NEAR(a.h, panels[i]->RectSize().y * scale * pixels, 0.5f) << panels[i]->Name();
                EXPECT_TRUE(t.Contains({a.x, a.y}) && t.Contains({a.x + a.w, a.y + a.h})) << panels[i]->Name();
                // Starting at i + 1 compares each pair once and never a panel with itself, which
                // would always count as an overlap.
                for (size_t j = i + 1; j < panels.size(); ++j) {
                    const Rect b = ScreenBounds(*panels[j], camera);
                    // Two upright rectangles are apart as soon as a gap separates them along one
                    // axis, so one true comparison of the four is enough. Half a pixel of overlap
                    // is let through, because edges that touch in canvas units can differ slightly
                    // after scaling.
                    const bool apart = a.x + a.w <= b.x + 0.5f || b.x + b.w <= a.x + 0.5f || a.y + a.h <= b.y + 0.5f ||
                                       b.y + b.h <= a.y + 0.5f;
                    EXPECT_TRUE(apart) << panels[i]->Name() << " and " << panels[j]->Name();
                }
            }
            if (lucky) {
                const SceneObject* frame = game.GetScene().FindPath("Canvas/LuckyTicketMark/Mark/Frame");
                ASSERT_NE(frame, nullptr);
                const Rect f = ScreenBounds(*frame, camera);
                EXPECT_TRUE(f.Contains({t.x, t.y}) && f.Contains({t.x + t.w, t.y + t.h}));
                EXPECT_GE(f.x, 0);
                EXPECT_LE(f.x + f.w, static_cast<float>(screen.width));
            }
        }
    }
}

// A window that changes height places the bonus panel again, back at its authored place on the
// reference screen, and the card list's rows follow it.
TEST(ShippedLayout, AWindowThatChangesHeightPlacesTheBonusPanelAgain) {
    test::WorldOptions options = ShippedScene();
    options.beforeLoad = [](Engine& engine) {
        engine.GetScreen().width = 540;
        engine.GetScreen().height = 1200;
    };
    test::GameWorld game(options);
    SceneObject* panel = game.Find("bonus-coins-panel");
    ASSERT_NE(panel, nullptr);
    const float tall = panel->Rect().anchoredPosition.y;
    // The size is changed while the game runs, and the same panel object is looked at before and
    // after. 960 at a width of 540 has the proportions of 1920 at 1080, where the authored place
    // applies.
    game.GetEngine().GetScreen().height = 960;
    game.Frames(3);
    EXPECT_LT(tall, -625);
    // Compared exactly, so the layout has to work the place out afresh from the authored one. If
    // it added an offset at each change of height, small errors would remain and grow with every
    // resize.
    EXPECT_EQ(panel->Rect().anchoredPosition.y, -625) << "the scene's place for it";
    const Camera* camera = MainCamera(game.GetScene());
    const Rect last = ScreenBounds(*game.Find("hearts"), camera), bonus = ScreenBounds(*panel, camera);
    EXPECT_GT(last.y, bonus.y + bonus.h);
    // 25 pixels are 50 canvas units at this width, the same largest gap as on the tall screens.
    EXPECT_LT(last.y, bonus.y + bonus.h + 25);
}

// Back closes whatever is on top, one thing a press: a replay before its history, the history
// before the card list; on the card list it closes nothing and leaves Back to the platform.
TEST(ShippedBack, ClosesTheTopMostPopupOrPanelFirst) {
    ShippedGame game;
    HistoryRow row;
    row.time = 1700000000;
    row.design = "bootycove";
    row.kind = "normal";
    row.price = 10;
    // The history needs at least one ticket, as the test opens the replay by tapping the first
    // row, "Row0".
    game.GetEngine().Store().AddHistory(row);
    game.Frames(90);  // the card list's entries come to rest
    Scene& scene = game.GetScene();
    const auto shown = [&](const char* name) { return game.Find(name) != nullptr; };

    game.Tap("MenuButton");
    ASSERT_TRUE(shown("TopMenu"));
    EXPECT_TRUE(PressBack(scene));
    game.Frames(1);
    EXPECT_FALSE(shown("TopMenu"));

    game.Tap("MenuButton");
    game.Tap("ShowHistory");
    game.Frames(2);
    EXPECT_EQ(game.Tap("Row0"), "Row0");
    game.Frames(2);
    ASSERT_TRUE(shown("ReplayView"));
    struct Step { const char* gone; const char* left; };
    // The order is the point of the test: each press must remove the first name and leave the
    // second showing. Closing the whole history on the first press would fail at once, since the
    // list would be gone together with the replay.
    const Step steps[] = {{"ReplayView", "ListView"}, {"HistoryPanel", "Cards"}};
    for (const Step& s : steps) {
        EXPECT_TRUE(PressBack(scene)) << s.gone;
        game.Frames(2);
        EXPECT_FALSE(shown(s.gone)) << s.gone;
        EXPECT_TRUE(shown(s.left)) << s.gone;
    }

    EXPECT_EQ(game.Tap("bootycove"), "bootycove");
    game.Frames(30);
    ASSERT_TRUE(shown("PreviewCardPopup"));
    EXPECT_TRUE(PressBack(scene));
    game.Frames(2);
    EXPECT_FALSE(shown("PreviewCardPopup"));
    EXPECT_EQ(game.Tap("bootycove"), "bootycove") << "the list takes taps again";
    game.Frames(30);
    EXPECT_TRUE(PressBack(scene));
    game.Frames(2);

    EXPECT_FALSE(PressBack(scene)) << "nothing to close on the card list";
    EXPECT_TRUE(shown("Cards"));
    EXPECT_EQ(Errors(game.GetEngine().GetLog()), std::vector<std::string>{});
}

// The preview's odds line opens the design's rules and prize table: each prize of the design with
// its exact odds for both kinds, and Back closes the table before the preview.
TEST(ShippedPreview, TheOddsLineOpensThePrizeTable) {
    ShippedGame game;
    game.Frames(90);
    EXPECT_EQ(game.Tap("bootycove"), "bootycove");
    game.Frames(30);
    EXPECT_EQ(game.Tap("PreviewCardOdds"), "PreviewCardOdds");
    game.Frames(2);
    ASSERT_NE(game.Find("PrizeTable"), nullptr);
    const auto lines = [&](const char* name) {
        std::vector<std::string> out;
        std::string text = game.Find(std::string("Canvas/PreviewCardPopup/PrizeTable/") + name)->GetComponent<Text>()->text;
        // Each line of a column has to end with a line break, the last one too: "a\nb\n" gives "a"
        // and "b", while text after the final break is not collected.
        for (size_t at; (at = text.find('\n')) != std::string::npos; text.erase(0, at + 1)) out.push_back(text.substr(0, at));
        return out;
    };
    const std::vector<std::string> what = lines("PrizeTableWhat"), normal = lines("PrizeTableNormal"), lucky = lines("PrizeTableLucky");
    // The table is three separate texts set side by side, so row i of each column belongs to the
    // same prize. Equal lengths are asserted first because an index found in one column is then
    // used in the other two.
    ASSERT_EQ(what.size(), normal.size());
    ASSERT_EQ(what.size(), lucky.size());
    // The expected odds are computed from the design itself and not written down here, so a change
    // of the design's prizes changes the expectation with it. Only the line with the top prize
    // further down is a fixed text.
    const std::optional<DesignOdds> odds = ComputeOdds(game.GetEngine().GetResources(), "Cards/bootycove");
    ASSERT_TRUE(odds);
    for (size_t i = 0; i < odds->normal.tiers.size(); ++i) {
        const Outcome& tier = odds->normal.tiers[i];
        // The row is looked up by its words, so the table may list its prizes in another order
        // than the tiers. The lucky odds are taken at the same index i, which relies on both kinds
        // listing the same prizes in the same order.
        const auto row = std::find(what.begin(), what.end(), GroupDigits(tier.value) + " coins");
        ASSERT_NE(row, what.end()) << tier.value;
        const size_t at = static_cast<size_t>(row - what.begin());
        EXPECT_EQ(normal[at], OneIn(tier.chance)) << tier.value;
        EXPECT_EQ(lucky[at], OneIn(odds->lucky.tiers[i].chance)) << tier.value;
    }
    const auto wins = std::find(what.begin(), what.end(), "Wins anything");
    ASSERT_NE(wins, what.end());
    EXPECT_EQ(normal[static_cast<size_t>(wins - what.begin())], OneIn(odds->normal.hitRate));
    EXPECT_EQ(game.Find("Canvas/PreviewCardPopup/PrizeTable/PrizeTableTop")->GetComponent<Text>()->text, "Top prize 1,000 coins");
    // The preview's close button, which stands out past the table's corner, is not left showing.
    EXPECT_EQ(game.Find("PreviewClose"), nullptr);

    EXPECT_TRUE(PressBack(game.GetScene()));
    game.Frames(1);
    EXPECT_EQ(game.Find("PrizeTable"), nullptr);
    EXPECT_NE(game.Find("PreviewCardPopup"), nullptr) << "Back closes the table first";
    EXPECT_NE(game.Find("PreviewClose"), nullptr);
    EXPECT_TRUE(PressBack(game.GetScene()));
    game.Frames(1);
    EXPECT_EQ(game.Find("PreviewCardPopup"), nullptr);
}

namespace {

// A save whose keeping the browser may or may not promise, as the browser's answers it.
std::optional<bool> storageProtected;
// A store in memory that differs only in this one answer. It reads the file-level value at each
// call, so a test has to set that value before it starts its game.
class BrowserLikeStore : public MemoryStore {
public:
    std::optional<bool> IsProtected() const override { return storageProtected; }
};
// The path and the log are ignored and each game gets a new, empty store. Nothing carries over
// from one game to the next unless the test copies it.
std::unique_ptr<KeyValueStore> OpenBrowserLike(const std::string&, Log&) { return std::make_unique<BrowserLikeStore>(); }

}  // namespace

// Where the browser may clear the save, the card list suggests installing or backing up: once on
// a device (not again at the next start), gone once the list is left; never where the save is
// protected, nor before the browser has answered.
TEST(ShippedCardList, SuggestsInstallingOrBackingUpOnceWhereTheBrowserMayClearTheSave) {
    const struct {
        std::optional<bool> answer;
        bool suggested;
    } cases[] = {{false, true}, {true, false}, {std::nullopt, false}};
    for (const auto& c : cases) {
        storageProtected = c.answer;
        test::WorldOptions options = ShippedScene();
        options.openStore = OpenBrowserLike;
        test::GameWorld game(options);
        game.Frames(5);
        EXPECT_EQ(game.IsActive("StorageHint"), c.suggested) << c.answer.value_or(-1);
        if (!c.suggested) continue;
        EXPECT_NE(game.TextOf("StorageHintText").find("install"), std::string::npos);
        // The coins pay for a real ticket, since the list has to be left and come back to: the
        // suggestion must be gone after the return, not just hidden together with the list.
        game.Store().Set("PlayerCoins", 1000);
        game.Tap("Canvas/Cards/Entries/bootycove");
        game.Tap("Canvas/PreviewCardPopup/PreviewRight/PreviewCardBuyButtons/NormalTicket/Button");
        game.Frames(120);  // the ticket slides in
        EXPECT_FALSE(game.IsActive("Cards"));
        game.ScratchAll(1);
        game.Seconds(3);
        game.Tap("Canvas/Bottom/MoreCardsButton");
        game.Frames(60);
        EXPECT_TRUE(game.IsActive("Cards"));
        EXPECT_FALSE(game.IsActive("StorageHint")) << "the suggestion came back on the same device";

        // The store goes with its game, so this copy plays the part of the save on the device. It
        // is put in place before the second scene loads, because the start-up already has to find
        // what the first game noted about the suggestion.
        const SaveContents kept = game.Store().Contents();
        test::WorldOptions next = ShippedScene();
        next.openStore = OpenBrowserLike;
        next.beforeLoad = [&kept](Engine& engine) {
            std::string aside, failure;
            engine.Store().Replace(kept, aside, failure);
        };
        test::GameWorld again(next);
        again.Frames(5);
        EXPECT_FALSE(again.IsActive("StorageHint")) << "suggested again at the next start";
    }
    // The value is shared by the whole file, so it goes back to "not answered" for whatever test
    // runs afterwards in the same program.
    storageProtected.reset();
}

namespace {

// Everything a ticket shows and what runs on it: every object in order with its flags, its
// rectangle and transform, its pictures and texts as drawn, its numbers and its tweens.
void DescribeTicket(const SceneObject& object, const int depth, std::string& out) {
    // Each part is written into this buffer and appended. snprintf cuts what does not fit and
    // still ends the string, so a very long name or text shortens the description but cannot run
    // past the end.
    char line[512];
    const RectTransform& r = object.Rect();
    std::snprintf(line, sizeof line, "%d %s %c rect=%.3f,%.3f %.3f,%.3f %.3f,%.3f pos=%.3f,%.3f size=%.3f,%.3f",
                  depth, object.Name().c_str(), object.ActiveSelf() ? '+' : '-', r.anchorMin.x, r.anchorMin.y,
                  r.anchorMax.x, r.anchorMax.y, r.pivot.x, r.pivot.y, r.anchoredPosition.x, r.anchoredPosition.y,
                  r.sizeDelta.x, r.sizeDelta.y);
    out += line;
    const Vec3 z = object.LocalPosition(), s = object.LocalScale(), e = object.LocalEulerAngles();
    // The number of running tweens is included because a leftover one may not show yet: two
    // tickets can look alike in this frame and drift apart in the next.
    std::snprintf(line, sizeof line, " z=%.3f scale=%.4f,%.4f,%.4f euler=%.3f,%.3f,%.3f tweens=%d", z.z, s.x, s.y, s.z,
                  e.x, e.y, e.z, Tween::Count(object));
    out += line;
    if (const auto* image = object.GetComponent<Image>()) {
        std::snprintf(line, sizeof line, " image=%s %.3f,%.3f,%.3f,%.3f %s", image->sprite.path.c_str(), image->color.r,
                      image->color.g, image->color.b, image->color.a, image->enabled ? "on" : "off");
        out += line;
    }
    if (const auto* text = object.GetComponent<Text>()) {
        std::snprintf(line, sizeof line, " text=%s %.2f %.3f,%.3f,%.3f,%.3f", text->text.c_str(), text->fontSize,
                      text->color.r, text->color.g, text->color.b, text->color.a);
        out += line;
    }
    if (const auto* symbol = object.GetComponent<GeneratedSymbol>()) out += symbol->IsWinner ? " winner" : " loser";
    if (const auto* value = object.GetComponent<SymbolValue>()) out += " value=" + std::to_string(value->Value);
    out += "\n";
    // Children follow in their sibling order with their depth in front, so a child that changed
    // places or parents makes the texts differ even when every object in them is the same.
    for (const auto& child : object.Children()) DescribeTicket(*child, depth + 1, out);
}

std::string Shown(test::GameWorld& game) {
    const Player& player = game.GetPlayer();
    std::string out;
    if (!player.ActiveCard) return "no ticket";
    const SceneObject& card = *player.ActiveCard;
    // The state of the random generator is compared along with the picture. If one way of dealing
    // drew a single number more than the other, this ticket could still look the same but the next
    // would not.
    out += "sibling " + std::to_string(card.SiblingIndex()) + " surfaces " +
           std::to_string(player.ActiveEraseProgress.size()) + " prize " +
           std::to_string(card.GetComponent<TCScratchCardDesign>()->GetPrize()) + " state " +
           std::to_string(game.GetEngine().Rand().State()) + "\n";
    // A tracker whose object has been destroyed is written as "gone" and not skipped, so the
    // entries keep their places and the two games are compared surface by surface.
    for (const Ref<EraseProgress>& tracker : player.ActiveEraseProgress)
        out += tracker ? std::to_string(tracker->GetProgress()) + " " : std::string("gone ");
    out += "\n";
    DescribeTicket(card, 0, out);
    return out;
}

}  // namespace

// Buying the design on screen again deals on the ticket already there. Whatever the last
// ticket went through (its slide-in, the scratching, the check's reveal and the winners' pulse,
// the tall screen's stretch), the next one shows, moves and pays exactly as one built anew from
// the same state: the same game is played twice, once with the ticket on screen taken down
// before each purchase, and compared as it is dealt and over its first frames.
TEST(ShippedTickets, BoughtAgainOnTheTicketOnScreenEachTicketIsAsIfBuiltAnew) {
    const std::vector<std::string> designs{"bootycove", "merrymoney", "luckyclovers", "spookycash", "golddigger",
                                           "candycash", "cashmoney", "overthemoon", "luxuryclub", "hearts"};
    const auto start = [](const uint64_t seed) {
        test::WorldOptions options = ShippedScene();
        options.seed = seed;
        options.beforeLoad = [](Engine& engine) {
            engine.GetScreen().width = 540;  // tall: every ticket is stretched
            engine.GetScreen().height = 1200;
            engine.Store().Set("FirstTime", 0);
            engine.Store().Set("PlayerLevel", 99);
            engine.Store().Set("PlayerCoins", 10000000);
            engine.Store().Set("PlayerCharms", 100000);
        };
        return std::make_unique<test::GameWorld>(options);
    };
    for (const std::string& design : designs) {
        SCOPED_TRACE(design);
        // The same seed and the same save make both games deal the same tickets, as long as they
        // draw random numbers in step. What differs is only that the second loses its ticket
        // before each purchase.
        const std::unique_ptr<test::GameWorld> kept = start(7), anew = start(7);
        int inPlace = 0;
        for (int round = 0; round < 5; ++round) {
            SCOPED_TRACE(testing::Message() << "purchase " << round);
            const bool lucky = round == 2;
            const bool hasty = round == 1;  // bought again while it slides in
            const SceneObject* before = kept->GetPlayer().ActiveCard.get();
            // With its ticket destroyed, this game has to build the next one from nothing, while
            // the other can deal on the one it still has. In the first round neither has a ticket
            // and there is nothing to take down.
            if (SceneObject* shown = anew->GetPlayer().ActiveCard.get()) anew->GetScene().Destroy(shown);
            for (test::GameWorld* game : {kept.get(), anew.get()}) game->GetPlayer().BuyCard("Cards/" + design, 10, lucky);
            // The same address after the purchase shows that the ticket object was kept and dealt
            // again, not replaced by an equal one.
            if (before && kept->GetPlayer().ActiveCard.get() == before) ++inPlace;
            // The comparisons are asserts: once the two games differ, every later one would differ
            // as a consequence and hide the first cause.
            ASSERT_EQ(Shown(*kept), Shown(*anew)) << "as dealt";
            // The steps add up, so the games are compared 1, 11 and 51 frames after the deal. The
            // hasty round stops after 11 and buys again, which leaves the slide-in unfinished for
            // the next ticket to clean up.
            for (const int frames : {1, 10, 40}) {
                if (hasty && frames == 40) break;
                kept->Frames(frames);
                anew->Frames(frames);
                ASSERT_EQ(Shown(*kept), Shown(*anew)) << "after " << frames << " more frames";
            }
            if (hasty) continue;
            // Scratched off and checked; the last one is checked with most of its cover on.
            for (test::GameWorld* game : {kept.get(), anew.get()}) {
                // Round 3 scratches with 0.3 instead of 1, so the purchase in round 4 has to bring
                // back a cover that was only partly removed as well as the usual bare one.
                game->ScratchAll(round == 3 ? 0.3f : 1.0f);
                // A ticket that is scratched off may already have been checked by the game itself.
                // The flag keeps it from being checked a second time.
                if (!game->GetPlayer().isChecked) game->GetPlayer().CheckCard();
                // The wait differs from round to round, 7, 9, 10 and 11 frames, so each following
                // purchase interrupts the reveal and the pulse at another point.
                game->Frames(round + 7);
            }
            ASSERT_EQ(Shown(*kept), Shown(*anew)) << "checked";
        }
        // Five purchases, of which the first finds no ticket on screen, leave four that can be
        // dealt in place. Without this count the test would also pass if tickets were always
        // rebuilt.
        EXPECT_EQ(inPlace, 4) << "every purchase after the first is dealt on the ticket on screen";
    }
}
