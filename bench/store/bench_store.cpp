// The local store at start with N unfinished purchases in "store_transactions.json": reading them back
// (parse and de-duplicate) must grow with N, not N², so a store file from a long outage cannot stall the
// start. Arguments: 1,000, 10,000 and 100,000 entries; compare the per-entry time across the rows.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/io/file_util.h"
#include "engine/io/paths.h"
#include "platform/store/local_store.h"

namespace {

void LoadUnfinished(benchmark::State& state) {
  const auto folder = std::filesystem::temp_directory_path() / ("stellapix-bench-store-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  engine::Paths::SetPersistentDataPath(folder.string());
  std::string text = "[";
  for (int64_t i = 0; i < state.range(0); ++i)
    text += (i ? "," : "") + std::string(R"({"id":"local-1766000000000-)") + std::to_string(i) +
            R"(","product":"com.quellmor.stellapix.pack1"})";
  text += "]";
  engine::WriteFileAtomic(platform::LocalStore::TransactionsPath(), text);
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

}  // namespace

BENCHMARK_MAIN();
