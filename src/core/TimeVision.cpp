// The player's perception after every turn: the field of view, clairvoyance and telepathy,
// discovered cells, being under water, stealth, scent and the flavour line.
#include <bit>
#include <cstdio>
#include <cstring>
#include <vector>

#include "Cells.h"
#include "FieldOfView.h"
#include "IO.h"
#include "Light.h"
#include "Monsters.h"
#include "Time.h"

static constexpr fixedPoint VISION_RADIUS = 108 * FIXED_ONE;
static constexpr fixedPoint SCENT_RADIUS = 79 * FIXED_ONE;
static constexpr fixedPoint TELEPATHY_RADIUS = 2 * FIXED_ONE;
static constexpr int16_t STEALTH_BASE_RANGE = 14;

// Scent does not carry across these.
static constexpr uint32_t SCENT_BLOCKING_TERRAIN = TERRAIN_BLOCKS_MOVEMENT | TERRAIN_BLOCKS_VISION |
                                                   TERRAIN_FIRE_HAZARD | TERRAIN_FALLS_THROUGH |
                                                   TERRAIN_LAVA | TERRAIN_DEEP_WATER;

// A newly discovered cell without these counts toward an ally's experience.
static constexpr uint32_t EXPLORATION_BLOCKING_TERRAIN =
    TERRAIN_BLOCKS_MOVEMENT | TERRAIN_FIRE_HAZARD | TERRAIN_FALLS_THROUGH | TERRAIN_LAVA |
    TERRAIN_FIRE | TERRAIN_DEEP_WATER | TERRAIN_TRAP;

static constexpr uint32_t BREATHED_TERRAIN =
    TERRAIN_HARMS | TERRAIN_NAUSEATES | TERRAIN_PARALYZES | TERRAIN_CONFUSES;

static bool playerIsOnMap() {
    return coordinatesAreInMap(player.location.x, player.location.y);
}

// A flag of this turn becomes its flag of the turn before, and the flags of this turn that
// go with it are cleared.
static void demoteCellFlag(uint32_t &flags, uint32_t current, uint32_t previous,
                           uint32_t clearedToo = 0) {
    flags &= ~previous;
    if (flags & current) {
        flags |= previous;
    }
    flags &= ~(current | clearedToo);
}

// As demoteCellFlag makes it, by shifting the flag onto the flag of the turn before; a cell
// holding neither flag keeps its flags.
static void demoteVisibilityOf(uint32_t &flags) {
    static_assert(CELL_WAS_VISIBLE == CELL_VISIBLE << 6, "the flag of the turn before lies 6 up");
    constexpr uint32_t SHIFTED = CELL_VISIBLE | CELL_WAS_VISIBLE;
    if (flags & SHIFTED) {
        flags = (flags & ~SHIFTED) | (flags & CELL_VISIBLE) << 6;
    }
}

void demoteVisibility() {
    // Eight cells that hold neither flag are passed over at once.
    constexpr uint32_t SHIFTED = CELL_VISIBLE | CELL_WAS_VISIBLE;
    constexpr int CELLS = MAP_WIDTH * MAP_HEIGHT;
    mapCell *cells = &pmap[0][0];
    const auto flagsOfFour = [cells](int k) {
        return cells[k].cellFlags | cells[k + 1].cellFlags | cells[k + 2].cellFlags |
               cells[k + 3].cellFlags;
    };
    int i = 0;
    for (; i + 8 <= CELLS; i += 8) {
        if ((flagsOfFour(i) | flagsOfFour(i + 4)) & SHIFTED) {
            for (int k = i; k < i + 8; k++) {
                demoteVisibilityOf(cells[k].cellFlags);
            }
        }
    }
    for (; i < CELLS; i++) {
        demoteVisibilityOf(cells[i].cellFlags);
    }
}

void demoteVisibility(const cellSquare &square) {
    for (int x = square.minX; x < square.maxX; x++) {
        for (int y = square.minY; y < square.maxY; y++) {
            demoteVisibilityOf(pmap[x][y].cellFlags);
        }
    }
}

void keepVisibility(position cell) {
    uint32_t &flags = pmap[cell.x][cell.y].cellFlags;
    const uint32_t visible = flags & CELL_VISIBLE;
    demoteCellFlag(flags, CELL_VISIBLE, CELL_WAS_VISIBLE);
    flags |= visible;
}

void discoverCell(int16_t x, int16_t y) {
    uint32_t &flags = pmap[x][y].cellFlags;
    flags &= ~CELL_MEMORY_FIXED;
    if (!(flags & CELL_DISCOVERED)) {
        flags |= CELL_DISCOVERED;
        if (!cellHasTerrainFlag(x, y, EXPLORATION_BLOCKING_TERRAIN)) {
            tavrin.xpxpGainedThisTurn++;
        }
    }
}

void updateClairvoyance() {
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            demoteCellFlag(pmap[x][y].cellFlags, CELL_CLAIRVOYANT, CELL_WAS_CLAIRVOYANT,
                           CELL_CLAIRVOYANT_DARKENED);
        }
    }

    const int16_t bonus = tavrin.clairvoyanceRingBonus;
    if (bonus == 0 || !playerIsOnMap()) {
        return;
    }
    const int radius = bonus > 0 ? bonus + 1 : 1 - bonus;
    const uint32_t added =
        bonus > 0 ? (uint32_t)(CELL_CLAIRVOYANT | CELL_DISCOVERED) : CELL_CLAIRVOYANT_DARKENED;
    const int px = player.location.x;
    const int py = player.location.y;
    const int minX = px - radius < 0 ? 0 : px - radius;
    const int maxX = px + radius > MAP_WIDTH - 1 ? MAP_WIDTH - 1 : px + radius;
    const int minY = py - radius < 0 ? 0 : py - radius;
    const int maxY = py + radius > MAP_HEIGHT - 1 ? MAP_HEIGHT - 1 : py + radius;
    for (int x = minX; x <= maxX; x++) {
        for (int y = minY; y <= maxY; y++) {
            const int dx = x - px;
            const int dy = y - py;
            uint32_t &flags = pmap[x][y].cellFlags;
            if (dx * dx + dy * dy >= radius * (radius + 1) ||
                (pmap[x][y].terrainLayers[LAYER_DUNGEON] == TILE_GRANITE &&
                 !(flags & CELL_DISCOVERED))) {
                continue;
            }
            if (bonus > 0) {
                discoverCell((int16_t)x, (int16_t)y);
            }
            flags |= added;
            if (!(flags & CELL_HAS_PLAYER) && bonus > 0) {
                flags &= ~CELL_MEMORY_FIXED;
            }
        }
    }
}

// The cells that revealed creatures reach by telepathy become telepathic and are discovered,
// and are added to *sensed unless it is null; the telepathy of the turn before has been demoted.
static void senseTelepathically(sensedCellSet *sensed) {
    static charGrid mask;
    bool anyRevealed = false;
    creatureList *lists[] = {monsters, dormantMonsters};
    for (creatureList *list : lists) {
        if (list == nullptr) {
            continue;
        }
        for (creatureIterator it = iterateCreatures(list); hasNextCreature(it);) {
            const creature *monst = nextCreature(&it);
            const position at = monst->location;
            if (!monsterRevealed(monst) || !coordinatesAreInMap(at.x, at.y)) {
                continue;
            }
            if (!anyRevealed) {
                memset(mask, 0, sizeof(mask));
                anyRevealed = true;
            }
            getFOVMask(mask, at.x, at.y, TELEPATHY_RADIUS, TERRAIN_BLOCKS_VISION, 0, false);
            pmap[at.x][at.y].cellFlags |= CELL_TELEPATHIC;
            discoverCell(at.x, at.y);
            if (sensed != nullptr) {
                sensed->add(at.x, at.y);
            }
        }
    }

    // Without a revealed creature the mask holds nothing.
    for (int x = 0; x < MAP_WIDTH && anyRevealed; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            if (mask[x][y]) {
                pmap[x][y].cellFlags |= CELL_TELEPATHIC;
                discoverCell((int16_t)x, (int16_t)y);
                if (sensed != nullptr) {
                    sensed->add(x, y);
                }
            }
        }
    }
}

void updateTelepathy() {
    mapCell *cells = &pmap[0][0];
    for (int i = 0; i < MAP_WIDTH * MAP_HEIGHT; i++) {
        demoteCellFlag(cells[i].cellFlags, CELL_TELEPATHIC, CELL_WAS_TELEPATHIC);
    }
    senseTelepathically(nullptr);
}

static sensedCellSet sensedAtLastVision;

const sensedCellSet &cellsSensedAtLastVision() {
    return sensedAtLastVision;
}

// Shadow casting for the player's sight reads only the terrain, so it runs before the flags of
// the last turn are demoted, and one pass over the map does both. The same pass demotes the
// telepathy of the last turn, which nothing reads before the telepathic sensing.
void updateVision(bool refreshDisplay) {
    static keptFieldOfView sight;
    const bool onMap = playerIsOnMap();
    const charGrid &mask = onMap ? sight.cast(player.location.x, player.location.y, VISION_RADIUS,
                                              TERRAIN_BLOCKS_VISION)
                                 : sight.cleared();
    // Both demotions as demoteCellFlag makes them, by shifting each flag onto the flag of the
    // turn before.
    static_assert(CELL_WAS_VISIBLE == CELL_VISIBLE << 6 && CELL_WAS_TELEPATHIC == CELL_TELEPATHIC
                                                                                      << 1,
                  "a flag of the turn before lies at a fixed distance from the flag of this turn");
    // A cell of the mask holds 1 or 0, shifted onto CELL_IN_VIEW with the last turn's sight.
    static_assert(CELL_IN_VIEW == 1 << 6, "the mask's one lies 6 below CELL_IN_VIEW");
    constexpr uint32_t DEMOTED =
        CELL_VISIBLE | CELL_WAS_VISIBLE | CELL_IN_VIEW | CELL_TELEPATHIC | CELL_WAS_TELEPATHIC;
    mapCell *cells = &pmap[0][0];
    const char *inView = &mask[0][0];
    // The mask's one, CELL_VISIBLE and CELL_TELEPATHIC, bits 0, 1 and 29, are moved 6 and 1 up
    // at once by a multiply by 2^6 + 2^1: the bits each shift makes do not meet, so nothing
    // carries, and only the three moved into place are kept.
    static_assert(CELL_VISIBLE == 1 << 1 && CELL_TELEPATHIC == 1 << 29,
                  "the shifted bits of the two moves do not meet");
    constexpr uint32_t MOVED = CELL_IN_VIEW | CELL_WAS_VISIBLE | CELL_WAS_TELEPATHIC;
    // The cell demoted, the mask holding inViewThere at it. The pass's helpers are inlined: a call
    // a cell would cost as much as the demotion.
    const auto demoteWith = [&](int cell, uint32_t inViewThere) __attribute__((always_inline)) {
        uint32_t &flags = cells[cell].cellFlags;
        const uint32_t moving = (flags & (CELL_VISIBLE | CELL_TELEPATHIC)) | inViewThere;
        flags = (flags & ~DEMOTED) | ((moving * ((1u << 6) + (1u << 1))) & MOVED);
    };
    const auto demote = [&](int cell) __attribute__((always_inline)) {
        demoteWith(cell, (uint32_t)inView[cell]);
    };
    // The pass also notes the cells that a sense reaches now or did the turn before, for the
    // display. A cell out of view that holds none of the demoted flags keeps its flags as they
    // are, so where four cells of the mask are out of view only the cells holding one are
    // demoted, and four holding none of them nor clairvoyance are passed over at once: none of
    // the four is sensed.
    constexpr uint32_t DEMOTED_OR_CLAIRVOYANT = DEMOTED | CELL_CLAIRVOYANT | CELL_WAS_CLAIRVOYANT;
    sensedCellSet &sensed = sensedAtLastVision;
    sensed = sensedCellSet{};
    const auto noteIfSensed = [&](int k, int first) __attribute__((always_inline)) {
        return (uint64_t)((cells[k].cellFlags & CELL_SENSED_NOW_OR_BEFORE) != 0) << (k - first);
    };
    // Whether one of the four cells from k holds a demoted flag or clairvoyance.
    const auto anyOfFourFlagged = [&](int k) __attribute__((always_inline)) {
        return ((cells[k].cellFlags | cells[k + 1].cellFlags | cells[k + 2].cellFlags |
                 cells[k + 3].cellFlags) &
                DEMOTED_OR_CLAIRVOYANT) != 0;
    };
    // The four cells from k, noted as bits from bit 0. Four cells in view are all sensed now.
    const auto demoteFour = [&](int k) __attribute__((always_inline)) {
        uint32_t four;
        memcpy(&four, inView + k, sizeof(four));
        uint64_t noted = 0;
        if (four == 0x01010101u) {
#pragma GCC unroll 4
            for (int j = k; j < k + 4; j++) {
                demoteWith(j, 1);
            }
            return (uint64_t)0xf;
        }
        if (four != 0) {
            // A cell in view is sensed now: the four bytes of the mask, each 0 or 1, are gathered
            // as four bits by one multiply, the shifted bytes meeting nowhere. A cell out of view
            // is demoted and looked at only when it holds a demoted flag or clairvoyance.
            static_assert(std::endian::native == std::endian::little,
                          "byte i of four is cell k + i");
            noted = (uint64_t)four * ((1u << 21) + (1u << 14) + (1u << 7) + 1) >> 21 & 0xf;
#pragma GCC unroll 4
            for (int j = k; j < k + 4; j++) {
                if (inView[j]) {
                    demoteWith(j, 1);
                } else if (cells[j].cellFlags & DEMOTED_OR_CLAIRVOYANT) {
                    demoteWith(j, 0);
                    noted |= noteIfSensed(j, k);
                }
            }
            return noted;
        }
        if (!anyOfFourFlagged(k)) {
            return noted;
        }
        for (int j = k; j < k + 4; j++) {
            if (cells[j].cellFlags & DEMOTED) {
                demote(j);
            }
            noted |= noteIfSensed(j, k);
        }
        return noted;
    };
    constexpr int CELLS = MAP_WIDTH * MAP_HEIGHT;
    int cell = 0;
    for (; cell + 8 <= CELLS; cell += 8) {
        uint64_t eight;
        memcpy(&eight, inView + cell, sizeof(eight));
        if (eight == 0 && !anyOfFourFlagged(cell) && !anyOfFourFlagged(cell + 4)) {
            continue;
        }
        const uint64_t noted = demoteFour(cell) | demoteFour(cell + 4) << 4;
        // Eight cells from a multiple of eight lie in one word.
        if (noted != 0) {
            sensed.bits[(unsigned)cell / 64] |= noted << ((unsigned)cell % 64);
        }
    }
    for (; cell < CELLS; cell++) {
        demote(cell);
        if (cells[cell].cellFlags & CELL_SENSED_NOW_OR_BEFORE) {
            sensed.add(cell / MAP_HEIGHT, cell % MAP_HEIGHT);
        }
    }

    if (onMap) {
        const int16_t px = player.location.x;
        const int16_t py = player.location.y;
        pmap[px][py].cellFlags |= CELL_IN_VIEW | CELL_VISIBLE;
        sensed.add(px, py);
        if (tavrin.clairvoyanceRingBonus < 0) {
            discoverCell(px, py);
        }
    }
    if (tavrin.clairvoyanceRingBonus != 0) {
        updateClairvoyance();
    }

    senseTelepathically(&sensed);
    // Lighting changes no flag of a sense.
    updateLighting();
    if (tavrin.clairvoyanceRingBonus != 0) {
        // Clairvoyance has touched cells the pass did not note.
        updateFieldOfViewDisplay(true, refreshDisplay);
    } else {
        updateFieldOfViewDisplay(sensed, true, refreshDisplay);
    }

    if (player.status[STATUS_HALLUCINATING] > 0 && refreshDisplay) {
        if (floorItems != nullptr) {
            for (const item *theItem = floorItems->next; theItem != nullptr;
                 theItem = theItem->next) {
                const position at = theItem->location;
                if (coordinatesAreInMap(at.x, at.y) &&
                    (pmap[at.x][at.y].cellFlags & CELL_DISCOVERED)) {
                    refreshDungeonCell(at.x, at.y);
                }
            }
        }
        if (monsters != nullptr) {
            for (creatureIterator it = iterateCreatures(monsters); hasNextCreature(it);) {
                const position at = nextCreature(&it)->location;
                if (coordinatesAreInMap(at.x, at.y) &&
                    (pmap[at.x][at.y].cellFlags & CELL_DISCOVERED)) {
                    refreshDungeonCell(at.x, at.y);
                }
            }
        }
    }
}

void updatePlayerUnderwaterness() {
    if (!playerIsOnMap()) {
        return;
    }
    const int16_t x = player.location.x;
    const int16_t y = player.location.y;
    const bool underwater =
        cellHasTerrainFlag(x, y, TERRAIN_DEEP_WATER) &&
        !cellHasTerrainFlag(x, y, TERRAIN_ENTANGLES | TERRAIN_BLOCKS_MOVEMENT) &&
        !player.status[STATUS_LEVITATING];
    if (underwater != tavrin.playerSubmerged) {
        tavrin.playerSubmerged = underwater;
        updateMinersLightRadius();
        updateVision(true);
        displayLevel();
    }
}

int16_t scentDistance(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    const int dx = x1 > x2 ? x1 - x2 : x2 - x1;
    const int dy = y1 > y2 ? y1 - y2 : y2 - y1;
    return (int16_t)(dx > dy ? 2 * dx + dy : 2 * dy + dx);
}

void updateScent() {
    static keptFieldOfView smelt;
    // The marked cells that scent can lie in, with their distance from the player: worked out
    // from the mask's cells and their layers, so they hold while the mask is not cast again.
    struct scentedCell {
        int16_t x;
        int16_t y;
        int16_t distance;
    };
    static std::vector<scentedCell> scented;
    static uint32_t scentedAtCast = 0;
    if (!playerIsOnMap()) {
        return;
    }
    const int16_t px = player.location.x;
    const int16_t py = player.location.y;
    smelt.cast(px, py, SCENT_RADIUS, SCENT_BLOCKING_TERRAIN);
    if (smelt.castCount() != scentedAtCast) {
        scented.clear();
        for (const uint16_t cell : smelt.markedCells()) {
            const int16_t x = (int16_t)(cell / MAP_HEIGHT);
            const int16_t y = (int16_t)(cell % MAP_HEIGHT);
            if (!cellHasTerrainFlag(x, y, TERRAIN_BLOCKS_MOVEMENT)) {
                scented.push_back({x, y, scentDistance(x, y, px, py)});
            }
        }
        scentedAtCast = smelt.castCount();
    }
    // Each marked cell takes the larger of its scent and the new one, as addScentToCell gives it,
    // so the order does not matter.
    if (scentMap != nullptr) {
        const uint16_t clock = tavrin.scentTurnNumber;
        for (const scentedCell &cell : scented) {
            raiseScent(scentMap[cell.x][cell.y], clock, cell.distance);
        }
    }
    addScentToCell(px, py, 0);
}

int16_t armorStealthAdjustment(const item *armor) {
    if (armor == nullptr || armor->category != ARMOR || armor->kind < 0 ||
        armor->kind >= NUMBER_ARMOR_KINDS) {
        return 0;
    }
    const int16_t excess = (int16_t)(armorTable[armor->kind].parameter - 12);
    return excess > 0 ? excess : 0;
}

int16_t currentStealthRange() {
    if (player.status[STATUS_INVISIBLE] > 0) {
        return 1;
    }
    int16_t range = playerInDarkness() ? STEALTH_BASE_RANGE / 2 : STEALTH_BASE_RANGE;
    if (playerIsOnMap() && (pmap[player.location.x][player.location.y].cellFlags & CELL_DARK)) {
        range /= 2;
    }
    range += armorStealthAdjustment(tavrin.equippedArmor);
    if (tavrin.restedThisTurn) {
        range = (range + 1) / 2;
    }
    if (player.status[STATUS_NOISY] > 0) {
        range += player.status[STATUS_NOISY];
    }
    range -= tavrin.stealthRingBonus;
    const int16_t least = tavrin.restedThisTurn ? 1 : 2;
    return range < least ? least : range;
}

static bool armorHasRunic(const item *armor, int16_t runic) {
    return armor != nullptr && (armor->flags & ITEM_RUNIC) && armor->auxValue == runic;
}

void updateFlavorText() {
    if (!tavrin.disturbed || tavrin.gameEnded || !playerIsOnMap()) {
        return;
    }
    const int16_t x = player.location.x;
    const int16_t y = player.location.y;
    const int32_t shownTile = pmap[x][y].terrainLayers[highestPriorityLayer(x, y, false)];
    if (armorHasRunic(tavrin.equippedArmor, ARMOR_RUNIC_RESPIRATION) &&
        (tileCatalog[shownTile].terrainFlags & BREATHED_TERRAIN)) {
        flavorMessage("A pocket of cool, clean air swirls around you.");
    } else if (player.status[STATUS_LEVITATING]) {
        char description[LOCATION_DESCRIPTION_LENGTH];
        describeLocation(description, x, y);
        flavorMessage(description);
    } else {
        flavorMessage(tileFlavor(x, y));
    }
}
