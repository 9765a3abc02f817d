// Every ticket on the record: the row the loading step writes for each ticket it deals, and the
// ticket rebuilt from that row, symbol for symbol, without touching anything the game keeps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Scene.h"
#include "platform/Ui.h"
#include "play/Player.h"
#include "play/TicketHistory.h"
#include "support/GameWorld.h"
#include "tickets/PlayerStats.h"
#include "tickets/SymbolValue.h"
#include "tickets/TCScratchCardDesign.h"

namespace {

using foil::HistoryRow;
using foil::SceneObject;
using foil::test::PlayOptions;
using foil::test::PlaySession;

PlayOptions Returning() {
    PlayOptions options;
    options.beforeLoad = [](foil::Engine& engine) {
        engine.Store().Set("FirstTime", 0);
        engine.Store().Set("PlayerCoins", 100000);
        engine.Store().Set("PlayerCharms", 1000);
        engine.Store().Set("PlayerLevel", 5);
        engine.Clock().Set(1800000000);
    };
    return options;
}

// What a player sees of a ticket: every shown object's name, texts, pictures and numbers, in
// tree order. Positions and highlights are left out (the live ticket may still be sliding in).
void AppendLook(const SceneObject& object, std::string& out) {
    if (!object.ActiveSelf() || object.IsDestroyed()) return;
    out += object.Name() + "{";
    if (const auto* text = object.GetComponent<foil::Text>()) out += "t:" + text->text + ";";
    if (const auto* image = object.GetComponent<foil::Image>(); image && image->sprite.Valid())
        out += "p:" + image->sprite.path + ";";
    if (const auto* value = object.GetComponent<SymbolValue>()) out += "v:" + std::to_string(value->Value) + ";";
    for (const auto& child : object.Children()) AppendLook(*child, out);
    out += "}";
}

std::string LookOf(const SceneObject& ticket) {
    std::string look;
    AppendLook(ticket, look);
    return look;
}

const TCScratchCardDesign* Design(PlaySession& session) {
    return session.GetPlayer().ActiveCard ? session.GetPlayer().ActiveCard->GetComponent<TCScratchCardDesign>() : nullptr;
}

}  // namespace

// One purchase of each kind, as the play flow makes it: what the row says was paid and won, and
// what rebuilds it.
TEST(History, ARowPerTicketOfEachKind) {
    PlaySession session(Returning());
    Player& player = session.GetPlayer();
    struct Case {
        const char* kind;
        std::function<void()> deal;
        const char* design;
        int32_t price;
        bool lucky, singleUse;
        int32_t riggedCoins, riggedCharms;
    };
    const std::vector<Case> cases = {
        {"normal", [&] { player.BuyCard("Cards/trio", 50); }, "trio", 50, false, false, 0, 0},
        {"lucky", [&] { player.BuyCard("Cards/win100", 100, true); }, "win100", 10, true, false, 0, 0},
        // A red envelope's item: a single-use ticket with the item's coins, lucky when the item is.
        {"envelope", [&] { player.SetLucky(true); player.LoadCard("Cards/trio", true, 500, 0); }, "trio", 0, true, true, 500, 0},
        {"envelope", [&] { player.SetLucky(false); player.LoadCard("Cards/trio", true, 0, 20); }, "trio", 0, false, true, 0, 20},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        session.GetEngine().Clock().Advance(60);
        const uint64_t before = session.GetEngine().Rand().State();
        c.deal();
        ASSERT_TRUE(Design(session)) << c.kind;
        const int32_t prize = Design(session)->GetPrize();
        session.Frames(1);  // the frame commits the row with the coins

        const std::vector<HistoryRow> rows = session.Store().History();
        ASSERT_EQ(rows.size(), i + 1) << c.kind;
        const HistoryRow& row = rows.back();
        EXPECT_EQ(row.id, static_cast<int64_t>(i + 1));
        EXPECT_EQ(row.time, session.GetEngine().Clock().Now());
        EXPECT_EQ(row.design, c.design);
        EXPECT_EQ(row.kind, c.kind);
        EXPECT_EQ(row.price, c.price) << c.kind;
        EXPECT_EQ(row.prize, prize) << c.kind;
        EXPECT_EQ(row.generatorState, before) << c.kind;
        EXPECT_EQ(row.lucky, c.lucky) << c.kind;
        EXPECT_EQ(row.singleUse, c.singleUse) << c.kind;
        EXPECT_EQ(row.riggedCoins, c.riggedCoins) << c.kind;
        EXPECT_EQ(row.riggedCharms, c.riggedCharms) << c.kind;
        EXPECT_EQ(row.designHash, DesignContentHash(session.GetEngine().GetResources(), std::string("Cards/") + c.design));
        EXPECT_EQ(row.designHash.size(), 16u);
    }
    // A purchase that does not go through leaves no row.
    session.Store().Set("PlayerCoins", 0);
    player.coins = 0;
    player.BuyCard("Cards/trio", 50);
    EXPECT_EQ(session.Store().History().size(), cases.size());
}

// The same rows rebuilt in the same game: the same symbols, numbers and labels as the tickets
// dealt, normal, lucky and rigged alike; and the rebuilding moves no coin, counts no statistic,
// adds no row and leaves the game's generator where it was.
TEST(History, ARebuiltTicketShowsExactlyWhatWasDealt) {
    PlaySession session(Returning());
    Player& player = session.GetPlayer();
    std::vector<std::string> dealt;
    for (int i = 0; i < 24; ++i) {
        if (i % 6 == 5) player.LoadCard("Cards/trio", true, 100 * i, i % 4);
        else player.BuyCard(i % 3 == 0 ? "Cards/win100" : "Cards/trio", 50, i % 4 == 1);
        ASSERT_TRUE(session.GetPlayer().ActiveCard);
        session.Frames(1);
        dealt.push_back(LookOf(*session.GetPlayer().ActiveCard));
        player.CheckCard();
        session.Seconds(0.2f);
    }
    session.Seconds(4);

    foil::Engine& engine = session.GetEngine();
    const std::vector<HistoryRow> rows = session.Store().History();
    ASSERT_EQ(rows.size(), dealt.size());
    const int32_t coins = session.Store().Get("PlayerCoins", 0);
    const int32_t charms = session.Store().Get("PlayerCharms", 0);
    const int32_t exp = session.Store().Get("PlayerExp", 0);
    std::vector<int32_t> stats;
    for (const std::string& key : PlayerStats::GetNamesOfStatistics()) stats.push_back(PlayerStats::GetStat(session.Store(), key));
    const uint64_t generator = engine.Rand().State();

    for (size_t i = 0; i < rows.size(); ++i) {
        const RebuiltTicket ticket = RebuildTicket(engine, rows[i], session.Find("Canvas"));
        ASSERT_TRUE(ticket.root) << ticket.error;
        EXPECT_FALSE(ticket.designChanged);
        EXPECT_EQ(ticket.design->GetPrize(), rows[i].prize) << "ticket #" << rows[i].id;
        EXPECT_EQ(LookOf(*ticket.root), dealt[i]) << "ticket #" << rows[i].id << " (" << rows[i].kind << ")";
        engine.GetScene().Destroy(ticket.root);
        session.Frames(1);
    }
    EXPECT_EQ(session.Store().Get("PlayerCoins", 0), coins);
    EXPECT_EQ(session.Store().Get("PlayerCharms", 0), charms);
    EXPECT_EQ(session.Store().Get("PlayerExp", 0), exp);
    std::vector<int32_t> statsAfter;
    for (const std::string& key : PlayerStats::GetNamesOfStatistics()) statsAfter.push_back(PlayerStats::GetStat(session.Store(), key));
    EXPECT_EQ(statsAfter, stats);
    EXPECT_EQ(session.Store().History().size(), rows.size());
    EXPECT_EQ(engine.Rand().State(), generator);
}

TEST(History, ADesignThatIsGoneOrChangedIsToldApart) {
    PlaySession session(Returning());
    session.GetPlayer().BuyCard("Cards/trio", 50);
    session.Frames(1);
    HistoryRow row = session.Store().History().back();

    HistoryRow changed = row;
    changed.designHash = "0000000000000000";
    const RebuiltTicket rebuilt = RebuildTicket(session.GetEngine(), changed, session.Find("Canvas"));
    ASSERT_TRUE(rebuilt.root);
    EXPECT_TRUE(rebuilt.designChanged);

    HistoryRow gone = row;
    gone.design = "nosuchdesign";
    const RebuiltTicket missing = RebuildTicket(session.GetEngine(), gone, session.Find("Canvas"));
    EXPECT_FALSE(missing.root);
    EXPECT_NE(missing.error.find("nosuchdesign"), std::string::npos);
}
