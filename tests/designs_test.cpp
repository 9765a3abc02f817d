// The shipped ticket designs and the card list: every design generates and lays out its tickets
// without a fault, shows exactly what it pays, keeps its panels inside its scratch area, and the
// card list offers each design as it is, unlocked at a level a player reaches.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/Resources.h"
#include "platform/Scene.h"
#include "platform/Ui.h"
#include "app/Designs.h"
#include "play/ButtonActions.h"
#include "play/CardList.h"
#include "play/Player.h"
#include "play/PurchasableTicket.h"
#include "play/TCLevels.h"
#include "support/TestSupport.h"
#include "tickets/DesignResource.h"
#include "tickets/Odds.h"
#include "tickets/TCBonusPanel.h"
#include "tickets/TCPanel.h"
#include "tickets/TCScratchCardDesign.h"
#include "tickets/TicketDeal.h"
#include "tickets/TicketReader.h"
#include "ui/PreviewPopup.h"

namespace {

// The shipped content with a Player on "EventSystem", as the game has it.
class ShippedWorld {
public:
    // The Player is found in the scene, not built by hand, so the order matters: camera and canvas
    // exist before the Player is added. The seed is passed to the engine, whose generator then
    // feeds every deal and fill made through this world.
    explicit ShippedWorld(const uint64_t seed) : engine(foil::test::QuietConfig(FOIL_ASSETS_DIR, seed)) {
        foil::Scene& scene = engine.GetScene();
        scene.CreateObject("Main Camera").AddComponent<foil::Camera>();
        scene.CreateObject("Canvas").AddComponent<foil::Canvas>();
        player = &scene.CreateObject("EventSystem").AddComponent<Player>();
    }

    // Deals one ticket into the world's scene and remembers its root for Clear. Returns null when
    // the deal gives no root, so callers assert on the result before using it.
    TCScratchCardDesign* Generate(const std::string& machine, const bool lucky) {
        foil::Resources& resources = engine.GetResources();
        DealOptions deal;
        deal.lucky = lucky;
        deal.statistics = &engine.Store();
        // The ticket comes back unfilled: the caller runs FillTicket when it needs results on the
        // panels, and can set single use or rigged gifts on the design first.
        deal.fill = false;
        const DealtTicket dealt = DealTicket(resources, resources.Load(ResourceOfDesign(machine)), deal, engine.Rand());
        if (!dealt.root) return nullptr;
        tickets.push_back(dealt.root);
        return dealt.design;
    }
    // Design pointers handed out by Generate must not be used after this. Emptying the list keeps
    // a later call from destroying the same roots twice.
    void Clear() {
        for (foil::SceneObject* t : tickets) engine.GetScene().Destroy(t);
        tickets.clear();
        engine.GetScene().EndFrame();
    }
    // Gives the texts and not just a count, so a comparison with an empty list prints the
    // offending messages when it fails.
    std::vector<std::string> Errors() {
        std::vector<std::string> out;
        for (const auto& line : engine.GetLog().Lines())
            if (line.level == foil::LogLevel::Error) out.push_back(line.text);
        return out;
    }

    // Declared before the pointers below, which point into its scene and own nothing: the engine's
    // scene holds the objects.
    foil::Engine engine;
    Player* player = nullptr;
    std::vector<foil::SceneObject*> tickets;
};

// Every design the shipped card list offers, with the level that unlocks it.
std::map<std::string, int> UnlockLevels() {
    // The engine lives only for this call; the map keeps copies of the names and levels. Being a
    // map, it hands out the designs in name order, which keeps a seeded run over them repeatable.
    // If a name were listed twice, the later level would stand.
    foil::Engine engine(foil::test::QuietConfig(FOIL_ASSETS_DIR));
    std::map<std::string, int> levels;
    for (const CardListEntry& entry : ReadCardList(engine.GetResources())) levels[entry.machineName] = entry.minimumLevel;
    return levels;
}

// A rectangle of an object in the ticket's own space.
foil::Rect InTicket(const foil::SceneObject& object, const foil::SceneObject& ticket) {
    // Read from right to left: the object's own space to the world, then the world to the ticket's
    // space. This keeps the result independent of where the ticket stands in the scene.
    const foil::Affine toTicket = ticket.WorldMatrix().Inverse() * object.WorldMatrix();
    const foil::Rect r = object.LocalRect();
    const foil::Vec2 a = toTicket.Apply({r.x, r.y}), b = toTicket.Apply({r.x + r.w, r.y + r.h});
    // A mirrored object swaps its corners, so the smaller coordinate and the absolute difference
    // are taken: corners at x 10 and 4 give x 4 and width 6. Two opposite corners bound the object
    // only while it is not turned, or turned by quarter turns.
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

// Allows half a unit on each side for rounding. In an outer span of 0 to 100, an inner span of
// -0.4 to 100.4 still counts as inside, and one starting at -0.6 does not.
bool Inside(const foil::Rect& inner, const foil::Rect& outer) {
    return inner.x >= outer.x - 0.5f && inner.y >= outer.y - 0.5f && inner.x + inner.w <= outer.x + outer.w + 0.5f &&
           inner.y + inner.h <= outer.y + outer.h + 0.5f;
}

// Rectangles overlap only when they share more than half a unit on both axes, so panels that
// merely touch count as apart. With a spanning 0 to 10, a neighbour starting at 9.6 is apart on
// that axis, while one starting at 9.4 is not.
bool Overlap(const foil::Rect& a, const foil::Rect& b) {
    return a.x < b.x + b.w - 0.5f && b.x < a.x + a.w - 0.5f && a.y < b.y + b.h - 0.5f && b.y < a.y + a.h - 0.5f;
}

}  // namespace

TEST(ShippedDesigns, EveryTicketShowsExactlyWhatItPaysNormalAndLucky) {
    constexpr int PerDesign = 2000;
    ShippedWorld world(77);
    TicketReader reader(world.engine.GetResources());
    for (const auto& [machine, level] : UnlockLevels()) {
        // Counts winning tickets, not coins. It has to pass 500 of the 2000, so even if all 500
        // lucky tickets win, at least one normal ticket must win too.
        int paid = 0;
        for (int i = 0; i < PerDesign; ++i) {
            // Tickets 3, 7, 11 and so on are lucky, which spreads them evenly through the run.
            TCScratchCardDesign* design = world.Generate(machine, i % 4 == 3);
            ASSERT_NE(design, nullptr) << machine;
            FillTicket(*design, world.engine.Rand());
            const TicketReading reading = reader.Read(design->Object());
            // Faults are checked before the total, so a ticket that cannot be read properly
            // reports what is wrong with it instead of a bare difference in coins.
            ASSERT_TRUE(reading.Clean()) << machine << " ticket " << i << ":\n" << reading.Faults();
            ASSERT_EQ(reading.total, design->GetPrize()) << machine << " ticket " << i;
            paid += design->GetPrize() > 0;
            // Clears after tickets 199, 399 and so on, so the scene never holds more than 200 of
            // them. It must come last in the pass, because the design is still read just above.
            if (i % 200 == 199) world.Clear();
        }
        // With 2000 tickets the last pass has already cleared; this call matters when PerDesign is
        // not a multiple of 200.
        world.Clear();
        // A quarter of the tickets are lucky, and lucky ones nearly always pay.
        EXPECT_GT(paid, PerDesign / 4) << machine;
    }
    // The log spans the whole world, so this one check covers every design dealt above.
    EXPECT_EQ(world.Errors(), std::vector<std::string>{});
}

TEST(ShippedDesigns, EnvelopeGiftsShowOnTheFirstBonusPanel) {
    // The red envelope's lucky coins and lucky charms load these two; their first bonus panel
    // shows what came with the ticket, which the ticket itself does not pay.
    struct Case {
        const char* machine;
        int coins, charms;
    };
    // Each case sets one gift and leaves the other at zero, and both are compared below: a coin
    // gift must not show charms, nor a charm gift coins. A new world per case keeps the two
    // tickets apart.
    for (const Case c : {Case{"luckyclovers", 18000, 0}, Case{"hearts", 0, 90}}) {
        ShippedWorld world(5);
        TCScratchCardDesign* design = world.Generate(c.machine, false);
        ASSERT_NE(design, nullptr);
        // These three settings go in before FillTicket, so the gift is known when the panels get
        // their contents.
        design->SetSingleUse(true);
        design->SetRiggedCoins(c.coins);
        design->SetRiggedCharms(c.charms);
        FillTicket(*design, world.engine.Rand());
        TicketReader reader(world.engine.GetResources());
        const TicketReading reading = reader.Read(design->Object());
        // Has to stop the test here, since front() on an empty list is undefined.
        ASSERT_FALSE(reading.bonusPanels.empty()) << c.machine;
        EXPECT_EQ(reading.bonusPanels.front().shownCoins, c.coins) << c.machine;
        EXPECT_EQ(reading.bonusPanels.front().shownCharms, c.charms) << c.machine;
        EXPECT_EQ(reading.total, design->GetPrize()) << c.machine;
        EXPECT_TRUE(reading.Clean()) << reading.Faults();
    }
}

// The tickets are never filled: only the layout is measured, so one normal ticket per design is
// enough.
TEST(ShippedDesigns, PanelsLieInsideTheScratchAreaAndApart) {
    ShippedWorld world(3);
    for (const auto& [machine, level] : UnlockLevels()) {
        TCScratchCardDesign* design = world.Generate(machine, false);
        ASSERT_NE(design, nullptr) << machine;
        const foil::SceneObject& ticket = design->Object();
        const foil::SceneObject* area = ticket.Find("ScratchBackground");
        ASSERT_NE(area, nullptr) << machine;
        const foil::Rect scratchArea = InTicket(*area, ticket);
        // Ordinary and bonus panels share one list, so a bonus panel is also checked against the
        // ordinary ones.
        std::vector<std::pair<std::string, foil::Rect>> panels;
        for (const TCPanel* p : ticket.GetComponentsInChildren<TCPanel>())
            panels.emplace_back(p->Object().Name(), InTicket(p->Object(), ticket));
        for (const TCBonusPanel* p : ticket.GetComponentsInChildren<TCBonusPanel>())
            panels.emplace_back(p->Object().Name(), InTicket(p->Object(), ticket));
        for (size_t i = 0; i < panels.size(); ++i) {
            EXPECT_TRUE(Inside(panels[i].second, scratchArea)) << machine << ": " << panels[i].first;
            // Starting at i + 1 compares each pair once and never a panel with itself; four panels
            // make six pairs.
            for (size_t j = i + 1; j < panels.size(); ++j)
                EXPECT_FALSE(Overlap(panels[i].second, panels[j].second))
                    << machine << ": " << panels[i].first << " and " << panels[j].first;
        }
        EXPECT_TRUE(design->PriceText) << machine;
        EXPECT_TRUE(design->GameNumberText) << machine;
    }
}

TEST(ShippedDesigns, CardListOffersEveryDesignAsItIs) {
    ShippedWorld world(1);
    foil::Resources& resources = world.engine.GetResources();
    // The entries below are raw pointers into this tree, so it must stay alive until the end of
    // the test.
    const std::shared_ptr<foil::SceneObject> list = resources.Build(resources.Load("Cards"));
    ASSERT_NE(list, nullptr);
    const std::vector<PurchasableTicket*> entries = list->GetComponentsInChildren<PurchasableTicket>(true);
    std::vector<std::string> offered;
    for (const PurchasableTicket* e : entries) offered.push_back(e->MachineName);
    std::sort(offered.begin(), offered.end());
    // Comparing sorted lists rather than sets catches a design offered twice as well as one left
    // out or unknown.
    EXPECT_EQ(offered, foil::DesignNames(FOIL_ASSETS_DIR));

    std::vector<std::pair<int, int>> priceByLevel;
    for (const PurchasableTicket* e : entries) {
        SCOPED_TRACE(e->MachineName);
        EXPECT_GE(e->MinimumLevel, 1);
        EXPECT_LE(e->MinimumLevel, TCLevels::MaxLevel);
        EXPECT_EQ(e->Object().Name(), e->MachineName);
        EXPECT_FALSE(e->Name.empty());
        EXPECT_FALSE(e->Description.empty());
        EXPECT_TRUE(resources.LoadSprite("Previews/" + e->PreviewImage).Valid());

        const std::shared_ptr<foil::SceneObject> tree = resources.Build(resources.Load("Cards/" + e->MachineName));
        ASSERT_NE(tree, nullptr);
        const TCScratchCardDesign* design = tree->GetComponent<TCScratchCardDesign>();
        ASSERT_NE(design, nullptr);
        // The list carries its own price and top prize, so a change to either in a design has to
        // be made in its entry too.
        EXPECT_EQ(e->Price, design->Price);
        EXPECT_EQ(e->TopPrize, design->GetTopPrize());
        // A ticket priced at 5, for example, needs a top prize of at least 500.
        EXPECT_GE(design->GetTopPrize(), 100 * design->Price);
        priceByLevel.emplace_back(e->MinimumLevel, e->Price);

        // Both the entry and its "Button" open the preview of this entry; "LevelLock" can say
        // the level.
        const foil::SceneObject* button = e->Object().Find("Button");
        const foil::SceneObject* lock = e->Object().Find("LevelLock");
        ASSERT_NE(button, nullptr);
        ASSERT_NE(lock, nullptr);
        EXPECT_NE(lock->GetComponentInChildren<foil::Text>(true), nullptr);
        for (const foil::Button* b : {e->Object().GetComponent<foil::Button>(), button->GetComponent<foil::Button>()}) {
            ASSERT_NE(b, nullptr);
            // Exactly one action: none would make indexing below invalid, and a second would run
            // on the same tap.
            ASSERT_EQ(b->onClick.size(), 1u);
            EXPECT_EQ(b->onClick[0].type + "." + b->onClick[0].method, "ButtonActions.ShowCardPreview");
            // Compares identity, not names, so an entry copied from another and still pointing at
            // its source fails.
            EXPECT_EQ(b->onClick[0].arg.object.get(), &e->Object());
            ASSERT_NE(b->onClick[0].target.get(), nullptr);
            EXPECT_NE(b->onClick[0].target->GetComponent<ButtonActions>(), nullptr);
        }
    }
    // Dearer tickets unlock later.
    std::sort(priceByLevel.begin(), priceByLevel.end());
    // Sorting by level and then price puts equal levels in rising price order, so only a step to a
    // higher level can fail. Levels and prices (1, 5), (1, 10), (3, 10) pass; (1, 10), (3, 5)
    // fail.
    for (size_t i = 1; i < priceByLevel.size(); ++i)
        EXPECT_GE(priceByLevel[i].second, priceByLevel[i - 1].second) << "level " << priceByLevel[i].first;
    EXPECT_EQ(world.Errors(), std::vector<std::string>{});
}

TEST(ShippedDesigns, NormalTicketsReturnMostOfTheirPriceAndWinOftenEnough) {
    // Exact figures from the design data: a normal ticket pays back 80 % to 95 % of its price on
    // average and wins something on 25 % to 45 % of tickets.
    ShippedWorld world(1);
    for (const auto& [machine, level] : UnlockLevels()) {
        const std::optional<DesignOdds> odds = ComputeOdds(world.engine.GetResources(), "Cards/" + machine);
        // The optional must hold a value before the figures below are read from it.
        ASSERT_TRUE(odds.has_value()) << machine;
        EXPECT_GE(odds->normal.rtp, 0.80L) << machine;
        EXPECT_LE(odds->normal.rtp, 0.95L) << machine;
        EXPECT_GE(odds->normal.hitRate, 0.25L) << machine;
        EXPECT_LE(odds->normal.hitRate, 0.45L) << machine;
    }
}

// The preview publishes each design's odds, worked out from the design as the game runs; reading
// it leaves the statistics and the random sequence untouched.
TEST(PublishedOddsTest, ThePreviewShowsTheExactOddsOfTheDesign) {
    // The first random value of a fresh engine, taken as a reference. The next engine has the same
    // configuration, so its first draw must match, provided working out the odds has drawn
    // nothing.
    const float before = foil::Engine(foil::test::QuietConfig()).Rand().Value();
    foil::Engine again(foil::test::QuietConfig());
    // The texts round the exact figures: 1 in 3.2 is a hit rate of about 31 %, and 1 in 3.0 about
    // 33 %.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"Cards/bootycove", "Wins 1 in 3.2 \u00b7 returns 88 %"},
        {"Cards/hearts", "Wins 1 in 3.0 \u00b7 returns 84 %"},
    };
    for (const auto& [path, text] : cases)
        EXPECT_EQ(PreviewPopup::PublishedOdds(again.GetResources(), path), text) << path;
    EXPECT_EQ(again.Rand().Value(), before);
    EXPECT_FALSE(again.Store().Find("PlayerCurrentWinningStreak").has_value());
    // A path with no design gives an empty text.
    EXPECT_EQ(PreviewPopup::PublishedOdds(again.GetResources(), "Cards/nosuchticket"), "");
}

// Two engines on one thread with other assets under the same path each publish their own
// design's odds, whichever asked first.
TEST(PublishedOddsTest, EachEngineShowsTheOddsOfItsOwnAssets) {
    const std::string tools = std::string(FOIL_FIXTURES_DIR) + "/tools";
    // The fixture's text is taken while its engine is the only one in this test, and kept as the
    // reference once that engine is gone.
    std::string alone;
    {
        foil::Engine engine(foil::test::QuietConfig(tools));
        alone = PreviewPopup::PublishedOdds(engine.GetResources(), "Cards/bootycove");
    }
    ASSERT_FALSE(alone.empty());
    // The fixture's odds must differ from the shipped ones, or the comparisons below could not
    // tell whose design was read.
    ASSERT_NE(alone, "Wins 1 in 3.2 \u00b7 returns 88 %");
    foil::Engine shipped(foil::test::QuietConfig());
    foil::Engine fixture(foil::test::QuietConfig(tools));
    // The fixture asked first above, and now the shipped engine asks before a second fixture
    // engine, with both alive. Odds remembered by path alone would give one of them the other's
    // text.
    EXPECT_EQ(PreviewPopup::PublishedOdds(shipped.GetResources(), "Cards/bootycove"), "Wins 1 in 3.2 \u00b7 returns 88 %");
    EXPECT_EQ(PreviewPopup::PublishedOdds(fixture.GetResources(), "Cards/bootycove"), alone);
}
