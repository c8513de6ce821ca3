// Speed of committing the screen, plotting cells, posting messages and wrapping text.
#include <benchmark/benchmark.h>

#include "IO.h"
#include "Math.h"
#include "NullConsole.h"

// Sets the console before anything is drawn and starts from a fresh game state and a fixed seed,
// so one benchmark's messages and settings do not carry over through tavrin into the next.
static void useNullConsole() {
    currentConsole = nullConsole;
    tavrin = gameState{};
    seedRandomGenerator(1);
}

static void BM_commitDrawsUnchanged(benchmark::State &state) {
    useNullConsole();
    // Brings the screen up to date before timing; nothing in the loop touches the display buffer
    // after that.
    refreshScreen();
    for (auto _ : state) {
        commitDraws();
    }
}
BENCHMARK(BM_commitDrawsUnchanged);

static void BM_commitDrawsEveryCellChanged(benchmark::State &state) {
    useNullConsole();
    displayGlyph glyph = 'a';
    for (auto _ : state) {
        // Alternates between two glyphs, so each pass writes a different one from the pass before.
        // Writing the same glyph twice would leave the second commit without changes.
        glyph = glyph == 'a' ? 'b' : 'a';
        for (int16_t x = 0; x < SCREEN_WIDTH; x++) {
            for (int16_t y = 0; y < SCREEN_HEIGHT; y++) {
                displayBuffer[x][y].glyph = glyph;
            }
        }
        commitDraws();
    }
}
BENCHMARK(BM_commitDrawsEveryCellChanged);

static void BM_plotCharWithColor(benchmark::State &state) {
    useNullConsole();
    const color fore = {.red = 60, .green = 40, .blue = 20, .redJitter = 10, .sharedJitter = 15};
    const color back = {.red = 10, .green = 10, .blue = 30, .blueJitter = 5};
    int16_t x = 0;
    for (auto _ : state) {
        plotCharWithColor('#', x, 10, &fore, &back);
        // Walks along row 10 and wraps to column 0 after the last column, which keeps x within the
        // screen.
        x = (int16_t)((x + 1) % SCREEN_WIDTH);
    }
}
BENCHMARK(BM_plotCharWithColor);

static void BM_foldableMessage(benchmark::State &state) {
    useNullConsole();
    uint32_t posted = 0;
    for (auto _ : state) {
        // Four messages share each turn number: posts 0 to 3 fall in turn 0, posts 4 to 7 in turn
        // 1. The same text is thus repeated both within a turn and across turns.
        tavrin.playerTurnCount = posted++ / 4;
        message("the goblin conjurer gestures", MSG_COMBINE);
    }
}
BENCHMARK(BM_foldableMessage);

static void BM_wrapText(benchmark::State &state) {
    const char *text = "the ancient door groans open and a cold wind blows out of the darkness "
                       "beyond it, carrying the smell of old stone and something far worse";
    char out[TEXT_ROW_LENGTH * 2];
    for (auto _ : state) {
        // The wrapped text goes to out and the source stays as it is, so each iteration wraps the
        // same unbroken line.
        benchmark::DoNotOptimize(wrapText(out, text, 30, sizeof(out)));
    }
}
BENCHMARK(BM_wrapText);
