// The game killed with SIGKILL at random moments while it plays on one save, and restarted on
// it each time. After every kill the save is intact and the books balance: the coins are the
// first run's 250, less what tickets cost, plus what they won, plus every level bonus, hourly
// bonus and pack paid — nothing counted twice and nothing half-stored.
//
// Each completed operation's payment is read from the game around it. An operation cut short by
// the kill may have landed whole or not at all: what the save then shows beyond the books must be
// nothing, or one payment that operation can make.
//
// FOIL_CRASH_SEED replays a run; FOIL_CRASH_KILLS sets how many kills (at least 50 by default).
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "support/DriveProcess.h"

namespace fs = std::filesystem;
using foil::test::DriveProcess;
using nlohmann::json;

namespace {

// What the history says the books must hold: the tickets bought and what they cost, per
// currency, and what every ticket paid.
struct HistoryBooks {
    long long rows = 0, bought = 0, coinsSpent = 0, lucky = 0, charmsSpent = 0, won = 0;
    bool operator==(const HistoryBooks&) const = default;
};

std::string Describe(const HistoryBooks& b) {
    return std::to_string(b.bought) + " bought for " + std::to_string(b.coinsSpent) + " coins, " +
           std::to_string(b.lucky) + " lucky for " + std::to_string(b.charmsSpent) + " charms, " +
           std::to_string(b.won) + " won";
}

struct Saved {
    bool ok = false;
    std::string integrity;
    long long coins = 250, spent = 0, won = 0, level = 1;
    HistoryBooks history;  // summed from the history table
    HistoryBooks books;    // the same figures from the statistics
    long long envelopeTickets = 0;
};

Saved ReadSave(const fs::path& file) {
    Saved s;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        s.integrity = "cannot open";
        sqlite3_close(db);
        return s;
    }
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr);
    if (st && sqlite3_step(st) == SQLITE_ROW) s.integrity = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    auto value = [&](const char* key, const long long fallback) {
        sqlite3_stmt* q = nullptr;
        long long v = fallback;
        sqlite3_prepare_v2(db, "SELECT value FROM kv WHERE key = ?1", -1, &q, nullptr);
        sqlite3_bind_text(q, 1, key, -1, SQLITE_STATIC);
        if (q && sqlite3_step(q) == SQLITE_ROW) v = sqlite3_column_int64(q, 0);
        sqlite3_finalize(q);
        return v;
    };
    s.coins = value("PlayerCoins", 250);
    s.spent = value("PlayerCoinsSpent", 0);
    s.won = value("PlayerTotalAmountWon", 0);
    s.level = value("PlayerLevel", 1);
    s.books = {0, value("PlayerCardsScratched", 0), s.spent, value("PlayerLuckyCardsScratched", 0),
               value("PlayerCharmsSpent", 0), s.won};
    sqlite3_stmt* h = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT count(*), total(kind = 'normal'), total(CASE kind WHEN 'normal' THEN price END), "
                       "total(kind = 'lucky'), total(CASE kind WHEN 'lucky' THEN price END), total(prize), "
                       "total(kind = 'envelope') FROM history",
                       -1, &h, nullptr);
    if (h && sqlite3_step(h) == SQLITE_ROW) {
        s.history = {sqlite3_column_int64(h, 0), sqlite3_column_int64(h, 1), sqlite3_column_int64(h, 2),
                     sqlite3_column_int64(h, 3), sqlite3_column_int64(h, 4), sqlite3_column_int64(h, 5)};
        s.books.rows = s.history.rows;
        s.envelopeTickets = sqlite3_column_int64(h, 6);
    } else {
        s.integrity = "no history table";
    }
    sqlite3_finalize(h);
    sqlite3_close(db);
    s.ok = s.integrity == "ok";
    return s;
}

enum class Op { Ticket, LuckyTicket, Collect, CoinPack, Envelope };
const char* Name(const Op op) {
    switch (op) {
        case Op::Ticket: return "ticket";
        case Op::LuckyTicket: return "lucky ticket";
        case Op::Collect: return "collect";
        case Op::CoinPack: return "coin pack";
        case Op::Envelope: return "envelope";
    }
    return "?";
}

// A statistic as the running game reads it (0 when absent).
long long Stored(DriveProcess& game, const char* key) {
    const json reply = game.Send({{"op", "store_get"}, {"key", key}});
    return reply.is_object() && reply["value"].is_number() ? reply["value"].get<long long>() : 0;
}

bool LevelBonus(const long long d) { return d == 0 || (d % 50 == 0 && d >= 50 && d <= 50 * 24 - 50); }

// What one operation may pay beyond the ticket books, when it is cut short.
bool PossiblePayment(const Op op, const long long d) {
    switch (op) {
        case Op::Ticket:
        case Op::LuckyTicket: return LevelBonus(d);
        case Op::Collect:
            for (int level = 1; level <= 24; ++level)
                for (int periods = 1; periods <= 3; ++periods)
                    if (d == periods * (10 * level + 20)) return true;
            return d == 0;
        case Op::CoinPack: return d == 0 || d == 5000;
        // The envelope credits 18000 to 29999 coins; its tickets may add a level bonus.
        case Op::Envelope: return d == 0 || LevelBonus(d) || (d >= 18000 && d < 30000 + 1150);
    }
    return false;
}

class CrashTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene = foil::test::ShippedScene();
        shipped = !scene.empty();
        if (!shipped) scene = foil::test::PlayScene();
        dir = fs::temp_directory_path() / ("foil-crash-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        save = dir / "save.db";
    }
    void TearDown() override {
        if (!HasFailure()) fs::remove_all(dir);
    }

    std::vector<std::string> Args(const unsigned seed) const {
        return {"--store", save.string(), "--seed", std::to_string(seed), "--scene", scene};
    }

    // The commands of one operation, as a player would give them.
    std::vector<json> Commands(const Op op, std::mt19937& rng) const {
        std::vector<json> c;
        auto buy = [&](const bool lucky) {
            c.push_back({{"op", "tap"}, {"name", "MoreCardsButton"}});
            c.push_back({{"op", "frames"}, {"n", 2}});
            c.push_back({{"op", "tap_entry"}});
            c.push_back({{"op", "tap"}, {"path", std::string("Canvas/PreviewCardPopup/PreviewRight/PreviewCardBuyButtons/") +
                                                     (lucky ? "LuckyTicket" : "NormalTicket")}});
            c.push_back({{"op", "scratch"}, {"fraction", 0.8}});
            c.push_back({{"op", "wait"}, {"seconds", 0.5}});
            c.push_back({{"op", "tap"}, {"name", "CheckCardButton"}});
            c.push_back({{"op", "wait"}, {"seconds", 4}});
        };
        switch (op) {
            case Op::Ticket: buy(false); break;
            case Op::LuckyTicket: buy(true); break;
            case Op::Collect:
                c.push_back({{"op", "clock"}, {"advance", std::uniform_int_distribution<int>(0, 4 * 3600)(rng)}});
                c.push_back({{"op", "tap"}, {"name", "CollectButton"}});
                c.push_back({{"op", "wait"}, {"seconds", 2}});
                break;
            case Op::CoinPack:
                c.push_back({{"op", "tap"}, {"name", "MenuButton"}});
                c.push_back({{"op", "tap"}, {"name", "ShowMoreCoins"}});
                c.push_back({{"op", "purchase"}, {"product", "coins_5000"}});
                c.push_back({{"op", "wait"}, {"seconds", 1}});
                break;
            case Op::Envelope:
                c.push_back({{"op", "tap"}, {"name", "MenuButton"}});
                c.push_back({{"op", "tap"}, {"name", "ShowMoreCoins"}});
                c.push_back({{"op", "purchase"}, {"product", "mystery_coins"}});
                c.push_back({{"op", "wait"}, {"seconds", 3}});
                c.push_back({{"op", "tap"}, {"name", "Front"}});
                c.push_back({{"op", "wait"}, {"seconds", 8}});
                for (int item = 0; item < 4; ++item) {
                    c.push_back({{"op", "tap_item"}});
                    c.push_back({{"op", "wait"}, {"seconds", 1}});
                    c.push_back({{"op", "scratch"}});
                    c.push_back({{"op", "wait"}, {"seconds", 4}});
                }
                c.push_back({{"op", "wait"}, {"seconds", 2}});
                break;
        }
        return c;
    }

    // Placeholders that need a look at the screen first become real taps.
    json Resolve(DriveProcess& game, const json& command) const {
        if (command["op"] == "tap_entry") {
            for (const std::string& entry : foil::test::CardEntries(game)) {
                const json e = game.Send({{"op", "find"}, {"name", entry}});
                if (e.value("interactable", false)) return {{"op", "tap"}, {"name", entry}};
            }
            return {{"op", "frames"}, {"n", 1}};
        }
        if (command["op"] == "tap_item") {
            // The first item that takes a tap (the contents also hold the hint to pick one).
            const json contents = game.Send({{"op", "find"}, {"name", "Contents"}});
            if (contents.contains("children"))
                for (const auto& child : contents["children"])
                    if (game.Send({{"op", "find"}, {"name", child}}).value("interactable", false))
                        return {{"op", "tap"}, {"name", child}};
            return {{"op", "frames"}, {"n", 1}};
        }
        return command;
    }

    std::string scene;
    bool shipped = false;
    fs::path dir, save;
};

TEST_F(CrashTest, KilledAtRandomMomentsTheBooksStillBalance) {
    const unsigned seed = std::getenv("FOIL_CRASH_SEED") ? static_cast<unsigned>(std::atoi(std::getenv("FOIL_CRASH_SEED")))
                                                         : static_cast<unsigned>(std::random_device{}());
    const int kills = std::getenv("FOIL_CRASH_KILLS") ? std::atoi(std::getenv("FOIL_CRASH_KILLS")) : 60;
    std::printf("crash test: seed %u (FOIL_CRASH_SEED=%u replays it), %d kills, scene %s\n", seed, seed, kills,
                scene.c_str());
    std::mt19937 rng(seed);
    const std::vector<Op> ops = shipped ? std::vector<Op>{Op::Ticket, Op::Ticket, Op::LuckyTicket, Op::Collect,
                                                          Op::CoinPack, Op::Envelope}
                                        : std::vector<Op>{Op::Ticket, Op::Ticket, Op::LuckyTicket};
    long long extras = 0;  // level bonuses, hourly bonuses and packs paid so far
    int killed = 0, completed = 0;
    long long tickets = 0, envelopeTickets = 0;
    Op interrupted = Op::Ticket;
    bool pending = false;

    while (killed < kills) {
        DriveProcess game(Args(rng()));
        game.Send({{"op", "frames"}, {"n", 2}});
        // Settle the books of the operation the last kill cut short.
        json state = game.Send({{"op", "state"}});
        ASSERT_TRUE(state.is_object() && state.value("ok", false)) << "the game did not start after kill " << killed << ": " << state.dump();
        const long long spent = Stored(game, "PlayerCoinsSpent");
        const long long won = Stored(game, "PlayerTotalAmountWon");
        const long long beyond = state["coins"].get<long long>() - (250 - spent + won + extras);
        if (pending) {
            ASSERT_TRUE(PossiblePayment(interrupted, beyond))
                << "after kill " << killed << " during a " << Name(interrupted) << ", the save shows " << beyond
                << " coins beyond the books (seed " << seed << ")";
            extras += beyond;
        } else {
            ASSERT_EQ(beyond, 0) << "the books do not balance at start (seed " << seed << ")";
        }
        pending = false;
        if (state["coins"].get<long long>() < 1000)
            game.Send({{"op", "store_set"}, {"key", "PlayerCharms"}, {"value", 50}});

        // A few operations, the last of which is cut short.
        const int run = std::uniform_int_distribution<int>(0, 2)(rng);
        for (int i = 0; i <= run; ++i) {
            const Op op = ops[std::uniform_int_distribution<size_t>(0, ops.size() - 1)(rng)];
            const std::vector<json> commands = Commands(op, rng);
            const bool kill = i == run;
            const size_t killAt = std::uniform_int_distribution<size_t>(0, commands.size() - 1)(rng);
            const json before = game.Send({{"op", "state"}});
            ASSERT_TRUE(before.is_object()) << "the game died (seed " << seed << ")";
            const long long spentBefore = Stored(game, "PlayerCoinsSpent");
            const long long wonBefore = Stored(game, "PlayerTotalAmountWon");
            for (size_t k = 0; k < commands.size(); ++k) {
                const json command = Resolve(game, commands[k]);
                if (kill && k == killAt) {
                    game.Post(command);
                    std::this_thread::sleep_for(std::chrono::microseconds(
                        std::uniform_int_distribution<int>(0, 40000)(rng)));
                    game.Kill();
                    break;
                }
                game.Send(command);
            }
            if (kill) {
                interrupted = op;
                pending = true;
                ++killed;
                break;
            }
            const json after = game.Send({{"op", "state"}});
            ASSERT_TRUE(after.is_object()) << "the game died during a " << Name(op) << " (seed " << seed << ")";
            const long long dSpent = Stored(game, "PlayerCoinsSpent") - spentBefore;
            const long long dWon = Stored(game, "PlayerTotalAmountWon") - wonBefore;
            const long long paid = after["coins"].get<long long>() - before["coins"].get<long long>() - dWon + dSpent;
            ASSERT_TRUE(PossiblePayment(op, paid)) << "a completed " << Name(op) << " paid " << paid << " (seed " << seed << ")";
            extras += paid;
            ++completed;
        }
        if (!pending) {
            game.Send({{"op", "quit"}});
            game.Finish();
        }
        const Saved s = ReadSave(save);
        ASSERT_TRUE(s.ok) << "integrity check after kill " << killed << ": " << s.integrity << " (seed " << seed << ")";
        // Every ticket's row is committed with its payment: the history and the books agree after
        // every kill (while the save still keeps every row).
        if (s.history.rows < 1000) {
            ASSERT_EQ(s.history, s.books) << "after kill " << killed << " the history says " << Describe(s.history)
                                          << ", the books " << Describe(s.books) << " (seed " << seed << ")";
        }
        tickets = s.history.rows;
        envelopeTickets = s.envelopeTickets;
    }
    std::printf("crash test: %d kills, %d operations completed, %lld coins of bonuses and packs in the books, "
                "%lld tickets on the record (%lld from red envelopes)\n",
                killed, completed, extras, tickets, envelopeTickets);
}

}  // namespace
