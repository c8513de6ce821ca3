// How one map cell looks: terrain layers, occupants, items, memory, and the tints of light,
// perception, gas, the travel path and the stealth display; and redrawing map cells from it.
#include <cstddef>
#include <cstring>
#include <emmintrin.h>
#include <initializer_list>

#include "Cells.h"
#include "IO.h"
#include "IO_local.h"
#include "Items.h"
#include "Light.h"
#include "Math.h"
#include "Monsters.h"
#include "Time.h"

// The glyphs a hallucinating player sees in place of items, in the order of the draw.
static constexpr displayGlyph hallucinatedItemGlyphs[10] = {130, 202, 148, 229, 174,
                                                            135, 173, 204, 203, 210};

// A set of glyphs below 256, a bit each.
struct glyphSet {
    uint64_t words[4] = {};
    constexpr glyphSet(std::initializer_list<displayGlyph> glyphs) {
        for (const displayGlyph glyph : glyphs) {
            words[glyph / 64] |= 1ull << (glyph % 64);
        }
    }
    constexpr bool holds(displayGlyph glyph) const {
        return glyph < 256 && ((words[glyph / 64] >> (glyph % 64)) & 1);
    }
};

// Glyphs of the wall faces: a wall above one of these is seen from above.
static constexpr displayGlyph WALL_GLYPH = 132;
static constexpr displayGlyph GRANITE_GLYPH = 230;
static constexpr displayGlyph WALL_TOP_GLYPH = 211;
static constexpr glyphSet wallBelowGlyphs = {132, 134, 136, 149, 205, 209, 211,
                                             223, 224, 230, 232, 233, 234, 236};

// The marks of sensed magic items.
static constexpr displayGlyph AMULET_GLYPH = 201;
static constexpr displayGlyph BENEVOLENT_ITEM_GLYPH = 207;
static constexpr displayGlyph MALEVOLENT_ITEM_GLYPH = 208;

// The monster kinds a hallucinating player sees creatures as, those neither inanimate nor
// invulnerable, in catalog order; returns how many there are.
static int16_t hallucinationMonsterKinds(const int16_t **kindList) {
    static int16_t kinds[NUMBER_MONSTER_KINDS];
    static int16_t count = -1;
    if (count < 0) {
        count = 0;
        for (int16_t i = 0; i < NUMBER_MONSTER_KINDS; i++) {
            if (!(monsterCatalog[i].behaviorFlags & (BEHAVIOR_INANIMATE | BEHAVIOR_INVULNERABLE))) {
                kinds[count++] = i;
            }
        }
    }
    *kindList = kinds;
    return count;
}

int16_t randomHallucinationMonsterKind() {
    const int16_t *kinds;
    const int16_t count = hallucinationMonsterKinds(&kinds);
    return kinds[rand_range(0, count - 1)];
}

// randomHallucinationMonsterKind drawn on the display stream whichever stream is selected, as it
// draws with the display stream selected (a single kind makes no draw).
static int16_t displayHallucinationMonsterKind() {
    const int16_t *kinds;
    const int16_t count = hallucinationMonsterKinds(&kinds);
    return count > 1 ? kinds[range((uint32_t)count, RNG_DISPLAY)] : kinds[0];
}

// Light beyond 150 percent grows with the square root of its strength, so that bright light
// saturates gently.
// Each value is worked out once: the square root is the costly part of a redraw.
static int16_t softenedLightValues[INT16_MAX + 1] = {};

[[gnu::noinline]] static int16_t softenBrightLightValue(int32_t index) {
    const fixedPoint root = fp_sqrt((fixedPoint)index * FIXED_ONE / 150);
    softenedLightValues[index] = (int16_t)(root * 150 / FIXED_ONE);
    return softenedLightValues[index];
}

static inline int16_t softenLightValue(int32_t value) {
    if ((uint32_t)value <= 150) {
        return (int16_t)value;
    }
    if (value < 0) {
        return 0;
    }
    const int32_t index = value > INT16_MAX ? INT16_MAX : value;
    const int16_t softened = softenedLightValues[index];
    return softened != 0 ? softened : softenBrightLightValue(index);
}

int16_t adjustedLightValue(int16_t value) {
    return softenLightValue(value);
}

// The light multiplier of a cell: each channel's light and their mean softened, in the order red,
// green, blue and shared.
[[gnu::always_inline]] static inline void softenedMultiplier(const lightCell &light,
                                                             int16_t multiplier[4]) {
    const int16_t *channels = light.currentLight;
    const int32_t sum = channels[0] + channels[1] + channels[2];
    multiplier[0] = softenLightValue(channels[0]);
    multiplier[1] = softenLightValue(channels[1]);
    multiplier[2] = softenLightValue(channels[2]);
    multiplier[3] = softenLightValue(sum < 0 ? 0 : (int32_t)((uint32_t)sum / 3));
}

void colorMultiplierFromDungeonLight(int16_t x, int16_t y, color *editColor) {
    int16_t multiplier[4];
    softenedMultiplier(tmap[x][y], multiplier);
    *editColor = color{};
    editColor->red = editColor->redJitter = multiplier[0];
    editColor->green = editColor->greenJitter = multiplier[1];
    editColor->blue = editColor->blueJitter = multiplier[2];
    editColor->sharedJitter = multiplier[3];
    editColor->dances = false;
}

static const color &colorOrWhite(const color *c) {
    return c ? *c : white;
}

static bool isWallBelowGlyph(displayGlyph glyph) {
    return wallBelowGlyphs.holds(glyph);
}

// The tile a layer shows: in omniscient view a secret counts as what it would be discovered to
// be.
static int32_t shownTile(int32_t tile) {
    if (tavrin.omniscientView && (tileCatalog[tile].mechanismFlags & MECH_SECRET)) {
        const int32_t feature = tileCatalog[tile].discoverFeature;
        if (feature > 0 && feature < NUMBER_DUNGEON_FEATURES &&
            dungeonFeatureCatalog[feature].tileId > 0) {
            return dungeonFeatureCatalog[feature].tileId;
        }
    }
    return tile;
}

// The terrain a cell shows: each of glyph, fore and back colour from the shown layer of lowest
// priority, the earlier layer winning a tie, and the floor's where no layer gives one; a colour
// left null is white. A discovered cell (or every cell in the all-seeing view) shows its dungeon,
// liquid and surface layers, a magic-mapped one its dungeon and liquid layers, any other none.
struct terrainPicture {
    const color *fore;
    const color *back;
    displayGlyph glyph;
    bool needsContrast; // the glyph's tile keeps its own colours
};

static terrainPicture terrainPictureOf(const mapCell &cell) {
    const tileType &floor = tileCatalog[TILE_FLOOR];
    terrainPicture picture = {floor.foreColor, floor.backColor, floor.glyph, false};
    int16_t glyphPriority = 10000, forePriority = 10000, backPriority = 10000;
    int layerCount = 0;
    if ((cell.cellFlags & CELL_DISCOVERED) || tavrin.omniscientView) {
        layerCount = 3;
    } else if (cell.cellFlags & CELL_MAGIC_MAPPED) {
        layerCount = 2;
    }
    static constexpr dungeonLayers layersShown[3] = {LAYER_DUNGEON, LAYER_LIQUID, LAYER_SURFACE};
    for (int i = 0; i < layerCount; i++) {
        const int32_t layerTile = cell.terrainLayers[layersShown[i]];
        if (!layerTile) {
            continue;
        }
        const tileType &tile = tileCatalog[shownTile(layerTile)];
        if (tile.foreColor && tile.layerPriority < forePriority) {
            picture.fore = tile.foreColor;
            forePriority = tile.layerPriority;
        }
        if (tile.backColor && tile.layerPriority < backPriority) {
            picture.back = tile.backColor;
            backPriority = tile.layerPriority;
        }
        if (tile.glyph && tile.layerPriority < glyphPriority) {
            picture.glyph = tile.glyph;
            glyphPriority = tile.layerPriority;
            picture.needsContrast = (tile.mechanismFlags & MECH_KEEPS_OWN_COLORS) != 0;
        }
    }
    return picture;
}

// The colour of the gas averaged over the picture of a perceived cell without occupants, or none:
// gas of a colour over a discovered cell, or over any but undiscovered granite in the all-seeing
// view.
static const color *gasColorOver(const mapCell &cell) {
    const int32_t gasTile = cell.terrainLayers[LAYER_GAS];
    const color *gasColor = tileCatalog[gasTile].backColor;
    const bool discovered = (cell.cellFlags & CELL_DISCOVERED) != 0;
    const bool undiscoveredGranite =
        cell.terrainLayers[LAYER_DUNGEON] == TILE_GRANITE && !discovered;
    if (gasTile && gasColor && (discovered || (tavrin.omniscientView && !undiscoveredGranite))) {
        return gasColor;
    }
    return nullptr;
}

// Whether the terrain of a perceived cell without occupants shows a dancing colour: the colours of
// its picture, and those of gas over it.
static bool terrainDances(const mapCell &cell, const terrainPicture &terrain) {
    const bool dances = colorOrWhite(terrain.fore).dances || colorOrWhite(terrain.back).dances;
    // Gas over the picture averages its colour into the back colour at least.
    const color *gasColor = gasColorOver(cell);
    return dances || (gasColor && gasColor->dances);
}

// A cell's terrain picture and terrainDances, kept per cell with all they depend on: the four
// layers' tiles, whether the cell is discovered or magic-mapped, and the all-seeing view (the
// catalog rows and their colours stay as they are in play). A kept look whose layers and state
// match the cell's is the look; a state has WORKED_OUT set, so a look never worked out matches no
// cell.
struct keptTerrainLook {
    cellBytes layers = {};
    terrainPicture picture = {};
    uint32_t state = 0;
    bool dances = false;
};
static_assert(sizeof(keptTerrainLook) == 48, "a kept look packs its picture beside the layers");
static keptTerrainLook keptTerrainLooks[MAP_WIDTH * MAP_HEIGHT];

// The bits of a kept look's state beside the cell's own CELL_DISCOVERED and CELL_MAGIC_MAPPED.
static constexpr uint32_t LOOK_OMNISCIENT = 0x40000000;
static constexpr uint32_t LOOK_WORKED_OUT = 0x80000000;
static_assert(!((CELL_DISCOVERED | CELL_MAGIC_MAPPED) & (LOOK_OMNISCIENT | LOOK_WORKED_OUT)),
              "the state's own bits lie apart from the cell's");

static uint32_t terrainLookState(const mapCell &cell) {
    return LOOK_WORKED_OUT | (tavrin.omniscientView ? LOOK_OMNISCIENT : 0) |
           (cell.cellFlags & (CELL_DISCOVERED | CELL_MAGIC_MAPPED));
}

[[gnu::noinline]] static void workOutTerrainLook(keptTerrainLook &kept, const mapCell &cell,
                                                 uint32_t state) {
    kept.layers = loadCellBytes(cell.terrainLayers);
    kept.state = state;
    kept.picture = terrainPictureOf(cell);
    kept.dances = terrainDances(cell, kept.picture);
}

// Whether the kept look is the look of the cell.
static bool terrainLookMatches(const keptTerrainLook &kept, const mapCell &cell) {
    return !anyBitSet(layersDiffer(cell, (const int32_t *)&kept.layers)) &&
           kept.state == terrainLookState(cell);
}

// The kept look of the cell of the given index (x * MAP_HEIGHT + y), worked out again when the
// cell no longer matches it.
[[gnu::always_inline]] static inline const keptTerrainLook &terrainLookOf(int index,
                                                                          const mapCell &cell) {
    keptTerrainLook &kept = keptTerrainLooks[index];
    if (!terrainLookMatches(kept, cell)) [[unlikely]] {
        workOutTerrainLook(kept, cell, terrainLookState(cell));
    }
    return kept;
}

void forgetKeptTerrainLooks() {
    for (keptTerrainLook &kept : keptTerrainLooks) {
        kept.state = 0;
    }
}

// Multiplies a colour by each of the multipliers in turn.
static void multiplyBoth(color *fore, color *back, bool foreToo, const color *multiplier) {
    if (foreToo) {
        applyColorMultiplier(fore, multiplier);
    }
    applyColorMultiplier(back, multiplier);
}

// The flags of a cell's occupants and of the travel path, which the shortcuts below look at.
static constexpr uint32_t OCCUPIED_OR_PATH =
    CELL_HAS_MONSTER | CELL_HAS_DORMANT | CELL_HAS_ITEM | CELL_HAS_PLAYER | CELL_ON_PATH;

// Whether a cell is seen so plainly that its picture is finished by plainlyLitPicture: the cell is
// visible and not a magic-mapped cell yet undiscovered, lies under no coloured gas, and no state of
// the player or the view changes the picture (hallucination, colour effects off, being under
// water, the all-seeing view, the stealth range).
static bool seenPlainly(const mapCell &cell) {
    const uint32_t flags = cell.cellFlags;
    const int32_t gasTile = cell.terrainLayers[LAYER_GAS];
    return (flags & CELL_VISIBLE) && ((flags & CELL_DISCOVERED) || !(flags & CELL_MAGIC_MAPPED)) &&
           !(gasTile && tileCatalog[gasTile].backColor) &&
           player.status[STATUS_HALLUCINATING] <= 0 && !tavrin.colorEffectsDisabled &&
           !tavrin.playerSubmerged && !tavrin.omniscientView && !tavrin.displayStealthRange;
}

// One colour of a picture lit by the cell's light multiplier and baked with its random values,
// in one step: each component multiplied as applyColorMultiplier does, then each channel's part
// and the shared part scaled by the values as bakeTerrainColors does, with the same truncations.
[[gnu::always_inline]] static inline color litAndBaked(const color &c, const int16_t multiplier[4],
                                                       int16_t redValue, int16_t greenValue,
                                                       int16_t blueValue, int16_t sharedValue) {
    // A lit component is stored in 16 bits as applyColorMultiplier stores it.
    const auto lit = [](int16_t component, int16_t factor) -> int {
        return (int16_t)(component * factor / 100);
    };
    const auto scaled = [](int part, int16_t value) { return part * value / 1000; };
    color baked;
    baked.dances = c.dances;
    const int shared = scaled(lit(c.sharedJitter, multiplier[3]), sharedValue);
    baked.red = (int16_t)(lit(c.red, multiplier[0]) +
                          scaled(lit(c.redJitter, multiplier[0]), redValue) + shared);
    baked.green = (int16_t)(lit(c.green, multiplier[1]) +
                            scaled(lit(c.greenJitter, multiplier[1]), greenValue) + shared);
    baked.blue = (int16_t)(lit(c.blue, multiplier[2]) +
                           scaled(lit(c.blueJitter, multiplier[2]), blueValue) + shared);
    return baked;
}

// Whether the arithmetic in lanes (litAndBakedInLanes, litAndBakedUnderDimLight) gives what
// litAndBaked gives for both colours of a picture under softened light (each factor in 0..2217, the
// softened value of INT16_MAX) with the cell's random values: where the colours' seven components
// lie in 0..255 and the values in 0..1023, nothing is negative, every number litAndBakedInLanes
// forms fits its lanes (see there) and each sum lies below 2^15. The numbers are read four to a
// word, a bit above the bound in any of them setting a bit of the mask.
[[gnu::always_inline]] static inline bool litAndBakedUnsigned(const color &fore, const color &back,
                                                              const int16_t values[8]) {
    static_assert(offsetof(color, red) == 0 && offsetof(color, greenJitter) == 8 &&
                      offsetof(color, sharedJitter) == 12 && TERRAIN_RANDOM_VALUE_COUNT == 8,
                  "a colour's components are seven numbers from its start, the values eight");
    constexpr uint64_t ABOVE_255 = 0xFF00FF00FF00FF00ull;
    constexpr uint64_t ABOVE_1023 = 0xFC00FC00FC00FC00ull;
    const auto word = [](const void *from) {
        uint64_t bits;
        memcpy(&bits, from, sizeof bits);
        return bits;
    };
    const uint64_t lowBits = word(&fore.red) | word(&back.red);
    const uint64_t highBits = word(&fore.greenJitter) | word(&back.greenJitter);
    const uint64_t valueBits = word(values) | word(values + 4);
    return ((lowBits & ABOVE_255) | (highBits & (ABOVE_255 >> 16)) | (valueBits & ABOVE_1023)) == 0;
}

// Both colours of a picture lit and baked as litAndBaked does, out of the way of the usual
// arithmetic in lanes.
[[gnu::noinline]] static void litAndBakedSigned(const color &foreBase, const color &backBase,
                                                const lightCell &light, const int16_t v[8],
                                                color *fore, color *back) {
    int16_t multiplier[4];
    softenedMultiplier(light, multiplier);
    *fore = litAndBaked(foreBase, multiplier, v[0], v[1], v[2], v[6]);
    *back = litAndBaked(backBase, multiplier, v[3], v[4], v[5], v[7]);
}

// Each 16-bit lane below 43,690 divided by 100, as the high half of its product with 41,944
// (2^22 / 100 rounded up) shifted right by 6: the excess of 2^22 / 100 rounded up adds less than
// a hundredth there.
[[gnu::always_inline]] static inline __m128i hundredthsOfLanes(__m128i lanes) {
    return _mm_srli_epi16(_mm_mulhi_epu16(lanes, _mm_set1_epi16((int16_t)41944)), 6);
}

// Each 32-bit lane below 2^35 / 632 divided by 1000, as its product with 34,359,739 (2^35 / 1000
// rounded up) shifted right by 35: the excess adds less than a thousandth there.
[[gnu::always_inline]] static inline __m128i thousandthsOfLanes(__m128i lanes) {
    const __m128i magic = _mm_set1_epi32(34359739);
    const __m128i even = _mm_srli_epi64(_mm_mul_epu32(lanes, magic), 35);
    const __m128i odd = _mm_srli_epi64(_mm_mul_epu32(_mm_srli_epi64(lanes, 32), magic), 35);
    return _mm_or_si128(even, _mm_slli_epi64(odd, 32));
}

// The two colours of a picture side by side in 16-bit lanes, and the lanes of the multiplier's
// factors, for the arithmetic in lanes.
struct pictureLanes {
    __m128i fore;     // the fore colour as it lies in memory
    __m128i back;     // the back colour likewise
    __m128i channels; // fore red, green and blue, then back red, green and blue, then two zeros
    __m128i parts;    // fore red, green and blue, back red, green and blue, fore and back shared
    __m128i factors;  // the factor of each lane of the parts and the channels
};

// The lanes of both colours under a multiplier given as four lanes: red, green, blue and shared.
[[gnu::always_inline]] static inline pictureLanes
pictureLanesOf(const color &foreBase, const color &backBase, __m128i multipliers) {
    static_assert(sizeof(color) == 16 && offsetof(color, dances) == 14,
                  "a colour is its seven components and its dancing in one vector");
    const auto lanes = [](const void *from) {
        return _mm_loadu_si128(static_cast<const __m128i *>(from));
    };
    pictureLanes picture;
    picture.fore = lanes(&foreBase);
    picture.back = lanes(&backBase);
    const __m128i firstThree = _mm_setr_epi16(-1, -1, -1, 0, 0, 0, 0, 0);
    const __m128i nextThree = _mm_setr_epi16(0, 0, 0, -1, -1, -1, 0, 0);
    picture.channels = _mm_or_si128(_mm_and_si128(picture.fore, firstThree),
                                    _mm_and_si128(_mm_slli_si128(picture.back, 6), nextThree));
    picture.parts = _mm_or_si128(
        _mm_or_si128(_mm_and_si128(_mm_srli_si128(picture.fore, 6), firstThree),
                     _mm_and_si128(picture.back, nextThree)),
        _mm_or_si128(_mm_and_si128(picture.fore, _mm_setr_epi16(0, 0, 0, 0, 0, 0, -1, 0)),
                     _mm_and_si128(_mm_slli_si128(picture.back, 2),
                                   _mm_setr_epi16(0, 0, 0, 0, 0, 0, 0, -1))));
    picture.factors = _mm_unpacklo_epi64(_mm_shufflelo_epi16(multipliers, _MM_SHUFFLE(0, 2, 1, 0)),
                                         _mm_shufflelo_epi16(multipliers, _MM_SHUFFLE(3, 3, 2, 1)));
    return picture;
}

// Stores both colours baked from their lit channels and their scaled parts (in the lanes of
// pictureLanes): each channel plus its part plus its colour's shared part, no parts left, and each
// colour's dancing as it was.
[[gnu::always_inline]] static inline void storeBakedLanes(const pictureLanes &picture,
                                                          __m128i litChannels, __m128i scaledParts,
                                                          color *fore, color *back) {
    // Each colour's scaled shared part beside each of its channels.
    const __m128i sharedPairs = _mm_shuffle_epi32(scaledParts, _MM_SHUFFLE(3, 3, 3, 3));
    const __m128i shared = _mm_shufflehi_epi16(_mm_shufflelo_epi16(sharedPairs, 0x40), 0x05);
    const __m128i baked = _mm_add_epi16(_mm_add_epi16(litChannels, scaledParts), shared);
    const __m128i firstThree = _mm_setr_epi16(-1, -1, -1, 0, 0, 0, 0, 0);
    // The byte after the parts.
    const __m128i dancing = _mm_setr_epi16(0, 0, 0, 0, 0, 0, 0, 0xFF);
    _mm_storeu_si128(
        reinterpret_cast<__m128i *>(fore),
        _mm_or_si128(_mm_and_si128(baked, firstThree), _mm_and_si128(picture.fore, dancing)));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(back),
                     _mm_or_si128(_mm_and_si128(_mm_srli_si128(baked, 6), firstThree),
                                  _mm_and_si128(picture.back, dancing)));
}

// Each 16-bit lane below 48,849 divided by 125, as the high half of its product with 33,555
// (2^22 / 125 rounded up) shifted right by 6: the excess of 2^22 / 125 rounded up adds less than
// a 125th there.
[[gnu::always_inline]] static inline __m128i hundredTwentyFifthsOfLanes(__m128i lanes) {
    return _mm_srli_epi16(_mm_mulhi_epu16(lanes, _mm_set1_epi16((int16_t)33555)), 6);
}

// Each lit part (0..382) times its value (0..1023) divided by 1000, in 16-bit lanes: the product p
// lies below 2^19, and p / 1000 is (p / 8) / 125, p / 8 (below 48,849) taken from the product's
// two halves.
[[gnu::always_inline]] static inline __m128i thousandthsOfSmallProducts(__m128i litParts,
                                                                        __m128i values) {
    const __m128i eighths = _mm_or_si128(_mm_srli_epi16(_mm_mullo_epi16(litParts, values), 3),
                                         _mm_slli_epi16(_mm_mulhi_epu16(litParts, values), 13));
    return hundredTwentyFifthsOfLanes(eighths);
}

// Both colours of a picture lit and baked as litAndBaked does, where litAndBakedUnsigned holds:
// the two colours' channels and parts side by side in 16-bit lanes. A component c (0..255) lit by
// a factor m (0..2217) is c * (m / 100) + (c * (m % 100)) / 100, each product below 2^16 and the
// last below 43,690, so it is worked out in 16 bits and lies below 5,654; its product with a value
// (0..1023), below 5,784,042, is formed and divided in 32 bits, or in 16 where no lit part passes
// 382.
[[gnu::always_inline]] static inline void
litAndBakedInLanes(const color &foreBase, const color &backBase, const lightCell &light,
                   const int16_t v[8], color *fore, color *back) {
    int16_t multiplier[4];
    softenedMultiplier(light, multiplier);
    const pictureLanes picture = pictureLanesOf(
        foreBase, backBase, _mm_loadl_epi64(reinterpret_cast<const __m128i *>(multiplier)));
    const __m128i wholes = hundredthsOfLanes(picture.factors);
    const __m128i remainders =
        _mm_sub_epi16(picture.factors, _mm_mullo_epi16(wholes, _mm_set1_epi16(100)));
    const auto lit = [&](__m128i components) {
        return _mm_add_epi16(_mm_mullo_epi16(components, wholes),
                             hundredthsOfLanes(_mm_mullo_epi16(components, remainders)));
    };
    const __m128i litParts = lit(picture.parts);
    const __m128i values = _mm_loadu_si128(reinterpret_cast<const __m128i *>(v));
    __m128i scaledParts;
    if (_mm_movemask_epi8(_mm_cmpgt_epi16(litParts, _mm_set1_epi16(382))) == 0) {
        // Parts lit to 382 at most, as they mostly are, are scaled in 16 bits.
        scaledParts = thousandthsOfSmallProducts(litParts, values);
    } else {
        const __m128i low = _mm_mullo_epi16(litParts, values);
        const __m128i high = _mm_mulhi_epu16(litParts, values);
        scaledParts = _mm_packs_epi32(thousandthsOfLanes(_mm_unpacklo_epi16(low, high)),
                                      thousandthsOfLanes(_mm_unpackhi_epi16(low, high)));
    }
    storeBakedLanes(picture, lit(picture.channels), scaledParts, fore, back);
}

// The light multiplier of a cell whose light lies at or below 150 in each channel, in four lanes
// (red, green, blue and shared): softening leaves such light as it is, negative light made 0, and
// their mean lies at or below 150 too. False where a channel is brighter.
[[gnu::always_inline]] static inline bool dimLightMultiplier(const lightCell &light,
                                                             __m128i *multiplier) {
    static_assert(offsetof(lightCell, currentLight) == 0 && sizeof(lightCell) >= 8,
                  "the light's three channels are read from the start of its cell, four lanes");
    const __m128i lanes = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(&light));
    if (_mm_movemask_epi8(_mm_cmpgt_epi16(lanes, _mm_set1_epi16(150))) & 0x3F) {
        return false;
    }
    const int16_t *channels = light.currentLight;
    const int32_t sum = channels[0] + channels[1] + channels[2];
    *multiplier = _mm_insert_epi16(_mm_max_epi16(lanes, _mm_setzero_si128()),
                                   sum < 0 ? 0 : (int32_t)((uint32_t)sum / 3), 3);
    return true;
}

// litAndBakedInLanes under a multiplier from dimLightMultiplier: a component c (0..255) lit by a
// factor m (0..150) is c * m / 100, the product below 43,690, so it lies below 383 and its product
// with a value is scaled in 16 bits.
[[gnu::always_inline]] static inline void
litAndBakedUnderDimLight(const color &foreBase, const color &backBase, __m128i multiplier,
                         const int16_t v[8], color *fore, color *back) {
    const pictureLanes picture = pictureLanesOf(foreBase, backBase, multiplier);
    const auto lit = [&](__m128i components) {
        return hundredthsOfLanes(_mm_mullo_epi16(components, picture.factors));
    };
    const __m128i litParts = lit(picture.parts);
    const __m128i values = _mm_loadu_si128(reinterpret_cast<const __m128i *>(v));
    storeBakedLanes(picture, lit(picture.channels), thousandthsOfSmallProducts(litParts, values),
                    fore, back);
}

// The picture of a cell that seenPlainly finished as the general rule finishes it, step by step:
// lit by the cell's light (colorMultiplierFromDungeonLight), seen from above where it is a wall
// over a wall, baked with the cell's random values, its fore colour kept apart from its back where
// the picture asks for it; the cell keeps whether its colours dance. Nothing here draws: the
// colours have no random part left once baked.
// The cell is the one of the given index (x * MAP_HEIGHT + y).
[[gnu::always_inline]] static inline void
plainlyLitPicture(int index, int16_t x, int16_t y, mapCell &cell, displayGlyph glyph,
                  const color &foreBase, const color &backBase, bool needsContrast,
                  displayGlyph *returnGlyph, color *returnForeColor, color *returnBackColor) {
    if ((glyph == WALL_GLYPH || glyph == GRANITE_GLYPH) && y + 1 < MAP_HEIGHT &&
        isWallBelowGlyph(displayBuffer[x + MAP_OFFSET_X][y + 1 + MAP_OFFSET_Y].glyph)) {
        glyph = WALL_TOP_GLYPH;
    }
    const lightCell &light = (&tmap[0][0])[index];
    // Baking keeps whether each colour dances.
    const uint32_t dances = foreBase.dances || backBase.dances ? (uint32_t)CELL_COLORS_DANCE : 0u;
    const int16_t *v = (&terrainRandomValues[0][0])[index];
    __m128i multiplier;
    if (!litAndBakedUnsigned(foreBase, backBase, v)) [[unlikely]] {
        litAndBakedSigned(foreBase, backBase, light, v, returnForeColor, returnBackColor);
    } else if (dimLightMultiplier(light, &multiplier)) [[likely]] {
        litAndBakedUnderDimLight(foreBase, backBase, multiplier, v, returnForeColor,
                                 returnBackColor);
    } else {
        litAndBakedInLanes(foreBase, backBase, light, v, returnForeColor, returnBackColor);
    }
    cell.cellFlags = (cell.cellFlags & ~CELL_COLORS_DANCE) | dances;
    if (needsContrast) {
        separateColors(returnForeColor, returnBackColor);
    }
    *returnGlyph = glyph;
}

// The appearance of a cell that seenPlainly and holds nothing but terrain (no creature, dormant or
// not, no item, not the player, off the travel path): its kept terrain picture plainly lit; it
// shows no item. The cell is the one of the given index (x * MAP_HEIGHT + y).
static void plainTerrainAppearance(int index, int16_t x, int16_t y, mapCell &cell,
                                   displayGlyph *returnGlyph, color *returnForeColor,
                                   color *returnBackColor) {
    const terrainPicture &terrain = terrainLookOf(index, cell).picture;
    cell.memoryItemCategory = 0;
    cell.memoryItemKind = 0;
    cell.memoryItemQuantity = 0;
    cell.memoryItemDepth = 0;
    plainlyLitPicture(index, x, y, cell, terrain.glyph, colorOrWhite(terrain.fore),
                      colorOrWhite(terrain.back), terrain.needsContrast, returnGlyph,
                      returnForeColor, returnBackColor);
}

// The colour a monster in plain sight is shown in: its own, or an ally's averaged with pink (white
// with colour effects off).
[[gnu::always_inline]] static inline color plainMonsterColor(const creature &monst) {
    color fore = colorOrWhite(monst.typeData.glyphColor);
    if (monst.state == STATE_ALLY && !(monst.typeData.behaviorFlags & BEHAVIOR_INANIMATE)) {
        if (tavrin.colorEffectsDisabled) {
            fore = white;
        } else {
            applyColorAverage(&fore, &pink, 50);
        }
    }
    return fore;
}

// Whether a monster on a perceived cell without gas leaves the cell's appearance to its terrain
// alone: hidden from the player outside the all-seeing view, no sense reveals it and it carries no
// item whose magic is detected, so it is neither shown nor marked.
[[gnu::always_inline]] static inline bool monsterShowsNothing(const creature *monst) {
    return !tavrin.omniscientView && monsterIsHidden(monst, &player) && !monsterRevealed(monst) &&
           !(monst->carriedItem && (monst->carriedItem->flags & ITEM_MAGIC_DETECTED));
}

// The appearance of a cell that seenPlainly and holds a monster neither dormant, invisible nor
// submerged and nothing else (no item, player or travel path): such a monster is shown wherever its
// cell is perceived, never hidden nor outlined, so the cell shows the monster's glyph in
// plainMonsterColor over its terrain's back colour, plainly lit and kept apart; it leaves the
// remembered item as it is. The cell is the one of the given index (x * MAP_HEIGHT + y).
static void plainMonsterAppearance(int index, int16_t x, int16_t y, mapCell &cell,
                                   const creature &monst, displayGlyph *returnGlyph,
                                   color *returnForeColor, color *returnBackColor) {
    const terrainPicture &terrain = terrainLookOf(index, cell).picture;
    plainlyLitPicture(index, x, y, cell, monst.typeData.glyph, plainMonsterColor(monst),
                      colorOrWhite(terrain.back), true, returnGlyph, returnForeColor,
                      returnBackColor);
}

// How far hallucination moves each channel of a colour seen in its light, in percent.
static int16_t hallucinatedColorPercent() {
    return (int16_t)(player.status[STATUS_HALLUCINATING] * 40 / 300 + 20);
}

// The appearance of a cell. Working out a cell's picture also keeps its memory (the remembered
// picture and item, whether its colours dance) and makes the display draws of hallucinated
// sights, so a cell drawn where nothing is plotted still goes that far; with colouredPicture
// false it stops where the rest would only finish a picture that no one plots, and returns the
// colours unlit.
static void cellAppearanceInFull(int16_t x, int16_t y, bool colouredPicture,
                                 displayGlyph *returnGlyph, color *returnForeColor,
                                 color *returnBackColor) {
    if (!coordinatesAreInMap(x, y)) {
        *returnGlyph = ' ';
        *returnForeColor = black;
        *returnBackColor = black;
        return;
    }
    displayStreamScope stream;
    mapCell &cell = pmap[x][y];
    const uint32_t flags = cell.cellFlags;
    const bool perceived = (flags & CELL_SEEN_MASK) != 0;
    const bool undiscoveredGranite =
        cell.terrainLayers[LAYER_DUNGEON] == TILE_GRANITE && !(flags & CELL_DISCOVERED);
    const bool omniscientView = tavrin.omniscientView && !undiscoveredGranite;
    const bool perceivedOrOmniscient = perceived || omniscientView;
    const bool discovered = (flags & CELL_DISCOVERED) != 0;
    const bool magicMapped = (flags & CELL_MAGIC_MAPPED) != 0;
    const bool effectsOff = tavrin.colorEffectsDisabled;
    const bool hallucinating = player.status[STATUS_HALLUCINATING] > 0;
    const bool seesTruly = player.status[STATUS_TELEPATHIC] > 0 || tavrin.omniscientView;
    // Lighting the picture is needed only where it is plotted, or to make the display draws of
    // a hallucinated sight; otherwise it only decides whether the cell's colours dance.
    const bool lightsPicture = colouredPicture || hallucinating;

    // Occupants, and the item the cell shows.
    creature *monst = nullptr;
    if (flags & CELL_HAS_MONSTER) {
        monst = monsterAtLoc(x, y);
    } else if (flags & CELL_HAS_DORMANT) {
        monst = dormantMonsterAtLoc(x, y);
    }
    const item *theItem = nullptr;
    bool carriedDetectedItem = false;
    if (monst && monst->carriedItem && (monst->carriedItem->flags & ITEM_MAGIC_DETECTED) &&
        itemMagicPolarity(monst->carriedItem) != 0 && !canSeeMonster(monst)) {
        theItem = monst->carriedItem;
        carriedDetectedItem = true;
    } else if (flags & CELL_HAS_ITEM) {
        theItem = itemAtLoc(x, y);
    }
    const bool revealedMonster = monst && monsterRevealed(monst);
    // Sensed without being seen: such a cell is neither remembered nor lit.
    const bool sensedUnseen = !perceivedOrOmniscient && ((flags & CELL_ITEM_DETECTED) ||
                                                         revealedMonster || carriedDetectedItem);
    const bool sensedOnly = sensedUnseen || (!perceivedOrOmniscient && (flags & CELL_HAS_PLAYER));

    displayGlyph glyph = 0;
    color fore;
    color back;
    bool needsContrast = false;
    bool remembered = false;
    color lightMultiplier = black;
    color gasColor = black;
    int16_t gasWeight = 0;

    if (!perceivedOrOmniscient && !sensedOnly && (discovered || magicMapped) &&
        (flags & CELL_MEMORY_FIXED)) {
        // A remembered picture: drawn as it was stored.
        glyph = cell.memoryAppearance.glyph;
        colorFromComponents(&fore, cell.memoryAppearance.foreRgb);
        colorFromComponents(&back, cell.memoryAppearance.backRgb);
        remembered = true;
    } else {
        const terrainPicture &terrain = terrainLookOf(x * MAP_HEIGHT + y, cell).picture;
        glyph = terrain.glyph;
        fore = colorOrWhite(terrain.fore);
        back = colorOrWhite(terrain.back);
        needsContrast = terrain.needsContrast;
        if (!lightsPicture) {
            // The multiplier lights the picture only.
        } else if (effectsOff) {
            lightMultiplier = colorMultiplier100;
        } else {
            colorMultiplierFromDungeonLight(x, y, &lightMultiplier);
        }

        // Gas.
        const tileType &gas = tileCatalog[cell.terrainLayers[LAYER_GAS]];
        if (cell.terrainLayers[LAYER_GAS] && gas.backColor) {
            gasColor = *gas.backColor;
            gasWeight =
                effectsOff ? 30 : (int16_t)(cell.gasVolume + 30 > 90 ? 90 : cell.gasVolume + 30);
        }

        // What stands in the cell.
        const bool monsterShown =
            monst && (flags & CELL_HAS_MONSTER) &&
            (perceivedOrOmniscient ||
             ((monst->typeData.behaviorFlags & BEHAVIOR_CANNOT_MOVE) && discovered)) &&
            (tavrin.omniscientView || !monsterIsHidden(monst, &player));
        const int16_t polarity = theItem ? itemMagicPolarity(theItem) : 0;
        if (flags & CELL_HAS_PLAYER) {
            glyph = player.typeData.glyph;
            fore = colorOrWhite(player.typeData.glyphColor);
            needsContrast = true;
        } else if (theItem && polarity != 0 &&
                   (carriedDetectedItem ||
                    ((flags & CELL_HAS_ITEM) && (flags & CELL_ITEM_DETECTED) &&
                     !perceivedOrOmniscient))) {
            if (theItem->category & AMULET) {
                glyph = AMULET_GLYPH;
                fore = white;
            } else if (polarity < 0) {
                glyph = MALEVOLENT_ITEM_GLYPH;
                fore = badMessageColor;
            } else {
                glyph = BENEVOLENT_ITEM_GLYPH;
                fore = goodMessageColor;
            }
            needsContrast = true;
        } else if (monsterShown) {
            const uint32_t kindFlags = monst->typeData.behaviorFlags;
            if (hallucinating && !seesTruly &&
                !(kindFlags & (BEHAVIOR_INANIMATE | BEHAVIOR_INVULNERABLE))) {
                // Two draws: the glyph's kind, then the colour's.
                glyph = monsterCatalog[randomHallucinationMonsterKind()].glyph;
                fore = colorOrWhite(monsterCatalog[randomHallucinationMonsterKind()].glyphColor);
            } else {
                glyph = monst->typeData.glyph;
                fore = colorOrWhite(monst->typeData.glyphColor);
                if (monst->status[STATUS_INVISIBLE] > 0 ||
                    (monst->bookkeepingFlags & MARK_SUBMERGED)) {
                    applyColorAverage(&fore, &back, 75);
                } else if (monst->state == STATE_ALLY && !(kindFlags & BEHAVIOR_INANIMATE)) {
                    if (effectsOff) {
                        fore = white;
                    } else {
                        applyColorAverage(&fore, &pink, 50);
                    }
                }
            }
            needsContrast = true;
        } else if (revealedMonster && !canSeeMonster(monst)) {
            // The telepathic mark of a mind sensed out of sight.
            bool large = monst->typeData.large;
            if (hallucinating && !seesTruly) {
                large = rand_range(0, 1) == 1;
            }
            glyph = large ? 'X' : 'x';
            fore = white;
            lightMultiplier = white;
            if (!discovered) {
                back = black;
                gasColor = black;
            }
        } else if ((flags & CELL_HAS_ITEM) && theItem &&
                   !cellHasTerrainFlag(x, y, TERRAIN_BLOCKS_ITEMS) &&
                   (perceivedOrOmniscient ||
                    (!tavrin.omniscientView && discovered &&
                     !cellHasTerrainFlag(x, y, TERRAIN_DEEP_WATER | TERRAIN_LAVA)))) {
            if (hallucinating && !tavrin.omniscientView) {
                glyph = hallucinatedItemGlyphs[rand_range(0, 9)];
                fore = itemColor;
            } else {
                glyph = theItem->glyph;
                fore = colorOrWhite(theItem->foreColor);
                cell.memoryItemCategory = theItem->category;
                cell.memoryItemKind = theItem->kind;
                cell.memoryItemQuantity = theItem->quantity;
                cell.memoryItemDepth = theItem->depthOfOrigin;
            }
            needsContrast = true;
        } else if (!perceivedOrOmniscient && !discovered && !magicMapped) {
            *returnGlyph = ' ';
            *returnForeColor = black;
            *returnBackColor = undiscoveredColor;
            return;
        } else {
            cell.memoryItemCategory = 0;
            cell.memoryItemKind = 0;
            cell.memoryItemQuantity = 0;
            cell.memoryItemDepth = 0;
        }

        // Gas over everything, with an invisible creature outlined by it.
        if (gasWeight > 0 && (discovered || omniscientView)) {
            if (!(effectsOff && needsContrast)) {
                applyColorAverage(&fore, &gasColor, gasWeight);
            }
            if (monst && monst->status[STATUS_INVISIBLE] > 0 && !revealedMonster &&
                !monsterHiddenBySubmersion(monst, &player) && perceivedOrOmniscient) {
                if (hallucinating && !seesTruly &&
                    !(monst->typeData.behaviorFlags &
                      (BEHAVIOR_INANIMATE | BEHAVIOR_INVULNERABLE))) {
                    glyph = monsterCatalog[randomHallucinationMonsterKind()].glyph;
                } else {
                    glyph = monst->typeData.glyph;
                }
                fore = back;
            }
            applyColorAverage(&back, &gasColor, gasWeight);
        }

        // The first drawing while out of sight is remembered, and drawn as remembered.
        if (!perceivedOrOmniscient && !sensedOnly) {
            cell.cellFlags |= CELL_MEMORY_FIXED;
            cell.memoryAppearance.glyph = glyph;
            if (effectsOff) {
                bakeTerrainColors(&fore, &back, x, y);
            } else if (fore.dances || back.dances) {
                cell.cellFlags |= CELL_COLORS_DANCE;
            } else {
                cell.cellFlags &= ~CELL_COLORS_DANCE;
            }
            storeColorComponents(cell.memoryAppearance.foreRgb, &fore);
            storeColorComponents(cell.memoryAppearance.backRgb, &back);
            colorFromComponents(&fore, cell.memoryAppearance.foreRgb);
            colorFromComponents(&back, cell.memoryAppearance.backRgb);
            remembered = true;
        }
    }
    if (remembered) {
        needsContrast = false;
    }
    const bool undiscoveredMapped = !discovered && magicMapped;
    // Whether the cell is seen in its light (seenInLight below): visible and not only mapped, or in
    // the all-seeing view undiscovered granite that no other sense reaches.
    const auto seenInItsLight = [&]() {
        return !sensedUnseen && !undiscoveredMapped &&
               ((flags & CELL_VISIBLE) || (!(flags & (CELL_CLAIRVOYANT | CELL_TELEPATHIC)) &&
                                           tavrin.omniscientView && undiscoveredGranite));
    };

    if (!colouredPicture) {
        // Of the light only the display draws of a hallucinated sight are made, as seenInLight
        // makes them: the colours themselves are not wanted.
        if (hallucinating && !effectsOff && seenInItsLight()) {
            skipLitRandomization(&fore, &back, &lightMultiplier, hallucinatedColorPercent());
        }
        // Light and perception only scale the colours, which changes no dancing; what averages
        // in a colour of its own is the shade of memory and the travel path's highlight
        // (swapped colours dance as they did).
        const bool shadedAsMemory = !sensedUnseen && !(flags & CELL_SEEN_MASK) &&
                                    !(!discovered && magicMapped) && !tavrin.omniscientView;
        bool dances = fore.dances || back.dances;
        if (shadedAsMemory) {
            dances = dances || (tavrin.playerSubmerged ? black.dances : memoryOverlay.dances);
        }
        if ((flags & CELL_ON_PATH) && yellow.dances) {
            uint32_t knownMechanismFlags = 0;
            getLocationFlags(x, y, nullptr, &knownMechanismFlags, nullptr, true);
            dances = dances || !(knownMechanismFlags & MECH_INVERTS_WHEN_HIGHLIGHTED);
        }
        if (dances) {
            cell.cellFlags |= CELL_COLORS_DANCE;
        } else {
            cell.cellFlags &= ~CELL_COLORS_DANCE;
        }
        *returnGlyph = glyph;
        *returnForeColor = fore;
        *returnBackColor = back;
        return;
    }

    // Walls seen from above. displayLevel draws each column from the bottom up, so the cell
    // below is already current on the screen.
    if ((glyph == WALL_GLYPH || glyph == GRANITE_GLYPH) && y + 1 < MAP_HEIGHT &&
        isWallBelowGlyph(displayBuffer[x + MAP_OFFSET_X][y + 1 + MAP_OFFSET_Y].glyph)) {
        glyph = WALL_TOP_GLYPH;
    }

    // Light and perception.
    const bool foreLit = !(effectsOff && needsContrast);
    // The mechanisms the player knows of in the cell, asked for only where they change the
    // picture; nothing before the asking changes the cell.
    const auto knownMechanismFlags = [x, y]() {
        uint32_t flags = 0;
        getLocationFlags(x, y, nullptr, &flags, nullptr, true);
        return flags;
    };
    auto sensedThrough = [&](const color *perception, bool augmentAlways) {
        if (augmentAlways || !effectsOff) {
            applyColorAugment(&lightMultiplier, &basicLightColor, 100);
        } else {
            lightMultiplier = basicLightColor;
        }
        multiplyBoth(&fore, &back, foreLit, &lightMultiplier);
        multiplyBoth(&fore, &back, foreLit, perception);
    };
    auto magicMapTint = [&]() {
        if (!tavrin.omniscientView) {
            applyColorMultiplier(&fore, &magicMapColor);
            applyColorMultiplier(&back, &magicMapColor);
        }
        needsContrast = false;
    };
    auto seenInLight = [&]() {
        multiplyBoth(&fore, &back, foreLit, &lightMultiplier);
        if (hallucinating && !effectsOff) {
            randomizeColor(&fore, hallucinatedColorPercent());
            randomizeColor(&back, hallucinatedColorPercent());
        }
        if (tavrin.playerSubmerged) {
            applyColorMultiplier(&fore, &deepWaterLightColor);
            applyColorMultiplier(&back, &deepWaterLightColor);
        }
    };
    if (seenInItsLight()) {
        seenInLight();
    } else if (sensedUnseen) {
        // No light falls on what is only sensed.
    } else if (flags & CELL_VISIBLE) {
        // Seen, yet known only as mapped.
        magicMapTint();
    } else if (flags & CELL_CLAIRVOYANT) {
        sensedThrough(&clairvoyanceColor, false);
    } else if (flags & CELL_TELEPATHIC) {
        sensedThrough(&telepathyMultiplier, true);
    } else if (undiscoveredMapped) {
        magicMapTint();
    } else if (tavrin.omniscientView) {
        sensedThrough(&omniscienceColor, true);
    } else {
        if (tavrin.playerSubmerged) {
            applyColorAverage(&fore, &black, 80);
            applyColorAverage(&back, &black, 80);
        } else {
            if (!(knownMechanismFlags() & MECH_BRIGHT_MEMORY)) {
                applyColorMultiplier(&fore, &memoryColor);
                applyColorAverage(&fore, &memoryOverlay, 25);
            }
            applyColorMultiplier(&back, &memoryColor);
            applyColorAverage(&back, &memoryOverlay, 25);
        }
        needsContrast = false;
    }

    // The travel path.
    if (flags & CELL_ON_PATH) {
        if (knownMechanismFlags() & MECH_INVERTS_WHEN_HIGHLIGHTED) {
            swapColors(&fore, &back);
        } else {
            if (!(effectsOff && needsContrast)) {
                applyColorAverage(&fore, &yellow, tavrin.pathHighlightStrength);
            }
            applyColorAverage(&back, &yellow, tavrin.pathHighlightStrength);
        }
        needsContrast = true;
    }

    bakeTerrainColors(&fore, &back, x, y); // keeps whether the cell's colours dance

    // The stealth range: cells beyond the reach of the player's noise are tinted orange.
    if (tavrin.displayStealthRange && (flags & CELL_IN_VIEW)) {
        int v = scentDistance(x, y, player.location.x, player.location.y);
        if (scentMap) {
            const int sinceScent = tavrin.scentTurnNumber - scentMap[x][y];
            v = sinceScent < v ? sinceScent : v;
        }
        if (v > 2 * tavrin.stealthRange) {
            applyColorAverage(&fore, &orange, 12);
            applyColorAverage(&back, &orange, 12);
            applyColorAugment(&fore, &orange, 12);
            applyColorAugment(&back, &orange, 12);
        }
    }

    // Light detail, where colour effects do not show it.
    if ((effectsOff || tavrin.displayStealthRange) && perceivedOrOmniscient) {
        if (displayDetail[x][y] == 2) {
            applyColorMultiplier(&fore, &inDarknessMultiplierColor);
            applyColorMultiplier(&back, &inDarknessMultiplierColor);
            applyColorAugment(&fore, &purple, 10);
            applyColorAugment(&back, &white, -10);
            applyColorAverage(&back, &purple, 20);
        } else if (displayDetail[x][y] == 1) {
            color lit;
            colorMultiplierFromDungeonLight(x, y, &lit);
            normColor(&lit, 175, 50);
            applyColorAugment(&fore, &lit, 5);
            applyColorAugment(&back, &lit, 5);
        }
    }

    if (needsContrast) {
        separateColors(&fore, &back);
    }
    *returnGlyph = glyph;
    *returnForeColor = fore;
    *returnBackColor = back;
}

// The appearance of a cell: seen terrain alone, the most of a redraw, and seen terrain with a
// monster in plain sight through their shortcuts, any other by the general rule. Seen terrain with
// a monster that monsterShowsNothing looks as the terrain alone (no coloured gas lies over a cell
// seen plainly).
static void cellAppearance(int16_t x, int16_t y, bool colouredPicture, displayGlyph *returnGlyph,
                           color *returnForeColor, color *returnBackColor) {
    if (colouredPicture && coordinatesAreInMap(x, y)) {
        const int index = x * MAP_HEIGHT + y;
        mapCell &cell = (&pmap[0][0])[index];
        uint32_t occupants = cell.cellFlags & OCCUPIED_OR_PATH;
        if (seenPlainly(cell)) {
            if (occupants == CELL_HAS_MONSTER) {
                const creature *monst = monsterAtOccupiedLoc(x, y);
                if (monst && monst != &player) {
                    if (!monsterMayBeHidden(monst)) {
                        plainMonsterAppearance(index, x, y, cell, *monst, returnGlyph,
                                               returnForeColor, returnBackColor);
                        return;
                    }
                    if (monsterShowsNothing(monst)) {
                        occupants = 0; // the terrain alone shows
                    }
                }
            }
            if (!occupants) {
                plainTerrainAppearance(index, x, y, cell, returnGlyph, returnForeColor,
                                       returnBackColor);
                return;
            }
        }
    }
    cellAppearanceInFull(x, y, colouredPicture, returnGlyph, returnForeColor, returnBackColor);
}

void getCellAppearance(int16_t x, int16_t y, displayGlyph *returnGlyph, color *returnForeColor,
                       color *returnBackColor) {
    cellAppearance(x, y, true, returnGlyph, returnForeColor, returnBackColor);
}

void getCellAppearanceInFull(int16_t x, int16_t y, displayGlyph *returnGlyph,
                             color *returnForeColor, color *returnBackColor) {
    cellAppearanceInFull(x, y, true, returnGlyph, returnForeColor, returnBackColor);
}

// What cellAppearance keeps of a perceived cell that holds nothing but terrain (no creature, item,
// player or travel path) when the picture is not plotted: that it shows no item, and whether its
// colours dance, which neither light nor perception changes.
static void keepPerceivedTerrain(mapCell &cell, bool dances) {
    cell.memoryItemCategory = 0;
    cell.memoryItemKind = 0;
    cell.memoryItemQuantity = 0;
    cell.memoryItemDepth = 0;
    if (dances) {
        cell.cellFlags |= CELL_COLORS_DANCE;
    } else {
        cell.cellFlags &= ~CELL_COLORS_DANCE;
    }
}

// The record of each cell's last draws of a hallucinated sight in its light, kept by
// makeHallucinatedLightDraws alone: a hallucinated sight is redrawn every turn, mostly under the
// same light.
static keptLitRandomization keptLightDraws[MAP_WIDTH * MAP_HEIGHT];

// The display draws of randomizing the colours of a hallucinated sight of a perceived cell, as
// seenInLight in cellAppearance makes them: where the cell is seen in its light with colour
// effects on, those of the fore and back colours lit by the cell's light; elsewhere none. The cell
// is the one of the given index (x * MAP_HEIGHT + y).
[[gnu::always_inline]] static inline void
makeHallucinatedLightDraws(int index, uint32_t flags, const color &fore, const color &back) {
    if (tavrin.colorEffectsDisabled || !(flags & CELL_VISIBLE) ||
        ((flags & CELL_MAGIC_MAPPED) && !(flags & CELL_DISCOVERED))) {
        return;
    }
    const keptLitRandomization &kept =
        litRandomizationKept(&keptLightDraws[index], &fore, &back,
                             (&tmap[0][0])[index].currentLight, hallucinatedColorPercent());
    skipDisplayDraws(kept.limits, kept.count);
}

// makeHallucinatedTerrainDraws of a cell under gas of a colour, which averages into the picture.
[[gnu::noinline]] static void makeHallucinatedDrawsInGas(int index, const mapCell &cell,
                                                         const color &fore, const color &back,
                                                         const color *gasColor) {
    const int16_t gasWeight = (int16_t)(cell.gasVolume + 30 > 90 ? 90 : cell.gasVolume + 30);
    color foreInGas = fore;
    color backInGas = back;
    applyColorAverage(&foreInGas, gasColor, gasWeight);
    applyColorAverage(&backInGas, gasColor, gasWeight);
    makeHallucinatedLightDraws(index, cell.cellFlags, foreInGas, backInGas);
}

// The display draws cellAppearance makes for such a cell while the player hallucinates: those of
// randomizing its picture's colours, gas averaged in.
[[gnu::noinline]] static void makeHallucinatedTerrainDraws(int index, const mapCell &cell,
                                                           const terrainPicture &terrain) {
    const color &fore = colorOrWhite(terrain.fore);
    const color &back = colorOrWhite(terrain.back);
    if (cell.terrainLayers[LAYER_GAS]) [[unlikely]] {
        if (const color *gasColor = gasColorOver(cell)) {
            makeHallucinatedDrawsInGas(index, cell, fore, back, gasColor);
            return;
        }
    }
    makeHallucinatedLightDraws(index, cell.cellFlags, fore, back);
}

// What a redraw keeps of such a cell, and the display draws it makes, given its kept look.
[[gnu::always_inline]] static inline void keepPerceivedTerrainOf(int index, mapCell &cell,
                                                                 const keptTerrainLook &kept) {
    keepPerceivedTerrain(cell, kept.dances);
    if (player.status[STATUS_HALLUCINATING] > 0) [[unlikely]] {
        makeHallucinatedTerrainDraws(index, cell, kept.picture);
    }
}

// keepPerceivedTerrainOf the cell of the given index with its look worked out again where it no
// longer matches.
[[gnu::noinline]] static void keepPerceivedTerrainWorkedOut(int index, mapCell &cell) {
    keepPerceivedTerrainOf(index, cell, terrainLookOf(index, cell));
}

// A redrawn cell that is not plotted: cellAppearance keeps what it keeps of the cell.
[[gnu::noinline]] static void keepUnplottedCell(int16_t x, int16_t y) {
    displayGlyph glyph = ' ';
    color fore, back;
    cellAppearance(x, y, false, &glyph, &fore, &back);
}

// What cellAppearance keeps of a perceived cell that holds a monster and nothing else (no item,
// player or travel path) when the picture is not plotted, and the display draws it makes, on a
// cell without gas. A monster neither dormant, invisible nor submerged is shown and never hidden,
// so the cell keeps only whether its colours dance (the monster's colour over its terrain's back
// colour), and hallucination draws the kinds it is seen as and then randomizes the colours; one
// that monsterShowsNothing leaves the cell to its terrain. Any other such cell goes through
// cellAppearance.
[[gnu::noinline]] static void keepCellOfShownMonster(int16_t x, int16_t y) {
    const int index = x * MAP_HEIGHT + y;
    mapCell &cell = (&pmap[0][0])[index];
    const creature *monst = monsterAtOccupiedLoc(x, y);
    if (!monst || monst == &player || cell.terrainLayers[LAYER_GAS]) {
        keepUnplottedCell(x, y);
        return;
    }
    if (monsterMayBeHidden(monst)) {
        if (monsterShowsNothing(monst)) {
            keepPerceivedTerrainWorkedOut(index, cell);
        } else {
            keepUnplottedCell(x, y);
        }
        return;
    }
    const uint32_t kindFlags = monst->typeData.behaviorFlags;
    const bool hallucinating = player.status[STATUS_HALLUCINATING] > 0;
    const bool seesTruly = player.status[STATUS_TELEPATHIC] > 0 || tavrin.omniscientView;
    const color back = colorOrWhite(terrainLookOf(index, cell).picture.back);
    color fore;
    if (hallucinating && !seesTruly &&
        !(kindFlags & (BEHAVIOR_INANIMATE | BEHAVIOR_INVULNERABLE))) {
        // Two draws: the glyph's kind, whose value nothing here needs, then the colour's.
        displayHallucinationMonsterKind();
        fore = colorOrWhite(monsterCatalog[displayHallucinationMonsterKind()].glyphColor);
    } else {
        fore = plainMonsterColor(*monst);
    }
    if (fore.dances || back.dances) {
        cell.cellFlags |= CELL_COLORS_DANCE;
    } else {
        cell.cellFlags &= ~CELL_COLORS_DANCE;
    }
    if (hallucinating) {
        makeHallucinatedLightDraws(index, cell.cellFlags, fore, back);
    }
}

// The flags of a cell that no sense reaches under which cellAppearance may show something or keep
// something of it: discovered or mapped, the player, a sensed item, a monster that may be sensed;
// without them it is undiscovered and blank.
static constexpr uint32_t SHOWN_UNPERCEIVED = CELL_DISCOVERED | CELL_MAGIC_MAPPED |
                                              CELL_HAS_PLAYER | CELL_ITEM_DETECTED |
                                              CELL_HAS_MONSTER | CELL_HAS_DORMANT;

// What a redraw keeps of a cell where nothing is plotted, and the display draws it makes: a
// perceived cell that holds nothing but terrain through its kept look, one that holds a monster
// alone through keepCellOfShownMonster, an undiscovered one that no sense reaches and that holds
// nothing sensed not at all; any other through cellAppearance.
[[gnu::always_inline]] static inline void keepDungeonCell(int16_t x, int16_t y) {
    const int index = x * MAP_HEIGHT + y;
    mapCell &cell = (&pmap[0][0])[index];
    const uint32_t flags = cell.cellFlags;
    if (!(flags & CELL_SEEN_MASK)) {
        // Outside the all-seeing view a cell without those flags is blank and keeps nothing.
        if ((flags & SHOWN_UNPERCEIVED) || tavrin.omniscientView) {
            keepUnplottedCell(x, y);
        }
        return;
    }
    if (flags & OCCUPIED_OR_PATH) {
        if ((flags & OCCUPIED_OR_PATH) == CELL_HAS_MONSTER) {
            keepCellOfShownMonster(x, y);
        } else {
            keepUnplottedCell(x, y);
        }
        return;
    }
    // A look to work out again goes through a call of its own, which leaves the usual way
    // without one.
    const keptTerrainLook &kept = keptTerrainLooks[index];
    if (!terrainLookMatches(kept, cell)) [[unlikely]] {
        keepPerceivedTerrainWorkedOut(index, cell);
        return;
    }
    keepPerceivedTerrainOf(index, cell, kept);
}

bool mapDrawingEnabled = true;

[[gnu::noinline]] static void plotDungeonCell(int16_t x, int16_t y) {
    displayGlyph glyph = ' ';
    color fore, back;
    cellAppearance(x, y, true, &glyph, &fore, &back);
    plotCharWithColor(glyph, (int16_t)(x + MAP_OFFSET_X), (int16_t)(y + MAP_OFFSET_Y), &fore,
                      &back);
}

void refreshDungeonCell(int16_t x, int16_t y) {
    if (!mapDrawingEnabled || !coordinatesAreInMap(x, y)) {
        return;
    }
    // Fast-forwarding or after the end nothing is plotted (plotCharWithColor returns at once).
    if (tavrin.gameEnded || tavrin.fastForwarding) {
        keepDungeonCell(x, y);
        return;
    }
    plotDungeonCell(x, y);
}

bool redrawMakesKeptDrawsAlone(int16_t x, int16_t y) {
    const mapCell &cell = pmap[x][y];
    const uint32_t flags = cell.cellFlags;
    return mapDrawingEnabled && (tavrin.gameEnded || tavrin.fastForwarding) &&
           player.status[STATUS_HALLUCINATING] > 0 && !tavrin.colorEffectsDisabled &&
           (flags & CELL_VISIBLE) && !(flags & OCCUPIED_OR_PATH) &&
           ((flags & CELL_DISCOVERED) || !(flags & CELL_MAGIC_MAPPED)) &&
           !cell.terrainLayers[LAYER_GAS];
}

bool replayKeptCellDraws(int16_t x, int16_t y) {
    const int index = x * MAP_HEIGHT + y;
    const keptLitRandomization &kept = keptLightDraws[index];
    if (mapDrawingEnabled && (tavrin.gameEnded || tavrin.fastForwarding) &&
        player.status[STATUS_HALLUCINATING] > 0 &&
        kept.inputs[2] == channelWord((&tmap[0][0])[index].currentLight) &&
        (uint16_t)(kept.inputs[0] >> 48) == (uint16_t)hallucinatedColorPercent()) {
        skipDisplayDraws(kept.limits, kept.count);
        return true;
    }
    return false;
}

void displayLevel() {
    if (!mapDrawingEnabled) {
        return;
    }
    // Each column from the bottom up: a wall looks at what is drawn below it.
    for (int16_t x = 0; x < MAP_WIDTH; x++) {
        for (int16_t y = MAP_HEIGHT - 1; y >= 0; y--) {
            refreshDungeonCell(x, y);
        }
    }
}
