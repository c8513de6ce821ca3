/*
 * Builds a random level from a seed, sends bolts across it and hashes the state after each flight,
 * so that two runs can be compared step by step. The constructor lays the terrain, places the
 * player, monsters and items on open cells and settles the vision; fastForwardedFlights then
 * repeats the zaps and collects the hashes. Random choices of the fixture go through pick and
 * share one generator, so an added or dropped draw shifts the ones after it.
 */
#include "support/LightFrameFixture.h"

#include <string>

#include "Cells.h"
#include "Items.h"
#include "Math.h"
#include "Monsters.h"
#include "TerrainLog.h"
#include "Time.h"
#include "support/DrawTrace.h"

namespace {

constexpr int32_t LUMINESCENT_FUNGUS = 120;
constexpr int32_t GRASS_TUFT = 184;

} // namespace

lightFrameLevel::lightFrameLevel(uint32_t seed) : level(seed), random(seed) {
    for (int x = 1; x < MAP_WIDTH - 1; x++) {
        for (int y = 1; y < MAP_HEIGHT - 1; y++) {
            // One roll settles all three layers: 0 to 11 is wall, 12 to 14 torch wall and 15 to 99
            // floor. Of the floor rolls, 15 to 18 add fungus and 95 to 99 deep water, so the two
            // never share a cell or lie on a wall.
            const int roll = pick(0, 99);
            pmap[x][y].terrainLayers[LAYER_DUNGEON] =
                roll < 12 ? TILE_WALL : (roll < 15 ? TILE_TORCH_WALL : TILE_FLOOR);
            pmap[x][y].terrainLayers[LAYER_LIQUID] = roll >= 95 ? TILE_DEEP_WATER : 0;
            pmap[x][y].terrainLayers[LAYER_SURFACE] =
                roll >= 15 && roll < 19 ? LUMINESCENT_FUNGUS : 0;
        }
    }
    // The loop writes the layers directly instead of through setTile, so the change is noted here
    // once for the whole map.
    noteWholeMapWrite();
    const position start = openCell();
    level.placePlayer(start.x, start.y);
    player.typeData.behaviorFlags |= BEHAVIOR_INVULNERABLE;
    // zapFromARandomCaster picks an index from 0 to 9, so it relies on these ten entries.
    for (int n = 0; n < 10; n++) {
        const position at = openCell();
        monsters.push_back(level.addMonster(at.x, at.y));
    }
    for (int n = 0; n < 4; n++) {
        const position at = openCell();
        level.game.addToFloor(at.x, at.y);
    }
    settleVision();
}

int16_t lightFrameLevel::pick(int low, int high) {
    // The remainder runs from 0 to high - low: pick(1, 6) adds 0 to 5 to 1. high must not be below
    // low. A std distribution may give other values with another standard library; this does not.
    return (int16_t)(low + (int)(random() % (uint32_t)(high - low + 1)));
}

position lightFrameLevel::anyCell() {
    // Braces evaluate their parts from left to right, so x is drawn before y with every compiler.
    return {pick(1, MAP_WIDTH - 2), pick(1, MAP_HEIGHT - 2)};
}

position lightFrameLevel::openCell() {
    // Tries until a cell fits, so the map must keep at least one free, passable cell. Each cell
    // turned down has still used two draws.
    for (;;) {
        const position at = anyCell();
        if (!cellHasTerrainFlag(at.x, at.y, TERRAIN_BLOCKS_MOVEMENT) &&
            !(pmap[at.x][at.y].cellFlags & (CELL_HAS_PLAYER | CELL_HAS_MONSTER))) {
            return at;
        }
    }
}

uint64_t lightFrameStateHash() {
    uint64_t hash = 1469598103934665603ull;
    const auto add = [&](const void *data, size_t size) {
        const auto *bytes = static_cast<const unsigned char *>(data);
        // Both the bytes and their order shape the result, so two hashes compare only if the
        // fields are added in the same order.
        for (size_t i = 0; i < size; i++) {
            hash = (hash ^ bytes[i]) * 1099511628211ull;
        }
    };
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            const mapCell &cell = pmap[x][y];
            add(cell.terrainLayers, sizeof(cell.terrainLayers));
            add(&cell.cellFlags, sizeof(cell.cellFlags));
            add(&cell.memoryAppearance.glyph, sizeof(cell.memoryAppearance.glyph));
            add(cell.memoryAppearance.foreRgb, sizeof(cell.memoryAppearance.foreRgb));
            add(cell.memoryAppearance.backRgb, sizeof(cell.memoryAppearance.backRgb));
            // Copied into an array of one width, so no padding between the members gets into the
            // hash.
            const int32_t remembered[] = {
                (int32_t)cell.memoryItemCategory, (int32_t)cell.memoryItemKind,
                (int32_t)cell.memoryItemQuantity, (int32_t)cell.memoryItemDepth,
                (int32_t)cell.memoryTerrain,      (int32_t)cell.memoryCellFlags,
                (int32_t)cell.memoryTerrainFlags, (int32_t)cell.memoryMechanismFlags};
            add(remembered, sizeof(remembered));
            add(tmap[x][y].currentLight, sizeof(tmap[x][y].currentLight));
            add(tmap[x][y].previousLight, sizeof(tmap[x][y].previousLight));
        }
    }
    // This is the game's own list, not the vector of the same name in lightFrameLevel.
    for (creatureIterator it = iterateCreatures(monsters); hasNextCreature(it);) {
        const creature *monst = nextCreature(&it);
        add(&monst->location, sizeof(monst->location));
        add(&monst->health, sizeof(monst->health));
        add(monst->status, sizeof(monst->status));
    }
    add(&player.location, sizeof(player.location));
    add(&randomNumbersGenerated, sizeof(randomNumbersGenerated));
    add(&tavrin.xpxpGainedThisTurn, sizeof(tavrin.xpxpGainedThisTurn));
    // The state of the display stream shows only in what it gives next, so a number is drawn from
    // it. That moves the stream on, so runs to be compared must take their hashes at the same
    // points.
    const uint32_t nextDisplay = range(1u << 30, RNG_DISPLAY);
    add(&nextDisplay, sizeof(nextDisplay));
    const std::string message = newestMessage();
    add(message.data(), message.size());
    return hash;
}

std::vector<uint64_t> fastForwardedFlights(lightFrameLevel &random,
                                           const std::vector<int16_t> &rows, int flights,
                                           void (*before)(lightFrameLevel &)) {
    std::vector<uint64_t> states;
    tavrin.fastForwarding = true;
    for (int flight = 0; flight < flights; flight++) {
        if (before != nullptr) {
            before(random);
        }
        if (!random.zapFromARandomCaster(rows)) {
            // A caster off the map adds no state, so the result can be shorter than flights.
            continue;
        }
        states.push_back(lightFrameStateHash());
        if (random.pick(0, 2) == 0) {
            updateVision(true);
        }
    }
    tavrin.fastForwarding = false;
    return states;
}

bool lightFrameLevel::zapFromARandomCaster(const std::vector<int16_t> &rows) {
    const creature *caster = pick(0, 3) == 0 ? &player : monsters[(size_t)pick(0, 9)];
    if (!coordinatesAreInMap(caster->location.x, caster->location.y)) {
        return false;
    }
    // A copy, so that the level set below does not change the catalogue. rows must not be empty,
    // or pick would divide by zero.
    bolt theBolt = boltCatalog[rows[(size_t)pick(0, (int)rows.size() - 1)]];
    theBolt.effectLevel = pick(1, 6);
    zap(caster->location, anyCell(), &theBolt, false);
    return true;
}

void lightFrameLevel::sowGrass() {
    for (int x = 1; x < MAP_WIDTH - 1; x++) {
        for (int y = 1; y < MAP_HEIGHT - 1; y++) {
            // The draw comes first in the condition, so each cell uses exactly one, whatever its
            // terrain.
            if (pick(0, 2) == 0 && pmap[x][y].terrainLayers[LAYER_DUNGEON] == TILE_FLOOR &&
                !pmap[x][y].terrainLayers[LAYER_LIQUID] &&
                !pmap[x][y].terrainLayers[LAYER_SURFACE]) {
                pmap[x][y].terrainLayers[LAYER_SURFACE] = GRASS_TUFT;
            }
        }
    }
    noteWholeMapWrite();
}
