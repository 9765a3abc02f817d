// The red envelope: what it holds and credits, its flip and open sequences, the items that load
// single-use tickets, and its close after the last ticket has flown away.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "platform/Particles.h"
#include "platform/Ui.h"
#include "play/Player.h"
#include "rewards/PlayerIAPManager.h"
#include "rewards/RedEnvelope.h"
#include "rewards/RedEnvelopeItem.h"
#include "support/GameWorld.h"
#include "tickets/TCScratchCardDesign.h"

using foil::SceneObject;
using foil::test::RewardsOptions;
using foil::test::RewardsWorld;

namespace {

// The roots of the six ticket item resources of the fixture.
const std::set<std::string> TicketItemNames = {"item_luckyclovers", "item_overthemoon", "item_bootycove",
                                               "item_golddigger",   "item_luxuryclub",  "item_hearts"};

RewardsOptions Seeded(const uint64_t seed) {
    RewardsOptions o;
    o.seed = seed;
    o.beforeLoad = [](foil::Engine& engine) {
        engine.Store().Set("PlayerCoins", 1000);
        engine.Store().Set("PlayerCharms", 10);
    };
    return o;
}

// Opens an envelope as a mystery pack does, and lets it set itself up.
RedEnvelope& OpenEnvelope(RewardsWorld& w, const std::string& resource) {
    w.GetScene().CreateObject("Shop").AddComponent<PlayerIAPManager>().LoadRedEnvelope(resource);
    w.Frames(1);
    return *w.Find("RedEnvelope")->GetComponent<RedEnvelope>();
}

std::vector<RedEnvelopeItem*> Items(const RedEnvelope& envelope) {
    return envelope.Contents->GetComponentsInChildren<RedEnvelopeItem>();
}

bool TopButtonsInteractable(RewardsWorld& w) {
    return w.Find("CoinsAddButton")->GetComponent<foil::Button>()->interactable &&
           w.Find("CharmsAddButton")->GetComponent<foil::Button>()->interactable;
}

void ExpectPlaced(const SceneObject& item, const foil::Vec3 position, const float turn, const float scale) {
    EXPECT_NEAR(item.LocalPosition().x, position.x, 1e-3f) << item.Name();
    EXPECT_NEAR(item.LocalPosition().y, position.y, 1e-3f) << item.Name();
    EXPECT_FLOAT_EQ(item.LocalEulerAngles().z, turn) << item.Name();
    EXPECT_FLOAT_EQ(item.LocalScale().x, scale) << item.Name();
}

}  // namespace

struct EnvelopeCase {
    const char* resource;
    EnvelopeTypes type;
    int coinsLow, coinsHigh;  // credit range, upper bound excluded
    int charmsLow, charmsHigh;
    const char* luckyItem;  // nullptr: tickets only
};

class EnvelopeContents : public ::testing::TestWithParam<EnvelopeCase> {};

TEST_P(EnvelopeContents, HoldsItsItemsAndCreditsWhenFilled) {
    const EnvelopeCase c = GetParam();
    for (uint64_t seed = 1; seed <= 4; ++seed) {
        RewardsWorld w(Seeded(seed));
        RedEnvelope& envelope = OpenEnvelope(w, c.resource);
        EXPECT_EQ(envelope.EnvelopeType, c.type);
        const int coins = w.Store().Get("PlayerCoins", 0) - 1000, charms = w.Store().Get("PlayerCharms", 0) - 10;
        EXPECT_GE(coins, c.coinsLow);
        EXPECT_LT(coins, c.coinsHigh);
        EXPECT_GE(charms, c.charmsLow);
        EXPECT_LT(charms, c.charmsHigh);

        const std::vector<RedEnvelopeItem*> items = Items(envelope);
        ASSERT_EQ(items.size(), c.luckyItem ? 4u : 3u);
        for (int i = 0; i < 3; ++i) {
            ExpectPlaced(items[i]->Object(), {100.0f * i - 100, 0, 0}, 10.0f - 10.0f * i, 0.8f);
            EXPECT_TRUE(TicketItemNames.count(items[i]->Object().Name())) << items[i]->Object().Name();
        }
        if (c.luckyItem) {
            const RedEnvelopeItem& lucky = *items[3];
            EXPECT_EQ(lucky.Object().Name(), c.luckyItem);
            ExpectPlaced(lucky.Object(), {0, -60, 0}, 0, 1);
            EXPECT_EQ(lucky.numberOfCoins, coins);
            EXPECT_EQ(lucky.numberOfCharms, charms);
            // Its caption says what it holds.
            const std::string held = c.type == EnvelopeTypes::Coins ? foil::GroupDigits(coins) + " COINS"
                                                                    : foil::GroupDigits(charms) + " CHARMS";
            EXPECT_EQ(lucky.Object().Find("Caption/CaptionText")->GetComponent<foil::Text>()->text, held);
        }
        EXPECT_FALSE(TopButtonsInteractable(w));
        // In front of everything on the canvas.
        EXPECT_EQ(envelope.Object().Parent()->Children().back().get(), &envelope.Object());
    }
}

INSTANTIATE_TEST_SUITE_P(Types, EnvelopeContents,
                         ::testing::Values(EnvelopeCase{"RedEnvelopeCoins", EnvelopeTypes::Coins, 18000, 30000, 0, 1, "item_luckycoins"},
                                           EnvelopeCase{"RedEnvelope", EnvelopeTypes::Charms, 0, 1, 70, 120, "item_luckycharms"},
                                           EnvelopeCase{"RedEnvelopeCards", EnvelopeTypes::Cards, 0, 1, 0, 1, nullptr}),
                         [](const auto& info) { return std::string(info.param.resource); });

TEST(RedEnvelope, TicketsAreDrawnWithReplacementFromTheSix) {
    std::set<std::string> seen;
    int withRepeat = 0;
    for (uint64_t seed = 1; seed <= 30; ++seed) {
        RewardsWorld w(Seeded(seed));
        std::set<std::string> names;
        for (const RedEnvelopeItem* item : Items(OpenEnvelope(w, "RedEnvelopeCards"))) {
            names.insert(item->Object().Name());
            seen.insert(item->Object().Name());
        }
        if (names.size() < 3) ++withRepeat;
    }
    EXPECT_GT(withRepeat, 0);
    EXPECT_EQ(seen, TicketItemNames);
}

TEST(RedEnvelope, FlipsOnceThenOpens) {
    RewardsWorld w(Seeded(1));
    RedEnvelope& envelope = OpenEnvelope(w, "RedEnvelopeCoins");
    EXPECT_TRUE(envelope.Front->ActiveSelf());
    EXPECT_FALSE(envelope.Back->ActiveSelf());
    w.Seconds(2.2f);  // the entry

    EXPECT_EQ(w.Tap("Front"), "Front");
    EXPECT_FALSE(envelope.Front->GetComponent<foil::Button>()->interactable);
    EXPECT_EQ(w.Tap("Front"), "");  // the second tap finds the button disabled
    EXPECT_TRUE(envelope.Front->ActiveSelf());
    w.Seconds(0.25f);
    EXPECT_FALSE(envelope.Front->ActiveSelf());
    EXPECT_TRUE(envelope.Back->ActiveSelf());

    // The flap goes under the back's bottom half once it has turned up.
    w.Seconds(0.5f + 2.5f);
    EXPECT_EQ(envelope.SealFlap->Parent(), envelope.BackBottom.get());
    EXPECT_FALSE(envelope.ConfettiParticleSystem->IsEmitting());
    w.Seconds(1.5f);
    EXPECT_TRUE(envelope.ConfettiParticleSystem->IsEmitting());
    // The confetti does not travel with the envelope.
    EXPECT_EQ(envelope.Confetti->Parent(), nullptr);
    w.Seconds(1.1f);
    EXPECT_NEAR(envelope.Contents->Position().y, 1, 0.01f);

    // Both sequences have ended and stay ended.
    envelope.Flip();
    envelope.Open();
    w.Seconds(3);
    EXPECT_FALSE(envelope.Front->ActiveSelf());
    EXPECT_EQ(envelope.SealFlap->Parent(), envelope.BackBottom.get());
    EXPECT_NEAR(envelope.Contents->Position().y, 1, 0.01f);
}

// A double tap on the envelope must not reach what lies inside it: the closed and opening
// envelope takes every tap, and the items take theirs only once the contents have risen out.
TEST(RedEnvelope, ItemsTakeTapsOnlyOnceTheContentsHaveRisen) {
    RewardsWorld w(Seeded(2));
    RedEnvelope& envelope = OpenEnvelope(w, "RedEnvelopeCoins");
    w.Seconds(2.2f);  // the entry
    const foil::Vec2 middle = w.ScreenCentre("Front");
    ASSERT_EQ(w.TapAt(middle), "Front");
    const double flipped = w.GetScene().Time();
    const auto until = [&](const double sinceFlip) { w.Seconds(static_cast<float>(flipped + sinceFlip - w.GetScene().Time())); };

    // The second tap of a double tap, once the front has turned away with the flap still down.
    until(1);
    EXPECT_EQ(w.TapAt(middle), "");
    // Taps on every item while the flap lifts and while the contents rise (from 4.75 s to 5.75 s).
    for (const double at : {1.5, 3.0, 5.0}) {
        until(at);
        for (const RedEnvelopeItem* item : Items(envelope))
            EXPECT_EQ(w.Tap(item->Object().Name()), "") << item->Object().Name() << " at " << at << " s";
    }
    until(5.7);
    EXPECT_FALSE(w.GetPlayer().ActiveCard);
    EXPECT_EQ(Items(envelope).size(), 4u);

    until(5.8);
    const std::string first = Items(envelope).front()->Object().Name();
    EXPECT_EQ(w.Tap(first), first);
    w.Seconds(1.1f);
    EXPECT_TRUE(w.GetPlayer().ActiveCard);
}

TEST(RedEnvelope, AskingForASequenceAgainCutsItsWaitShort) {
    RewardsWorld w(Seeded(1));
    RedEnvelope& envelope = OpenEnvelope(w, "RedEnvelopeCoins");
    envelope.Flip();
    w.Frames(1);
    EXPECT_TRUE(envelope.Front->ActiveSelf());  // turning for 0.25 s
    envelope.Flip();
    EXPECT_FALSE(envelope.Front->ActiveSelf());
    EXPECT_TRUE(envelope.Back->ActiveSelf());
    // The open sequence, started by the flip after its 0.5 s, turns the flap up for 2.5 s.
    w.Seconds(0.55f);
    EXPECT_NE(envelope.SealFlap->Parent(), envelope.BackBottom.get());
    envelope.Open();
    EXPECT_EQ(envelope.SealFlap->Parent(), envelope.BackBottom.get());
}

TEST(RedEnvelope, ATappedItemLoadsItsSingleUseRiggedTicket) {
    RewardsWorld w(Seeded(2));
    RedEnvelope& envelope = OpenEnvelope(w, "RedEnvelopeCoins");
    const int amount = Items(envelope).back()->numberOfCoins;
    envelope.Flip();
    w.Seconds(8);

    ASSERT_TRUE(envelope.ConfettiParticleSystem->IsEmitting());
    EXPECT_EQ(w.Tap("item_luckycoins"), "item_luckycoins");
    // The opening's confetti ends as the ticket is picked, before it could fall over its result.
    EXPECT_FALSE(envelope.ConfettiParticleSystem->IsEmitting());
    EXPECT_FALSE(envelope.Confetti->ActiveSelf());
    w.Seconds(0.5f);
    EXPECT_FALSE(w.GetPlayer().ActiveCard);
    w.Seconds(0.6f);
    ASSERT_TRUE(w.GetPlayer().ActiveCard);
    const auto* design = w.GetPlayer().ActiveCard->GetComponent<TCScratchCardDesign>();
    EXPECT_TRUE(design->GetSingleUse());
    EXPECT_EQ(design->GetRiggedCoins(), amount);
    EXPECT_TRUE(w.GetPlayer().isLucky);
    EXPECT_EQ(Items(envelope).size(), 3u);
    EXPECT_TRUE(w.Find("Cards"));  // the list stays underneath
    // The surfaces are drawn over the envelope.
    const SceneObject* surfaces = w.Find("ScratchCards");
    EXPECT_GT(surfaces->SiblingIndex(), envelope.Object().SiblingIndex());
}

TEST(RedEnvelope, ClosesOnlyAfterTheLastTicketHasFlownAway) {
    RewardsWorld w(Seeded(3));
    RedEnvelope& envelope = OpenEnvelope(w, "RedEnvelopeCoins");
    const foil::Ref<SceneObject> envelopeObject(&envelope.Object());
    const foil::Ref<SceneObject> confetti = envelope.Confetti;
    envelope.Flip();
    w.Seconds(8);

    for (int left = 4; left > 0; --left) {
        const std::string name = Items(envelope).front()->Object().Name();
        ASSERT_EQ(w.Tap(name), name) << left << " items left";
        w.Seconds(1.1f);
        ASSERT_TRUE(w.GetPlayer().ActiveCard);
        w.GetPlayer().CheckCard();
        w.Seconds(3.1f);  // the flick-away
        EXPECT_FALSE(w.GetPlayer().ActiveCard);
        if (left > 1) {
            EXPECT_TRUE(envelopeObject) << left;
            EXPECT_FALSE(TopButtonsInteractable(w)) << left;
        }
    }
    // Falling away for a second, then gone with its confetti.
    EXPECT_TRUE(TopButtonsInteractable(w));
    EXPECT_FALSE(confetti);
    w.Seconds(1.1f);
    EXPECT_FALSE(envelopeObject);
    EXPECT_FALSE(w.Find("RedEnvelope"));
    const SceneObject* list = w.Find("Cards");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->Parent()->Children().back().get(), list);
}
