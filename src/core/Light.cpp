// Lighting: every glowing tile, creature light and the miner's light painted over the level.
#include "Light.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include <emmintrin.h>

#include "Cells.h"
#include "FieldOfView.h"
#include "IO.h"
#include "Light_local.h"
#include "Math.h"
#include "Monsters.h"

// Made on first use: the same values, without the bisection for every lit cell of every light.
// The longest distance on the map, about 83 cells, fits 32 bits in 16.16.
const int32_t *cellDistanceTable() {
    static int32_t table[MAX_SQUARED_DISTANCE + 1];
    static bool filled = false;
    if (!filled) {
        for (int k = 0; k <= MAX_SQUARED_DISTANCE; k++) {
            table[k] = (int32_t)fp_sqrt((fixedPoint)k * FIXED_ONE);
        }
        filled = true;
    }
    return table;
}

// fp_sqrt of a whole number of squared cells, from the table when it holds it: a light whose
// origin lies off the map reaches farther.
static fixedPoint cellDistance(const int32_t *table, int squaredDistance) {
    if (squaredDistance > MAX_SQUARED_DISTANCE) {
        return fp_sqrt((fixedPoint)squaredDistance * FIXED_ONE);
    }
    return table[squaredDistance];
}

// For a radius above one cell and up to two, shadow casting looks at the first column of each
// octant only, whose two cells are the diagonal and the axis neighbour: a neighbour is marked
// when it is open, or when it blocks and the cast is not cautious or the origin is in view. Below
// a squared whole radius of 2 it marks nothing.
// The neighbour mask, with blocked(x, y) telling whether a cell stops sight.
template <typename F>
static void markNeighbours(charGrid grid, int16_t xLoc, int16_t yLoc, fixedPoint maxRadius,
                           bool cautiousOnWalls, F blocked) {
    if (maxRadius <= FIXED_ONE || maxRadius * maxRadius / ((int64_t)1 << 32) < 2) {
        return;
    }
    const bool originInView =
        coordinatesAreInMap(xLoc, yLoc) && (pmap[xLoc][yLoc].cellFlags & CELL_IN_VIEW);
    for (int dir = 0; dir < DIRECTION_COUNT; dir++) {
        const int x = xLoc + nbDirs[dir][0];
        const int y = yLoc + nbDirs[dir][1];
        if (!coordinatesAreInMap(x, y)) {
            continue;
        }
        if (!cautiousOnWalls || originInView || !blocked(x, y)) {
            grid[x][y] = 1;
        }
    }
}

void getNeighbourFOVMask(charGrid grid, int16_t xLoc, int16_t yLoc, fixedPoint maxRadius,
                         uint32_t forbiddenTerrain, uint32_t forbiddenFlags, bool cautiousOnWalls) {
    markNeighbours(grid, xLoc, yLoc, maxRadius, cautiousOnWalls, [&](int x, int y) {
        return cellHasTerrainFlag(x, y, forbiddenTerrain) ||
               (pmap[x][y].cellFlags & forbiddenFlags);
    });
}

color drawnTint(const color *tint) {
    const int32_t shared = rand_range(0, tint->sharedJitter);
    const int32_t red = tint->red + rand_range(0, tint->redJitter) + shared;
    const int32_t green = tint->green + rand_range(0, tint->greenJitter) + shared;
    const int32_t blue = tint->blue + rand_range(0, tint->blueJitter) + shared;
    return {
        .red = saturatedLight(red), .green = saturatedLight(green), .blue = saturatedLight(blue)};
}

drawnLight drawLight(const lightSource *theLight, int16_t x, int16_t y, bool maintainShadows) {
    drawnLight light;
    const int16_t radius = randClump(theLight->radiusRange);
    light.radiusFixed = (fixedPoint)radius * FIXED_ONE / 100;

    const color tint = drawnTint(theLight->tint ? theLight->tint : &black);
    light.components[0] = tint.red;
    light.components[1] = tint.green;
    light.components[2] = tint.blue;
    light.dispelShadows =
        !maintainShadows &&
        (int32_t)light.components[0] + light.components[1] + light.components[2] > 0;

    setLightSquare(light, x, y);
    return light;
}

void setLightSquare(drawnLight &light, int16_t x, int16_t y) {
    light.radiusCells = (int)fp_round(light.radiusFixed);
    const int reach = light.radiusCells;
    light.minX = x - reach < 0 ? 0 : x - reach;
    light.maxX = x + reach > MAP_WIDTH ? MAP_WIDTH : x + reach;
    light.minY = y - reach < 0 ? 0 : y - reach;
    light.maxY = y + reach > MAP_HEIGHT ? MAP_HEIGHT : y + reach;
}

int16_t lightMultiplier(int16_t fadePercent, fixedPoint radiusFixed, int squaredDistance) {
    return multiplierAtDistance(fadePercent, radiusFixed,
                                cellDistance(cellDistanceTable(), squaredDistance));
}

// Adds four lanes of 16 bits to the cell's light, each saturated: red, green, blue and a fourth,
// which adds nothing to the first channel of the previous light that follows them in a cell. A
// channel that saturates as it adds is the sum of 32 bits saturated, as painting must add.
static void addLightLanes(int16_t *cellLight, int64_t lanes) {
    _mm_storel_epi64(
        (__m128i *)cellLight,
        _mm_adds_epi16(_mm_loadl_epi64((const __m128i *)cellLight), _mm_cvtsi64_si128(lanes)));
}

void lightOwnCell(const drawnLight &light, int16_t x, int16_t y) {
    if (!coordinatesAreInMap(x, y)) {
        return;
    }
    const int16_t components[4] = {light.components[0], light.components[1], light.components[2],
                                   0};
    int64_t lanes;
    memcpy(&lanes, components, sizeof(lanes));
    addLightLanes(tmap[x][y].currentLight, lanes);
    if (light.dispelShadows) {
        pmap[x][y].cellFlags &= ~CELL_DARK;
    }
}

// For a radius above two cells and up to three, shadow casting marks the first two columns of
// each octant and looks at what stops light only in those columns: the cells of the second decide
// only whether the third is cast, which lies at or past the radius. Without caution, and with both
// columns on the map, the cells it marks depend on the radius and on which of the eight neighbours
// stop light alone. Each such neighbourhood's marks are cast once, the first time one is met at a
// radius, and kept for the few radii met first; they never go stale.
namespace {

// The square of two cells around an origin, a bit per cell: (dx + 2) * 5 + (dy + 2).
constexpr int RING_SQUARE = 5;
constexpr int RING_CELLS = RING_SQUARE * RING_SQUARE;
constexpr uint32_t RING_MARKS_KNOWN = (uint32_t)1 << 31;
constexpr int RING_RADII = 8;

struct ringMarks {
    fixedPoint radiusFixed = 0;
    uint32_t marks[1 << DIRECTION_COUNT] = {}; // by neighbourhood: a bit per cell, and KNOWN
};

// The cell of each bit of the square, as an offset from the origin's cell.
constexpr auto RING_OFFSETS = [] {
    std::array<int16_t, RING_CELLS> offsets = {};
    for (int i = 0; i < RING_SQUARE; i++) {
        for (int j = 0; j < RING_SQUARE; j++) {
            offsets[i * RING_SQUARE + j] = (int16_t)((i - 2) * MAP_HEIGHT + (j - 2));
        }
    }
    return offsets;
}();

// Which of three cells of a map column from the first stop light, as bits 0 to 2, read at once.
uint32_t threeCellsOfStops(const uint8_t *first, uint8_t stopBits) {
    const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(first));
    const __m128i open =
        _mm_cmpeq_epi8(_mm_and_si128(bytes, _mm_set1_epi8((char)stopBits)), _mm_setzero_si128());
    return ~(uint32_t)_mm_movemask_epi8(open) & 7;
}

} // namespace

bool markThreeColumnsOfStops(charGrid grid, int16_t xLoc, int16_t yLoc, fixedPoint maxRadius,
                             const uint8_t *stops, uint8_t stopBits) {
    if (maxRadius <= 2 * FIXED_ONE || maxRadius > 3 * FIXED_ONE || xLoc < 2 ||
        xLoc + 2 >= MAP_WIDTH || yLoc < 2 || yLoc + 2 >= MAP_HEIGHT) {
        return false;
    }
    static ringMarks kept[RING_RADII];
    static int keptRadii = 0;
    ringMarks *ring = nullptr;
    for (int n = 0; n < keptRadii && ring == nullptr; n++) {
        ring = kept[n].radiusFixed == maxRadius ? &kept[n] : nullptr;
    }
    if (ring == nullptr) {
        if (keptRadii == RING_RADII) {
            return false;
        }
        ring = &kept[keptRadii++];
        ring->radiusFixed = maxRadius;
    }
    const int origin = xLoc * MAP_HEIGHT + yLoc;
    // A bit a neighbour: the column to the left from above (bits 0 to 2), the cells above and
    // below (3 and 4), and the column to the right from above (5 to 7). The column to the right
    // lies before the map's last, so eight bytes from the cell above its origin's row lie within
    // the stops.
    const uint32_t middle = threeCellsOfStops(stops + origin - 1, stopBits);
    const uint32_t neighbourhood =
        threeCellsOfStops(stops + origin - MAP_HEIGHT - 1, stopBits) | (middle & 1) << 3 |
        (middle & 4) << 2 | threeCellsOfStops(stops + origin + MAP_HEIGHT - 1, stopBits) << 5;
    uint32_t &marks = ring->marks[neighbourhood];
    if (!(marks & RING_MARKS_KNOWN)) {
        static charGrid cast;
        for (int i = xLoc - 2; i <= xLoc + 2; i++) {
            memset(&cast[i][yLoc - 2], 0, RING_SQUARE);
        }
        getFOVMaskOfStops(cast, xLoc, yLoc, maxRadius, stops, stopBits, false);
        marks = RING_MARKS_KNOWN;
        for (int bit = 0; bit < RING_CELLS; bit++) {
            marks |= (&cast[0][0])[origin + RING_OFFSETS[bit]] ? (uint32_t)1 << bit : 0;
        }
    }
    char *cells = &grid[0][0] + origin;
    for (uint32_t left = marks & ~RING_MARKS_KNOWN; left != 0; left &= left - 1) {
        cells[RING_OFFSETS[std::countr_zero(left)]] = 1;
    }
    return true;
}

void lightFieldOfView(charGrid mask, int16_t x, int16_t y, fixedPoint radiusFixed,
                      bool passesCreatures, bool cautiousOnWalls) {
    const uint8_t *stops = keptLightStops();
    if (stops != nullptr) {
        const uint8_t stopBits = passesCreatures
                                     ? STOPPED_BY_TERRAIN
                                     : (uint8_t)(STOPPED_BY_TERRAIN | STOPPED_BY_CREATURE);
        if (radiusFixed <= 2 * FIXED_ONE) {
            markNeighbours(mask, x, y, radiusFixed, cautiousOnWalls, [&](int i, int j) {
                return (stops[i * MAP_HEIGHT + j] & stopBits) != 0;
            });
        } else if (radiusFixed > 3 * FIXED_ONE || cautiousOnWalls ||
                   !markThreeColumnsOfStops(mask, x, y, radiusFixed, stops, stopBits)) {
            getFOVMaskOfStops(mask, x, y, radiusFixed, stops, stopBits, cautiousOnWalls);
        }
        return;
    }
    const uint32_t stopFlags = passesCreatures ? 0 : (uint32_t)(CELL_HAS_PLAYER | CELL_HAS_MONSTER);
    if (radiusFixed <= 2 * FIXED_ONE) {
        getNeighbourFOVMask(mask, x, y, radiusFixed, TERRAIN_BLOCKS_VISION, stopFlags,
                            cautiousOnWalls);
    } else if (const uint8_t *terrainStops = terrainLightStops(); terrainStops != nullptr) {
        // A bolt's lights between passes: the terrain read from the bytes, creatures from the map.
        getFOVMaskOfTerrainStops(mask, x, y, radiusFixed, terrainStops, STOPPED_BY_TERRAIN,
                                 stopFlags, cautiousOnWalls);
    } else {
        getFOVMask(mask, x, y, radiusFixed, TERRAIN_BLOCKS_VISION, stopFlags, cautiousOnWalls);
    }
}

// The marks of the rows of a column from row minY to before row maxY, a bit a row from bit 0 for
// row minY, read sixteen rows at a time. The mask holds 32 bytes past its last column for the
// last rows.
static uint32_t rowsMarked(const char *column, int minY, int maxY) {
    static_assert(MAP_HEIGHT < 32, "a column's rows are bits of a word");
    const __m128i zero = _mm_setzero_si128();
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i *>(column + minY));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i *>(column + minY + 16));
    const uint32_t unmarked = (uint32_t)_mm_movemask_epi8(_mm_cmpeq_epi8(low, zero)) |
                              (uint32_t)_mm_movemask_epi8(_mm_cmpeq_epi8(high, zero)) << 16;
    return maxY > minY ? ~unmarked & (((uint32_t)1 << (maxY - minY)) - 1) : 0;
}

// A light this wide or narrower notes its whole square; a wider one notes the rows of each column
// it lit.
constexpr int NARROW_LIGHT = 16;

// The squared distances from a light's origin whose additions a painting works out once: those of
// a radius of up to 16 cells. A cell farther out works its addition out alone.
constexpr int SHARED_ADDITIONS = 256;

// The light's addition to a cell at the squared distance, as four lanes of 16 bits: red, green
// and blue, and a fourth that adds nothing to the first channel of the previous light, which
// follows them in a cell. False for a multiplier above 100 or at -100 or below, where a channel of
// it may leave the 16 bits: only its sum in 32 bits saturates as painting must. Between, each
// product lies between its component and 0, or is smaller than the component's negation.
inline bool additionAt(const drawnLight &light, int16_t fadePercent, const int32_t *distances,
                       int squaredDistance, int64_t *addition) {
    const int16_t multiplier = multiplierAtDistance(fadePercent, light.radiusFixed,
                                                    cellDistance(distances, squaredDistance));
    if (multiplier <= -100 || multiplier > 100) {
        return false;
    }
    const int16_t lanes[4] = {(int16_t)lightProduct(light.components[0], multiplier),
                              (int16_t)lightProduct(light.components[1], multiplier),
                              (int16_t)lightProduct(light.components[2], multiplier), 0};
    memcpy(addition, lanes, sizeof(*addition));
    return true;
}

// Adds additions worked out before to cells, and finds whether one of the cells is in the
// player's view.
class sharedLightAdder {
public:
    explicit sharedLightAdder(const drawnLight &light)
        : keptFlags(light.dispelShadows ? ~(uint32_t)CELL_DARK : ~(uint32_t)0) {}

    // Adds an addition that additionAt worked out to the cell.
    [[gnu::always_inline]] void addShared(lightCell &cell, uint32_t &flags, int64_t addition) {
        addLightLanes(cell.currentLight, addition);
        flags &= keptFlags;
        reached |= flags;
    }

    // Whether a cell it added to is in the player's view.
    bool reachedView() const {
        return (reached & (CELL_VISIBLE | CELL_IN_VIEW | CELL_CLAIRVOYANT | CELL_TELEPATHIC)) != 0;
    }

protected:
    uint32_t reached = 0;

private:
    const uint32_t keptFlags;
};

// Adds a light to cells one by one. Every cell at one squared distance takes the same addition,
// worked out for the first of them: a channel of 16 bits that saturates as it adds is the sum of
// 32 bits saturated, and so the same light whether or not the light can leave the 16 bits.
class lightAdder : public sharedLightAdder {
public:
    lightAdder(const drawnLight &light, int16_t fadePercent)
        : sharedLightAdder(light), light(light), fadePercent(fadePercent),
          distances(cellDistanceTable()) {
        const int64_t reach = light.radiusFixed / FIXED_ONE + 1;
        sharedCount = reach * reach < SHARED_ADDITIONS ? (int)(reach * reach) : SHARED_ADDITIONS;
        memset(shared, 0, (size_t)sharedCount);
    }

    // Adds the light to the cell at the squared distance from its origin.
    [[gnu::always_inline]] void add(lightCell &cell, uint32_t &flags, int squared) {
        uint8_t kind = 2;
        if (squared < sharedCount) {
            if (shared[squared] == 0) {
                shared[squared] =
                    additionAt(light, fadePercent, distances, squared, &additions[squared]) ? 1 : 2;
            }
            kind = shared[squared];
        }
        if (kind == 1) {
            addShared(cell, flags, additions[squared]);
        } else {
            const int16_t multiplier = multiplierAtDistance(fadePercent, light.radiusFixed,
                                                            cellDistance(distances, squared));
            reached |= addLightToCell(light, cell, flags, multiplier) ? (uint32_t)CELL_IN_VIEW : 0u;
        }
    }

private:
    const drawnLight &light;
    const int16_t fadePercent;
    const int32_t *const distances;
    int sharedCount = 0;
    // Per squared distance below sharedCount: 0 not yet worked out, 1 shared, 2 worked out per
    // cell.
    uint8_t shared[SHARED_ADDITIONS];
    int64_t additions[SHARED_ADDITIONS];
};

// Notes the square of a light this wide or narrower with its own cell.
static void noteNarrowLight(const drawnLight &light, int16_t x, int16_t y) {
    const cellSquare own =
        coordinatesAreInMap(x, y) ? cellSquare{x, x + 1, y, y + 1} : cellSquare{};
    const cellSquare lit = cellSquare{light.minX, light.maxX, light.minY, light.maxY}.joined(own);
    noteLitSquare(lit.minX, lit.maxX, lit.minY, lit.maxY);
}

// Adds the light to the cells the mask marks within its square and notes them with the light's
// own cell; true when one of them is in the player's view.
static bool addLightToMask(const charGrid mask, const drawnLight &light, int16_t fadePercent,
                           int16_t x, int16_t y, bool narrow) {
    if (narrow) {
        noteNarrowLight(light, x, y);
    } else if (coordinatesAreInMap(x, y)) {
        noteLitSquare(x, x + 1, y, y + 1);
    }
    // Once a note is made, noting a column with no cell lit does nothing.
    bool noted = narrow || coordinatesAreInMap(x, y);
    lightAdder adder(light, fadePercent);
    for (int i = light.minX; i < light.maxX; i++) {
        lightCell *lights = tmap[i];
        mapCell *cells = pmap[i];
        const int across = (i - x) * (i - x);
        // Most of the square lies outside the field of view: a column's rows are looked at all at
        // once, and only the marked ones one by one.
        const uint32_t marked = rowsMarked(mask[i], light.minY, light.maxY);
        for (uint32_t left = marked; left != 0; left &= left - 1) {
            const int j = light.minY + std::countr_zero(left);
            adder.add(lights[j], cells[j].cellFlags, across + (j - y) * (j - y));
        }
        if (!narrow && (marked != 0 || !noted)) {
            const int first = marked != 0 ? light.minY + std::countr_zero(marked) : MAP_HEIGHT;
            const int last = marked != 0 ? light.minY + 31 - std::countl_zero(marked) : -1;
            noteLitSquare(i, i + 1, first, last + 1);
            noted = true;
        }
    }
    return adder.reachedView();
}

// The additions of a small light at the squared distances of the frame cells, kept by the
// light's radius, fade and colour, which alone decide them: the lights of a bolt's trail are
// painted again frame after frame with one radius and colour each. An addition is worked out the
// first time a cast of the light marks its frame cell; kept additions never go stale.
struct keptSmallAdditions {
    fixedPoint radiusFixed = 0; // 0 while the place holds no light
    int16_t fadePercent = 0;
    int16_t components[3] = {};
    uint32_t known = 0; // a bit per frame cell whose addition is worked out
    int64_t additions[SMALL_CAST_CELLS] = {};
};
constexpr int KEPT_SMALL_ADDITION_BITS = 4;

// The additions of the light at the frame cells used, which the result holds at their bits; null
// when the addition at one of them is worked out per cell.
static const int64_t *smallAdditions(const drawnLight &light, int16_t fadePercent, uint32_t used) {
    static keptSmallAdditions kept[1 << KEPT_SMALL_ADDITION_BITS];
    const uint32_t colour = (uint32_t)(uint16_t)light.components[0] * 2654435761u ^
                            (uint32_t)(uint16_t)light.components[1] * 2246822519u ^
                            (uint32_t)(uint16_t)light.components[2] * 3266489917u;
    const uint32_t hash =
        ((uint32_t)light.radiusFixed + (uint32_t)fadePercent) * 668265263u ^ colour;
    keptSmallAdditions &entry = kept[hash >> (32 - KEPT_SMALL_ADDITION_BITS)];
    if (entry.radiusFixed != light.radiusFixed || entry.fadePercent != fadePercent ||
        memcmp(entry.components, light.components, sizeof(entry.components)) != 0) {
        entry.radiusFixed = light.radiusFixed;
        entry.fadePercent = fadePercent;
        memcpy(entry.components, light.components, sizeof(entry.components));
        entry.known = 0;
    }
    const int32_t *distances = cellDistanceTable();
    for (uint32_t left = used & ~entry.known; left != 0; left &= left - 1) {
        const int bit = std::countr_zero(left);
        if (!additionAt(light, fadePercent, distances, SMALL_CAST_SQUARED[bit],
                        &entry.additions[bit])) {
            return nullptr;
        }
        entry.known |= (uint32_t)1 << bit;
    }
    return entry.additions;
}

// Paints a light of a radius above one cell and up to SMALL_CAST_COLUMNS + 1 whose square lies on
// the map from the cells of its cast, as addLightToMask paints them from its mask, when the stops
// of a lighting pass or of the terrain between passes are kept; false, painting nothing,
// otherwise. The cells of one frame cell lie at one squared distance: the addition of each frame
// cell that an octant marks is worked out once, and a light whose addition at one of them is
// worked out per cell is left to the mask. Such a light is narrow.
static bool paintSmallLight(const drawnLight &light, const lightSource *theLight, int16_t x,
                            int16_t y, bool cautiousOnWalls, bool *reachedView) {
    const int columns = smallCastColumns(x, y, light.radiusFixed);
    if (columns == 0) {
        return false;
    }
    smallCastCells cells;
    if (const uint8_t *stops = keptLightStops(); stops != nullptr) {
        const uint8_t stopBits = theLight->passesCreatures
                                     ? STOPPED_BY_TERRAIN
                                     : (uint8_t)(STOPPED_BY_TERRAIN | STOPPED_BY_CREATURE);
        getSmallFOVCells(cells, columns, x, y, light.radiusFixed, stops, stopBits, 0,
                         cautiousOnWalls, light.radiusCells);
    } else if (const uint8_t *terrainStops = terrainLightStops(); terrainStops != nullptr) {
        const uint32_t stopFlags =
            theLight->passesCreatures ? 0 : (uint32_t)(CELL_HAS_PLAYER | CELL_HAS_MONSTER);
        getSmallFOVCells(cells, columns, x, y, light.radiusFixed, terrainStops, STOPPED_BY_TERRAIN,
                         stopFlags, cautiousOnWalls, light.radiusCells);
    } else {
        return false;
    }
    uint32_t used = 0;
    for (int octant = 1; octant <= 8; octant++) {
        used |= cells.marked[octant];
    }
    const int64_t *additions = smallAdditions(light, theLight->fadePercent, used);
    if (additions == nullptr) {
        return false;
    }
    static_assert(2 * (SMALL_CAST_COLUMNS + 1) <= NARROW_LIGHT);
    lightFitsUnsaturated(largestAddition(light, theLight->fadePercent));
    noteNarrowLight(light, x, y);
    sharedLightAdder adder(light);
    lightCell *lights = &tmap[0][0];
    mapCell *map = &pmap[0][0];
    forEachSmallCastCell(cells, [&](int cell, int bit) {
        adder.addShared(lights[cell], map[cell].cellFlags, additions[bit]);
    });
    *reachedView = adder.reachedView();
    return true;
}

bool paintDrawnLight(const drawnLight &light, const lightSource *theLight, int16_t x, int16_t y,
                     bool isMinersLight) {
    if (bool reachedView; paintSmallLight(light, theLight, x, y, !isMinersLight, &reachedView)) {
        lightOwnCell(light, x, y);
        return reachedView;
    }
    // The mask, and the bytes past its last column that the last rows of the last column are read
    // with.
    static struct {
        charGrid grid;
        char past[32];
    } mask;
    if (light.minY < light.maxY) {
        for (int i = light.minX; i < light.maxX; i++) {
            memset(&mask.grid[i][light.minY], 0, (size_t)(light.maxY - light.minY));
        }
    }
    lightFieldOfView(mask.grid, x, y, light.radiusFixed, theLight->passesCreatures, !isMinersLight);

    const int16_t fade = theLight->fadePercent;
    // Within a pass every light painted counts toward the bound of the light the cells hold; this
    // one saturates as it adds whether or not it fits.
    lightFitsUnsaturated(largestAddition(light, fade));
    const bool reachedView =
        addLightToMask(mask.grid, light, fade, x, y, light.maxX - light.minX <= NARROW_LIGHT);
    lightOwnCell(light, x, y);
    return reachedView;
}

bool paintLight(const lightSource *theLight, int16_t x, int16_t y, bool isMinersLight,
                bool maintainShadows) {
    return paintDrawnLight(drawLight(theLight, x, y, maintainShadows), theLight, x, y,
                           isMinersLight);
}

cellSquare cellSquare::joined(const cellSquare &other) const {
    if (empty()) {
        return other;
    }
    if (other.empty()) {
        return *this;
    }
    return {minX < other.minX ? minX : other.minX, maxX > other.maxX ? maxX : other.maxX,
            minY < other.minY ? minY : other.minY, maxY > other.maxY ? maxY : other.maxY};
}

bool paintLight(const lightSource *theLight, int16_t x, int16_t y, bool isMinersLight,
                bool maintainShadows, cellSquare *painted) {
    const drawnLight light = drawLight(theLight, x, y, maintainShadows);
    // The light's square, and its own cell, which a light of no reach lights alone.
    *painted = painted->joined({light.minX, light.maxX, light.minY, light.maxY});
    if (coordinatesAreInMap(x, y)) {
        *painted = painted->joined({x, x + 1, y, y + 1});
    }
    return paintDrawnLight(light, theLight, x, y, isMinersLight);
}

// The lights a creature carries: its kind's, its mutation's, its fire's, and the mark of a
// revealed creature.
static void paintCreatureLights(const creature *monst) {
    const int16_t x = monst->location.x;
    const int16_t y = monst->location.y;
    if (monst->typeData.light) {
        paintLightFromKeptMask(&lightCatalog[monst->typeData.light], x, y, false, false);
    }
    if (monst->mutationId >= 0 && monst->mutationId < NUMBER_MUTATIONS &&
        mutationCatalog[monst->mutationId].light) {
        paintLightFromKeptMask(&lightCatalog[mutationCatalog[monst->mutationId].light], x, y, false,
                               false);
    }
    if (monst->status[STATUS_BURNING] &&
        !(monst->typeData.behaviorFlags & BEHAVIOR_BURNS_UNCEASINGLY)) {
        paintLightFromKeptMask(&lightCatalog[BURNING_CREATURE_LIGHT], x, y, false, false);
    }
    if (monsterRevealed(monst)) {
        paintLightFromKeptMask(&lightCatalog[TELEPATHY_LIGHT], x, y, false, true);
    }
}

// Paints in this order, each source drawing its radius and colour: glowing terrain by cell and
// layer, the player's own lights, every monster in list order, revealed dormant monsters, and
// last the miner's light. Recordings depend on it.
void updateLighting() {
    startLightingPass();
    paintGlowingTerrain();

    paintCreatureLights(&player);
    if (monsters != nullptr) {
        for (creatureIterator it = iterateCreatures(monsters); hasNextCreature(it);) {
            paintCreatureLights(nextCreature(&it));
        }
    }
    if (dormantMonsters != nullptr) {
        for (creatureIterator it = iterateCreatures(dormantMonsters); hasNextCreature(it);) {
            const creature *monst = nextCreature(&it);
            if (monsterRevealed(monst)) {
                paintLightFromKeptMask(&lightCatalog[TELEPATHY_LIGHT], monst->location.x,
                                       monst->location.y, false, true);
            }
        }
    }

    // The display detail sees every light but the miner's light.
    updateDisplayDetail();

    paintLightFromKeptMask(&tavrin.minersLight, player.location.x, player.location.y, true, true);
    endLightingPass();

    const position at = player.location;
    if (player.status[STATUS_INVISIBLE]) {
        player.typeData.glyphColor = &playerInvisibleColor;
    } else if (playerInDarkness()) {
        player.typeData.glyphColor = &playerInDarknessColor;
    } else if (coordinatesAreInMap(at.x, at.y) && (pmap[at.x][at.y].cellFlags & CELL_DARK)) {
        player.typeData.glyphColor = &playerInShadowColor;
    } else {
        player.typeData.glyphColor = &playerInLightColor;
    }
}

// All values are 16.16 fixed point; r counts hundredths of a cell.
void updateMinersLightRadius() {
    fixedPoint r = tavrin.minersLightRadius * 100;
    const int16_t factor = tavrin.lightRingFactor;
    if (factor < 0) {
        r = r / (1 - factor);
    } else {
        const fixedPoint least = (fixedPoint)(2 * factor + 2) * FIXED_ONE;
        r = r * factor > least ? r * factor : least;
    }

    fixedPoint fraction = FIXED_ONE;
    const int16_t darkened = player.status[STATUS_DARKENED];
    if (darkened) {
        // A darkness without a recorded start counts as fresh.
        const int16_t maximum = player.statusMax[STATUS_DARKENED] > darkened
                                    ? player.statusMax[STATUS_DARKENED]
                                    : darkened;
        fraction = FIXED_ONE - (fixedPoint)darkened * FIXED_ONE / maximum;
        fraction = fraction * fraction / FIXED_ONE * fraction / FIXED_ONE;
        if (fraction < FIXED_ONE / 20) {
            fraction = FIXED_ONE / 20;
        }
        r = r * fraction / FIXED_ONE;
    }

    if (r < 2 * FIXED_ONE) {
        r = 2 * FIXED_ONE;
    }
    if (tavrin.playerSubmerged && r > 3 * FIXED_ONE) {
        r = r / 2 > 3 * FIXED_ONE ? r / 2 : 3 * FIXED_ONE;
    }

    tavrin.minersLight.fadePercent = 35;
    if (factor >= 0) {
        const fixedPoint brightening = factor * 5 < 65 ? factor * 5 : 65;
        tavrin.minersLight.fadePercent += (int16_t)(brightening * fraction / FIXED_ONE);
    }
    const fixedPoint hundredths = r / FIXED_ONE > 30000 ? 30000 : r / FIXED_ONE;
    tavrin.minersLight.radiusRange.low = (int16_t)hundredths;
    tavrin.minersLight.radiusRange.high = (int16_t)hundredths;
}

bool playerInDarkness() {
    const position at = player.location;
    if (!coordinatesAreInMap(at.x, at.y)) {
        return false;
    }
    const int16_t *light = tmap[at.x][at.y].currentLight;
    return light[0] + 10 < minersLightColor.red && light[1] + 10 < minersLightColor.green &&
           light[2] + 10 < minersLightColor.blue;
}

void recordOldLights() {
    recordOldLights(WHOLE_MAP);
}

void recordOldLights(const cellSquare &square) {
    if (square.empty()) {
        return;
    }
    noteLitSquare(square.minX, square.maxX, square.minY, square.maxY);
    for (int x = square.minX; x < square.maxX; x++) {
        for (int y = square.minY; y < square.maxY; y++) {
            memcpy(tmap[x][y].previousLight, tmap[x][y].currentLight,
                   sizeof(tmap[x][y].previousLight));
        }
    }
}

// The copies of the whole map's light are unrolled: a bolt's frames back up and restore the light
// of the whole map many times a turn. A backup copies each cell's current light as the first eight
// bytes of the cell, of which the copy of the next cell writes over the last two, and the last
// cell's light alone.
void backUpLighting(lightBuffer lights) {
    constexpr int CELLS = MAP_WIDTH * MAP_HEIGHT;
    static_assert(offsetof(lightCell, currentLight) == 0 && sizeof(lightCell) >= 8);
    constexpr size_t SAVED = sizeof(lights[0][0]);
    const lightCell *cells = &tmap[0][0];
    char *saved = reinterpret_cast<char *>(&lights[0][0]);
#pragma GCC unroll 8
    for (int i = 0; i < CELLS - 1; i++) {
        memcpy(saved + SAVED * i, &cells[i], 8);
    }
    memcpy(saved + SAVED * (CELLS - 1), &cells[CELLS - 1], SAVED);
}

void restoreLighting(lightBuffer lights) {
    noteLitSquare(0, MAP_WIDTH, 0, MAP_HEIGHT);
    lightCell *cells = &tmap[0][0];
    const int16_t(*saved)[3] = &lights[0][0];
#pragma GCC unroll 8
    for (int i = 0; i < MAP_WIDTH * MAP_HEIGHT; i++) {
        memcpy(cells[i].currentLight, saved[i], sizeof(saved[i]));
    }
}

void restoreLighting(lightBuffer lights, const cellSquare &square) {
    if (square.empty()) {
        return;
    }
    noteLitSquare(square.minX, square.maxX, square.minY, square.maxY);
    for (int x = square.minX; x < square.maxX; x++) {
        for (int y = square.minY; y < square.maxY; y++) {
            memcpy(tmap[x][y].currentLight, lights[x][y], sizeof(lights[x][y]));
        }
    }
}

// The dump keeps the map size of its first use: 77 columns and 27 rows.
void logLights() {
    printf("    ");
    for (int i = 0; i < 98; i++) {
        printf("%i", i % 10);
    }
    printf("\n");
    for (int j = 0; j < 27; j++) {
        printf("%s%i: ", j < 10 ? " " : "", j);
        for (int i = 0; i < 77; i++) {
            const int16_t red = tmap[i][j].currentLight[0];
            if (red == 0) {
                printf(" ");
            } else if (red <= 9) {
                printf("0");
            } else {
                printf("%c", (char)('0' + red / 10 - 1));
            }
        }
        printf("\n");
    }
}
