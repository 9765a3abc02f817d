// Scratching a ticket with the finger, the automatic and the manual check, and what a check
// shows and plays.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/Audio.h"
#include "platform/Haptics.h"
#include "platform/Particles.h"
#include "platform/Scene.h"
#include "platform/ScratchSurface.h"
#include "platform/Tween.h"
#include "platform/Ui.h"
#include "play/Player.h"
#include "play/TCLevels.h"
#include "rewards/RedEnvelope.h"
#include "rewards/RedEnvelopeItem.h"
#include "support/GameWorld.h"
#include "tickets/GeneratedSymbol.h"
#include "tickets/PlayerStats.h"
#include "tickets/TCPanel.h"
#include "tickets/TCScratchCardDesign.h"
#include "ui/Sounds.h"
#include "ui/WinCelebration.h"

namespace {

using foil::test::PlayOptions;
using foil::test::PlaySession;

PlayOptions WithStore(std::map<std::string, int32_t> values) {
    PlayOptions options;
    // The values are captured by copy, because the callback runs when a session loads, after this
    // function has returned. FirstTime is written first, so a test can still replace it through
    // its own values.
    options.beforeLoad = [values](foil::Engine& engine) {
        engine.Store().Set("FirstTime", 0);
        for (const auto& [key, value] : values) engine.Store().Set(key, value);
    };
    return options;
}

// The reference belongs to the session's scene and must not outlive the session.
Sounds& SoundsOf(PlaySession& session) { return *session.Find("Sounds")->GetComponent<Sounds>(); }

// Asks for both signs of a finished check, the player's flag and the vanished button, so a check
// that stopped halfway does not count.
bool Checked(PlaySession& session) {
    return session.GetPlayer().isChecked && !session.IsActive("CheckCardButton");
}

// Loads a ticket as a purchase would, and waits for it to finish sliding in.
void Load(PlaySession& session, const std::string& design, const bool singleUse = false, const int32_t coins = 0,
          const int32_t charms = 0) {
    session.GetPlayer().LoadCard("Cards/" + design, singleUse, coins, charms);
    session.Seconds(0.6f);
}

// Needs a loaded ticket, since the active card's rectangle is used without a null check.
foil::Vec2 InsideTicket(PlaySession& session) { return session.CentreOf(*session.GetPlayer().ActiveCardRect); }

TEST(AutomaticCheck, EverySurfaceMustBeThreeQuartersErasedWhenTheFingerLifts) {
    PlaySession session;
    Load(session, "trio");
    ASSERT_EQ(session.GetPlayer().ActiveEraseProgress.size(), 3u);
    session.ScratchTo(0, 0.75f);
    session.ScratchTo(1, 0.75f);
    // ScratchTo returns the progress it really reached. The two assertions pin it between 0.74 and
    // 0.75, because a stroke that overshot the limit would make the missing check below
    // meaningless.
    const float almost = session.ScratchTo(2, 0.74f);
    ASSERT_GE(almost, 0.74f);
    ASSERT_LT(almost, 0.75f);
    session.PointerUp();
    // A few frames pass after the lift, so a check that came late would be caught as well.
    session.Frames(3);
    EXPECT_FALSE(Checked(session));
    EXPECT_FALSE(session.GetPlayer().isScratched);

    // The other two surfaces keep their progress from before, so bringing the last one to 0.75 is
    // enough. Reaching the limit exactly counts.
    session.ScratchTo(2, 0.75f);
    session.PointerUp();
    EXPECT_TRUE(Checked(session));
    EXPECT_TRUE(session.GetPlayer().isScratched);
    for (const float progress : session.Progress()) EXPECT_GE(progress, 0.75f);
}

TEST(AutomaticCheck, ATicketFinishedUnderTheFingerIsCheckedOnTheLift) {
    PlaySession session;
    Load(session, "trio");
    session.ScratchTo(0, 1);
    session.ScratchTo(1, 1);
    session.ScratchTo(2, 1);  // the finger stays down on the last surface
    // Everything is erased, yet ten frames with the finger down must not start the check, because
    // it waits for the lift.
    session.Frames(10);
    EXPECT_FALSE(Checked(session));
    session.PointerUp();
    EXPECT_TRUE(Checked(session));
}

TEST(AutomaticCheck, WithTheSettingOffOnlyTheButtonChecks) {
    // A setting of 0 is in the store before the scene loads, so the ticket can be erased
    // completely and still stay unchecked.
    PlaySession session(WithStore({{"SettingScratchNearlyCompleteCards", 0}}));
    Load(session, "win100");
    session.ScratchAll(1);
    session.Frames(3);
    EXPECT_FALSE(Checked(session));
    EXPECT_FALSE(session.GetPlayer().isScratched);
    // The setting is read from the store on every frame without a finger.
    session.Store().Set("SettingScratchNearlyCompleteCards", 1);
    session.Frames(1);
    EXPECT_TRUE(Checked(session));

    Load(session, "win100");
    // Switched off again before the tap, so the check that follows can come from nothing but the
    // button.
    session.Store().Set("SettingScratchNearlyCompleteCards", 0);
    EXPECT_EQ(session.Tap("CheckCardButton"), "CheckCardButton");
    EXPECT_TRUE(Checked(session));
}

TEST(Check, ShowsTheResultAndPaysExperience) {
    struct Case {
        const char* design;
        const char* message;
        bool fanfare;
        int jingle;  // the row of the win-sound table, or -1 for none
    };
    // 100 of a top prize of 1000 reaches the fanfare's tenth; 99 does not. Half the top prize
    // takes the bigger jingle.
    for (const Case c : {Case{"win500", "You won $500", true, 1}, Case{"win100", "You won $100", true, 0},
                         Case{"win99", "You won $99", false, 0}, Case{"blank", "Not this time.", false, -1}}) {
        PlaySession session;
        Load(session, c.design);
        Player& player = session.GetPlayer();
        TCScratchCardDesign& design = *session.GetPlayer().ActiveCard->GetComponent<TCScratchCardDesign>();
        const int32_t exp = player.GetPlayerExp();
        // The prize is added to the balance when the ticket is loaded, so this number already
        // includes it, and the counter has to arrive at it after the check.
        const int32_t stored = player.GetPlayerCoins();
        ASSERT_EQ(session.Tap("CheckCardButton"), "CheckCardButton") << c.design;

        // The experience equals the ticket's price and does not depend on the prize, so the blank
        // ticket pays it too.
        EXPECT_EQ(player.GetPlayerExp(), exp + design.Price) << c.design;
        EXPECT_EQ(session.TextOf("ShortMessageText"), c.message) << c.design;
        EXPECT_TRUE(session.IsActive("ShortMessage")) << c.design;
        const foil::SceneObject* confetti = player.Confetti.get();
        EXPECT_EQ(confetti->ActiveSelf(), c.fanfare) << c.design;
        EXPECT_EQ(confetti->GetComponent<foil::ParticleEffect>()->IsEmitting(), c.fanfare) << c.design;
        const foil::AudioSource& feedback = *SoundsOf(session).feedbackAudioSource;
        EXPECT_EQ(feedback.IsPlaying(), c.jingle >= 0) << c.design;
        // The row is -1 for a losing ticket, so it must not be used as an index before this test.
        if (c.jingle >= 0) {
            EXPECT_EQ(feedback.clip, SoundsOf(session).WinSounds[c.jingle]->Sound) << c.design;
        }

        // The reveal: the panels' own images go, and exactly the winners pulse.
        for (TCPanel* panel : session.GetPlayer().ActiveCard->GetComponentsInChildren<TCPanel>())
            EXPECT_FALSE(panel->Object().GetComponent<foil::Image>()->enabled) << c.design;
        int winners = 0;
        for (GeneratedSymbol* symbol : session.GetPlayer().ActiveCard->GetComponentsInChildren<GeneratedSymbol>()) {
            // A symbol pulses through a tween on its own object, so having at least one tween has
            // to agree with being a winner, in both directions.
            EXPECT_EQ(foil::Tween::Count(symbol->Object()) > 0, symbol->IsWinner) << c.design;
            winners += symbol->IsWinner;
        }
        // Ties the symbols to the prize: a paying ticket has at least one winning symbol and a
        // losing one has none.
        EXPECT_EQ(winners > 0, design.GetPrize() > 0) << c.design;

        // Buy again, or back to the list; the top bar works again.
        EXPECT_TRUE(session.IsActive("BuyCardButton")) << c.design;
        EXPECT_TRUE(session.IsActive("BuyLuckyCardButton")) << c.design;
        EXPECT_TRUE(session.IsActive("MoreCardsButton")) << c.design;
        EXPECT_FALSE(session.IsActive("CheckCardButton")) << c.design;
        EXPECT_TRUE(session.Find("CoinsAddButton")->GetComponent<foil::Button>()->interactable) << c.design;
        // The counter catches up with the balance banked at the load.
        session.Seconds(0.4f);
        EXPECT_EQ(session.TextOf("CoinCountText"), std::to_string(stored)) << c.design;
    }
}

TEST(Check, TheCommentaryWritesPrizesWithoutGrouping) {
    PlaySession session;
    Player& player = session.GetPlayer();
    const std::vector<std::pair<int32_t, std::string>> cases{
        {1234567, "You won $1234567"}, {1, "You won $1"}, {0, "Not this time."}, {-5, "Not this time."}};
    for (const auto& [prize, text] : cases) {
        // The prize is handed over directly, with no ticket loaded, so amounts that no test design
        // pays can be tried as well. Zero and negative amounts share the losing text.
        player.Commentary(prize);
        EXPECT_EQ(session.TextOf("ShortMessageText"), text);
    }
}

TEST(Check, ARedEnvelopeTicketAnnouncesWhatCameWithIt) {
    struct Case { int32_t coins; int32_t charms; const char* text; };
    for (const Case c : {Case{500, 0, "You won 500 coins!"}, Case{500, 20, "You won 500 coins and 20 charms!"},
                         Case{0, 20, "You won 20 charms!"}}) {
        PlaySession session;
        Player& player = session.GetPlayer();
        player.AddPlayerCharms(c.charms);  // the envelope credits them itself
        // The same ticket would say "You won $100" if it came without coins and charms. With them,
        // the message names those instead and leaves out the one that is 0.
        Load(session, "win100", true, c.coins, c.charms);
        session.Tap("CheckCardButton");
        EXPECT_EQ(session.TextOf("ShortMessageText"), c.text);
        session.Seconds(0.4f);
        // The player starts with 5 charms, so 20 from the envelope must show as 25. A higher
        // number would mean that the check had credited them a second time.
        EXPECT_EQ(session.TextOf("CharmCountText"), std::to_string(5 + c.charms));
    }
}

TEST(Check, WithoutATicketNothingHappens) {
    PlaySession session;
    // Called directly, without going through the button. It must write to the log and return
    // before any experience is paid.
    session.GetPlayer().CheckCard();
    EXPECT_TRUE(session.GetEngine().GetLog().Contains("There is no ticket to check."));
    EXPECT_EQ(session.GetPlayer().GetPlayerExp(), 0);
}

TEST(Sounds, EverySoundFollowsItsSetting) {
    struct Case { int32_t scratching; int32_t music; };
    // Only a value of exactly 1 switches a sound on. The last case stores 2 for both settings and
    // expects the same silence as 0.
    for (const Case c : {Case{1, 1}, Case{0, 1}, Case{1, 0}, Case{0, 0}, Case{2, 2}}) {
        const std::string label = std::to_string(c.scratching) + "/" + std::to_string(c.music);
        PlaySession session(WithStore({{"SettingScratchingSounds", c.scratching}, {"SettingMusic", c.music},
                                       {"PlayerExp", 150}}));
        Sounds& sounds = SoundsOf(session);
        const bool scratchOn = c.scratching == 1;
        // Loads without the helper, which waits 0.6 s: by then the woosh would be over and could
        // not be seen playing.
        session.GetPlayer().LoadCard("Cards/win100", false, 0, 0);
        EXPECT_EQ(sounds.ScratchSoundIsPlaying(), scratchOn) << label;
        if (scratchOn) {
            EXPECT_EQ(sounds.scratchingAudioSource->clip, sounds.Woosh) << label;
        }

        session.Seconds(0.6f);  // the woosh has ended
        session.PointerDown(InsideTicket(session));
        EXPECT_EQ(sounds.ScratchSoundIsPlaying(), scratchOn) << label;
        // The setting silences the sound but not the scratching itself, so this holds in every
        // case.
        EXPECT_TRUE(session.GetPlayer().isScratching) << label;
        session.PointerUp();
        EXPECT_FALSE(sounds.ScratchSoundIsPlaying()) << label;

        // 150 + 100 experience reaches level 2, whose sound shares the feedback source with the
        // jingle that follows it in the same check.
        session.Tap("CheckCardButton");
        ASSERT_EQ(session.GetPlayer().level, 2) << label;
        const foil::AudioSource& feedback = *sounds.feedbackAudioSource;
        // With music on, the jingle has replaced the level sound as the source's clip. With music
        // off and scratching sounds on, the level sound remains, so it follows the scratching
        // setting. With both off the source is silent.
        if (c.music == 1) {
            EXPECT_EQ(feedback.clip, sounds.WinSounds[0]->Sound) << label;
        } else if (scratchOn) {
            EXPECT_EQ(feedback.clip, sounds.LevelUp) << label;
        }
        EXPECT_EQ(feedback.IsPlaying(), c.music == 1 || scratchOn) << label;
    }
}

TEST(Sounds, ScratchingPlaysClipAfterClipUntilTheFingerLeavesTheTicket) {
    PlaySession session;
    Sounds& sounds = SoundsOf(session);
    Load(session, "win100");
    session.PointerDown(InsideTicket(session));
    // 90 frames last 1.5 s, longer than a single clip, which is over within about 0.6 s as the
    // part below shows. The loop therefore crosses from one clip to the next and allows no silent
    // frame between them.
    for (int i = 0; i < 90; ++i) {
        session.Frames(1);
        ASSERT_TRUE(sounds.ScratchSoundIsPlaying()) << "frame " << i;
    }
    // Off the ticket (over the top bar) the sound stops while the finger stays down.
    session.PointerMove(session.CentreOf(*session.Find("TopBar")));
    EXPECT_FALSE(sounds.ScratchSoundIsPlaying());
    EXPECT_FALSE(session.GetPlayer().isScratching);
    session.PointerMove(InsideTicket(session));
    EXPECT_TRUE(sounds.ScratchSoundIsPlaying());

    // Switched off mid-clip: the clip plays out, no new one follows, and leaving stops it.
    session.GetPlayer().SetSettingScratchingSounds(0);
    session.Frames(1);
    EXPECT_TRUE(sounds.ScratchSoundIsPlaying());
    session.Seconds(0.6f);
    EXPECT_FALSE(sounds.ScratchSoundIsPlaying());
    session.GetPlayer().SetSettingScratchingSounds(1);
    session.Frames(1);
    EXPECT_TRUE(sounds.ScratchSoundIsPlaying());
    // The second way to end it: the clip has just begun, and lifting the finger must cut it off
    // without waiting for its end.
    session.GetPlayer().SetSettingScratchingSounds(0);
    session.PointerUp();
    EXPECT_FALSE(sounds.ScratchSoundIsPlaying());
}

TEST(LuckyMarker, FollowsTheFingerOnLuckyTicketsOnly) {
    for (const bool lucky : {true, false}) {
        PlaySession session;
        Player& player = session.GetPlayer();
        player.BuyCard("Cards/cheap", 5, lucky);
        session.Seconds(0.6f);
        // The point lies off the ticket's centre, so a marker that merely sat in the middle would
        // not match the expected position.
        const foil::Vec2 at = InsideTicket(session) + foil::Vec2{40, -30};
        session.PointerDown(at);
        EXPECT_EQ(player.Lucky->ActiveSelf(), lucky);
        if (lucky) {
            const foil::Vec3 expected = session.GetPlayer().mainCamera->ScreenToWorld(at, 10);
            EXPECT_NEAR(player.Lucky->Position().x, expected.x, 1e-4f);
            EXPECT_NEAR(player.Lucky->Position().y, expected.y, 1e-4f);
        }
        session.PointerUp();
        // Checked for both kinds of ticket: the lucky one's marker has to vanish on the lift, the
        // other's must not have been left showing.
        EXPECT_FALSE(player.Lucky->ActiveSelf());
    }
}

TEST(Flick, ASingleUseTicketFliesOffAndIsGoneThreeSecondsAfterTheCheck) {
    PlaySession session;
    Player& player = session.GetPlayer();
    const foil::SceneObject* list = session.Find("Cards");
    Load(session, "win100", true, 0, 0);
    // The Ref turns false when the ticket is destroyed, which is how the test sees it go without
    // touching a dead object.
    const foil::Ref<foil::SceneObject> card = session.GetPlayer().ActiveCard;
    const float restingY = card->Position().y;
    session.Tap("CheckCardButton");
    EXPECT_FALSE(session.IsActive("BuyCardButton"));
    EXPECT_FALSE(session.IsActive("MoreCardsButton"));

    session.Seconds(1.9f);
    EXPECT_FLOAT_EQ(card->Position().y, restingY);  // the move waits 2 s
    // This makes 2.8 s since the check: the ticket is on its way up but still there and still
    // active. The next 0.25 s take it to 3.05 s, just past the moment when it is removed.
    session.Seconds(0.9f);
    ASSERT_TRUE(card);
    EXPECT_GT(card->Position().y, restingY);
    EXPECT_TRUE(session.GetPlayer().ActiveCard);
    session.Seconds(0.25f);
    EXPECT_FALSE(card);
    EXPECT_FALSE(session.GetPlayer().ActiveCard);
    EXPECT_TRUE(session.GetPlayer().ActivePanels.empty());
    EXPECT_TRUE(session.GetPlayer().ActiveEraseProgress.empty());
    EXPECT_EQ(session.Find("ScratchCards")->ChildCount(), 0);
    EXPECT_FALSE(session.IsActive("ShortMessage"));
    // No envelope: the list that lay underneath is simply uncovered.
    EXPECT_EQ(session.Find("Cards"), list);
    EXPECT_TRUE(player.isChecked);
}

TEST(Flick, TheLastEnvelopeTicketClosesTheEnvelopeAndShowsTheList) {
    for (const bool itemLeft : {true, false}) {
        PlaySession session;
        foil::Scene& scene = session.GetEngine().GetScene();
        foil::SceneObject& envelope = scene.CreateObject("RedEnvelope");
        envelope.AddComponent<RedEnvelope>();
        // The item stands for a ticket not yet taken out. It is added before the first frame, and
        // its presence alone decides whether the envelope stays.
        if (itemLeft) envelope.CreateChild("Item").AddComponent<RedEnvelopeItem>();
        session.Frames(1);
        Load(session, "win100", true, 500, 0);
        session.Tap("CheckCardButton");
        session.Seconds(3.1f);
        EXPECT_FALSE(session.GetPlayer().ActiveCard);
        // Read at 3.1 s, right after the ticket has gone. The buttons of the top bar work again
        // only if the envelope holds nothing more.
        const bool addButtons = session.Find("CoinsAddButton")->GetComponent<foil::Button>()->interactable;
        EXPECT_EQ(addButtons, !itemLeft) << itemLeft;
        session.Seconds(1.1f);
        EXPECT_EQ(session.Find("RedEnvelope") != nullptr, itemLeft) << itemLeft;
        const foil::SceneObject* list = session.Find("Cards");
        ASSERT_TRUE(list);
        if (!itemLeft) {
            // Last among its siblings means in front, so the player sees the list once the
            // envelope is gone.
            EXPECT_EQ(list->SiblingIndex(), list->Parent()->ChildCount() - 1);
        }
    }
}

TEST(Fanfare, ANewFanfareGetsItsFullTime) {
    PlaySession session;
    Player& player = session.GetPlayer();
    const foil::SceneObject& confetti = *player.Confetti;
    const foil::ParticleEffect& effect = *confetti.GetComponent<foil::ParticleEffect>();
    player.Fanfare();
    session.Seconds(5);
    player.Fanfare();
    // The second fanfare starts at 5 s, so the first one's end would fall 3 s into it. Still
    // emitting after 7.9 s shows that the earlier ending was dropped.
    session.Seconds(7.9f);  // past the first fanfare's 8 s
    EXPECT_TRUE(effect.IsEmitting());
    session.Seconds(0.2f);  // 8.1 s after the second
    EXPECT_FALSE(effect.IsEmitting());
    EXPECT_TRUE(confetti.ActiveSelf());
    // Now 10.9 s after the second start. The object outlasts its emission by about 3 s and goes
    // off at 11 s, between this look and the last one.
    session.Seconds(2.8f);
    EXPECT_TRUE(confetti.ActiveSelf());
    session.Seconds(0.2f);  // 11.1 s after the second
    EXPECT_FALSE(confetti.ActiveSelf());
}

TEST(AdCadence, AVideoFollowsEveryTwentiethCheckOnceOverAHundredPurchases) {
    // 101 is the first number of purchases that brings videos, and 100 brings none. The 41 loads
    // in the loop do not raise it, or the case of 100 would pass the limit on the way.
    for (const int32_t purchases : {150, 100, 101}) {
        PlaySession session(WithStore({{"PlayerCardsScratched", purchases}}));
        std::vector<int> adsAt;
        // Declared outside the loop because the callback reads it by reference to note during
        // which check a video came.
        int checks = 0;
        session.GetEngine().GetServices().Get<VideoAdvert>().show = [&] { adsAt.push_back(checks); };
        for (checks = 1; checks <= 41; ++checks) {
            session.GetPlayer().LoadCard("Cards/blank", false, 0, 0);
            session.Frames(1);
            session.Tap("CheckCardButton");
        }
        // The callback refers to adsAt and checks, which are destroyed before the session is, so
        // it is taken away while they still exist.
        session.GetEngine().GetServices().Get<VideoAdvert>().show = nullptr;
        const std::vector<int> expected = purchases > 100 ? std::vector<int>{21, 41} : std::vector<int>{};
        EXPECT_EQ(adsAt, expected) << purchases;
        // The video comes at the start of a new round: 20 checks fill the count, the 21st shows a
        // video and counts as the first of the next twenty. The 41st does the same and leaves 1.
        // Without videos all 41 add up.
        EXPECT_EQ(session.GetPlayer().cardsSinceAd, purchases > 100 ? 1 : 41) << purchases;
    }
}


// The pulses the game played since the last look.
std::vector<foil::HapticPulse> Pulses(PlaySession& session) {
    // Taking empties the record, so a call whose result is ignored serves to drop the pulses from
    // loading.
    return session.GetEngine().GetServices().Get<foil::Haptics>().Take();
}

// The finger drawn across the first surface from left to right, a step each frame, every step
// onto cover it has not erased yet.
void SweepFirstSurface(PlaySession& session, const int frames) {
    const foil::SceneObject& covered = *session.GetPlayer().ActiveEraseProgress[0]->Surface()->surfaceImage;
    const foil::Rect r = foil::ScreenBounds(covered, foil::MainCamera(session.GetEngine().GetScene()));
    // The stroke starts a tenth in from the left. With 30 frames a step is 0.8 / 30 of the width,
    // and the last of the 29 moves ends at about 0.87. The finger is left down, so the caller has
    // to lift it.
    const float y = r.y + r.h / 2, step = r.w * 0.8f / static_cast<float>(frames);
    session.PointerDown({r.x + r.w * 0.1f, y});
    for (int i = 1; i < frames; ++i) session.PointerMove({r.x + r.w * 0.1f + step * static_cast<float>(i), y});
}

TEST(Vibration, PulsesWhileTheFingerErasesAtMostOneIn50Ms) {
    PlaySession session;
    Load(session, "trio");
    Pulses(session);

    // 30 frames of fresh cover, a frame every 1/60 s: a pulse every third frame, each short.
    SweepFirstSurface(session, 30);
    const std::vector<foil::HapticPulse> erasing = Pulses(session);
    // 30 frames are half a second, and one pulse in each 50 ms makes 10.
    EXPECT_EQ(erasing.size(), 10u);
    for (const foil::HapticPulse& pulse : erasing) {
        EXPECT_EQ(pulse.kind, "scratch");
        EXPECT_GT(pulse.ms, 0);
        EXPECT_LE(pulse.ms, 20);
    }

    // Held still, and rubbed back over what is already gone: nothing is erased, nothing is felt.
    session.Frames(30);
    const foil::Rect r = foil::ScreenBounds(*session.GetPlayer().ActiveEraseProgress[0]->Surface()->surfaceImage,
                                            foil::MainCamera(session.GetEngine().GetScene()));
    // Goes back from 0.85 to 0.28 of the width along the same middle line, all of it inside the
    // strip that the sweep has erased.
    for (int i = 0; i < 20; ++i) session.PointerMove({r.x + r.w * (0.85f - 0.03f * static_cast<float>(i)), r.y + r.h / 2});
    session.PointerUp();
    session.Frames(10);
    EXPECT_TRUE(Pulses(session).empty());

    // Off in the settings: fresh cover erased in silence.
    session.GetPlayer().SetSettingVibration(0);
    // A new ticket is needed for fresh cover, since the first surface of the old one is already
    // erased along this line.
    Load(session, "trio");
    SweepFirstSurface(session, 30);
    session.PointerUp();
    EXPECT_TRUE(Pulses(session).empty());
    // Shows that the sweep did erase, so the silence comes from the setting and not from a finger
    // that missed the cover.
    EXPECT_GT(session.Progress()[0], 0.0f);
}

TEST(Vibration, AWinBuzzesAndAFanfareWinBuzzesHarder) {
    const struct {
        const char* design;
        int32_t setting;
        const char* kind;  // nullptr: no pattern
    } cases[] = {
        {"win99", 1, "win"}, {"win100", 1, "fanfare"}, {"blank", 1, nullptr}, {"win100", 0, nullptr}, {"win99", 2, nullptr},
    };
    for (const auto& c : cases) {
        PlaySession session(WithStore({{"SettingVibration", c.setting}}));
        Load(session, c.design);
        // Drops what was played up to here, so the list taken after the tap holds the pulses of
        // the check alone.
        Pulses(session);
        session.Tap("CheckCardButton");
        ASSERT_TRUE(Checked(session)) << c.design;
        const std::vector<foil::HapticPulse> pulses = Pulses(session);
        if (!c.kind) {
            EXPECT_TRUE(pulses.empty()) << c.design << " " << c.setting;
            continue;
        }
        ASSERT_EQ(pulses.size(), 1u) << c.design;
        EXPECT_EQ(pulses[0].kind, c.kind) << c.design;
        // The fanfare's pattern is the longer one.
        EXPECT_GE(pulses[0].ms, std::string(c.kind) == "fanfare" ? 200 : 50) << c.design;
    }
}

}  // namespace

namespace {

// A win lands: the shipped scene's celebration, laid into the test scene.
WinCelebration& AddCelebration(PlaySession& session) {
    // Has to be called before the check, because the player reaches the celebration through the
    // pointer set here. The object hangs under the session's canvas, so the returned reference is
    // good only while the session lives.
    foil::SceneObject& object = session.Find("Canvas")->CreateChild("WinCelebration");
    auto& celebration = object.AddComponent<WinCelebration>();
    session.GetPlayer().winCelebration = &celebration;
    return celebration;
}

TEST(WinCelebration, CoinsFlyToTheCounterWhichCountsAsTheyLandAndBigWinsBurst) {
    const struct {
        const char* design;
        int32_t reduceMotion;
        bool fly;
        const char* burst;  // nullptr: none
    } cases[] = {
        {"win99", 0, true, nullptr},   // a win below the fanfare's share
        {"win100", 0, true, "BIG WIN"},
        {"win500", 0, true, "BIG WIN"},
        {"blank", 0, false, nullptr},  // a losing ticket shows nothing
        {"win100", 1, false, "BIG WIN"},
    };
    for (const auto& c : cases) {
        const std::string label = std::string(c.design) + (c.reduceMotion ? ", reduced motion" : "");
        PlaySession session(WithStore({{"SettingReduceMotion", c.reduceMotion}}));
        WinCelebration& celebration = AddCelebration(session);
        Load(session, c.design);
        // The prize is in the balance since the load, but the counter does not show it yet. This
        // text is what it must go on showing while the coins are in the air.
        const std::string before = session.TextOf("CoinCountText");
        session.Tap("CheckCardButton");
        ASSERT_TRUE(Checked(session)) << label;
        const bool flying = celebration.PiecesInFlight() > 0;
        EXPECT_EQ(flying, c.fly) << label;
        const foil::Text* burst = celebration.Burst();
        EXPECT_EQ(burst != nullptr, c.burst != nullptr) << label;
        if (burst && c.burst) {
            EXPECT_EQ(burst->text, c.burst) << label;
        }
        // Until the first coin lands the counter holds; by the time they all have, it shows the
        // balance; the banner says what it always said.
        if (c.fly) {
            EXPECT_EQ(session.TextOf("CoinCountText"), before) << label;
        }
        session.Seconds(1.0f);
        EXPECT_EQ(session.TextOf("CoinCountText"), std::to_string(session.GetPlayer().GetPlayerCoins())) << label;
        EXPECT_EQ(celebration.PiecesInFlight(), 0) << label;
        // Three seconds after the check the burst has to be gone too, so nothing of the
        // celebration is left for the next ticket.
        session.Seconds(2.0f);
        EXPECT_EQ(celebration.Burst(), nullptr) << label;
    }
}

// The top prize: "JACKPOT" instead of "BIG WIN".
TEST(WinCelebration, TheTopPrizeIsAJackpot) {
    PlaySession session;
    WinCelebration& celebration = AddCelebration(session);
    Load(session, "win500");
    auto* design = session.GetPlayer().ActiveCard->GetComponent<TCScratchCardDesign>();
    ASSERT_NE(design, nullptr);
    // This design pays less than its top prize, so a real check can give "BIG WIN" at most. The
    // assertion guards that, since the first half of the test depends on it.
    ASSERT_LT(design->GetPrize(), design->GetTopPrize());
    session.GetPlayer().CheckCard();
    ASSERT_NE(celebration.Burst(), nullptr);
    EXPECT_EQ(celebration.Burst()->text, "BIG WIN");

    WinShow top;
    // All three flags are set, so the test also shows that the jackpot text wins over the big
    // win's. The first burst may still be up, and the new one has to take its place.
    top.coins = top.bigWin = top.jackpot = true;
    EXPECT_GT(celebration.CelebrateWin(top), 0.0f);
    ASSERT_NE(celebration.Burst(), nullptr);
    EXPECT_EQ(celebration.Burst()->text, "JACKPOT");
}

}  // namespace
