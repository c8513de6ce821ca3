// Speed of the graphical console's drawing: rendering atlas cells, building the textures for a
// cell size, a full redraw of the window, and the alignment search for one cell.
#include <cstdlib>
#include <cstring>

#include <benchmark/benchmark.h>

#include "Platform.h"
#include "SdlConsole.h"
#include "SdlConsoleLocal.h"

namespace {

// SDL on its dummy driver with the project's atlas, for as long as the benchmark runs.
struct sdlSession {
    sdlSession() {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        startSdlVideo();
        strcpy(dataDirectory, VARNOK_SOURCE_DIR);
        softwareRendering = true;
        initTiles();
    }
    ~sdlSession() {
        closeWindow();
        releaseTiles();
        SDL_Quit();
    }
};

void BM_renderAtlasCell(benchmark::State &state) {
    sdlSession session;
    const int row = (int)state.range(0), column = (int)state.range(1);
    cellPixelWidth = 10;
    cellPixelHeight = 20;
    SDL_Surface *picture =
        SDL_CreateRGBSurfaceWithFormat(0, 16 * 10, 24 * 20, 32, SDL_PIXELFORMAT_ARGB8888);
    for (auto _ : state) {
        benchmark::DoNotOptimize(renderAtlasCell(picture, 10, 20, row, column, false));
    }
    SDL_FreeSurface(picture);
}
BENCHMARK(BM_renderAtlasCell)->Args({6, 1})->Args({17, 6}); // the letter a, the player

void BM_buildAtlasTextures(benchmark::State &state) {
    sdlSession session;
    resizeWindow(1000, 680);
    for (auto _ : state) {
        buildAtlasTextures();
    }
    state.SetLabel("four variants of 384 cells at 10 x 20");
}
BENCHMARK(BM_buildAtlasTextures)->Unit(benchmark::kMillisecond);

void BM_redrawEveryCell(benchmark::State &state) {
    sdlSession session;
    resizeWindow(1000, 680);
    sdlConsole.setGraphicsMode(DISPLAY_HYBRID);
    for (int x = 0; x < SCREEN_WIDTH; x++) {
        for (int y = 0; y < SCREEN_HEIGHT; y++) {
            sdlConsole.plotChar(130 + (x + y) % 128, x, y, 80, 70, 60, 10, 10, 20);
        }
    }
    for (auto _ : state) {
        markAllTilesDirty();
        updateScreen();
    }
    state.SetLabel("3400 cells, software renderer");
}
BENCHMARK(BM_redrawEveryCell)->Unit(benchmark::kMillisecond);

void BM_searchCellAlignment(benchmark::State &state) {
    sdlSession session;
    for (auto _ : state) {
        searchCellAlignment(6, 1);
    }
    state.SetLabel("the letter a, every size");
}
BENCHMARK(BM_searchCellAlignment)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
