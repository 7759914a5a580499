// The local store at start with N unfinished purchases in "store_transactions.json": reading them back
// (parse and de-duplicate) and delivering them again to a game that completes each one must grow with
// N, not N², so a store file from a long outage cannot stall the start. Arguments: 1,000, 10,000 and
// 100,000 entries; compare the per-entry time across the rows.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/io/file_util.h"
#include "engine/io/paths.h"
#include "platform/store/local_store.h"

namespace {

constexpr const char* kPack = "com.quellmor.stellapix.pack1";

std::filesystem::path BenchFolder() {
  const auto folder = std::filesystem::temp_directory_path() / ("stellapix-bench-store-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  engine::Paths::SetPersistentDataPath(folder.string());
  return folder;
}

void WriteUnfinished(int64_t count) {
  std::string text = "[";
  for (int64_t i = 0; i < count; ++i)
    text += (i ? "," : "") + std::string(R"({"id":"local-1766000000000-)") + std::to_string(i) +
            R"(","product":")" + kPack + R"("})";
  text += "]";
  engine::WriteFileAtomic(platform::LocalStore::TransactionsPath(), text);
}

// A game that credits every delivery at once and tells the store it is complete.
class CompletingGame : public platform::StoreListener {
 public:
  void OnInitialized(platform::StoreController*, platform::StoreExtensionProvider*) override {}
  void OnInitializeFailed(platform::InitializationFailureReason) override {}
  platform::PurchaseProcessingResult ProcessPurchase(const platform::Product&, const std::string&) override {
    ++delivered;
    return platform::PurchaseProcessingResult::Complete;
  }
  void OnPurchaseFailed(const platform::Product&, platform::PurchaseFailureReason) override {}
  int64_t delivered = 0;
};

void LoadUnfinished(benchmark::State& state) {
  const auto folder = BenchFolder();
  WriteUnfinished(state.range(0));
  for (auto _ : state) {
    platform::LocalStore store;
    store.Initialize(nullptr, platform::ConfigurationBuilder{});
    benchmark::DoNotOptimize(store.State());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  std::filesystem::remove_all(folder);
  engine::Paths::SetPersistentDataPath("");
}
BENCHMARK(LoadUnfinished)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// From the store's answer to initialisation to the last delivery confirmed and the file written back.
void RedeliverUnfinished(benchmark::State& state) {
  const auto folder = BenchFolder();
  for (auto _ : state) {
    state.PauseTiming();
    WriteUnfinished(state.range(0));
    platform::LocalStore store;
    store.SetCatalogue({{kPack, "3000 Coins", "$0.99"}});
    CompletingGame game;
    platform::ConfigurationBuilder configuration;
    configuration.AddProduct(kPack, platform::ProductType::Consumable);
    store.Initialize(&game, configuration);
    for (int i = 1; i < store.responseFrames; ++i) store.Pump();
    state.ResumeTiming();
    store.Pump();
    if (game.delivered != state.range(0) || store.State()["unfinished"] != 0) state.SkipWithError("not all delivered");
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  std::filesystem::remove_all(folder);
  engine::Paths::SetPersistentDataPath("");
}
BENCHMARK(RedeliverUnfinished)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
