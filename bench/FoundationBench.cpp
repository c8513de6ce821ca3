// Speed of the random streams and the fixed-point operations.
#include <benchmark/benchmark.h>

#include "Math.h"

static void BM_randRange(benchmark::State &state) {
    // Seeded once outside the loop, so each run starts the same sequence and the iterations move
    // along it.
    seedRandomGenerator(1);
    for (auto _ : state) {
        benchmark::DoNotOptimize(rand_range(0, 99));
    }
}
BENCHMARK(BM_randRange);

static void BM_randClumpedRange(benchmark::State &state) {
    seedRandomGenerator(1);
    for (auto _ : state) {
        benchmark::DoNotOptimize(randClumpedRange(1, 30, 3));
    }
}
BENCHMARK(BM_randClumpedRange);

static void BM_fpSqrt(benchmark::State &state) {
    fixedPoint x = 12345;
    for (auto _ : state) {
        benchmark::DoNotOptimize(fp_sqrt(x));
        // Moves the argument on each time, 12345, 13322, 14299 and so on, so the time is not that
        // of a single input.
        x += 977;
    }
}
BENCHMARK(BM_fpSqrt);

static void BM_fpPow(benchmark::State &state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(fp_pow(85197, 20));
    }
}
BENCHMARK(BM_fpPow);
