// Speed of the seed catalog as the programs print it: a whole game set up for every seed and its
// first five depths entered and reported, on the null console, the text thrown away. The default
// catalog is 1000 seeds; 20 seeds make a quick run.
#include <benchmark/benchmark.h>
#include <cstdio>

#include "NullConsole.h"
#include "SeedCatalog.h"

namespace {

void BM_seedCatalog(benchmark::State &state) {
    const consoleDriver savedConsole = currentConsole;
    currentConsole = nullConsole;
    FILE *discard = fopen("/dev/null", "w");
    for (auto _ : state) {
        printSeedCatalogTo(discard, discard, 1, (uint64_t)state.range(0), 5, false);
    }
    fclose(discard);
    currentConsole = savedConsole;
}
BENCHMARK(BM_seedCatalog)->ArgName("seeds")->Arg(1000)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_seedCatalog)->ArgName("seeds")->Arg(20)->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace
