// The masks of lights kept from one lighting pass to the next, the list of glowing cells and the
// summed light of the glowing tiles that never change. Hundreds of glowing tiles are painted
// every turn, each drawing a radius and a colour that may change from turn to turn, but the cells
// a light reaches at a given radius change only when a cell in its reach starts or stops stopping
// light.
#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "Cells.h"
#include "Light.h"
#include "Light_local.h"
#include "TerrainLog.h"

namespace {

constexpr int CELL_COUNT = MAP_WIDTH * MAP_HEIGHT;
constexpr uint16_t NO_CONDITION = 0xFFFF;
constexpr int16_t NO_MASK = -1;
constexpr uint32_t CREATURE_MARKS = CELL_HAS_PLAYER | CELL_HAS_MONSTER;

// The map in squares of 8 by 8 cells, one bit each, to pass over the masks far from a change.
constexpr int REGION_SIZE = 8;
constexpr int REGION_COLUMNS = (MAP_WIDTH + REGION_SIZE - 1) / REGION_SIZE;
constexpr int REGION_COUNT = REGION_COLUMNS * ((MAP_HEIGHT + REGION_SIZE - 1) / REGION_SIZE);
static_assert(REGION_COUNT <= 64, "a region is a bit of a word");

uint64_t regionBit(int x, int y) {
    return (uint64_t)1 << ((y / REGION_SIZE) * REGION_COLUMNS + x / REGION_SIZE);
}

// A light that draws nothing when painted: one radius and a colour without jitter.
bool lightIsSteady(const lightSource *theLight) {
    const color *tint = theLight->tint;
    return theLight->radiusRange.high <= theLight->radiusRange.low &&
           (tint == nullptr || (tint->redJitter <= 0 && tint->greenJitter <= 0 &&
                                tint->blueJitter <= 0 && tint->sharedJitter <= 0));
}

int32_t magnitude(int32_t value) {
    return value < 0 ? -value : value;
}

// One cell that a light reaches, with its strength there. A wall seen by a cautious light is lit
// only while the cell in front of it, one step nearer the light on both axes, is in view. The
// cells of a mask lie within its radius, so a multiplier lies between the light's fade and 100:
// for a fade within -100..100 (see keepsMasks) a contribution is no larger than its component
// and fits 16 bits. The fourth channel stays 0, so that the contribution adds to a cell's current
// light, with the first previous channel, as one word.
struct keptCell {
    uint16_t cell;           // x * MAP_HEIGHT + y
    uint16_t condition;      // the cell in front of a wall, or NO_CONDITION
    int16_t multiplier;      // percent of the light's colour
    bool inSum;              // of a summed mask: its contribution is in the summed steady glow
    int16_t contribution[4]; // the colour last painted here: components x multiplier / 100, 0
};

// A kept cell's contribution of one colour component: the component times its multiplier, over
// 100, truncated (lightProduct); unsigned where the light's component and fade are not negative.
template <bool unsignedProduct = false>
static int16_t contributionOf(int32_t component, int16_t multiplier) {
    return (int16_t)lightProduct<unsignedProduct>(component, multiplier);
}

// Whether the masks of a light of this fade are kept: its contributions fit 16 bits.
bool keepsMasks(int16_t fadePercent) {
    return fadePercent >= -100 && fadePercent <= 100;
}

// Four channels of 16 bits added as one word, each wrapping on its own.
using lightLanes = int16_t __attribute__((vector_size(8)));

// The rows [low, high) that hold cells of a mask in eight columns side by side, from a column
// that is a multiple of eight. A column without cells holds low MAP_HEIGHT and high 0.
struct maskColumns {
    uint8_t low[8];
    uint8_t high[8];
};

// The columns and rows that hold cells, as bits: two words of a bit per column, a bit per row.
struct cellBounds {
    uint64_t columns[2] = {};
    uint32_t rows = 0;
};

struct keptMask {
    int16_t x = 0; // the light's origin
    int16_t y = 0;
    fixedPoint radiusFixed = 0;
    int16_t fadePercent = 0;
    bool passesCreatures = false;
    bool cautiousOnWalls = false;
    int16_t reachMinX = 0; // the box that holds every cell the mask can hold, inclusive
    int16_t reachMaxX = 0;
    int16_t reachMinY = 0;
    int16_t reachMaxY = 0;
    uint64_t regions = 0;       // the regions of its reach
    cellBounds bounds;          // the columns and rows that hold its cells, made with them
    int16_t components[3] = {}; // the colour of the contributions
    bool coloured = false;      // the contributions are of that colour
    bool live = false;          // in use
    bool filled = false;        // its cells are kept: from the second pass that paints it on
    uint32_t madeInPass = 0;    // the pass that first painted it
    uint32_t paintedInPass = 0; // the pass that last painted it
    bool forSum = false;        // kept for the summed steady glow, and for nothing else
    bool summed = false;        // part of the summed steady glow, for the layer below
    int8_t summedLayer = 0;
    int16_t nextAtOrigin = NO_MASK; // the next mask with the same origin
    // The cells lit unconditionally, then the conditional walls. A painting or the sum takes each
    // cell once, so the order of the cells within a run decides nothing.
    std::vector<keptCell> cells;
    size_t firstWall = 0;
    // The columns of its cells, made with them, eight at a time from the eight that hold the
    // first.
    std::vector<maskColumns> columns;
    uint8_t firstColumns = 0; // those first eight: their first column over eight
};

// The columns of a mask's cells as they are found, in order, kept eight at a time.
class columnsFound {
public:
    columnsFound() {
        for (maskColumns &columns : eights) {
            memset(columns.low, MAP_HEIGHT, sizeof(columns.low));
            memset(columns.high, 0, sizeof(columns.high));
        }
    }
    // The rows [low, high) of column x, which lies past every column found before.
    void keep(int x, int low, int high) {
        first = first < 0 ? x / 8 : first;
        last = x / 8;
        eights[x / 8].low[x % 8] = (uint8_t)low;
        eights[x / 8].high[x % 8] = (uint8_t)high;
    }
    // The mask keeps the columns found.
    void into(keptMask &mask) const {
        mask.columns.assign(eights + std::max(first, 0), eights + last + 1);
        mask.firstColumns = (uint8_t)std::max(first, 0);
    }

private:
    maskColumns eights[(MAP_WIDTH + 7) / 8];
    int first = -1;
    int last = -1;
};

// A glowing layer of the map.
struct glowingLayer {
    const lightSource *source;
    int16_t x;
    int16_t y;
    bool steady; // its light draws nothing
};

// A glowing layer of this pass that draws: its light as drawn, in the order of the scan.
struct drawnGlow {
    const lightSource *source;
    int16_t x;
    int16_t y;
    drawnLight light;
};

// The rows [low, high) of a column.
struct rowSpan {
    int low;
    int high;
};

// Eight columns' rows, side by side, and as a mask keeps them.
using eightRows = int16_t __attribute__((vector_size(16)));
using eightBytes = uint8_t __attribute__((vector_size(8)));

// Per column of the map, a span of rows [low, high), empty when low >= high. An empty column
// holds low MAP_HEIGHT and high 0, as clear leaves it, and the columns are kept in a multiple of
// eight, those past the map empty: two sets of spans are joined eight columns at a time, with no
// test of which columns are empty.
struct columnSpans {
    static constexpr int COLUMNS = (MAP_WIDTH + 7) / 8 * 8;
    int16_t low[COLUMNS];
    int16_t high[COLUMNS];

    // Every cell of the map, until its state is known.
    columnSpans() { whole(); }
    // The column's span, with low <= high.
    rowSpan rows(int x) const {
        return low[x] < high[x] ? rowSpan{low[x], high[x]} : rowSpan{0, 0};
    }
    void whole() {
        clear();
        for (int x = 0; x < MAP_WIDTH; x++) {
            low[x] = 0;
            high[x] = MAP_HEIGHT;
        }
    }
    void clear() {
        for (int x = 0; x < COLUMNS; x++) {
            low[x] = MAP_HEIGHT;
            high[x] = 0;
        }
    }
    // Widens the spans to hold the half-open square, which lies within the map.
    void add(int minX, int maxX, int minY, int maxY) {
        if (minY >= maxY) {
            return;
        }
        for (int x = minX; x < maxX; x++) {
            low[x] = (int16_t)(minY < low[x] ? minY : low[x]);
            high[x] = (int16_t)(maxY > high[x] ? maxY : high[x]);
        }
    }
    // An empty column of either adds nothing: its low is the highest and its high the lowest. Out
    // of line: a few calls a pass cost less than the code of the loop in every caller.
    [[gnu::noinline]] void add(const columnSpans &other) {
        for (int x = 0; x < COLUMNS; x += 8) {
            eightRows otherLows, otherHighs;
            memcpy(&otherLows, &other.low[x], sizeof(otherLows));
            memcpy(&otherHighs, &other.high[x], sizeof(otherHighs));
            join(x, otherLows, otherHighs);
        }
    }
    // The columns of a mask, eight at a time.
    void add(const keptMask &mask) {
        int x = mask.firstColumns * 8;
        for (const maskColumns &columns : mask.columns) {
            eightBytes lows, highs;
            memcpy(&lows, columns.low, sizeof(lows));
            memcpy(&highs, columns.high, sizeof(highs));
            join(x, __builtin_convertvector(lows, eightRows),
                 __builtin_convertvector(highs, eightRows));
            x += 8;
        }
    }

private:
    // Widens the spans of the eight columns from x, a multiple of eight, to hold the others.
    void join(int x, eightRows otherLows, eightRows otherHighs) {
        eightRows lows, highs;
        memcpy(&lows, &low[x], sizeof(lows));
        memcpy(&highs, &high[x], sizeof(highs));
        lows = otherLows < lows ? otherLows : lows;
        highs = otherHighs > highs ? otherHighs : highs;
        memcpy(&low[x], &lows, sizeof(lows));
        memcpy(&high[x], &highs, sizeof(highs));
    }
};

static_assert(sizeof(lightCell) == 6 * sizeof(int16_t), "a cell's light is six channels, unpadded");
static_assert(std::endian::native == std::endian::little, "a cell's light is read as words");

// The first word of a cell's light: the current light and the first previous channel.
uint64_t lowerLightWord(const lightCell &light) {
    uint64_t word;
    memcpy(&word, &light, sizeof(word));
    return word;
}

// The current light becomes the previous light and the current light is 0.
void passLightOn(lightCell &light) {
    const uint64_t lower = lowerLightWord(light);
    const uint64_t newLower = lower << 48;
    const uint32_t newUpper = (uint32_t)(lower >> 16);
    memcpy(reinterpret_cast<char *>(&light), &newLower, sizeof(newLower));
    memcpy(reinterpret_cast<char *>(&light) + sizeof(uint64_t), &newUpper, sizeof(newUpper));
}

} // namespace

namespace {

// Passes the light of a run of cells on: each cell's current light becomes its previous light.
// Without the steady glow the current light becomes 0 and the cells go into shadow; with it they
// take the glow's light (steady) as their current light, and the shadow it leaves them in (dark),
// which seen notes too.
template <bool withGlow>
void passLightOnRun(lightCell *lights, mapCell *cells, int count, const lightCell *steady,
                    const uint16_t *dark, uint16_t *seen) {
    // The shadow of cell k, and with the glow that of the cells [k, k + seenCells) in seen.
    const auto shadeCell = [&](int k, int seenCells) {
        if (!withGlow) {
            cells[k].cellFlags |= CELL_DARK;
            return;
        }
        cells[k].cellFlags = (cells[k].cellFlags & ~CELL_DARK) | dark[k];
        if (seenCells == 4) {
            // Four cells' shadow as one word, each lane CELL_DARK or 0.
            constexpr uint64_t DARK_LANES = (uint64_t)CELL_DARK * 0x0001000100010001u;
            static_assert(CELL_DARK <= 0xFFFF, "the shadow is in the lower half of the flags");
            uint64_t seenLanes;
            uint64_t darkLanes;
            memcpy(&seenLanes, &seen[k], sizeof(seenLanes));
            memcpy(&darkLanes, &dark[k], sizeof(darkLanes));
            seenLanes = (seenLanes & ~DARK_LANES) | darkLanes;
            memcpy(&seen[k], &seenLanes, sizeof(seenLanes));
        } else if (seenCells == 1) {
            seen[k] = (uint16_t)((seen[k] & ~CELL_DARK) | dark[k]);
        }
    };
    const auto advance = [&](int cellsPassed) {
        lights += cellsPassed;
        cells += cellsPassed;
        if (withGlow) {
            steady += cellsPassed;
            dark += cellsPassed;
            seen += cellsPassed;
        }
    };
#if defined(__SSE2__)
    // Four cells are three vectors. Each channel of a cell's current light moves three lanes up
    // into its previous light and the lanes of the current light are filled afresh: the run's
    // bytes move up six, the lanes that cross from the vector below come in from it, and the
    // current lanes are masked off and take the glow's lanes, or 0. A group starts with a cell's
    // current light, which takes nothing from below, so each group of four cells stands alone.
    const __m128i keepFirst = _mm_setr_epi16(0, 0, 0, -1, -1, -1, 0, 0);
    const __m128i keepSecond = _mm_setr_epi16(0, -1, -1, -1, 0, 0, 0, -1);
    const __m128i keepThird = _mm_setr_epi16(-1, -1, 0, 0, 0, -1, -1, -1);
    static_assert(4 * sizeof(lightCell) == 3 * sizeof(__m128i), "four cells are three vectors");
    const auto fresh = [&](const __m128i passed, const __m128i keep, int vector) {
        if (!withGlow) {
            return _mm_and_si128(passed, keep);
        }
        const __m128i glow = _mm_loadu_si128(reinterpret_cast<const __m128i *>(steady) + vector);
        return _mm_or_si128(_mm_and_si128(passed, keep), _mm_andnot_si128(keep, glow));
    };
    for (; count >= 4; count -= 4, advance(4)) {
        __m128i *at = reinterpret_cast<__m128i *>(lights);
        const __m128i first = _mm_loadu_si128(at);
        const __m128i second = _mm_loadu_si128(at + 1);
        const __m128i third = _mm_loadu_si128(at + 2);
        _mm_storeu_si128(at, fresh(_mm_slli_si128(first, 6), keepFirst, 0));
        _mm_storeu_si128(at + 1,
                         fresh(_mm_or_si128(_mm_slli_si128(second, 6), _mm_srli_si128(first, 10)),
                               keepSecond, 1));
        _mm_storeu_si128(at + 2,
                         fresh(_mm_or_si128(_mm_slli_si128(third, 6), _mm_srli_si128(second, 10)),
                               keepThird, 2));
        shadeCell(0, 4);
        shadeCell(1, 0);
        shadeCell(2, 0);
        shadeCell(3, 0);
    }
#endif
    for (; count > 0; count--, advance(1)) {
        passLightOn(*lights);
        if (withGlow) {
            memcpy(lights->currentLight, steady->currentLight, sizeof(lights->currentLight));
        }
        shadeCell(0, 1);
    }
}

} // namespace

void passLightOnColumn(lightCell *lights, mapCell *cells, int count) {
    passLightOnRun<false>(lights, cells, count, nullptr, nullptr, nullptr);
}

namespace {

uint64_t wordAt(const unsigned char *at) {
    uint64_t word;
    memcpy(&word, at, sizeof(word));
    return word;
}

// The lowest bit of each byte of the word that is not 0.
uint64_t markedBytes(uint64_t word) {
    word |= word >> 4;
    word |= word >> 2;
    word |= word >> 1;
    return word & 0x0101010101010101u;
}

// Calls f(marked, from) for the rows of [low, high) that the column of a grid holds, a word of
// them at a time in order: marked holds the lowest bit of the byte of each marked row, the rows
// from on. The rows are read eight at a time, the last ones with a read that ends at high (or
// starts at the column's first row), so that no read leaves the column.
template <typename F>
void forEachMarkedWord(const char *column, int low, int high, F f) {
    static_assert(MAP_HEIGHT >= 8, "a column holds a word");
    const unsigned char *bytes = reinterpret_cast<const unsigned char *>(column);
    int from = low;
    for (; from + 8 <= high; from += 8) {
        f(markedBytes(wordAt(bytes + from)), from);
    }
    if (from < high) {
        const int start = high >= 8 ? high - 8 : 0;
        uint64_t rows = wordAt(bytes + start) >> (8 * (from - start));
        if (high < 8) {
            rows &= ((uint64_t)1 << (8 * (high - from))) - 1;
        }
        f(markedBytes(rows), from);
    }
}

// Calls f(j) for each row j of [low, high) that the column of a grid marks, in order.
template <typename F>
void forEachMarkedRow(const char *column, int low, int high, F f) {
    forEachMarkedWord(
        column, low, high, [&](uint64_t marked, int from) __attribute__((always_inline)) {
            for (; marked != 0; marked &= marked - 1) {
                f(from + std::countr_zero(marked) / 8);
            }
        });
}

// The rows from the first to the last of [low, high) that the column of a grid marks, empty
// (low >= high) when it marks none.
rowSpan markedSpan(const char *column, int low, int high) {
    rowSpan span = {MAP_HEIGHT, 0};
    forEachMarkedWord(column, low, high, [&](uint64_t marked, int from) {
        if (marked != 0) {
            span.low = std::min(span.low, from + std::countr_zero(marked) / 8);
            span.high = from + (63 - std::countl_zero(marked)) / 8 + 1;
        }
    });
    return span;
}

// Clears the grid in the light's square, which lies within the map, and in the rows between its
// columns, in one run: a cast into the grid is read only within the square.
void clearSquare(charGrid grid, const drawnLight &square) {
    if (square.minX < square.maxX && square.minY < square.maxY) {
        char *cells = &grid[0][0];
        memset(cells + square.minX * MAP_HEIGHT + square.minY, 0,
               (size_t)((square.maxX - 1 - square.minX) * MAP_HEIGHT + square.maxY - square.minY));
    }
}

// Whether every cell of the two grids (cells of the given size, x * MAP_HEIGHT + y) outside the
// spans holds the same bytes in both. The cells between two spans lie in one run.
bool equalOutside(const void *grid, const void *other, size_t cellSize, const columnSpans &spans) {
    const unsigned char *bytes = static_cast<const unsigned char *>(grid);
    const unsigned char *otherBytes = static_cast<const unsigned char *>(other);
    size_t runStart = 0;
    for (int x = 0; x < MAP_WIDTH; x++) {
        if (spans.low[x] >= spans.high[x]) {
            continue;
        }
        const size_t spanStart = (size_t)(x * MAP_HEIGHT + spans.low[x]);
        if (memcmp(bytes + runStart * cellSize, otherBytes + runStart * cellSize,
                   (spanStart - runStart) * cellSize) != 0) {
            return false;
        }
        runStart = (size_t)(x * MAP_HEIGHT + spans.high[x]);
    }
    return memcmp(bytes + runStart * cellSize, otherBytes + runStart * cellSize,
                  (CELL_COUNT - runStart) * cellSize) == 0;
}

// Whether every cell of the two grids (cells of the given size, x * MAP_HEIGHT + y) within the
// spans but outside the others holds the same bytes in both. Out of line: it is asked only after
// light was written outside a pass.
[[gnu::noinline]] bool equalWithinOutside(const void *grid, const void *other, size_t cellSize,
                                          const columnSpans &spans, const columnSpans &others) {
    const unsigned char *bytes = static_cast<const unsigned char *>(grid);
    const unsigned char *otherBytes = static_cast<const unsigned char *>(other);
    for (int x = 0; x < MAP_WIDTH; x++) {
        if (spans.low[x] >= spans.high[x]) {
            continue;
        }
        const rowSpan within = spans.rows(x);
        const rowSpan outside = others.rows(x);
        // The rows before the others' span and those after it; all of them when it is empty.
        const rowSpan parts[2] = {{within.low, std::min(within.high, outside.low)},
                                  {std::max(within.low, outside.high), within.high}};
        for (const rowSpan &part : parts) {
            const size_t start = (size_t)(x * MAP_HEIGHT + part.low) * cellSize;
            if (part.low < part.high && memcmp(bytes + start, otherBytes + start,
                                               (size_t)(part.high - part.low) * cellSize) != 0) {
                return false;
            }
        }
    }
    return true;
}

// Spans that hold no cell.
columnSpans cleared() {
    columnSpans spans;
    spans.clear();
    return spans;
}

// The cells a lighting pass may find lit. Starting a pass turns every cell's light into its
// previous light, darkens it and puts it in shadow, and the summed steady glow is laid again; a
// cell whose light, current and previous, is its summed steady light, and whose shadow is the
// one that glow leaves, is left as it was by that. Every write of the light notes the cells it
// may change with noteLitSquare: within a pass a painting notes the rows of each column that its
// mask holds, or its square, and its own cell, and a change of the summed steady glow the cells it
// changed, so a cell whose light in a pass is not its steady light is noted in it. Outside a pass
// (a bolt's lights, flares, backups restored) a write notes that light was written and the square
// it wrote, and the next start makes sure that every cell outside the cells it visits holds its
// steady light, current and previous, and visits the squares written outside the pass too
// otherwise; the start after it visits again every cell it visited, whose previous light may have
// been written outside a pass. When nothing wrote
// outside a pass, the cells whose light is not their steady light lie within those noted since the
// start before and the start visits only those and the cells whose previous light it left; the
// shadow is checked in every cell with its layers. The display detail of a cell is worked out from
// its light and shadow before the miner's light: a cell not noted in this pass holds its steady
// light and shadow, as when its detail was last worked out, so the detail is worked out in the
// cells noted in this pass and in those noted when it was last worked out, unless a detail was
// written elsewhere since.
class litCells {
public:
    // The cells whose light the start passes on: those noted since the start of the pass before,
    // with the squares written outside a pass when light written there lies outside them, or
    // every cell when lookEverywhere and light lies outside them. Every other cell holds the light
    // of the steady grid, current and previous. Unless lookEverywhere, every write of light notes
    // its cells, so light outside the cells noted since the start of the pass before can lie only
    // in the squares written outside a pass, and only those are looked at.
    const columnSpans &startPass(const lightCell *steady, bool lookEverywhere) {
        visit = sinceLastPass;
        visit.add(sincePassBefore);
        bool strayLight = writtenOutsidePass;
        if (lookEverywhere ? !equalOutside(tmap, steady, sizeof(lightCell), visit)
                           : strayLight && !equalWithinOutside(tmap, steady, sizeof(lightCell),
                                                               outsidePass, visit)) {
            if (lookEverywhere) {
                visit.whole();
            } else {
                visit.add(outsidePass);
            }
            strayLight = true;
        }
        // The cells whose previous light the start may leave not its steady light: those whose
        // light was written since the last start, or, after a write outside a pass or light found
        // where none was noted, any cell visited now.
        sincePassBefore = strayLight ? visit : sinceLastPass;
        if (writtenOutsidePass) {
            outsidePass.clear();
            writtenOutsidePass = false;
        }
        sinceLastPass.clear();
        return visit;
    }

    // Whether every cell outside those noted since the start of the pass before and the squares
    // written outside a pass since the last start holds the light of the steady grid, current and
    // previous, unless the next start looks everywhere.
    bool lightLiesWhereNoted(const lightCell *steady, bool lookEverywhere) const {
        columnSpans next = sinceLastPass;
        next.add(sincePassBefore);
        next.add(outsidePass);
        return lookEverywhere || equalOutside(tmap, steady, sizeof(lightCell), next);
    }

    // Light written within the half-open square, which lies within the map, in a pass or outside
    // one.
    void note(bool inPass, int minX, int maxX, int minY, int maxY) {
        writtenOutsidePass = writtenOutsidePass || !inPass;
        (inPass ? sinceLastPass : outsidePass).add(minX, maxX, minY, maxY);
    }

    void add(int minX, int maxX, int minY, int maxY) { sinceLastPass.add(minX, maxX, minY, maxY); }
    void add(const columnSpans &spans) { sinceLastPass.add(spans); }
    void add(const keptMask &mask) { sinceLastPass.add(mask); }

    // Within a pass, the cells noted in it and in the pass before, unless a detail is not the one
    // last worked out; outside a pass, where lights note nothing, every cell.
    void updateDetail(bool inPass) {
        columnSpans visit = sinceLastPass;
        visit.add(detailed);
        // A detail written elsewhere, even within the cells visited, makes every cell's detail
        // worked out again.
        if (!inPass || memcmp(displayDetail, keptDetail, sizeof(keptDetail)) != 0) {
            visit.whole();
        }
        for (int x = 0; x < MAP_WIDTH; x++) {
            char *detail = displayDetail[x];
            const int low = visit.low[x];
            const int high = visit.high[x];
            const lightCell *lights = tmap[x];
            const mapCell *cells = pmap[x];
            for (int y = low; y < high; y++) {
                const int16_t *light = lights[y].currentLight;
                if (light[0] < -10 && light[1] < -10 && light[2] < -10) {
                    detail[y] = 2;
                } else {
                    detail[y] = (cells[y].cellFlags & CELL_DARK) ? 0 : 1;
                }
            }
        }
        memcpy(keptDetail, displayDetail, sizeof(keptDetail));
        // A cell not noted in this pass holds its steady light and shadow when the detail is next
        // worked out, as it did now.
        detailed = sinceLastPass;
        if (!inPass) {
            detailed.whole();
        }
    }

private:
    // The cells noted since the start of the last pass, and those whose previous light the last
    // start may have left not 0 (noted between the starts of the pass before and the last, or all
    // it visited after a write outside a pass).
    columnSpans sinceLastPass;
    columnSpans sincePassBefore;
    columnSpans visit;
    columnSpans detailed;
    // The squares written outside a pass since the last start.
    columnSpans outsidePass = cleared();
    // The detail as last worked out.
    charGrid keptDetail = {};
    // Light may have been written outside a pass since the last start: the first pass starts
    // with every cell visited.
    bool writtenOutsidePass = false;
};

// Between startLightingPass and endLightingPass.
bool passOpen = false;
// Within a pass, the most that one channel of any cell's current light can hold: every cell
// starts the pass at 0, and each painting adds at most its largest addition to a channel.
int32_t passLightBound = 0;

// Adds the light's largest addition to the bound.
void raiseLightBound(int32_t largest) {
    passLightBound =
        passLightBound + largest > INT16_MAX ? INT16_MAX + 1 : passLightBound + largest;
}

class lightMaskKeeper {
public:
    lightMaskKeeper() {
        // No layer holds row -1 and no cell is marked 0xFFFF: the first pass notes every cell.
        memset(seenLayers, 0xFF, sizeof(seenLayers));
        memset(seenFlagBits, 0xFF, sizeof(seenFlagBits));
        for (int16_t &head : firstAtOrigin) {
            head = NO_MASK;
        }
        for (auto &cell : summedAt) {
            for (int16_t &mask : cell) {
                mask = NO_MASK;
            }
        }
        summedSpans.clear();
        // As seenFlagBits has it: a creature in every cell, and no terrain blocking vision.
        memset(stopsLight, STOPPED_BY_CREATURE, sizeof(stopsLight));
        for (uint16_t &dark : steadyDark) {
            dark = CELL_DARK;
        }
    }

    void startPass() {
        passNumber++;
        forgetChanges(terrainChangedRows);
        forgetChanges(creaturesChangedRows);
        passChanges changes;
        // Where steady glows lie, light written without a note (a map and its light set up
        // afresh) would break the rule that the cells left alone hold their steady light: the
        // start then looks at every cell it does not visit.
        const columnSpans &visit = litSpans.startPass(&steadyLight[0], mayHoldUnnotedLight());
        for (int x = 0; x < MAP_WIDTH; x++) {
            // The cells outside the column's span hold their steady light and shadow and keep
            // them until the steady glow is laid or taken away; those inside it pass their light
            // on, and those within the summed spans take the steady light and shadow too, as
            // laying the glow leaves them, while the others go dark and start in shadow. A cell
            // outside the summed spans never held a sum: its steady light is 0, in shadow.
            const rowSpan span = visit.rows(x);
            if (span.low >= span.high) {
                continue;
            }
            lightCell *lights = tmap[x];
            mapCell *column = pmap[x];
            const int low = std::max<int>(span.low, summedSpans.low[x]);
            const int high = std::min<int>(span.high, summedSpans.high[x]);
            if (!summedAnywhere || low >= high) [[likely]] {
                passLightOnColumn(&lights[span.low], &column[span.low], span.high - span.low);
                continue;
            }
            const int i = x * MAP_HEIGHT;
            passLightOnColumn(&lights[span.low], &column[span.low], low - span.low);
            passLightOnRun<true>(&lights[low], &column[low], high - low, &steadyLight[i + low],
                                 &steadyDark[i + low], &seenFlagBits[i + low]);
            passLightOnColumn(&lights[high], &column[high], span.high - high);
        }
        steadyPending = true;
        forEachChangedCell([&](int i) { noteCell(i, changes); });
        const uint64_t terrainRegions = changes.terrainRegions;
        const uint64_t creatureRegions = changes.creatureRegions;
        stopsNoted = true;
        if (changes.glowCellCount > passChanges::FEW_GLOW_CELLS) {
            glowing.clear();
            drawingGlows.clear();
            for (int i = 0; i < CELL_COUNT; i++) {
                if (glowsHere[i]) {
                    forEachGlowingLayer(
                        (uint16_t)i, [&](const lightSource *source, int16_t x, int16_t y, int) {
                            glowing.push_back({source, x, y, lightIsSteady(source)});
                            if (!glowing.back().steady) {
                                drawingGlows.push_back(glowing.back());
                            }
                        });
                }
            }
        } else {
            for (int n = 0; n < changes.glowCellCount; n++) {
                relistGlowingCell(glowing, changes.glowCells[n], false);
                relistGlowingCell(drawingGlows, changes.glowCells[n], true);
            }
        }
        if (terrainRegions == 0 && creatureRegions == 0) {
            return;
        }
        // The filled masks of the regions that changed, in the order they are kept: a mask not yet
        // filled holds nothing that could be stale.
        static std::vector<uint64_t> near;
        near.assign(maskWords(), 0);
        for (uint64_t left = terrainRegions | creatureRegions; left != 0; left &= left - 1) {
            const std::vector<uint64_t> &inRegion = masksInRegion[std::countr_zero(left)];
            for (size_t word = 0; word < inRegion.size(); word++) {
                near[word] |= inRegion[word];
            }
        }
        for (size_t word = 0; word < near.size(); word++) {
            for (uint64_t left = near[word]; left != 0; left &= left - 1) {
                checkStale((int16_t)(word * 64 + (size_t)std::countr_zero(left)), terrainRegions,
                           creatureRegions);
            }
        }
    }

    // Brings a filled mask of a region that changed up to the map: its walls set again, its field
    // of view filled again, or the mask dropped.
    void checkStale(int16_t n, uint64_t terrainRegions, uint64_t creatureRegions) {
        keptMask &mask = masks[n];
        const bool terrainNear =
            (mask.regions & terrainRegions) && reaches(mask, terrainChangedRows);
        const bool creaturesNear = !mask.passesCreatures && (mask.regions & creatureRegions) &&
                                   reaches(mask, creaturesChangedRows);
        if (!terrainNear && !creaturesNear) {
            return;
        }
        const uint8_t kinds = (uint8_t)((terrainNear ? TERRAIN_CHANGED : 0) |
                                        (creaturesNear ? CREATURES_CHANGED : 0));
        if (rewall(mask, kinds)) {
            return;
        }
        if (mask.summed || likelyPaintedAgain(mask)) {
            refill(mask, kinds);
        } else {
            drop(n);
        }
    }

    // Glowing terrain, cell by cell in scan order and layer by layer. The layers that draw make
    // their draws first, in that order; then, unless some cell could reach the limit of the
    // light's 16 bits, where the order of the additions would matter, the summed steady glow is
    // laid down and the other layers are painted over it one by one: those that draw, and the
    // steady ones that wait to join the sum. Otherwise every layer is painted in order.
    void paintGlowingTerrain() {
        drawn.clear();
        int32_t largest = 0;
        for (const glowingLayer &glow : drawingGlows) {
            drawn.push_back(
                {glow.source, glow.x, glow.y, drawLight(glow.source, glow.x, glow.y, false)});
            largest += largestAddition(drawn.back().light, glow.source->fadePercent);
        }
        sumAwaitingGlow();
        for (const uint16_t cell : awaitingSum) {
            forEachGlowingLayer(cell, [&](const lightSource *source, int16_t x, int16_t y,
                                          int layer) {
                if (lightIsSteady(source) && summedAt[cell][layer] == NO_MASK) {
                    largest += largestAddition(drawLight(source, x, y, false), source->fadePercent);
                }
            });
        }
        // A largest bound that may be too high is found again before it decides.
        if (steadyLargest + largest > INT16_MAX && steadyBoundStale) {
            steadyLargest = 0;
            for (const int32_t bound : steadyBound) {
                steadyLargest = bound > steadyLargest ? bound : steadyLargest;
            }
            steadyBoundStale = false;
        }
        if (steadyLargest + largest <= INT16_MAX) {
            laySteadyGlow();
            for (const uint16_t cell : awaitingSum) {
                forEachGlowingLayer(
                    cell, [&](const lightSource *source, int16_t x, int16_t y, int layer) {
                        if (lightIsSteady(source) && summedAt[cell][layer] == NO_MASK) {
                            paintDrawnLight(drawLight(source, x, y, false), source, x, y, false);
                        }
                    });
            }
            for (const drawnGlow &glow : drawn) {
                paintDrawn(glow.source, glow.x, glow.y, glow.light, false);
            }
            return;
        }
        takeAwaySteadyGlow();
        size_t next = 0;
        for (const glowingLayer &glow : glowing) {
            paintDrawn(glow.source, glow.x, glow.y,
                       glow.steady ? drawLight(glow.source, glow.x, glow.y, false)
                                   : drawn[next++].light,
                       false);
        }
    }

    void paint(const lightSource *theLight, int16_t x, int16_t y, bool isMinersLight,
               bool maintainShadows) {
        settleSteadyGlow();
        paintDrawn(theLight, x, y, drawLight(theLight, x, y, maintainShadows), isMinersLight);
    }

    void endPass() {
        settleSteadyGlow();
        stopsNoted = false;
        for (size_t word = 0; word < unsummed.size(); word++) {
            for (uint64_t left = unsummed[word]; left != 0; left &= left - 1) {
                const int16_t n = (int16_t)(word * 64 + (size_t)std::countr_zero(left));
                if (masks[n].paintedInPass != passNumber) {
                    drop(n);
                }
            }
        }
    }

    bool lightLiesWhereNoted() const {
        return litSpans.lightLiesWhereNoted(&steadyLight[0], mayHoldUnnotedLight());
    }

    int count() const {
        int live = 0;
        for (const keptMask &mask : masks) {
            live += mask.live;
        }
        return live;
    }

private:
    // Whether light may have been written without a note where steady glows lie: light is
    // written without a note only as a map and its light are set up afresh, which the terrain log
    // notes as a write of the whole map, before the first start or since the last.
    bool mayHoldUnnotedLight() const {
        return summedAnywhere && (!layersLogged || wholeMapWrittenSince(layersLoggedTo));
    }

    // Calls f(light, x, y, layer) for each layer of the cell whose tile glows, in layer order.
    template <typename F>
    static void forEachGlowingLayer(uint16_t cell, F f) {
        const tileTraits *traits = tileTraitsTable();
        const int16_t x = (int16_t)(cell / MAP_HEIGHT);
        const int16_t y = (int16_t)(cell % MAP_HEIGHT);
        for (int layer = 0; layer < NUMBER_TERRAIN_LAYERS; layer++) {
            const int16_t glow = traits[pmap[x][y].terrainLayers[layer]].glowLightId;
            if (glow) {
                f(&lightCatalog[glow], x, y, layer);
            }
        }
    }

    // The flags compared at the start of a pass, all in the lower half of a cell's flags.
    static constexpr uint32_t COMPARED_FLAGS = CREATURE_MARKS | CELL_DARK | CELL_IN_VIEW;
    static_assert(COMPARED_FLAGS <= 0xFFFF, "the compared flags are kept in 16 bits");

    // The lower halves of the flags of eight cells, one lane each.
    using flagLanes = uint16_t __attribute__((vector_size(16)));

    // The lower halves of the flags of the eight cells from i, each against its kept flags: the
    // bits that differ.
    flagLanes flagsDiffering(const mapCell *cells, int i) const {
        flagLanes now;
#if defined(__SSE2__)
        // Each lane read straight into its place: a compiler left to build the vector itself
        // joins the lanes in pairs.
        __m128i lanes = _mm_cvtsi32_si128((uint16_t)cells[i].cellFlags);
        lanes = _mm_insert_epi16(lanes, (uint16_t)cells[i + 1].cellFlags, 1);
        lanes = _mm_insert_epi16(lanes, (uint16_t)cells[i + 2].cellFlags, 2);
        lanes = _mm_insert_epi16(lanes, (uint16_t)cells[i + 3].cellFlags, 3);
        lanes = _mm_insert_epi16(lanes, (uint16_t)cells[i + 4].cellFlags, 4);
        lanes = _mm_insert_epi16(lanes, (uint16_t)cells[i + 5].cellFlags, 5);
        lanes = _mm_insert_epi16(lanes, (uint16_t)cells[i + 6].cellFlags, 6);
        lanes = _mm_insert_epi16(lanes, (uint16_t)cells[i + 7].cellFlags, 7);
        memcpy(&now, &lanes, sizeof(now));
#else
        now = flagLanes{(uint16_t)cells[i].cellFlags,     (uint16_t)cells[i + 1].cellFlags,
                        (uint16_t)cells[i + 2].cellFlags, (uint16_t)cells[i + 3].cellFlags,
                        (uint16_t)cells[i + 4].cellFlags, (uint16_t)cells[i + 5].cellFlags,
                        (uint16_t)cells[i + 6].cellFlags, (uint16_t)cells[i + 7].cellFlags};
#endif
        flagLanes seen;
        memcpy(&seen, &seenFlagBits[i], sizeof(seen));
        return now ^ seen;
    }

    // Calls note(i) for every cell i, in cell order, whose layers, creature marks, shadow or view
    // differ from those of the last pass. The layers are compared only in the cells the terrain
    // log noted since the last pass (every cell at the first pass), which are listed first. The
    // flags of sixteen cells are tested together, as most blocks are as they were: their
    // differences are joined and masked once, and each half of a block that differs is walked
    // cell by cell. note changes neither another cell's layers or marks nor its shadow, so the
    // cells found are those a cell-by-cell walk finds.
    template <typename F>
    void forEachChangedCell(F note) {
        const mapCell *cells = &pmap[0][0];
        static std::vector<uint16_t> layersChanged;
        layersChanged.clear();
        const auto compareLayers = [&](int16_t x, int16_t y) {
            const int i = x * MAP_HEIGHT + y;
            if (anyBitSet(loadCellBytes(cells[i].terrainLayers) ^ seenLayers[i])) {
                layersChanged.push_back((uint16_t)i);
            }
        };
        if (layersLogged) {
            forEachCellWrittenSince(layersLoggedTo, compareLayers);
        } else {
            for (int16_t x = 0; x < MAP_WIDTH; x++) {
                for (int16_t y = 0; y < MAP_HEIGHT; y++) {
                    compareLayers(x, y);
                }
            }
        }
        layersLoggedTo = terrainLogCount();
        layersLogged = true;
        // A sentinel past the last cell.
        layersChanged.push_back((uint16_t)CELL_COUNT);
        const uint16_t *nextChanged = layersChanged.data();
        const auto visit = [&](int k) {
            const bool layers = *nextChanged == k;
            nextChanged += layers;
            if (layers || ((cells[k].cellFlags ^ seenFlagBits[k]) & COMPARED_FLAGS) != 0) {
                note(k);
            }
        };
        const auto visitEight = [&](int from) {
            for (int k = from; k < from + 8; k++) {
                visit(k);
            }
        };
        const auto compared = [](flagLanes differ) {
            return anyBitSet((cellBytes)(differ & (uint16_t)COMPARED_FLAGS));
        };
        int i = 0;
        for (; i + 16 <= CELL_COUNT; i += 16) {
            const flagLanes first = flagsDiffering(cells, i);
            const flagLanes second = flagsDiffering(cells, i + 8);
            if (!compared(first | second) && *nextChanged >= i + 16) {
                continue;
            }
            if (compared(first) || *nextChanged < i + 8) {
                visitEight(i);
            }
            if (compared(second) || *nextChanged < i + 16) {
                visitEight(i + 8);
            }
        }
        for (; i < CELL_COUNT; i++) {
            visit(i);
        }
    }

    // What the start of a pass found changed.
    struct passChanges {
        uint64_t terrainRegions = 0;  // the regions of cells that started or stopped stopping light
        uint64_t creatureRegions = 0; // the regions of cells a creature came to or left
        // The cells that glow or glowed whose layers changed, in cell order, while they are few.
        static constexpr int FEW_GLOW_CELLS = 8;
        uint16_t glowCells[FEW_GLOW_CELLS] = {};
        int glowCellCount = 0; // every such cell, listed or not
    };

    // In a list of glowing layers kept in cell order, the layers of the cell give way to its
    // glowing layers as its tiles stand, those that draw alone when drawingOnly, in layer order.
    // Out of line: it runs for a cell or two at few starts.
    [[gnu::noinline]] static void relistGlowingCell(std::vector<glowingLayer> &list, uint16_t cell,
                                                    bool drawingOnly) {
        const auto cellOf = [](const glowingLayer &glow) { return glow.x * MAP_HEIGHT + glow.y; };
        auto first =
            std::lower_bound(list.begin(), list.end(), (int)cell,
                             [&](const glowingLayer &glow, int at) { return cellOf(glow) < at; });
        auto last = first;
        while (last != list.end() && cellOf(*last) == cell) {
            last++;
        }
        auto at = list.erase(first, last);
        forEachGlowingLayer(cell, [&](const lightSource *source, int16_t x, int16_t y, int) {
            const glowingLayer glow = {source, x, y, lightIsSteady(source)};
            if (!drawingOnly || !glow.steady) {
                at = list.insert(at, glow) + 1;
            }
        });
    }

    // Notes what changed in a cell whose layers, creature marks, shadow or view differ from those
    // of the last pass.
    void noteCell(int i, passChanges &changes) {
        const tileTraits *traits = tileTraitsTable();
        mapCell &cell = (&pmap[0][0])[i];
        const uint32_t flags = cell.cellFlags;
        const int32_t *now = cell.terrainLayers;
        // A cell left out of the shadow, or put in it, by something other than a light, such as
        // a level coming back, takes the shadow the start leaves it: in shadow, or as its steady
        // glow leaves it where the start left it alone.
        const uint32_t dark = seenFlagBits[i] & CELL_DARK;
        cell.cellFlags = (flags & ~CELL_DARK) | dark;
        const uint32_t flagBits = flags & (CREATURE_MARKS | CELL_IN_VIEW);
        const uint32_t marks = (flags & CREATURE_MARKS) != 0;
        const uint32_t seenMarks = (seenFlagBits[i] & CREATURE_MARKS) != 0;
        if ((flags ^ seenFlagBits[i]) & CELL_IN_VIEW) {
            viewChanged = true;
        }
        seenFlagBits[i] = (uint16_t)(flagBits | dark);
        if (marks != seenMarks) {
            stopsLight[i] = (uint8_t)((stopsLight[i] & ~STOPPED_BY_CREATURE) |
                                      (marks ? STOPPED_BY_CREATURE : 0));
            noteChange(creaturesChangedRows, i, CREATURES_CHANGED);
            changes.creatureRegions |= regionBit(i / MAP_HEIGHT, i % MAP_HEIGHT);
        }
        if (!anyBitSet(loadCellBytes(now) ^ seenLayers[i])) {
            return;
        }
        seenLayers[i] = loadCellBytes(now);
        for (int layer = 0; layer < NUMBER_TERRAIN_LAYERS; layer++) {
            if (summedAt[i][layer] != NO_MASK) {
                unsum(summedAt[i][layer]);
            }
        }
        uint32_t terrain = 0;
        bool glows = false;
        for (int layer = 0; layer < NUMBER_TERRAIN_LAYERS; layer++) {
            terrain |= traits[now[layer]].terrainFlags;
            glows |= traits[now[layer]].glowLightId != 0;
        }
        const bool blocks = (terrain & TERRAIN_BLOCKS_VISION) != 0;
        if (blocks != blocksVision[i]) {
            blocksVision[i] = blocks;
            stopsLight[i] = (uint8_t)(stopsLight[i] ^ STOPPED_BY_TERRAIN);
            noteChange(terrainChangedRows, i, TERRAIN_CHANGED);
            changes.terrainRegions |= regionBit(i / MAP_HEIGHT, i % MAP_HEIGHT);
        }
        if (glows) {
            awaitSum((uint16_t)i);
        }
        if (glows || glowsHere[i]) {
            if (changes.glowCellCount < passChanges::FEW_GLOW_CELLS) {
                changes.glowCells[changes.glowCellCount] = (uint16_t)i;
            }
            changes.glowCellCount++;
        }
        glowsHere[i] = glows;
    }

    // The cells of a pass whose power to stop light changed, a bit per column in each row, and a
    // bit per row that holds one.
    struct changedRows {
        uint64_t columns[MAP_HEIGHT][2];
        uint32_t rows;
    };
    static_assert(MAP_HEIGHT <= 32, "a row is a bit of a word");

    // What changed in a cell during a pass, as bits of changedCells.
    static constexpr uint8_t TERRAIN_CHANGED = 1;   // its power to stop light
    static constexpr uint8_t CREATURES_CHANGED = 2; // whether a creature stands there

    void noteChange(changedRows &rows, int cell, uint8_t kind) {
        const int x = cell / MAP_HEIGHT;
        const int y = cell % MAP_HEIGHT;
        rows.columns[y][x / 64] |= (uint64_t)1 << (x % 64);
        rows.rows |= (uint32_t)1 << y;
        changedCells[cell] |= kind;
    }

    // Clears the changes of the last pass where the rows note them, in the rows and cell by cell:
    // every change is noted in both.
    void forgetChanges(changedRows &rows) {
        for (uint32_t left = rows.rows; left != 0; left &= left - 1) {
            const int y = std::countr_zero(left);
            for (int word = 0; word < 2; word++) {
                for (uint64_t bits = rows.columns[y][word]; bits != 0; bits &= bits - 1) {
                    changedCells[(word * 64 + std::countr_zero(bits)) * MAP_HEIGHT + y] = 0;
                }
                rows.columns[y][word] = 0;
            }
        }
        rows.rows = 0;
    }

    // Whether the columns and rows hold the cell.
    static bool boundsHold(const cellBounds &bounds, uint16_t cell) {
        const int x = cell / MAP_HEIGHT;
        const int y = cell % MAP_HEIGHT;
        return ((bounds.rows >> y) & 1) != 0 && ((bounds.columns[x / 64] >> (x % 64)) & 1) != 0;
    }

    // The columns and rows of the cells from minX to maxX and minY to maxY, inclusive: none when
    // either range is empty. A mask's bounds hold all its cells: a mask can change only when one of
    // its own cells changed.
    static cellBounds boundsOfBox(int minX, int maxX, int minY, int maxY) {
        cellBounds bounds;
        if (maxX < minX || maxY < minY) {
            return bounds;
        }
        bounds.rows = ((uint32_t)2 << maxY) - ((uint32_t)1 << minY);
        for (int word = 0; word < 2; word++) {
            const int from = minX - word * 64 < 0 ? 0 : minX - word * 64;
            const int to = maxX - word * 64 > 63 ? 63 : maxX - word * 64;
            if (from <= to) {
                bounds.columns[word] = (to == 63 ? ~(uint64_t)0 : ((uint64_t)1 << (to + 1)) - 1) &
                                       ~(((uint64_t)1 << from) - 1);
            }
        }
        return bounds;
    }

    // Whether a cell of the columns and rows that hold the mask's cells changed: only the rows
    // that hold a change are looked at.
    static bool reaches(const keptMask &mask, const changedRows &rows) {
        const uint64_t *columns = mask.bounds.columns;
        for (uint32_t left = rows.rows & mask.bounds.rows; left != 0; left &= left - 1) {
            const int y = std::countr_zero(left);
            if ((rows.columns[y][0] & columns[0]) | (rows.columns[y][1] & columns[1])) {
                return true;
            }
        }
        return false;
    }

    // Whether the cell changed in one of the kinds of change asked about.
    bool changedIn(uint8_t kinds, uint16_t cell) const {
        return (changedCells[cell] & kinds) != 0;
    }

    // Whether a stale mask's light is likely to be painted in this pass as it was in the last:
    // its origin glows, or a creature stands there (a creature that moved left its mask behind).
    // A mask filled again at the start of the pass is cast once instead of painted afresh now and
    // filled in the next pass; one that this pass does not paint is dropped at its end.
    bool likelyPaintedAgain(const keptMask &mask) const {
        const int origin = mask.x * MAP_HEIGHT + mask.y;
        return glowsHere[origin] || (seenFlagBits[origin] & CREATURE_MARKS) != 0;
    }

    // The light of a mask with no colour, for its radius and square.
    static drawnLight squareOf(const keptMask &mask) {
        drawnLight light;
        light.radiusFixed = mask.radiusFixed;
        setLightSquare(light, mask.x, mask.y);
        return light;
    }

    // A cell of the mask is a wall, lit only while the cell in front of it is in view, when the
    // light is cautious and the cell stops light: the cell's terrain, or a creature for a light
    // that creatures stop.
    // What stops light is read as the start of the pass noted it, from the end of its notes on.
    uint16_t conditionOf(const keptMask &mask, uint16_t cell) const {
        const uint8_t stopBits = mask.passesCreatures
                                     ? STOPPED_BY_TERRAIN
                                     : (uint8_t)(STOPPED_BY_TERRAIN | STOPPED_BY_CREATURE);
        if (!mask.cautiousOnWalls || !(stopsLight[cell] & stopBits)) {
            return NO_CONDITION;
        }
        const int i = cell / MAP_HEIGHT;
        const int j = cell % MAP_HEIGHT;
        const int dx = i - mask.x;
        const int dy = j - mask.y;
        const int frontX = i - (dx > 0) + (dx < 0);
        const int frontY = j - (dy > 0) + (dy < 0);
        return (uint16_t)(frontX * MAP_HEIGHT + frontY);
    }

    // Shadow casting reads what stops light only in the cells it visits, and every cell it visits
    // within the square a light paints is a cell of the mask (the cells it visits past the square
    // lie at its far edge and decide only cells beyond the radius): a mask can change only when
    // one of its own cells changed. The mask is cast without caution, so every cell visited is
    // marked, whether it stops light or not; a cell's power to stop light decides only which cells
    // of the next column the cast visits. A cell k columns out (k its larger distance on the two
    // axes) lies in column k of every octant that holds it, and the cast visits no column at or
    // past the radius: when (k + 1) cells reach the radius, the cell decides no other cell and
    // only its own place among the walls changes. The lights of a radius of two cells or less,
    // whose masks are their neighbours, are all of this kind.
    //
    // Sets the walls of a mask whose field of view stays as it is, as fillMask would find them:
    // the cells lit unconditionally first and the walls after them, and true; false, once a
    // changed cell that decides other cells is met, with the walls before it set. Only the changed
    // cells of the mask may change their run: one that becomes a wall, or stops being one, moves
    // to the other run. In the summed glow, a cell that becomes a wall keeps its light in the sum
    // only while the cell in front of it is in view, and a wall that stops being one puts it in;
    // the most a cell could hold stays the same.
    bool rewall(keptMask &mask, uint8_t kinds) {
        const bool dispels = mask.components[0] + mask.components[1] + mask.components[2] > 0;
        // Moving a cell to the other run keeps the number of cells.
        keptCell *cells = mask.cells.data();
        keptCell *const end = cells + mask.cells.size();
        keptCell *kept = cells;
        for (;;) {
            while (kept < end && !changedIn(kinds, kept->cell)) {
                kept++;
            }
            if (kept == end) {
                return true;
            }
            const int dx = kept->cell / MAP_HEIGHT - mask.x;
            const int dy = kept->cell % MAP_HEIGHT - mask.y;
            const int columns = std::max(std::abs(dx), std::abs(dy));
            if ((fixedPoint)(columns + 1) * FIXED_ONE < mask.radiusFixed) {
                return false;
            }
            kept->condition = conditionOf(mask, kept->cell);
            if (mask.summed) {
                resum(*kept, dispels);
            }
            const size_t n = (size_t)(kept - cells);
            const bool wasWall = n >= mask.firstWall;
            if ((kept->condition != NO_CONDITION) != wasWall) {
                moveToOtherRun(mask, n);
                // An open cell that becomes a wall changes places with the last open cell, which
                // is yet to be looked at and comes to its place; the cell is met again among the
                // walls and stays there.
                if (!wasWall) {
                    continue;
                }
            }
            kept++;
        }
    }

    // Moves the kept cell at n to the other run, changing places with the cell at the end of its
    // run that meets the other.
    static void moveToOtherRun(keptMask &mask, size_t n) {
        const size_t other = n < mask.firstWall ? --mask.firstWall : mask.firstWall++;
        std::swap(mask.cells[n], mask.cells[other]);
    }

    // Notes a cell whose steady glowing layers are to join the sum, once.
    void awaitSum(uint16_t cell) {
        if (!awaiting[cell]) {
            awaiting[cell] = true;
            awaitingSum.push_back(cell);
        }
    }

    void drop(int16_t n) {
        keptMask &mask = masks[n];
        int16_t *link = &firstAtOrigin[mask.x * MAP_HEIGHT + mask.y];
        while (*link != n) {
            link = &masks[*link].nextAtOrigin;
        }
        *link = mask.nextAtOrigin;
        if (mask.summed) {
            unsum(n);
            awaitSum((uint16_t)(mask.x * MAP_HEIGHT + mask.y));
        }
        if (mask.filled) {
            indexInRegions(n, false);
        }
        markInSet(unsummed, n, false);
        mask.live = false;
        mask.filled = false;
        mask.paintedInPass = 0;
        mask.cells.clear();
        mask.columns.clear();
        freeMasks.push_back(n);
    }

    // Adds the drawn light from its kept mask, as paintLight adds it. A light painted for the
    // first time is painted afresh: its mask is kept only when a later pass paints it again, so
    // that a light seen once (a creature passing by, a new level looked at once) costs no more
    // than before.
    void paintDrawn(const lightSource *theLight, int16_t x, int16_t y, const drawnLight &light,
                    bool isMinersLight) {
        if (!keepsMasks(theLight->fadePercent)) {
            paintDrawnLight(light, theLight, x, y, isMinersLight);
            return;
        }
        keptMask &mask =
            maskFor(light, x, y, theLight->fadePercent, theLight->passesCreatures, !isMinersLight);
        mask.paintedInPass = passNumber;
        if (!ready(mask, light)) {
            paintDrawnLight(light, theLight, x, y, isMinersLight);
            return;
        }
        litSpans.add(mask);
        if (coordinatesAreInMap(x, y)) {
            litSpans.add(x, x + 1, y, y + 1);
        }
        const bool unsaturated =
            lightFitsUnsaturated(largestAddition(light, theLight->fadePercent));
        // A light whose jitter moved one channel alone (a torch's green) works that channel out
        // as it adds its cells.
        const int channel = soleChangedChannel(mask, light);
        if (unsaturated && channel >= 0) {
            if (light.components[channel] >= 0 && mask.fadePercent >= 0) {
                addKeptCells<false, true, true>(mask, light, channel);
            } else {
                addKeptCells<false, true>(mask, light, channel);
            }
            mask.components[channel] = light.components[channel];
        } else {
            contributionsFor(mask, light);
            if (unsaturated) {
                addKeptCells<false>(mask, light);
            } else {
                addKeptCells<true>(mask, light);
            }
        }
        lightOwnCell(light, x, y);
    }

    // Adds the mask's contributions to its cells: the cells lit unconditionally, then the walls
    // whose cells in front are in view, in the order they are kept. Without saturation when no
    // cell can leave the 16 bits. When recolouring, each cell's contribution to the channel is
    // first worked out for the light's colour, as contributionsFor works it out, walls out of view
    // included; the caller keeps the channel's colour, and says whether its component and the fade
    // are not negative.
    template <bool saturate, bool recolour = false, bool unsignedProducts = false>
    static void addKeptCells(keptMask &mask, const drawnLight &light, int channel = 0) {
        lightCell *lights = &tmap[0][0];
        mapCell *cells = &pmap[0][0];
        const uint32_t keptFlags = light.dispelShadows ? ~(uint32_t)CELL_DARK : ~(uint32_t)0;
        const int32_t component = light.components[channel];
        const auto recolourCell = [&](keptCell &kept) {
            if (recolour) {
                kept.contribution[channel] =
                    contributionOf<unsignedProducts>(component, kept.multiplier);
            }
        };
        const auto addTo = [&](const keptCell &kept) {
            const int cell = kept.cell;
            int16_t *cellLight = lights[cell].currentLight;
            if (saturate) {
                for (int k = 0; k < 3; k++) {
                    cellLight[k] = saturatedLight(cellLight[k] + kept.contribution[k]);
                }
            } else {
                // The fourth lane adds 0 to the first previous channel.
                lightLanes sum;
                lightLanes contribution;
                memcpy(&sum, cellLight, sizeof(sum));
                memcpy(&contribution, kept.contribution, sizeof(contribution));
                sum += contribution;
                memcpy(cellLight, &sum, sizeof(sum));
            }
            cells[cell].cellFlags &= keptFlags;
        };
        keptCell *kept = mask.cells.data();
        keptCell *walls = kept + mask.firstWall;
        keptCell *end = kept + mask.cells.size();
        for (; kept < walls; kept++) {
            recolourCell(*kept);
            addTo(*kept);
        }
        for (; kept < end; kept++) {
            recolourCell(*kept);
            if (cells[kept->condition].cellFlags & CELL_IN_VIEW) {
                addTo(*kept);
            }
        }
    }

    // The one channel of the light's colour that differs from the colour of the mask's
    // contributions, or -1 when none or more than one does, or the mask has no colour yet.
    static int soleChangedChannel(const keptMask &mask, const drawnLight &light) {
        if (!mask.coloured) {
            return -1;
        }
        int channel = -1;
        for (int k = 0; k < 3; k++) {
            if (mask.components[k] != light.components[k]) {
                if (channel >= 0) {
                    return -1;
                }
                channel = k;
            }
        }
        return channel;
    }

    // Works out the mask's contributions for the light's colour, channel by channel where the
    // channel's part of it changed: a light whose jitter moves one channel (a torch's green)
    // works out that channel alone.
    static void contributionsFor(keptMask &mask, const drawnLight &light) {
        for (int k = 0; k < 3; k++) {
            if (mask.coloured && mask.components[k] == light.components[k]) {
                continue;
            }
            const int32_t component = light.components[k];
            if (component >= 0 && mask.fadePercent >= 0) {
                for (keptCell &kept : mask.cells) {
                    kept.contribution[k] = contributionOf<true>(component, kept.multiplier);
                }
            } else {
                for (keptCell &kept : mask.cells) {
                    kept.contribution[k] = contributionOf(component, kept.multiplier);
                }
            }
            mask.components[k] = light.components[k];
        }
        mask.coloured = true;
    }

    // The largest addition a kept cell of a mask makes to one channel.
    static int32_t largestContribution(const keptCell &kept) {
        int32_t most = 0;
        for (int k = 0; k < 3; k++) {
            const int32_t contribution = kept.contribution[k];
            most = magnitude(contribution) > most ? magnitude(contribution) : most;
        }
        return most;
    }

    // Adds the steady light of a layer to the sum, with the walls whose cells in front are in
    // view, or takes away again what it added (sign -1).
    void addToSum(keptMask &mask, int sign) {
        if (sign > 0) {
            // Every cell the mask will hold lies in the light's square.
            drawnLight square;
            square.radiusFixed = mask.radiusFixed;
            setLightSquare(square, mask.x, mask.y);
            summedSpans.add(square.minX, square.maxX, square.minY, square.maxY);
            summedSpans.add(mask.x, mask.x + 1, mask.y, mask.y + 1);
            summedAnywhere = true;
        }
        const bool dispels = mask.components[0] + mask.components[1] + mask.components[2] > 0;
        for (keptCell &kept : mask.cells) {
            if (sign > 0) {
                resum(kept, dispels);
            } else if (kept.inSum) {
                sumOpenCell(kept, dispels, -1);
                kept.inSum = false;
            }
            addToBound(kept.cell, sign * largestContribution(kept));
        }
        const int origin = mask.x * MAP_HEIGHT + mask.y;
        int32_t most = 0;
        for (int k = 0; k < 3; k++) {
            steadySum[origin][k] += sign * mask.components[k];
            most = magnitude(mask.components[k]) > most ? magnitude(mask.components[k]) : most;
        }
        steadyDispels[origin] +=
            (int16_t)(sign * (mask.components[0] + mask.components[1] + mask.components[2] > 0));
        noteSumChange(origin);
        addToBound(origin, sign * most);
    }

    // Adds the light of a cell of a summed mask to the sum (sign 1) or takes it out (-1).
    void sumOpenCell(const keptCell &kept, bool dispels, int sign) {
        for (int k = 0; k < 3; k++) {
            steadySum[kept.cell][k] += sign * kept.contribution[k];
        }
        steadyDispels[kept.cell] += (int16_t)(sign * dispels);
        noteSumChange(kept.cell);
    }

    // Notes a cell whose summed steady glow or the shadow it leaves may have changed.
    void noteSumChange(int cell) {
        const int x = cell / MAP_HEIGHT;
        const int y = cell % MAP_HEIGHT;
        sumChanged.add(x, x + 1, y, y + 1);
    }

    // Whether a cell of a summed mask belongs in the sum: an open cell always, a wall while the
    // cell in front of it is in view. The view is read as the map holds it: nothing changes it
    // during a pass, and a change between passes is followed by the next lay of the sum.
    static bool belongsInSum(const keptCell &kept) {
        return kept.condition == NO_CONDITION ||
               ((&pmap[0][0])[kept.condition].cellFlags & CELL_IN_VIEW) != 0;
    }

    // Puts the cell of a summed mask in the sum or takes it out, as belongsInSum says.
    void resum(keptCell &kept, bool dispels) {
        const bool belongs = belongsInSum(kept);
        if (belongs != kept.inSum) {
            sumOpenCell(kept, dispels, belongs ? 1 : -1);
            kept.inSum = belongs;
        }
    }

    // Raising a cell's bound raises the largest bound with it; lowering one leaves the largest
    // bound too high until it is found again.
    void addToBound(int cell, int32_t amount) {
        steadyBound[cell] += amount;
        if (amount < 0) {
            steadyBoundStale = true;
        } else if (steadyBound[cell] > steadyLargest) {
            steadyLargest = steadyBound[cell];
        }
    }

    // A stale mask that is likely to be painted again, a summed one always (a summed steady light
    // is painted at every pass while its cell's tiles stay, always at the same radius and in the
    // same colour), is filled again at once from the map as the pass finds it (nothing changes
    // the map during a pass), and a summed one stays in the sum. Its field of view is cast again
    // over the part of the square within the columns the cast marks (it casts no column at or
    // past the radius, and the kept cells are cells it marked, all within that part): a cell that
    // stays keeps its strength and its contribution and may only change between open cell and
    // wall, a cell that leaves takes its light out of the sum and a new one adds it, as taking the
    // whole light out, filling it afresh and adding it again would. A new cell's contribution is
    // worked out for the mask's colour, as its next painting would work it out. Each kept cell is
    // looked up in the cast, whose mark a cell that stays takes off, so the cells still marked are
    // the new ones. A cell that stays and did not change in the kinds of change that reach the
    // mask keeps its place among the walls, and an open one its light in the sum; the others join
    // the run their condition says.
    void refill(keptMask &mask, uint8_t kinds) {
        drawnLight light = squareOf(mask);
        const int columns = (int)((light.radiusFixed - 1) / FIXED_ONE);
        light.minX = std::max(light.minX, mask.x - columns);
        light.maxX = std::min(light.maxX, mask.x + columns + 1);
        light.minY = std::max(light.minY, mask.y - columns);
        light.maxY = std::min(light.maxY, mask.y + columns + 1);
        static charGrid scratch;
        clearSquare(scratch, light);
        lightFieldOfView(scratch, mask.x, mask.y, light.radiusFixed, mask.passesCreatures, false);
        if (mask.forSum) {
            // Every cell kept lies in the part of the square walked.
            mask.bounds = boundsOfBox(light.minX, light.maxX - 1, light.minY, light.maxY - 1);
        } else {
            setColumns(mask, light, scratch);
        }
        // A cell's mark, by the cell's index.
        char *marks = &scratch[0][0];

        static std::vector<keptCell> placed;
        placed.clear();
        const bool summed = mask.summed;
        const bool dispels = mask.components[0] + mask.components[1] + mask.components[2] > 0;
        size_t kept = 0;
        size_t openKept = 0;
        // Held apart from the mask: a mark written is a byte, which could be any of its fields.
        keptCell *const cells = mask.cells.data();
        const size_t count = mask.cells.size();
        const size_t firstWall = mask.firstWall;
        for (size_t n = 0; n < count; n++) {
            keptCell &cell = cells[n];
            const bool wasWall = n >= firstWall;
            if (!marks[cell.cell]) {
                if (cell.inSum) {
                    sumOpenCell(cell, dispels, -1);
                }
                if (summed) {
                    addToBound(cell.cell, -largestContribution(cell));
                }
                continue;
            }
            marks[cell.cell] = 0;
            if (changedIn(kinds, cell.cell)) {
                cell.condition = conditionOf(mask, cell.cell);
                if (summed) {
                    resum(cell, dispels);
                }
                if ((cell.condition != NO_CONDITION) != wasWall) {
                    placed.push_back(cell);
                    continue;
                }
            } else if (wasWall && summed) {
                resum(cell, dispels);
            }
            openKept += !wasWall;
            if (kept != n) {
                cells[kept] = cell;
            }
            kept++;
        }
        mask.cells.erase(mask.cells.begin() + (ptrdiff_t)kept, mask.cells.end());
        mask.firstWall = openKept;
        for (int i = light.minX; i < light.maxX; i++) {
            forEachMarkedRow(scratch[i], light.minY, light.maxY, [&](int j) {
                const uint16_t at = (uint16_t)(i * MAP_HEIGHT + j);
                const int dx = i - mask.x;
                const int dy = j - mask.y;
                keptCell cell = {.cell = at,
                                 .condition = conditionOf(mask, at),
                                 .multiplier = lightMultiplier(mask.fadePercent, light.radiusFixed,
                                                               dx * dx + dy * dy),
                                 .inSum = false,
                                 .contribution = {}};
                for (int k = 0; k < 3; k++) {
                    cell.contribution[k] = contributionOf(mask.components[k], cell.multiplier);
                }
                if (summed) {
                    addToBound(at, largestContribution(cell));
                    resum(cell, dispels);
                }
                placed.push_back(cell);
            });
        }
        placeInRuns(mask, placed);
    }

    // Adds each cell to the mask's run that its condition says, open cells or walls: an open
    // cell takes the place of the first wall, which goes to the end.
    static void placeInRuns(keptMask &mask, const std::vector<keptCell> &cells) {
        for (const keptCell &kept : cells) {
            mask.cells.push_back(kept);
            if (kept.condition == NO_CONDITION) {
                std::swap(mask.cells[mask.firstWall++], mask.cells.back());
            }
        }
    }

    // The columns of a mask filled again from the cast and the bounds of their box: its cells are
    // the cells the cast marks within the part of the square walked.
    static void setColumns(keptMask &mask, const drawnLight &walked, const charGrid cast) {
        columnsFound found;
        int boxMinX = MAP_WIDTH;
        int boxMaxX = -1;
        int boxLow = MAP_HEIGHT;
        int boxHigh = 0;
        for (int x = walked.minX; x < walked.maxX; x++) {
            const rowSpan span = markedSpan(cast[x], walked.minY, walked.maxY);
            if (span.low < span.high) {
                found.keep(x, span.low, span.high);
                boxMinX = std::min(boxMinX, x);
                boxMaxX = x;
                boxLow = std::min(boxLow, span.low);
                boxHigh = std::max(boxHigh, span.high);
            }
        }
        found.into(mask);
        mask.bounds = boundsOfBox(boxMinX, boxMaxX, boxLow, boxHigh - 1);
    }

    void unsum(int16_t n) {
        keptMask &mask = masks[n];
        addToSum(mask, -1);
        summedAt[mask.x * MAP_HEIGHT + mask.y][mask.summedLayer] = NO_MASK;
        mask.summed = false;
        markInSet(unsummed, n, true);
        summedCount--;
    }

    // Adds to the sum the steady glowing layers that wait for it (those of the cells whose
    // tiles changed and those whose masks were dropped) once a second pass paints them; until
    // then they are painted one by one.
    void sumAwaitingGlow() {
        size_t kept = 0;
        for (const uint16_t cell : awaitingSum) {
            bool waits = false;
            forEachGlowingLayer(cell, [&](const lightSource *source, int16_t x, int16_t y,
                                          int layer) {
                if (!lightIsSteady(source) || summedAt[cell][layer] != NO_MASK) {
                    return;
                }
                const drawnLight light = drawLight(source, x, y, false);
                // A light whose masks are not kept is painted one by one, as a layer waiting.
                if (!keepsMasks(source->fadePercent)) {
                    waits = true;
                    return;
                }
                keptMask &mask =
                    maskFor(light, x, y, source->fadePercent, source->passesCreatures, true, true);
                mask.paintedInPass = passNumber;
                if (!ready(mask, light)) {
                    waits = true;
                    return;
                }
                contributionsFor(mask, light);
                mask.summed = true;
                markInSet(unsummed, (int16_t)(&mask - masks.data()), false);
                mask.summedLayer = (int8_t)layer;
                summedAt[cell][layer] = (int16_t)(&mask - masks.data());
                summedCount++;
                addToSum(mask, 1);
            });
            if (waits) {
                awaitingSum[kept++] = cell;
            } else {
                awaiting[cell] = false;
            }
        }
        awaitingSum.resize(kept);
    }

    // The summed steady glow, with the walls of its masks whose cells in front are in view, laid
    // on the cells whose sum changed since the start: the other cells hold it already, those the
    // start visited as it laid it there. After the view changed, every wall of a summed mask is
    // first put in the sum or taken out as its cell in front now stands.
    void laySteadyGlow() {
        steadyPending = false;
        if (!summedAnywhere) {
            return;
        }
        if (summedCount > 0) {
            if (viewChanged) {
                for (keptMask &mask : masks) {
                    if (!mask.summed) {
                        continue;
                    }
                    const bool dispels =
                        mask.components[0] + mask.components[1] + mask.components[2] > 0;
                    for (size_t n = mask.firstWall; n < mask.cells.size(); n++) {
                        resum(mask.cells[n], dispels);
                    }
                }
                viewChanged = false;
            }
            // The sum holds at most the largest bound in a channel.
            raiseLightBound(steadyLargest);
        }
        // The start laid the glow on the cells it visited, as it stood then.
        for (int x = 0; x < MAP_WIDTH; x++) {
            for (int y = sumChanged.low[x]; y < sumChanged.high[x]; y++) {
                keepSteadyLight(x * MAP_HEIGHT + y);
            }
            layOnRun(x, sumChanged.low[x], sumChanged.high[x]);
        }
        litSpans.add(sumChanged);
        sumChanged.clear();
    }

    // The cells [low, high) of the column hold their summed steady light, and the shadow it
    // leaves, as the only light painted so far in the pass: as keepSteadyLight last kept them.
    void layOnRun(int x, int low, int high) {
        lightCell *lights = tmap[x];
        mapCell *cells = pmap[x];
        const lightCell *steady = &steadyLight[x * MAP_HEIGHT];
        const uint16_t *dark = &steadyDark[x * MAP_HEIGHT];
        uint16_t *seen = &seenFlagBits[x * MAP_HEIGHT];
        for (int y = low; y < high; y++) {
            memcpy(lights[y].currentLight, steady[y].currentLight, sizeof(lights[y].currentLight));
            cells[y].cellFlags = (cells[y].cellFlags & ~CELL_DARK) | dark[y];
            seen[y] = (uint16_t)((seen[y] & ~CELL_DARK) | dark[y]);
        }
    }

    // The light a cell holds, current and previous, when the start leaves it alone, and the shadow
    // its steady glow leaves it.
    void keepSteadyLight(int i) {
        for (int k = 0; k < 3; k++) {
            steadyLight[i].currentLight[k] = (int16_t)steadySum[i][k];
            steadyLight[i].previousLight[k] = (int16_t)steadySum[i][k];
        }
        steadyDark[i] = steadyDispels[i] ? 0 : (uint16_t)CELL_DARK;
    }

    // The steady glow is not laid in this pass: every cell within its spans, where the start left
    // it or laid it, goes dark and into shadow, and every cell it may light is noted.
    void takeAwaySteadyGlow() {
        steadyPending = false;
        if (!summedAnywhere) {
            return;
        }
        for (int x = 0; x < MAP_WIDTH; x++) {
            for (int y = sumChanged.low[x]; y < sumChanged.high[x]; y++) {
                keepSteadyLight(x * MAP_HEIGHT + y);
            }
            for (int y = summedSpans.low[x]; y < summedSpans.high[x]; y++) {
                const int i = x * MAP_HEIGHT + y;
                memset((&tmap[0][0])[i].currentLight, 0, sizeof(tmap[0][0].currentLight));
                (&pmap[0][0])[i].cellFlags |= CELL_DARK;
                seenFlagBits[i] |= CELL_DARK;
            }
        }
        litSpans.add(summedSpans);
        sumChanged.clear();
    }

public:
    // Before any other light of a pass is painted or read: the steady glow the start left in
    // place is taken away unless it was laid.
    void settleSteadyGlow() {
        if (steadyPending) {
            takeAwaySteadyGlow();
        }
    }

private:
    keptMask &maskFor(const drawnLight &light, int16_t x, int16_t y, int16_t fadePercent,
                      bool passesCreatures, bool cautiousOnWalls, bool forSum = false) {
        int16_t &head = firstAtOrigin[x * MAP_HEIGHT + y];
        for (int16_t n = head; n != NO_MASK; n = masks[n].nextAtOrigin) {
            keptMask &mask = masks[n];
            if (mask.radiusFixed == light.radiusFixed && mask.fadePercent == fadePercent &&
                mask.passesCreatures == passesCreatures &&
                mask.cautiousOnWalls == cautiousOnWalls && mask.forSum == forSum) {
                return mask;
            }
        }
        int16_t n;
        if (freeMasks.empty()) {
            n = (int16_t)masks.size();
            masks.emplace_back();
        } else {
            n = freeMasks.back();
            freeMasks.pop_back();
        }
        keptMask &mask = masks[n];
        mask.x = x;
        mask.y = y;
        mask.radiusFixed = light.radiusFixed;
        mask.fadePercent = fadePercent;
        mask.passesCreatures = passesCreatures;
        mask.cautiousOnWalls = cautiousOnWalls;
        mask.forSum = forSum;
        mask.live = true;
        markInSet(unsummed, n, true);
        mask.filled = false;
        mask.madeInPass = passNumber;
        mask.nextAtOrigin = head;
        head = n;
        return mask;
    }

    // Whether the mask's cells are kept, filling them when the light was painted in an earlier
    // pass.
    bool ready(keptMask &mask, const drawnLight &light) {
        if (!mask.filled && mask.madeInPass != passNumber) {
            fillMask(mask, light);
            mask.filled = true;
            indexInRegions((int16_t)(&mask - masks.data()), true);
        }
        return mask.filled;
    }

    // The words of a set of masks, a bit per mask.
    size_t maskWords() const {
        return (masks.size() + 63) / 64;
    }

    // Puts the filled mask in the sets of the regions of its reach, or takes it out.
    void indexInRegions(int16_t n, bool in) {
        for (uint64_t left = masks[n].regions; left != 0; left &= left - 1) {
            markInSet(masksInRegion[std::countr_zero(left)], n, in);
        }
    }

    // Puts the mask in a set of a bit per mask, or takes it out.
    static void markInSet(std::vector<uint64_t> &set, int16_t n, bool in) {
        const size_t word = (size_t)n / 64;
        const uint64_t bit = (uint64_t)1 << (n % 64);
        if (set.size() <= word) {
            set.resize(word + 1, 0);
        }
        set[word] = in ? set[word] | bit : set[word] & ~bit;
    }

    // Whether the filled mask keeps, unless it is for the sum, the rows from the first to the last
    // of its cells in each column that holds one, and nothing else.
    static bool columnsExact(const keptMask &mask) {
        int16_t low[MAP_WIDTH];
        int16_t high[MAP_WIDTH];
        for (int x = 0; x < MAP_WIDTH; x++) {
            low[x] = MAP_HEIGHT;
            high[x] = 0;
        }
        for (const keptCell &kept : mask.cells) {
            const int x = kept.cell / MAP_HEIGHT;
            const int y = kept.cell % MAP_HEIGHT;
            low[x] = (int16_t)std::min<int>(low[x], y);
            high[x] = (int16_t)std::max<int>(high[x], y + 1);
        }
        if (mask.forSum || mask.cells.empty()) {
            return mask.columns.empty();
        }
        int firstX = MAP_WIDTH;
        int lastX = 0;
        for (int x = 0; x < MAP_WIDTH; x++) {
            if (low[x] < high[x]) {
                firstX = std::min(firstX, x);
                lastX = x;
            }
            const size_t n = (size_t)(x / 8 - mask.firstColumns);
            const bool kept = x / 8 >= mask.firstColumns && n < mask.columns.size();
            if (kept
                    ? mask.columns[n].low[x % 8] != low[x] || mask.columns[n].high[x % 8] != high[x]
                    : low[x] < high[x]) {
                return false;
            }
        }
        return mask.firstColumns == firstX / 8 &&
               mask.firstColumns + mask.columns.size() == (size_t)(lastX / 8 + 1);
    }

public:
    // Whether the sets of the regions hold exactly the filled masks whose reach meets each region,
    // the set of the masks outside the sum exactly the live masks outside it, and each filled
    // mask's regions and bounds all its cells, its columns those of its cells, each cell in the run
    // that its condition says and its condition the one that what stops light, as the last start
    // noted it, gives it; and whether the changes the last start noted cell by cell are those it
    // noted by rows.
    bool indexed() const {
        for (const keptMask &mask : masks) {
            if (mask.live && mask.filled && !columnsExact(mask)) {
                return false;
            }
            for (size_t n = 0; n < mask.cells.size(); n++) {
                const keptCell &kept = mask.cells[n];
                if (!mask.live || !mask.filled) {
                    continue;
                }
                const uint64_t region = regionBit(kept.cell / MAP_HEIGHT, kept.cell % MAP_HEIGHT);
                if (!(mask.regions & region) || !boundsHold(mask.bounds, kept.cell) ||
                    kept.condition != conditionOf(mask, kept.cell) ||
                    (kept.condition != NO_CONDITION) != (n >= mask.firstWall)) {
                    return false;
                }
            }
        }
        const auto holdsExactly = [&](const std::vector<uint64_t> &set, auto belongs) {
            for (size_t n = 0; n < masks.size() || n < set.size() * 64; n++) {
                const bool held = n / 64 < set.size() && (set[n / 64] >> (n % 64)) & 1;
                if (held != (n < masks.size() && belongs(masks[n]))) {
                    return false;
                }
            }
            return true;
        };
        for (int region = 0; region < REGION_COUNT; region++) {
            if (!holdsExactly(masksInRegion[region], [&](const keptMask &mask) {
                    return mask.live && mask.filled && ((mask.regions >> region) & 1);
                })) {
                return false;
            }
        }
        // The changes noted cell by cell are those the rows note, which are all that the next start
        // clears.
        const auto rowsHold = [](const changedRows &rows, int cell) {
            const int x = cell / MAP_HEIGHT;
            const int y = cell % MAP_HEIGHT;
            return ((rows.columns[y][x / 64] >> (x % 64)) & 1) != 0 && ((rows.rows >> y) & 1) != 0;
        };
        for (int i = 0; i < CELL_COUNT; i++) {
            if (((changedCells[i] & TERRAIN_CHANGED) != 0) != rowsHold(terrainChangedRows, i) ||
                ((changedCells[i] & CREATURES_CHANGED) != 0) != rowsHold(creaturesChangedRows, i)) {
                return false;
            }
        }
        return holdsExactly(unsummed,
                            [](const keptMask &mask) { return mask.live && !mask.summed; });
    }

private:
    // Every cell that the field of view marks without caution, within the square the light
    // paints: open cells always, cells that stop the light only while the cell in front of them
    // is in view when the light is cautious. Shadow casting reads nothing but what stops light,
    // so the cells it visits are the same either way. Within a pass, once its start has noted
    // what stops light.
    void fillMask(keptMask &mask, const drawnLight &light) const {
        static charGrid scratch;
        // The cast visits no column at or past the radius: every cell it marks lies within this
        // many columns and rows of the origin.
        const int reach = (int)((light.radiusFixed - 1) / FIXED_ONE);
        mask.reachMinX = (int16_t)(mask.x - reach < 0 ? 0 : mask.x - reach);
        mask.reachMaxX = (int16_t)(mask.x + reach > MAP_WIDTH - 1 ? MAP_WIDTH - 1 : mask.x + reach);
        mask.reachMinY = (int16_t)(mask.y - reach < 0 ? 0 : mask.y - reach);
        mask.reachMaxY =
            (int16_t)(mask.y + reach > MAP_HEIGHT - 1 ? MAP_HEIGHT - 1 : mask.y + reach);
        mask.regions = 0;
        for (int rx = mask.reachMinX / REGION_SIZE; rx <= mask.reachMaxX / REGION_SIZE; rx++) {
            for (int ry = mask.reachMinY / REGION_SIZE; ry <= mask.reachMaxY / REGION_SIZE; ry++) {
                mask.regions |= regionBit(rx * REGION_SIZE, ry * REGION_SIZE);
            }
        }

        clearSquare(scratch, light);
        lightFieldOfView(scratch, mask.x, mask.y, light.radiusFixed, mask.passesCreatures, false);
        // The cells lit unconditionally go first and the conditional walls after them, each in
        // scan order, and the rows of each column that hold cells of either.
        static std::vector<keptCell> walls;
        walls.clear();
        mask.cells.clear();
        // No colour yet: the first painting works out the contributions.
        mask.coloured = false;
        // The origin lies on the map: every cell's squared distance is in the table.
        const int32_t *distances = cellDistanceTable();
        const auto keep = [&](int i, int j) {
            const int dx = i - mask.x;
            const int dy = j - mask.y;
            const uint16_t cell = (uint16_t)(i * MAP_HEIGHT + j);
            const keptCell kept = {.cell = cell,
                                   .condition = conditionOf(mask, cell),
                                   .multiplier =
                                       multiplierAtDistance(mask.fadePercent, light.radiusFixed,
                                                            distances[dx * dx + dy * dy]),
                                   .inSum = false,
                                   .contribution = {}};
            (kept.condition == NO_CONDITION ? mask.cells : walls).push_back(kept);
        };
        // Most of the square lies outside the field of view: its rows are read eight at a time,
        // and only the marked ones are visited. The box of the cells kept is found with them.
        columnsFound found;
        int boxMinX = MAP_WIDTH;
        int boxMaxX = -1;
        int boxMinY = MAP_HEIGHT;
        int boxMaxY = -1;
        for (int i = light.minX; i < light.maxX; i++) {
            int low = MAP_HEIGHT;
            int high = 0;
            forEachMarkedRow(scratch[i], light.minY, light.maxY, [&](int j) {
                keep(i, j);
                low = j < low ? j : low;
                high = j + 1;
            });
            if (low < high) {
                if (!mask.forSum) {
                    found.keep(i, low, high);
                }
                boxMinX = std::min(boxMinX, i);
                boxMaxX = i;
                boxMinY = std::min(boxMinY, low);
                boxMaxY = std::max(boxMaxY, high - 1);
            }
        }
        found.into(mask);
        mask.firstWall = mask.cells.size();
        mask.cells.insert(mask.cells.end(), walls.begin(), walls.end());
        mask.bounds = boundsOfBox(boxMinX, boxMaxX, boxMinY, boxMaxY);
    }

    // What the map held at the last pass, per cell: the four layers' tiles, its creature marks
    // and CELL_IN_VIEW, and CELL_DARK as the start of a pass leaves the cell: in shadow, unless
    // it lies within the summed spans and its steady glow takes it out of the shadow, whether the
    // start leaves it alone or visits it. A change between the player's mark and a monster's
    // changes nothing that lights see. The flags are kept in their lower half, which holds all of
    // these.
    static_assert(sizeof(mapCell::terrainLayers) == sizeof(cellBytes),
                  "the layers are compared as one");
    cellBytes seenLayers[CELL_COUNT];
    uint16_t seenFlagBits[CELL_COUNT];
    // The terrain log's count when the layers were last brought up to the map, once they were.
    uint64_t layersLoggedTo = 0;
    bool layersLogged = false;
    bool blocksVision[CELL_COUNT] = {};
    // A cell's CELL_IN_VIEW changed since the walls of the summed masks were last brought up to
    // the view.
    bool viewChanged = true;

public:
    // What stops light in each cell as the last start noted it, and whether that holds: from the
    // end of the start's notes to the end of the pass.
    uint8_t stopsLight[CELL_COUNT];
    bool stopsNoted = false;

    // Whether the terrain's part of what stops light is as the map holds it: the terrain log noted
    // no write since the last start took its notes.
    bool terrainStopsCurrent() const {
        return layersLogged && terrainLogCount() == layersLoggedTo;
    }

private:
    bool glowsHere[CELL_COUNT] = {};
    // Every glowing layer of the map, cell by cell in scan order and layer by layer: whenever a
    // cell that glows or glowed changes its tiles, its layers are listed again, or the whole list
    // is made again when many such cells changed.
    std::vector<glowingLayer> glowing;
    // The layers of glowing whose light draws, in the same order, kept with it.
    std::vector<glowingLayer> drawingGlows;
    changedRows terrainChangedRows = {};
    changedRows creaturesChangedRows = {};
    // The same changes cell by cell, for the masks the rows find near them.
    uint8_t changedCells[CELL_COUNT] = {};
    uint32_t passNumber = 0;

    std::vector<keptMask> masks;
    std::vector<int16_t> freeMasks;
    // Per region, the filled masks whose reach meets it, a bit per mask (words past the last set
    // bit may be missing): set when a mask is first filled, cleared when it is dropped. A mask
    // filled again keeps its origin and radius, and so its regions.
    std::vector<uint64_t> masksInRegion[REGION_COUNT];
    // The live masks outside the summed steady glow, a bit per mask: the end of a pass drops those
    // it did not paint.
    std::vector<uint64_t> unsummed;
    int16_t firstAtOrigin[CELL_COUNT];

    // The summed light of the steady glowing layers, their walls lit as the view stood when each
    // was last put in or taken out: per channel, the cells it brings out of shadow (a count), and
    // the sum of the largest additions to one channel, the most any cell could hold, with the
    // largest of these bounds (or more, while steadyBoundStale). The mask summed for each layer of
    // each cell.
    int32_t steadySum[CELL_COUNT][3] = {};
    int16_t steadyDispels[CELL_COUNT] = {};
    int32_t steadyBound[CELL_COUNT] = {};
    bool steadyBoundStale = false;
    int32_t steadyLargest = 0;
    int16_t summedAt[CELL_COUNT][NUMBER_TERRAIN_LAYERS];
    int summedCount = 0;
    // The cells whose steady glowing layers wait to join the sum, each once.
    std::vector<uint16_t> awaitingSum;
    bool awaiting[CELL_COUNT] = {};
    std::vector<drawnGlow> drawn;
    // The cells whose sum may not be 0: the squares of every light summed since the first pass,
    // and whether they hold any cell. Every change of the sum lies within them.
    columnSpans summedSpans;
    bool summedAnywhere = false;
    // The cells whose sum, or the shadow it leaves, changed since it was last laid or taken away.
    columnSpans sumChanged = cleared();
    // The light of every cell that the start of a pass leaves alone: its summed steady light,
    // current and previous, as last laid.
    lightCell steadyLight[CELL_COUNT] = {};
    // CELL_DARK, or 0 where the steady glow of steadyLight takes the cell out of the shadow.
    uint16_t steadyDark[CELL_COUNT];
    // The start of the pass left cells alone holding their steady glow, which is yet to be laid or
    // taken away.
    bool steadyPending = false;

public:
    litCells litSpans;
};

// The keeper, made at its first use, out of line: every other use reads the kept pointer inline.
[[gnu::noinline]] lightMaskKeeper *madeKeeper() {
    static lightMaskKeeper theKeeper;
    return &theKeeper;
}

lightMaskKeeper *theKeeper = nullptr;

lightMaskKeeper &keeper() {
    if (theKeeper == nullptr) [[unlikely]] {
        theKeeper = madeKeeper();
    }
    return *theKeeper;
}

} // namespace

int32_t largestAddition(const drawnLight &light, int16_t fadePercent) {
    int32_t largest = 0;
    for (const int16_t component : light.components) {
        largest = magnitude(component) > largest ? magnitude(component) : largest;
    }
    const int32_t multiplier = magnitude(fadePercent) > 100 ? magnitude(fadePercent) : 100;
    return largest * multiplier / 100;
}

void startLightingPass() {
    keeper().startPass();
    passOpen = true;
    passLightBound = 0;
}

bool lightFitsUnsaturated(int32_t largest) {
    if (!passOpen) {
        return false;
    }
    raiseLightBound(largest);
    return passLightBound <= INT16_MAX;
}

void paintGlowingTerrain() {
    keeper().paintGlowingTerrain();
}

void paintLightFromKeptMask(const lightSource *theLight, int16_t x, int16_t y, bool isMinersLight,
                            bool maintainShadows) {
    if (!passOpen || !coordinatesAreInMap(x, y)) {
        paintLight(theLight, x, y, isMinersLight, maintainShadows);
        return;
    }
    keeper().paint(theLight, x, y, isMinersLight, maintainShadows);
}

void endLightingPass() {
    keeper().endPass();
    passOpen = false;
}

int keptLightMaskCount() {
    return keeper().count();
}

bool keptLightMasksIndexed() {
    return keeper().indexed();
}

const uint8_t *keptLightStops() {
    return keeper().stopsNoted ? keeper().stopsLight : nullptr;
}

const uint8_t *terrainLightStops() {
    return keeper().terrainStopsCurrent() ? keeper().stopsLight : nullptr;
}

void noteLitSquare(int minX, int maxX, int minY, int maxY) {
    if (passOpen) {
        keeper().settleSteadyGlow();
    }
    keeper().litSpans.note(passOpen, minX, maxX, minY, maxY);
}

bool lightLiesWhereNoted() {
    return keeper().lightLiesWhereNoted();
}

void updateDisplayDetail() {
    if (passOpen) {
        keeper().settleSteadyGlow();
    }
    keeper().litSpans.updateDetail(passOpen);
}
