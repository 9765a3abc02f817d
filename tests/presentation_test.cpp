// Popups, the level-up banner, the ticket preview, close buttons, the commentary banner and the
// sound player, in a small scene loaded from tests/fixtures/presentation.
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Audio.h"
#include "platform/Engine.h"
#include "platform/Ui.h"
#include "play/Player.h"
#include "play/PurchasableTicket.h"
#include "support/TestSupport.h"
#include "ui/CloseButton.h"
#include "ui/CommentaryShort.h"
#include "ui/LevelUpPopup.h"
#include "ui/Popup.h"
#include "ui/PreviewPopup.h"
#include "ui/Sounds.h"

using namespace foil;

namespace {

// The build must define FOIL_FIXTURES_DIR as a string literal, because the two literals are joined
// at compile time.
constexpr const char* FixtureAssets = FOIL_FIXTURES_DIR "/presentation";

// GoogleTest builds a new fixture for each test, so every test gets its own engine and a freshly
// loaded scene. Changes a test makes to popups, the mask or the sound table do not reach the next
// one.
class PresentationScene : public ::testing::Test {
protected:
    // The inset goes in through the engine's configuration, so it is in place before the scene
    // loads and the first frame runs. The default of 0 lets the plain TEST_F cases use this
    // constructor, while CommentaryBanner passes its parameter.
    explicit PresentationScene(const float safeArea = 0) : engine(Config(safeArea)) {
        EXPECT_TRUE(engine.GetResources().LoadScene(std::string(FixtureAssets) + "/scene.json"));
        engine.RunFrames(1);  // the first-active steps: the hub hides the popups and the mask
    }

    // Static because it runs in the initialiser of the engine member, before that member exists.
    static EngineConfig Config(const float safeArea) {
        EngineConfig config = test::QuietConfig(FixtureAssets);
        config.safeArea = safeArea;
        return config;
    }

    // Counts 60 frames to the second. Rounding matters: 4.25 s is 255 frames, but a product such
    // as 0.35 * 60 may land just under 21, and plain truncation would then drop a frame from the
    // timings below.
    void Seconds(const double seconds) { engine.RunFrames(static_cast<int>(std::lround(seconds * 60))); }

    // The path must exist in the fixture scene. A failed lookup is reported together with its
    // path, which is how a renamed object in scene.json shows up.
    SceneObject& At(const char* path) {
        SceneObject* object = engine.GetScene().FindPath(path);
        EXPECT_NE(object, nullptr) << path;
        return *object;
    }
    template <class T>
    T& On(const char* path) {
        T* component = At(path).GetComponent<T>();
        EXPECT_NE(component, nullptr) << path;
        return *component;
    }
    Player& Hub() { return On<Player>("EventSystem"); }
    SceneObject& Mask() { return At("Canvas/PopupMask"); }
    // Sibling indices start at 0, so the last of four children has index 3. The object must have a
    // parent.
    bool IsLast(const SceneObject& object) const {
        return object.SiblingIndex() == object.Parent()->ChildCount() - 1;
    }

    Engine engine;
};

// ---------------------------------------------------------------------------------------------
// Commentary banner

// Shows a commentary as the hub does: activate, bring to the front, set the text.
void Say(SceneObject& banner, const std::string& text) {
    // On a banner that is already up, this only swaps the text; the first test below relies on
    // that.
    banner.SetActive(true);
    banner.SetAsLastSibling();
    banner.GetComponentInChildren<Text>()->text = text;
}

// TEST_P needs both bases: the scene supplies the test itself and WithParamInterface supplies
// GetParam(), the safe-area inset. GoogleTest sets the parameter before it constructs the fixture,
// so the constructor may read it.
class CommentaryBanner : public PresentationScene, public ::testing::WithParamInterface<float> {
protected:
    CommentaryBanner() : PresentationScene(GetParam()) {}
    SceneObject& Banner() { return At("Canvas/ShortMessage"); }
    float Y() { return Banner().LocalPosition().y; }
    float Alpha() { return Banner().GetComponent<Image>()->color.a; }
    // The canvas is 1920 units high: its top edge is 960 above the banner's parent's centre.
    // Shown, the banner sits between the top bar and the ribbon of a lucky ticket.
    float RestY() const { return 960 - 238 - GetParam(); }
    // 100 units above RestY(). Without an inset the banner travels from 722 to 822, and with the
    // inset of 60 from 662 to 762.
    float ShownY() const { return 960 - 138 - GetParam(); }
};

TEST_P(CommentaryBanner, RisesRestsAndLeavesAtThreePointTwoSeconds) {
    Say(Banner(), "You won $50");
    // No frame has run since Say(), so activation itself must put the banner at its start, fully
    // transparent. Otherwise it could flash at its old place for a frame.
    EXPECT_FLOAT_EQ(Y(), RestY());
    EXPECT_EQ(Alpha(), 0.0f);
    // The rise and the fade-in must both be over by now, for the banner and its text alike.
    Seconds(0.5);
    EXPECT_FLOAT_EQ(Y(), ShownY());
    EXPECT_FLOAT_EQ(Alpha(), 1.0f);
    EXPECT_FLOAT_EQ(Banner().GetComponentInChildren<Text>()->color.a, 1.0f);

    // A second commentary 1 s in replaces the text and changes nothing else.
    Seconds(0.5);
    Say(Banner(), "Not Enough Coins");
    // Had the second call restarted the routine, the banner would be back at RestY() here.
    EXPECT_FLOAT_EQ(Y(), ShownY());
    Seconds(2.1);  // 3.1 s: sinking and fading
    EXPECT_TRUE(Banner().ActiveSelf());
    EXPECT_LT(Y(), ShownY());
    EXPECT_GT(Y(), RestY());
    EXPECT_LT(Alpha(), 1.0f);
    EXPECT_EQ(Banner().GetComponentInChildren<Text>()->text, "Not Enough Coins");
    Seconds(0.05);  // 3.15 s
    EXPECT_TRUE(Banner().ActiveSelf());
    // Being up at 3.15 s and gone at 3.25 s pins the end to 3.2 s with 0.05 s of slack either way.
    // The time runs from the first commentary, not from the one that replaced its text at 1 s.
    Seconds(0.1);  // 3.25 s
    EXPECT_FALSE(Banner().ActiveSelf());
}

TEST_P(CommentaryBanner, ClearedAndShownAgainStartsOver) {
    Say(Banner(), "first");
    Seconds(1);
    // Clearing has to end the running routine as well as hide the banner, which the timing further
    // down proves.
    Hub().ClearCommentary();
    EXPECT_FALSE(Banner().ActiveSelf());
    Seconds(0.5);
    Say(Banner(), "second");
    EXPECT_FLOAT_EQ(Y(), RestY());
    EXPECT_EQ(Alpha(), 0.0f);
    // The second showing began at 1.5 s, so it is due to end at 4.7 s. A routine left over from
    // the first would have hidden the banner at 3.2 s, well before this check.
    Seconds(3.15);  // 4.65 s after the first
    EXPECT_TRUE(Banner().ActiveSelf());
    Seconds(0.1);
    EXPECT_FALSE(Banner().ActiveSelf());
}

// Without an inset, and with the safe area starting 60 pixels above the bottom.
INSTANTIATE_TEST_SUITE_P(SafeArea, CommentaryBanner, ::testing::Values(0.0f, 60.0f));

// ---------------------------------------------------------------------------------------------
// Level-up banner

TEST_F(PresentationScene, LevelUpBannerShowsItsLinesAsTheLevelHasThem) {
    // One level-up: what goes into ShowLevelUpPopup() and which lines must then be visible.
    struct Case { int coins; bool newCards; bool bonusShown; const char* bonusText; };
    // The order matters because one popup serves all three cases. The second turns on both lines
    // that the first left hidden, and the third must hide the new-cards line again while the bonus
    // line stays.
    const Case cases[] = {{0, false, false, ""}, {120, true, true, "120 Bonus Coins"}, {50, false, true, "50 Bonus Coins"}};
    SceneObject& popup = At("Canvas/LevelUpPopup");
    for (const Case& c : cases) {
        popup.SetActive(true);
        // Emptied first, so that a text left by the previous case cannot pass for a new one.
        At("Canvas/LevelUpPopup/BonusCoins/BonusText").GetComponent<Text>()->text = "";
        popup.GetComponent<LevelUpPopup>()->ShowLevelUpPopup(c.coins, c.newCards);
        EXPECT_EQ(At("Canvas/LevelUpPopup/BonusCoins").ActiveSelf(), c.bonusShown) << c.coins;
        EXPECT_EQ(At("Canvas/LevelUpPopup/BonusCoins/BonusText").GetComponent<Text>()->text, c.bonusText);
        EXPECT_EQ(At("Canvas/LevelUpPopup/NewCardsAtLevel").ActiveSelf(), c.newCards);
    }
}

TEST_F(PresentationScene, LevelUpBannerStepsDownThenLeavesAfterNinePointThreeSeconds) {
    // Set after the scene has loaded, so the banner has to read the inset when it is shown rather
    // than keep a value from start-up.
    engine.GetScreen().safeAreaBottom = 60;
    SceneObject& popup = At("Canvas/LevelUpPopup");
    auto show = [&] {
        popup.SetActive(true);
        popup.SetAsLastSibling();
        popup.GetComponent<LevelUpPopup>()->ShowLevelUpPopup(50, false);
    };
    show();
    // The three heights are 480, 580 and 680 with the inset of 60. The first applies at once,
    // before any frame runs.
    EXPECT_FLOAT_EQ(popup.LocalPosition().y, 960 - 420 - 60);
    Seconds(0.5);
    EXPECT_FLOAT_EQ(popup.LocalPosition().y, 960 - 320 - 60);
    Seconds(3);  // 3.5 s
    EXPECT_FLOAT_EQ(popup.LocalPosition().y, 960 - 220 - 60);

    // A second showing at 5 s runs its own routine; the first still ends the showing at 9.3 s.
    Seconds(1.5);
    show();
    // 0.5 + 3 + 1.5 + 4.25 = 9.25 s after the first showing, but only 4.25 s after the second. The
    // banner is already above 680, on its way out.
    Seconds(4.25);  // 9.25 s
    EXPECT_TRUE(popup.ActiveSelf());
    EXPECT_GT(popup.LocalPosition().y, 960 - 220 - 60);
    Seconds(0.1);
    EXPECT_FALSE(popup.ActiveSelf());
    // That deactivation ended the second routine too: nothing hides the banner at 14.3 s.
    popup.SetActive(true);
    // 9.35 + 6 = 15.35 s, which is past 5 + 9.3 = 14.3 s, when the second routine would have
    // hidden the banner had it survived.
    Seconds(6);
    EXPECT_TRUE(popup.ActiveSelf());
}

// ---------------------------------------------------------------------------------------------
// Generic popup

TEST_F(PresentationScene, PopupDropsInWithAGoldTitleAndLeavesUpwards) {
    SceneObject& popup = At("Canvas/Popup");
    Text& label = On<Text>("Canvas/Popup/PopupButton/PopupButtonText");
    // Gives the label a known opaque white, so that the check halfway through the fade can tell
    // whether anything touched it.
    label.color = {1, 1, 1, 1};
    Hub().ShowPopup("Welcome", "Scratch to win", "OK");
    EXPECT_TRUE(Mask().ActiveSelf());
    EXPECT_TRUE(IsLast(popup));
    // With the popup last and the mask one place before it, the mask lies over everything else on
    // the canvas but behind the popup.
    EXPECT_EQ(Mask().SiblingIndex(), popup.SiblingIndex() - 1);
    EXPECT_EQ(On<Text>("Canvas/Popup/PopupTitle").text, "Welcome");
    EXPECT_EQ(On<Text>("Canvas/Popup/PopupDescription").text, "Scratch to win");
    EXPECT_EQ(label.text, "OK");
    // Position() is the world position here, unlike the canvas units of LocalPosition() in the
    // banner tests. The popup starts 2.75 above its resting place at 0.
    EXPECT_FLOAT_EQ(popup.Position().y, 2.75f);
    EXPECT_EQ(popup.GetComponent<Image>()->color.a, 0.0f);

    Seconds(0.15);  // halfway through the fade
    const Color title = On<Text>("Canvas/Popup/PopupTitle").color;
    const Color background = popup.GetComponent<Image>()->color;
    // The gold must be at full strength throughout the fade: only alpha changes, so red, green and
    // blue are compared exactly while alpha merely has to lie between 0 and 1.
    EXPECT_FLOAT_EQ(title.r, 232.0f / 255);
    EXPECT_FLOAT_EQ(title.g, 214.0f / 255);
    EXPECT_FLOAT_EQ(title.b, 116.0f / 255);
    EXPECT_GT(title.a, 0.0f);
    EXPECT_LT(title.a, 1.0f);
    // Exact equality with the title's alpha shows that the parts fade in step. The extra
    // parentheses keep the commas inside the braces from splitting the macro's arguments.
    EXPECT_EQ(background, (Color{1, 1, 1, title.a}));
    EXPECT_EQ(On<Text>("Canvas/Popup/PopupDescription").color, background);
    EXPECT_EQ(On<Image>("Canvas/Popup/PopupButton").color, background);
    EXPECT_EQ(label.color, (Color{1, 1, 1, 1}));  // the button's label is never faded
    EXPECT_GT(popup.Position().y, 0.0f);
    EXPECT_LT(popup.Position().y, 2.75f);

    Seconds(0.35);
    // A tolerance is used because the expected value is 0, where EXPECT_FLOAT_EQ's comparison in
    // units of the last place would reject even a tiny remainder.
    EXPECT_NEAR(popup.Position().y, 0.0f, 1e-5f);
    EXPECT_FLOAT_EQ(popup.GetComponent<Image>()->color.a, 1.0f);

    popup.GetComponent<Popup>()->HidePopup();
    // The mask goes at once, so the scene behind is free while the popup is still fading out.
    EXPECT_FALSE(Mask().ActiveSelf());
    EXPECT_TRUE(popup.ActiveSelf());
    Seconds(0.5);
    EXPECT_FALSE(popup.ActiveSelf());
    // It drifted up along its own axis (the deactivation stops the move just short of +1).
    EXPECT_GT(popup.Position().y, 0.8f);
    // The upper bound rules out a move that overshoots its distance of 1.
    EXPECT_LE(popup.Position().y, 1.0f);

    // Shown again, it starts from its own place: the last exit's drift does not add up.
    Hub().ShowPopup("Again", "", "OK");
    EXPECT_FLOAT_EQ(popup.Position().y, 2.75f);
    Seconds(0.5);
    EXPECT_NEAR(popup.Position().y, 0.0f, 1e-5f);
}

// ---------------------------------------------------------------------------------------------
// Ticket preview

PurchasableTicket& Entry(SceneObject& holder, const std::string& machineName, const int price, const int topPrize) {
    // Each entry is a child of the holder with a distinct title and description built from its
    // machine name, so a test can tell which field a label was filled from.
    SceneObject& object = holder.CreateChild(machineName);
    PurchasableTicket& ticket = object.AddComponent<PurchasableTicket>();
    ticket.Name = "Ticket " + machineName;
    ticket.MachineName = machineName;
    ticket.Description = "About " + machineName;
    ticket.Price = price;
    ticket.TopPrize = topPrize;
    ticket.PreviewImage = "bootycove";
    return ticket;
}

TEST_F(PresentationScene, PreviewShowsTheTicketAndItsTwoPrices) {
    SceneObject& list = engine.GetScene().CreateObject("List");
    struct Case { int price; int topPrize; const char* normal; const char* lucky; const char* top; };
    // The lucky price is a tenth of the normal one, rounded down: 25 gives 2 and 5 gives 0. The
    // top prize carries a dollar sign and grouped digits up to the largest 32-bit int, while the
    // price texts stay ungrouped.
    const Case cases[] = {{5, 500, "5", "0", "$500"},
                          {25, 1000000, "25", "2", "$1,000,000"},
                          {1000, 2147483647, "1000", "100", "$2,147,483,647"}};
    SceneObject& preview = At("Canvas/PreviewCardPopup");
    for (const Case& c : cases) {
        // The preview is not closed between cases, so each call must overwrite every label and
        // bring the popup and mask back to the front of the list.
        Hub().ShowCardPreview(&Entry(list, "t" + std::to_string(c.price), c.price, c.topPrize));
        EXPECT_TRUE(preview.ActiveSelf());
        EXPECT_TRUE(IsLast(preview));
        EXPECT_EQ(Mask().SiblingIndex(), preview.SiblingIndex() - 1);
        EXPECT_EQ(On<Text>("Canvas/PreviewCardPopup/PreviewRight/PreviewCardPopupTitle").text,
                  "Ticket t" + std::to_string(c.price));
        EXPECT_EQ(On<Text>("Canvas/PreviewCardPopup/PreviewRight/PreviewCardPopupDescription").text,
                  "About t" + std::to_string(c.price));
        EXPECT_EQ(On<Text>("Canvas/PreviewCardPopup/PreviewRight/PreviewCardBuyButtons/NormalTicket/Button/Price").text, c.normal);
        EXPECT_EQ(On<Text>("Canvas/PreviewCardPopup/PreviewRight/PreviewCardBuyButtons/LuckyTicket/Button/Price").text, c.lucky);
        EXPECT_EQ(On<Text>("Canvas/PreviewCardPopup/PreviewCardTopPrizeValue").text, c.top);
        // The ticket stores just the bare image name; folder and extension are added on the way to
        // the sprite.
        EXPECT_EQ(On<Image>("Canvas/PreviewCardPopup/PreviewImage").sprite.path, "resources/Previews/bootycove.svg");
    }
}

// Counts are grouped in one place; a label that asks for it shows every count in it grouped and
// keeps the text as written, since counters read their text back.
TEST(Counts, ThousandsAreGroupedAndOtherTextsLeftAsWritten) {
    EXPECT_EQ(foil::GroupDigits(int64_t{-1234567}), "-1,234,567");
    // Written as a sum in 64 bits. The magnitude of this number does not fit a signed 32-bit int,
    // so code that negated it at that width would overflow.
    EXPECT_EQ(foil::GroupDigits(int64_t{-2147483647} - 1), "-2,147,483,648");
    EXPECT_EQ(foil::GroupDigits(int64_t{999}), "999");
    struct Case { const char* text; const char* shown; };
    // A number is grouped when it stands as a word of its own, with an optional minus or dollar
    // sign in front. Leading zeros (0123), adjoining letters (x2000), a decimal part (1500.75) and
    // a hash sign (#12345) leave it as written. In the last case -25000 and 1000 are grouped and
    // the 007 between them is not.
    for (const Case c : {Case{"1000440", "1,000,440"}, Case{"1000", "1,000"}, Case{"-25000", "-25,000"},
                         Case{"0", "0"}, Case{"", ""}, Case{"-", "-"}, Case{"12a4", "12a4"}, Case{"0123", "0123"},
                         Case{"1,000", "1,000"}, Case{"You won 29984 coins!", "You won 29,984 coins!"},
                         Case{"Won $12000", "Won $12,000"}, Case{"1 in 3.2 wins 1500.75", "1 in 3.2 wins 1500.75"},
                         Case{"#12345  at 10:30", "#12345  at 10:30"}, Case{"x2000 and 2000x", "x2000 and 2000x"},
                         Case{"-25000 and 007 and 1000", "-25,000 and 007 and 1,000"}}) {
        foil::Text label;
        label.text = c.text;
        EXPECT_EQ(label.Shown(), c.text) << c.text;  // off by default
        label.groupDigits = true;
        EXPECT_EQ(label.Shown(), c.shown) << c.text;
        // Reading Shown() must not write the commas back into text, or a counter parsing its own
        // label would meet them.
        EXPECT_EQ(label.text, c.text);
    }
}

TEST_F(PresentationScene, PreviewingOneTicketThenAnotherBuysOnlyTheLast) {
    SceneObject& list = engine.GetScene().CreateObject("List");
    PurchasableTicket& a = Entry(list, "alpha", 100, 1000);
    PurchasableTicket& b = Entry(list, "beta", 30, 1000);
    Button& normal = On<Button>("Canvas/PreviewCardPopup/PreviewRight/PreviewCardBuyButtons/NormalTicket/Button");
    Button& lucky = On<Button>("Canvas/PreviewCardPopup/PreviewRight/PreviewCardBuyButtons/LuckyTicket/Button");
    KeyValueStore& store = engine.Store();
    // Taken before any click, to show at the end that neither currency was touched.
    const int coins = store.Get("PlayerCoins", 0), charms = store.Get("PlayerCharms", 0);

    Hub().ShowCardPreview(&a);
    Hub().ShowCardPreview(&b);
    // One action on each button after two previews means the second replaced the first's. Were
    // they added up, a single click would ask for both tickets.
    EXPECT_EQ(normal.ClickActionCount(), 1);
    EXPECT_EQ(lucky.ClickActionCount(), 1);
    // The fixture's tickets are bare pictures without a design, so the purchase is refused before
    // paying; its error line names the ticket that was asked for, B alone.
    const auto askedFor = [&](const char* ticket) {
        return engine.GetLog().Contains("The ticket \"Cards/" + std::string(ticket) + "\" has no TCScratchCardDesign; nothing was paid.");
    };
    // Emptying the log right before the click leaves only lines the click itself caused. Without
    // the same step before the lucky button, the line from the normal one would satisfy its check.
    engine.GetLog().Take();
    normal.Click();
    EXPECT_TRUE(askedFor("beta"));
    EXPECT_FALSE(askedFor("alpha"));

    Hub().ShowCardPreview(&b);
    engine.GetLog().Take();
    lucky.Click();
    EXPECT_TRUE(askedFor("beta"));
    EXPECT_FALSE(askedFor("alpha"));
    EXPECT_EQ(store.Get("PlayerCoins", 0), coins);
    EXPECT_EQ(store.Get("PlayerCharms", 0), charms);
}

TEST_F(PresentationScene, PreviewReportsWhatItCannotFind) {
    const Log& log = engine.GetLog();
    // The full preview found everything; the broken one lacks its buttons and most labels.
    EXPECT_TRUE(log.Contains("Normal Ticket Buy Button or Lucky Ticket Buy Button not found."));
    EXPECT_TRUE(log.Contains("Some components of the popup preview not found."));
    // Contains() proves only that a message occurs at least once. A total of two, with both
    // messages present, means one of each, so the complete preview logged neither.
    int count = 0;
    for (const LogLine& line : log.Lines())
        count += line.text == "Normal Ticket Buy Button or Lucky Ticket Buy Button not found." ||
                 line.text == "Some components of the popup preview not found.";
    EXPECT_EQ(count, 2);
    // It carries on with what it found.
    PreviewPopup& broken = On<PreviewPopup>("Canvas/BrokenPreview");
    PurchasableTicket& ticket = Entry(engine.GetScene().CreateObject("List"), "gamma", 40, 400);
    broken.ShowCardPreview(&ticket);
    // The resource path is still built from the machine name, and the title below is filled,
    // although the buy buttons are missing.
    EXPECT_EQ(broken.cardResource, "Cards/gamma");
    EXPECT_EQ(On<Text>("Canvas/BrokenPreview/PreviewRight/PreviewCardPopupTitle").text, "Ticket gamma");
}

// ---------------------------------------------------------------------------------------------
// Close buttons

TEST_F(PresentationScene, CloseButtonHidesTheMaskAndKeepsOrDestroysItsPanel) {
    SceneObject& panel = At("Canvas/Panel");
    // Opened without the mask, closed through the button's own click binding.
    Mask().SetActive(true);
    // Goes through the click binding loaded with the scene, whereas the second panel below calls
    // CloseParent() directly.
    On<Button>("Canvas/Panel/Close").Click();
    EXPECT_FALSE(Mask().ActiveSelf());
    EXPECT_FALSE(panel.ActiveSelf());
    // Shown again to prove the panel was merely hidden: its text and its child are still there.
    panel.SetActive(true);
    EXPECT_EQ(panel.GetComponent<Text>()->text, "kept");
    EXPECT_NE(panel.Find("Close"), nullptr);

    SceneObject& doomed = At("Canvas/DoomedPanel");
    On<CloseButton>("Canvas/DoomedPanel/Close").CloseParent();
    // Destruction is marked at once, but the object is looked up again only after a frame has run.
    // The reference must not be used past that frame.
    EXPECT_TRUE(doomed.IsDestroyed());
    engine.RunFrames(1);
    EXPECT_EQ(engine.GetScene().FindPath("Canvas/DoomedPanel"), nullptr);
}

TEST_F(PresentationScene, CloseButtonOnFirstActivationPutsTheMaskRightBehindItsPanel) {
    SceneObject& panel = At("Canvas/MaskedPanel");
    EXPECT_FALSE(Mask().ActiveSelf());
    panel.SetActive(true);
    // The panel is moved to the end before the frame runs, so the button's first-active step
    // places the mask against the panel's final position.
    panel.SetAsLastSibling();
    engine.RunFrames(1);
    EXPECT_TRUE(Mask().ActiveSelf());
    EXPECT_EQ(Mask().SiblingIndex(), panel.SiblingIndex() - 1);
    EXPECT_TRUE(IsLast(panel));

    // Only the first activation does that.
    On<CloseButton>("Canvas/MaskedPanel/Close").CloseParent();
    EXPECT_FALSE(Mask().ActiveSelf());
    // This second activation gets the same frame as the first did, yet the mask must stay hidden.
    panel.SetActive(true);
    engine.RunFrames(1);
    EXPECT_FALSE(Mask().ActiveSelf());
}

// ---------------------------------------------------------------------------------------------
// Sounds

class SoundPlayer : public PresentationScene {
protected:
    Sounds& Sound() { return On<Sounds>("Sounds"); }
    AudioSource& Feedback() { return On<AudioSource>("Sounds/FeedbackAudioSource"); }
    AudioSource& Scratching() { return On<AudioSource>("Sounds/ScratchingAudioSource"); }
    // A table of rows with these thresholds, each with its own clip.
    void Table(const std::vector<float>& thresholds) {
        // Replaces the rows loaded from the scene and keeps the given order, so a row's index
        // equals its threshold's index.
        Sound().WinSounds.clear();
        for (const float t : thresholds) {
            auto row = std::make_shared<TCWinSound>();
            row->MinimumPrizeProportion = t;
            // One second of mono sound. The name is the same for every row, since Played() tells
            // clips apart by pointer.
            row->Sound = AudioClip::Create("row", 44100, 1, 44100, false);
            Sound().WinSounds.push_back(row);
        }
    }
    // The row whose clip the feedback source plays, or -1 for the silent clip.
    int Played() {
        for (size_t i = 0; i < Sound().WinSounds.size(); ++i)
            if (Feedback().clip == Sound().WinSounds[i]->Sound) return static_cast<int>(i);
        // -2 stands for any other clip, such as a level-up sound left on the source, so that it is
        // not mistaken for silence. The comparison works because SilentClip() hands out the same
        // clip on each call.
        return Feedback().clip == Sounds::SilentClip() ? -1 : -2;
    }
};

TEST_F(SoundPlayer, WinJingleIsTheRowOfTheLargestThresholdReached) {
    constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float Inf = std::numeric_limits<float>::infinity();
    struct Case { std::vector<float> table; float ratio; int row; };
    // Reaching a threshold includes equality: 0.5 picks the row of 0.5. The order of rows does not
    // matter, as 0.3 finds 0.1 in a descending table, and of two equal thresholds the later row
    // wins. Negative and NaN thresholds are never picked, and a NaN ratio reaches nothing, while
    // an infinite one reaches the top row.
    const Case cases[] = {
        {{0, 0.1f, 0.5f, 1}, 0.05f, 0}, {{0, 0.1f, 0.5f, 1}, 0.5f, 2}, {{0, 0.1f, 0.5f, 1}, 0.99f, 2},
        {{0, 0.1f, 0.5f, 1}, 1, 3},     {{1, 0.5f, 0.1f, 0}, 0.3f, 2},  {{0.5f, 0.5f}, 0.7f, 1},
        {{0.2f, 0.5f}, 0.1f, -1},       {{-1, NaN}, 0.5f, -1},          {{0, 0.5f}, NaN, -1},
        {{0, 1}, Inf, 1},               {{}, 1, -1},
    };
    for (const Case& c : cases) {
        Table(c.table);
        Sound().PlayWinSound(c.ratio);
        EXPECT_EQ(Played(), c.row) << "ratio " << c.ratio;
        // Holds for the -1 cases too: silence is a clip that really plays, so code waiting for the
        // jingle to finish waits in the same way.
        EXPECT_TRUE(Sound().FeedbackSoundIsPlaying());
    }
}

TEST_F(SoundPlayer, TheTableComesFromTheScene) {
    // ASSERT rather than EXPECT, because the next line indexes the table.
    ASSERT_EQ(Sound().WinSounds.size(), 4u);
    EXPECT_EQ(Sound().WinSounds[1]->Name, "tenth");
    Sound().PlayWinSound(0.25f);
    EXPECT_EQ(Played(), 1);
}

TEST_F(SoundPlayer, NoRowReachedPlaysTwoSecondsOfSilence) {
    Table({0.2f});
    Sound().PlayLevelUpSound();
    EXPECT_EQ(Feedback().clip, Sound().LevelUp);
    Sound().PlayWinSound(0.1f);  // cuts the level-up sound off
    const std::shared_ptr<AudioClip> clip = Feedback().clip;
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name, "MySinusoid");
    // 88200 samples at 44100 per second make the two seconds that the checks at 1.9 s and 2.1 s
    // enclose.
    EXPECT_EQ(clip->samples, 88200);
    EXPECT_EQ(clip->channels, 1);
    EXPECT_EQ(clip->frequency, 44100);
    EXPECT_TRUE(clip->stream);
    Seconds(1.9);
    EXPECT_TRUE(Sound().FeedbackSoundIsPlaying());
    Seconds(0.2);
    EXPECT_FALSE(Sound().FeedbackSoundIsPlaying());
}

TEST_F(SoundPlayer, EffectsShareTheScratchingSourceAndTheFeedbackSourceIsApart) {
    const auto& noises = Sound().Scratching;
    // The noise may differ from call to call, so the test repeats the call and asks only that each
    // clip belongs to the list.
    for (int i = 0; i < 20; ++i) {
        Sound().PlayScratchSound();
        EXPECT_NE(std::find(noises.begin(), noises.end(), Scratching().clip), noises.end());
    }
    // Replaces the scratching noise, since both play on the one source.
    Sound().PlayWooshSound();
    EXPECT_EQ(Scratching().clip, Sound().Woosh);
    Sound().PlayLevelUpSound();
    EXPECT_TRUE(Sound().ScratchSoundIsPlaying());  // the woosh goes on beside the level-up sound
    EXPECT_TRUE(Sound().FeedbackSoundIsPlaying());
    Sound().StopScratchSound();
    EXPECT_FALSE(Sound().ScratchSoundIsPlaying());
    EXPECT_TRUE(Sound().FeedbackSoundIsPlaying());

    // Pairs a play method with the field holding its clip, both as pointers to members, so one
    // loop body can check the three effects.
    struct Effect { void (Sounds::*play)(); std::shared_ptr<AudioClip> Sounds::*clip; };
    for (const Effect e : {Effect{&Sounds::PlayDrumrollSound, &Sounds::Drumroll}, Effect{&Sounds::PlayTadaSound, &Sounds::Tada},
                           Effect{&Sounds::PlayWooshSound, &Sounds::Woosh}}) {
        (Sound().*e.play)();
        EXPECT_EQ(Scratching().clip, Sound().*e.clip);
        EXPECT_TRUE(Sound().ScratchSoundIsPlaying());
    }

    // With no noises there is nothing to play, and the source is left as it was.
    Sound().Scratching.clear();
    // The woosh from the loop is still playing on this source. Unless it is stopped first, the
    // check below would see it and say nothing about the empty list.
    Sound().StopScratchSound();
    Sound().PlayScratchSound();
    EXPECT_FALSE(Sound().ScratchSoundIsPlaying());
}

}  // namespace
