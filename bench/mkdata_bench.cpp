// How long the data generator takes for the whole set (the goal: well under
// two seconds), built in memory and written out, so a first `play.sh` never
// keeps a player waiting.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/support/test_files.h"
#include "tools/mkdata/mkdata.h"

namespace {

void BM_BuildSetInMemory(benchmark::State& state) {
    for (auto _ : state) {
        auto files = mkdata::BuildAll();
        benchmark::DoNotOptimize(files.data());
    }
    state.SetLabel("goal: well under 2 s");
}
BENCHMARK(BM_BuildSetInMemory)->Unit(benchmark::kMillisecond);

void BM_GenerateToDisk(benchmark::State& state) {
    const std::string dir = testfiles::MakeTempDir() + "/set";
    for (auto _ : state) {
        std::string error;
        if (!mkdata::Generate(dir, &error)) {
            state.SkipWithError(error.c_str());
            break;
        }
    }
    std::filesystem::remove_all(std::filesystem::path(dir).parent_path());
    state.SetLabel("goal: well under 2 s");
}
BENCHMARK(BM_GenerateToDisk)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
