// Speed of the terminal layer's work: drawing a whole screen into its buffer (colours chosen for
// the mode), the 16-colour choice, and the escape text of a full redraw.
#include <benchmark/benchmark.h>

#include "Term_local.h"

namespace {

// A whole screen of cells in the given mode, with `colors` different backgrounds in whole
// percentages as the game draws them.
void fillScreen(int colors) {
    for (int i = 0; i < 100 * 34; i++) {
        const int shade = i % colors;
        termDrawCell(i % 100, i / 100, 'a' + i % 26, {1, 1, 1},
                     {(float)(shade % 6 * 20) / 100.0f, (float)(shade / 6 % 6 * 20) / 100.0f,
                      (float)(shade / 36 % 6 * 20) / 100.0f});
    }
}

void BM_drawScreen(benchmark::State &state) {
    colormode = (int)state.range(0);
    termAllocateCells(100, 34);
    for (auto _ : state) {
        fillScreen(216);
    }
    termReleaseCells();
}
BENCHMARK(BM_drawScreen)->Arg(TERM_COLORS_16)->Arg(TERM_COLORS_256)->Arg(TERM_COLORS_24);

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

void BM_fullRedrawText(benchmark::State &state) {
    colormode = (int)state.range(0);
    termAllocateCells(100, 34);
    fillScreen(216);
    for (auto _ : state) {
        termResized = 1;
        benchmark::DoNotOptimize(termFlushText());
    }
    termReleaseCells();
}
BENCHMARK(BM_fullRedrawText)->Arg(TERM_COLORS_16)->Arg(TERM_COLORS_256)->Arg(TERM_COLORS_24);

// One step of the player: 40 cells across the screen change colour, and are sent in the
// cheapest order.
void BM_stepFlushText(benchmark::State &state) {
    colormode = (int)state.range(0);
    termAllocateCells(100, 34);
    fillScreen(216);
    termFlushText();
    int turn = 0;
    for (auto _ : state) {
        turn++;
        for (int k = 0; k < 40; k++) {
            const int i = (k * 577 + turn * 13) % (100 * 34);
            const float shade = ((k + turn) % 5) / 4.0f;
            termDrawCell(i % 100, i / 100, '.', {1, shade, 0.5f}, {shade / 2, 0.1f, 0.2f});
        }
        benchmark::DoNotOptimize(termFlushText());
    }
    termReleaseCells();
}
BENCHMARK(BM_stepFlushText)->Arg(TERM_COLORS_16)->Arg(TERM_COLORS_256)->Arg(TERM_COLORS_24);

} // namespace
