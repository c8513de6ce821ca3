// Speed of the terminal layer's work per flush: colour choices and pair assignment for a whole
// screen, and the 24-bit escape text.
#include <benchmark/benchmark.h>

#include "Term_local.h"

namespace {

// A whole screen of cells in the given mode, with `colors` different backgrounds.
void fillScreen(int mode, int colors) {
    colormode = mode;
    termAllocateCells(100, 34);
    for (int i = 0; i < 100 * 34; i++) {
        const int shade = i % colors;
        termDrawCell(i % 100, i / 100, 'a' + i % 26, {1, 1, 1},
                     {(shade % 6) / 5.0f, (shade / 6 % 6) / 5.0f, (shade / 36 % 6) / 5.0f});
    }
}

void BM_assignColorPairs(benchmark::State &state) {
    fillScreen(TERM_COLORS_256, (int)state.range(0));
    for (auto _ : state) {
        termAssignColorPairs();
    }
    termReleaseCells();
}
BENCHMARK(BM_assignColorPairs)->Arg(8)->Arg(216);

void BM_choose16ColorPairScreen(benchmark::State &state) {
    termComputePalette();
    for (auto _ : state) {
        for (int i = 0; i < 100 * 34; i++) {
            const float shade = (i % 101) / 100.0f;
            benchmark::DoNotOptimize(choose16ColorPair({shade, 0.5f, 1 - shade}, {0, 0, shade}));
        }
    }
}
BENCHMARK(BM_choose16ColorPairScreen);

void BM_trueColorFlushFullScreen(benchmark::State &state) {
    fillScreen(TERM_COLORS_24, 216);
    for (auto _ : state) {
        termResized = 1;
        benchmark::DoNotOptimize(termTrueColorFlushText());
    }
    termReleaseCells();
}
BENCHMARK(BM_trueColorFlushFullScreen);

} // namespace
