// Cost of the key/integer store in a frame: the save file as the game uses it.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/Log.h"
#include "platform/sdl/SqliteStore.h"

namespace {

namespace fs = std::filesystem;

// The keys a busy frame touches: a purchase with its statistics and a prize.
const std::array<std::string, 10> Keys = {
    "PlayerCoins",       "PlayerCharms",         "PlayerExp",
    "PlayerLevel",       "PlayerCardsScratched", "PlayerCoinsSpent",
    "PlayerTotalAmountWon", "PlayerHighestAmountWon", "PlayerCurrentWinningStreak",
    "PlayerHighestWinningStreak"};

// A new save in its own directory under /tmp, removed afterwards.
class TemporarySave {
public:
    TemporarySave() {
        std::string pattern = "/tmp/foil-store-bench-XXXXXX";
        if (mkdtemp(pattern.data())) dir = pattern;
        log.SetSink({});
        store = foil::OpenStore(dir + "/save.db", log);
        for (const std::string& key : Keys) store->Set(key, 1);
        store->Commit();
    }
    ~TemporarySave() {
        store.reset();
        std::error_code error;
        if (!dir.empty()) fs::remove_all(dir, error);
    }
    foil::KeyValueStore& Store() { return *store; }

private:
    std::string dir;
    foil::Log log;
    std::unique_ptr<foil::KeyValueStore> store;
};

void BM_FrameWithTenWritesAndCommit(benchmark::State& state) {
    TemporarySave save;
    int32_t value = 0;
    for (auto _ : state) {
        for (const std::string& key : Keys) save.Store().Set(key, ++value);
        save.Store().Commit();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(Keys.size()));
}
BENCHMARK(BM_FrameWithTenWritesAndCommit)->Unit(benchmark::kMicrosecond);

void BM_TenReads(benchmark::State& state) {
    TemporarySave save;
    for (auto _ : state) {
        int32_t sum = 0;
        for (const std::string& key : Keys) sum += save.Store().Get(key, 0);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(Keys.size()));
}
BENCHMARK(BM_TenReads)->Unit(benchmark::kMicrosecond);

}  // namespace
