// The ticket reader against generation: a ticket must show exactly what it was generated to pay,
// panel by panel, and a losing panel must read as losing. The reader is also shown to notice
// layouts that do not.
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "platform/Engine.h"
#include "support/TicketWorld.h"
#include "tickets/GeneratedSymbol.h"
#include "tickets/SymbolValue.h"
#include "tickets/TCSubPanel.h"
#include "tickets/TicketReader.h"

using namespace tickets_test;

namespace {

// Generates tickets from six designs, lets a TicketReader read each one from its scene object, and
// compares the reading with the prizes held by the design. Disagreement is the one judge of a
// ticket: the bulk run needs it to return empty text, and the tampering cases need it empty before
// the change and non-empty after. The bulk run spreads CheckTickets over threads that share
// nothing but a results vector, while the other tests work in small seeded worlds of their own.
const char* const Designs[] = {"match3", "symbolprize", "multiplier", "winningnumbers", "higher", "highersum"};

// Compares a reading with what the design generated; empty when they agree.
std::string Disagreement(const TCScratchCardDesign& design, const TicketReading& reading) {
    // Starting from the reader's own faults makes a faulty layout count as a disagreement even
    // when every amount matches.
    std::string what = reading.Faults();
    if (reading.total != design.GetPrize())
        what += "reads " + std::to_string(reading.total) + ", generated " + std::to_string(design.GetPrize()) + "\n";
    const std::vector<TCPanel*> panels = Panels(design);
    // Panels are paired by position. Stopping at the shorter list keeps the indexing in range, and
    // a difference in length is reported after both loops.
    for (size_t i = 0; i < panels.size() && i < reading.panels.size(); ++i) {
        const PanelReading& r = reading.panels[i];
        if (r.pays != panels[i]->GetPrize())
            what += r.name + " reads " + std::to_string(r.pays) + ", its share is " +
                    std::to_string(panels[i]->GetPrize()) + "\n";
        // Amounts alone would miss this case: a panel can read as paying 0, equal to its share,
        // and still be marked as a win.
        if (panels[i]->GetPrize() == 0 && r.wins) what += r.name + " has no share but reads as a win\n";
    }
    const std::vector<TCBonusPanel*> bonus = BonusPanels(design);
    for (size_t j = 0; j < bonus.size() && j < reading.bonusPanels.size(); ++j) {
        const PanelReading& r = reading.bonusPanels[j];
        // Coin and charm panels are expected to pay 0 whatever they show, because the reader
        // reports their amounts in shownCoins and shownCharms and leaves them out of the total.
        const bool pays = bonus[j]->panelType != BonusPanelType::NumberOfCoins &&
                          bonus[j]->panelType != BonusPanelType::NumberOfCharms;
        const int prize = pays ? bonus[j]->prize : 0;
        if (r.pays != prize) what += r.name + " reads " + std::to_string(r.pays) + ", generated " + std::to_string(prize) + "\n";
        if (prize == 0 && r.wins) what += r.name + " pays nothing but reads as a win\n";
    }
    if (reading.panels.size() != panels.size() || reading.bonusPanels.size() != bonus.size())
        what += "the reading misses a panel\n";
    return what;
}

}  // namespace

// One engine per thread: each worker generates, fills and reads its own share of the tickets.
struct Agreement {
    int tickets = 0;
    int wins = 0;
    // Counted only once all designs have been read. It stays 0 when a disagreement ends the run
    // early, so firstDisagreement has to be checked before this number means anything.
    int errors = 0;
    std::string firstDisagreement;
};

// Stops at the first disagreement and names the design, ticket index and seed. It makes no gtest
// assertion itself, since it runs on worker threads; the caller asserts on the returned result
// after joining them.
Agreement CheckTickets(const uint64_t seed, const int perDesign) {
    Agreement result;
    TicketWorld world(seed);
    TicketReader reader(world.engine.GetResources());
    for (const char* name : Designs) {
        for (int i = 0; i < perDesign; ++i) {
            // Every fourth ticket is a lucky one.
            const TCScratchCardDesign& design = world.Ticket(name, i % 4 == 3);
            const std::string disagreement = Disagreement(design, reader.Read(design.Object()));
            if (!disagreement.empty()) {
                result.firstDisagreement = std::string(name) + " ticket " + std::to_string(i) + " of seed " +
                                           std::to_string(seed) + ":\n" + disagreement;
                return result;
            }
            ++result.tickets;
            result.wins += design.GetPrize() > 0;
            // With 2084 tickets per design this clears after indexes 255, 511 and so on up to
            // 2047, and the call after the loop clears the last 36. It must follow the last use of
            // design, which is a reference to a ticket obtained from the world.
            if (i % 256 == 255) world.Clear();
        }
        world.Clear();
    }
    result.errors = static_cast<int>(Errors(world.GetLog()).size());
    return result;
}

TEST(TicketReader, AgreesWithGenerationOnAHundredThousandTickets) {
    constexpr int Workers = 8;
    constexpr int PerDesign = 2084;  // 8 workers x 6 designs x 2084 = 100,032 tickets
    // Sized before any thread starts, so the elements never move and each worker can write its own
    // one without a lock.
    std::vector<Agreement> results(Workers);
    std::vector<std::thread> threads;
    // The seeds run from 2024 to 2031, one per worker. The index is captured by value because the
    // loop changes it while threads are already running.
    for (int w = 0; w < Workers; ++w)
        threads.emplace_back([&results, w] { results[static_cast<size_t>(w)] = CheckTickets(2024 + w, PerDesign); });
    for (std::thread& t : threads) t.join();
    int tickets = 0, wins = 0;
    for (const Agreement& r : results) {
        // A worker that stopped early has partial counts, so this ends the test before they are
        // added up.
        ASSERT_TRUE(r.firstDisagreement.empty()) << r.firstDisagreement;
        EXPECT_EQ(r.errors, 0);
        tickets += r.tickets;
        wins += r.wins;
    }
    EXPECT_GE(tickets, 100000);
    // A quarter of 100,032 is 25,008, exactly the number of lucky tickets (521 x 6 designs x 8
    // workers), so there must be more wins than lucky tickets.
    EXPECT_GT(wins, tickets / 4);
}

TEST(TicketReader, ReadsTheCoinsGivenWithATicketApartFromItsPrize) {
    TicketWorld world(5);
    TicketReader reader(world.engine.GetResources());
    // Generating and filling are separate steps here, so that the single use flag and the rigged
    // amounts are set before FillTicket lays out what the reader sees.
    TCScratchCardDesign& design = world.Generate("highersum");
    design.SetSingleUse(true);
    design.SetRiggedCoins(18000);
    design.SetRiggedCharms(90);
    FillTicket(design, world.Rand());
    const TicketReading reading = reader.Read(design.Object());
    EXPECT_TRUE(reading.Clean()) << reading.Faults();
    EXPECT_EQ(reading.total, design.GetPrize());
    // Fatal, because the checks below index both bonus panels.
    ASSERT_EQ(reading.bonusPanels.size(), 2u);
    EXPECT_EQ(reading.bonusPanels[0].shownCoins, 18000);
    EXPECT_EQ(reading.bonusPanels[0].pays, 0);
    EXPECT_EQ(reading.bonusPanels[1].shownCharms, 0);
}

// Each tampering changes what one panel shows after an honest fill; the reader must then read
// something other than what the ticket pays, or name a fault.
TEST(TicketReader, NoticesALayoutThatDoesNotShowWhatTheTicketPays) {
    using Tamper = std::function<bool(TicketWorld&, TCScratchCardDesign&)>;
    struct Case {
        const char* name;
        const char* design;
        Tamper tamper;  // false when this ticket does not suit the tampering
    };
    // The container must show at least one object, as front() on an empty list is undefined.
    const auto firstShown = [](const foil::Ref<foil::SceneObject>& c) { return Shown(c).front(); };
    const Case cases[] = {
        {"a third copy of a filler", "match3",
         [](TicketWorld& w, TCScratchCardDesign& d) {
             TCPanel& p = *Panels(d).front();
             if (p.GetPrize() != 0) return false;
             const auto shown = Shown(p.symbolContainer);
             // Finds a symbol whose name is shown exactly twice: among A, B, A, C it picks A, and
             // one more A then makes three of a kind on a panel that pays nothing. A panel without
             // such a pair does not suit.
             const auto twice = std::find_if(shown.begin(), shown.end(), [&](const foil::SceneObject* o) {
                 return std::count_if(shown.begin(), shown.end(),
                                      [&](const foil::SceneObject* x) { return x->Name() == o->Name(); }) == 2;
             });
             if (twice == shown.end()) return false;
             w.engine.GetResources().Instantiate(w.engine.GetResources().Load("Symbols/" + (*twice)->Name()),
                                                 p.symbolContainer.get());
             return true;
         }},
        {"the two numbers swapped", "higher",
         [&](TicketWorld&, TCScratchCardDesign& d) {
             TCPanel& p = *Panels(d).front();
             if (p.GetPrize() == 0) return false;
             // Moving the first number behind its sibling reverses the order of the two without
             // changing either value.
             firstShown(p.symbolContainer)->SetAsLastSibling();
             return true;
         }},
        {"a losing spot highlighted", "winningnumbers",
         [](TicketWorld&, TCScratchCardDesign& d) {
             TCPanel& p = *Panels(d).front();
             if (p.GetPrize() != 0) return false;
             Shown(p.symbolContainer).front()->GetComponent<GeneratedSymbol>()->IsWinner = true;
             return true;
         }},
        {"a winning row's amount taken away", "highersum",
         [](TicketWorld& w, TCScratchCardDesign& d) {
             // Only the first row with a prize loses its amount; returning at once leaves the
             // other rows as they were filled.
             for (const auto& row : Panels(d).front()->subPanels)
                 if (row->prize != 0) {
                     w.engine.GetScene().Destroy(Shown(row->prizeContainer).front());
                     return true;
                 }
             return false;
         }},
        {"an exact sum that no longer adds up", "higher",
         [&](TicketWorld&, TCScratchCardDesign& d) {
             TCBonusPanel& b = *BonusPanels(d).front();
             if (!b.winner) return false;
             firstShown(b.symbolContainer)->GetComponent<SymbolValue>()->Value += 1;
             return true;
         }},
        {"a multiplier the ticket did not reach", "symbolprize",
         [&](TicketWorld&, TCScratchCardDesign& d) {
             TCBonusPanel& b = *BonusPanels(d).front();
             // The base prize must not be 0, since 0 times 2 and 0 times 3 read the same. With a
             // base of 10 the ticket pays 20 but would show 30.
             if (b.multiplier != 2 || d.GetBasePrize() == 0) return false;
             firstShown(b.symbolContainer)->GetComponent<SymbolValue>()->Value = 3;
             return true;
         }},
        {"a treasure more than the prize calls for", "winningnumbers",
         [](TicketWorld& w, TCScratchCardDesign& d) {
             TCBonusPanel& b = *BonusPanels(d).front();
             if (b.prize != 50) return false;
             w.engine.GetResources().Instantiate(w.engine.GetResources().Load("Symbols/chest"), b.symbolContainer.get());
             return true;
         }},
    };
    for (const Case& c : cases) {
        // Every case starts from the same seed in a fresh world, so one tampering cannot affect
        // the next.
        TicketWorld world(77);
        TicketReader reader(world.engine.GetResources());
        bool tampered = false;
        for (int i = 0; i < 2000 && !tampered; ++i) {
            TCScratchCardDesign& design = world.Ticket(c.design);
            // The untouched ticket has to agree first; otherwise a disagreement after the
            // tampering would prove nothing.
            ASSERT_TRUE(Disagreement(design, reader.Read(design.Object())).empty()) << c.name;
            tampered = c.tamper(world, design);
            if (tampered) {
                EXPECT_FALSE(Disagreement(design, reader.Read(design.Object())).empty()) << c.name;
            }
        }
        // Without this check, a case that found no suitable ticket in 2000 tries would pass
        // untested.
        EXPECT_TRUE(tampered) << "no ticket suited: " << c.name;
    }
}

// The reader keeps the looks of a legend's symbols, but reads the legend as it names them now:
// a multiplier that wins no longer reads as one once its winning symbols are others.
TEST(TicketReader, ReadsALegendAsItNamesItsSymbolsNow) {
    TicketWorld world(9);
    // The same reader serves all the readings below, so anything it keeps from the first one is
    // still there when the legend changes.
    TicketReader reader(world.engine.GetResources());
    for (int ticket = 0; ticket < 400; ++ticket) {
        TCScratchCardDesign& design = world.Ticket("multiplier");
        const TicketReading multiplied = reader.Read(design.Object());
        ASSERT_TRUE(multiplied.Clean()) << multiplied.Faults();
        ASSERT_FALSE(multiplied.bonusPanels.empty());
        // A panel that already pays 0 could not show the effect of changing its legend.
        if (multiplied.bonusPanels.front().pays == 0) continue;
        TCBonusPanel& panel = *BonusPanels(design).front();
        const TCSymbolList winning = panel.WinningSymbols;
        // The symbols on the ticket stay as they are; only the list that names the winning ones
        // changes. The saved copy allows it to be put back.
        panel.WinningSymbols = panel.LosingSymbols;
        EXPECT_EQ(reader.Read(design.Object()).bonusPanels.front().pays, 0);
        panel.WinningSymbols = winning;
        // With the old list restored the first amount must come back, which shows that the reading
        // of 0 was not kept either.
        EXPECT_EQ(reader.Read(design.Object()).bonusPanels.front().pays, multiplied.bonusPanels.front().pays);
        return;
    }
    // Reached only when no ticket suited, as the first one that does returns from the test.
    FAIL() << "no ticket of 400 multiplied its base prize";
}
