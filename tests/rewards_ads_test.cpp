// Advertising: the video placeholder at the checking cadence and its delayed close button, and
// the banner at the bottom of the screen with the events it reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/Ads.h"
#include "platform/Ui.h"
#include "play/Player.h"
#include "rewards/BillboardScript.h"
#include "support/GameWorld.h"

using foil::AdService;
using foil::test::RewardsOptions;
using foil::test::RewardsWorld;

namespace {

// Puts the purchase count into the store through the beforeLoad hook, so a test can begin on
// either side of the hundred-ticket limit without buying anything.
RewardsOptions Scratched(const int purchases) {
    RewardsOptions o;
    // The count is captured by value because the hook runs after this function has returned.
    o.beforeLoad = [purchases](foil::Engine& engine) { engine.Store().Set("PlayerCardsScratched", purchases); };
    return o;
}

AdService& Ads(RewardsWorld& w) { return AdService::Of(w.GetEngine()); }

// Loads and checks one free ticket, as the check button would.
void CheckOneTicket(RewardsWorld& w) {
    w.GetPlayer().LoadCard("Cards/freebie", false, 0, 0);
    w.Frames(1);
    w.GetPlayer().CheckCard();
    w.Frames(1);
}

// The named object has to exist, since the result of Find is dereferenced without a check.
foil::Rect Bounds(RewardsWorld& w, const char* name) {
    return foil::ScreenBounds(*w.Find(name), foil::MainCamera(w.GetScene()));
}

}  // namespace

TEST(VideoAds, AreSetUpAtSceneStartWithTheConfiguredGame) {
    RewardsWorld w;
    // A debug line: in the browser it goes to the console's log, not to its error stream.
    const auto& lines = w.GetEngine().GetLog().Lines();
    const auto platform = std::find_if(lines.begin(), lines.end(),
                                       [](const foil::LogLine& l) { return l.text == "**** PLATFORM IS ANDROID"; });
    // An assertion rather than an expectation: without a match the iterator is the end of the
    // lines and must not be dereferenced below.
    ASSERT_NE(platform, lines.end());
    EXPECT_EQ(platform->level, foil::LogLevel::Debug);
    EXPECT_TRUE(Ads(w).IsInitialized());
    EXPECT_EQ(Ads(w).GameId(), "1000001");
    EXPECT_FALSE(Ads(w).TestMode());
}

TEST(VideoAds, FollowEveryTwentiethCheckOnceMoreThanAHundredTicketsWereBought) {
    // 101 is the smallest count above a hundred; the test with exactly 100 covers the other side
    // of the limit.
    RewardsWorld w(Scratched(101));
    // The first twenty checks show no video and the twenty-first shows the first one, so the
    // period is measured from there.
    for (int check = 1; check <= 20; ++check) CheckOneTicket(w);
    EXPECT_EQ(Ads(w).VideosShown(), 0);
    CheckOneTicket(w);
    EXPECT_EQ(Ads(w).VideosShown(), 1);

    // Full screen, in front of everything.
    ASSERT_TRUE(w.Find("Advertisement"));
    const foil::Rect screen = Bounds(w, "AdBackdrop");
    EXPECT_FLOAT_EQ(screen.w, 1080);
    EXPECT_FLOAT_EQ(screen.h, 1920);
    // The hit test is made at the button's position and must find the backdrop, which shows that
    // the video covers the buttons below it.
    EXPECT_EQ(w.HitAt("MoreCardsButton"), "AdBackdrop");
    EXPECT_EQ(w.TextOf("AdTitle"), "Advertisement");

    // Checks 22 to 40 add nothing and check 41 shows the second video, a distance of twenty from
    // check 21. Nothing here closes the first video; the checks go on because the helper calls the
    // player directly instead of tapping a covered button.
    for (int check = 1; check <= 19; ++check) CheckOneTicket(w);
    EXPECT_EQ(Ads(w).VideosShown(), 1);
    CheckOneTicket(w);
    EXPECT_EQ(Ads(w).VideosShown(), 2);
}

TEST(VideoAds, StayAwayUpToAHundredPurchases) {
    RewardsWorld w(Scratched(100));
    // Twenty-five checks go past the twenty-first, where a world with 101 purchases shows its
    // first video, so a missing video here is due to the purchase count.
    for (int check = 1; check <= 25; ++check) CheckOneTicket(w);
    EXPECT_EQ(Ads(w).VideosShown(), 0);
    EXPECT_FALSE(w.Find("Advertisement"));
}

TEST(VideoAds, CloseOnlyAfterFiveSecondsAndPlayGoesOn) {
    RewardsWorld w(Scratched(101));
    // Twenty-one checks are the fewest that bring up a video, as the cadence test above shows.
    for (int check = 1; check <= 21; ++check) CheckOneTicket(w);
    ASSERT_EQ(Ads(w).VideosShown(), 1);
    EXPECT_FALSE(w.Find("AdCloseButton")->GetComponent<foil::Button>()->interactable);

    // The two waits bracket the five seconds: at about 4.8 s the tap must find nothing to press,
    // and at about 5.1 s it must reach the button.
    w.Seconds(4.8f);
    EXPECT_EQ(w.Tap("AdCloseButton"), "");
    EXPECT_TRUE(w.Find("Advertisement"));
    w.Seconds(0.3f);
    EXPECT_EQ(w.Tap("AdCloseButton"), "AdCloseButton");
    EXPECT_FALSE(w.Find("Advertisement"));

    // Underneath, the checked ticket's buttons are where they were.
    EXPECT_EQ(w.Tap("MoreCardsButton"), "MoreCardsButton");
    EXPECT_TRUE(w.Find("Cards"));
}

TEST(BannerAds, ShowsTheFullWidthBannerAtTheBottom) {
    RewardsWorld w;
    EXPECT_TRUE(Ads(w).BannerShown());
    EXPECT_TRUE(w.GetEngine().GetLog().Contains("HandleAdLoaded event received."));
    const foil::Rect banner = Bounds(w, "Banner");
    EXPECT_FLOAT_EQ(banner.y, 0);
    EXPECT_FLOAT_EQ(banner.w, 1080);
    EXPECT_GT(banner.h, 0);

    // The standard banner is narrower than the screen, centred at the bottom.
    w.Find("Ads")->GetComponent<BillboardScript>()->RequestBanner(false);
    // The new banner is measured after a frame has run, so the request has had time to take
    // effect.
    w.Frames(1);
    const foil::Rect standard = Bounds(w, "Banner");
    // The proportions are compared instead of the size, because the banner is scaled to the
    // screen; 320 by 50 gives a ratio of 6.4.
    EXPECT_NEAR(standard.w / standard.h, 320.0f / 50.0f, 1e-3f);
    EXPECT_LT(standard.w, 1080);
    // The middle of the banner must lie at 540, half of the 1080 wide screen.
    EXPECT_NEAR(standard.x + standard.w * 0.5f, 540, 1e-3f);
    EXPECT_FLOAT_EQ(standard.y, 0);
    EXPECT_TRUE(Ads(w).BannerShown());
}

TEST(BannerAds, ReportTheirEventsAndGoWithTheirComponent) {
    RewardsWorld w;
    // Take empties the log, so the messages from the scene's start do not count among the two
    // lines expected from the tap.
    w.GetEngine().GetLog().Take();
    w.Tap("Banner");
    const auto lines = w.GetEngine().GetLog().Take();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "HandleAdOpened event received");
    EXPECT_EQ(lines[1].text, "HandleAdClosed event received");

    // The banner is drawn as an object of its own, named differently from the one destroyed here,
    // so its removal has to come from the component's own teardown.
    w.GetScene().Destroy(w.Find("Ads"));
    w.Frames(1);
    EXPECT_FALSE(Ads(w).BannerShown());
    EXPECT_FALSE(w.Find("Banner"));
}

TEST(BannerAds, AFailedLoadShowsNothing) {
    RewardsWorld w;
    foil::BannerView view(Ads(w), "", foil::AdSize::Banner(), foil::AdPosition::Bottom);
    std::string failure;
    bool loaded = false;
    // Both handlers are set before LoadAd. No frame runs between the load and the checks, so the
    // failure has to be reported within these calls.
    view.OnAdFailedToLoad = [&](foil::BannerView*, const foil::AdFailedToLoadEventArgs& args) { failure = args.Message; };
    view.OnAdLoaded = [&](foil::BannerView*, const foil::AdEventArgs&) { loaded = true; };
    view.LoadAd(foil::AdRequest::Builder().Build());
    // Show is called in spite of the failed load, to check that it cannot bring up a view that has
    // nothing loaded.
    view.Show();
    EXPECT_FALSE(loaded);
    EXPECT_FALSE(failure.empty());
    EXPECT_FALSE(view.Shown());
}
