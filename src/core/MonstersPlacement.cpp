// Terrain judgement and placement: which cells a creature refuses and where to put a creature
// or a dropped item near a cell.
#include "Architect.h"
#include "Cells.h"
#include "Grid.h"
#include "IO.h"
#include "Items.h"
#include "Math.h"
#include "Monsters.h"

#include <algorithm>
#include <cstdlib>

// Terrain that harms a creature standing in it.
constexpr uint32_t HARMFUL_TERRAIN = TERRAIN_EXPLOSIVE | TERRAIN_CONFUSES | TERRAIN_PARALYZES |
                                     TERRAIN_HARMS | TERRAIN_FIRE | TERRAIN_POISONS;
// The gases and poisons a creature that breathes fears.
constexpr uint32_t BREATHED_HARM =
    TERRAIN_CONFUSES | TERRAIN_PARALYZES | TERRAIN_NAUSEATES | TERRAIN_HARMS | TERRAIN_POISONS;

uint32_t forbiddenFlagsForMonster(const creature *monst) {
    const uint32_t behavior = monst->typeData.behaviorFlags;
    uint32_t flags =
        TERRAIN_BLOCKS_MOVEMENT | TERRAIN_FALLS_THROUGH | TERRAIN_DEEP_WATER | TERRAIN_TRAP;
    if (!(behavior & BEHAVIOR_INVULNERABLE)) {
        flags |= TERRAIN_FIRE_HAZARD | TERRAIN_LAVA | TERRAIN_FIRE;
    }
    if (behavior & (BEHAVIOR_FLIES | BEHAVIOR_IMMUNE_TO_FIRE)) {
        flags &= ~TERRAIN_LAVA;
    }
    if (behavior & BEHAVIOR_IMMUNE_TO_FIRE) {
        flags &= ~(TERRAIN_FIRE | TERRAIN_FIRE_HAZARD);
    }
    if (behavior & (BEHAVIOR_AT_HOME_IN_WATER | BEHAVIOR_FLIES)) {
        flags &= ~TERRAIN_DEEP_WATER;
    }
    if (behavior & BEHAVIOR_FLIES) {
        flags &= ~(TERRAIN_TRAP | TERRAIN_FALLS_THROUGH);
    }
    return flags;
}

uint32_t avoidedFlagsForMonster(const creature *monst) {
    const uint32_t behavior = monst->typeData.behaviorFlags;
    uint32_t flags = forbiddenFlagsForMonster(monst);
    if (!(behavior & BEHAVIOR_INVULNERABLE)) {
        flags |= TERRAIN_SACRED | HARMFUL_TERRAIN;
    } else {
        flags &= ~(TERRAIN_TRAP | HARMFUL_TERRAIN);
        flags |= TERRAIN_SACRED;
    }
    if (behavior & BEHAVIOR_INANIMATE) {
        flags &= ~(TERRAIN_CONFUSES | TERRAIN_PARALYZES | TERRAIN_HARMS | TERRAIN_POISONS);
    }
    if (behavior & BEHAVIOR_IMMUNE_TO_FIRE) {
        flags &= ~TERRAIN_FIRE;
    }
    if (behavior & BEHAVIOR_FLIES) {
        flags &= ~TERRAIN_POISONS;
    }
    return flags;
}

uint32_t successorTerrainFlags(int32_t tileId, int16_t kind) {
    int32_t feature = 0;
    switch (kind) {
    case SUCCESSOR_PROMOTE:
        feature = tileCatalog[tileId].promoteFeature;
        break;
    case SUCCESSOR_BURN:
        feature = tileCatalog[tileId].burnFeature;
        break;
    case SUCCESSOR_DISCOVER:
        feature = tileCatalog[tileId].discoverFeature;
        break;
    default:
        break;
    }
    if (feature == 0) {
        return 0;
    }
    return tileCatalog[dungeonFeatureCatalog[feature].tileId].terrainFlags;
}

uint32_t burnedTerrainFlagsAtLoc(int16_t x, int16_t y) {
    uint32_t flags = 0;
    for (int layer = 0; layer < NUMBER_TERRAIN_LAYERS; layer++) {
        const int32_t tile = pmap[x][y].terrainLayers[layer];
        if (tileCatalog[tile].terrainFlags & TERRAIN_FLAMMABLE) {
            flags |= successorTerrainFlags(tile, SUCCESSOR_BURN);
            if (tileCatalog[tile].mechanismFlags & MECH_EXPLODES_ON_FIRE) {
                flags |= successorTerrainFlags(tile, SUCCESSOR_PROMOTE);
            }
        }
    }
    return flags;
}

uint32_t discoveredTerrainFlagsAtLoc(int16_t x, int16_t y) {
    uint32_t flags = 0;
    for (int layer = 0; layer < NUMBER_TERRAIN_LAYERS; layer++) {
        const int32_t tile = pmap[x][y].terrainLayers[layer];
        if (tileCatalog[tile].mechanismFlags & MECH_SECRET) {
            flags |= successorTerrainFlags(tile, SUCCESSOR_DISCOVER);
        }
    }
    return flags;
}

bool isPassableOrSecretDoor(int16_t x, int16_t y) {
    if (!cellHasTerrainFlag(x, y, TERRAIN_BLOCKS_MOVEMENT)) {
        return true;
    }
    return cellHasTMFlag(x, y, MECH_SECRET) &&
           !(discoveredTerrainFlagsAtLoc(x, y) & TERRAIN_BLOCKS_MOVEMENT);
}

bool knownToPlayerAsPassableOrSecretDoor(int16_t x, int16_t y) {
    uint32_t terrainFlags, mechanismFlags;
    getLocationFlags(x, y, &terrainFlags, &mechanismFlags, nullptr, true);
    if (!(terrainFlags & TERRAIN_BLOCKS_MOVEMENT)) {
        return true;
    }
    // What the secret turns out to be comes from the real layers.
    return (mechanismFlags & MECH_SECRET) &&
           !(discoveredTerrainFlagsAtLoc(x, y) & TERRAIN_BLOCKS_MOVEMENT);
}

bool attackWouldBeFutile(const creature *attacker, const creature *defender) {
    if (cellHasTerrainFlag(defender->location.x, defender->location.y, TERRAIN_BLOCKS_MOVEMENT) &&
        !(defender->typeData.behaviorFlags & BEHAVIOR_HITTABLE_IN_WALLS)) {
        return true;
    }
    if (attacker == &player) {
        return false;
    }
    if ((attacker->typeData.behaviorFlags & BEHAVIOR_LIQUID_ONLY) &&
        !attacker->status[STATUS_LEVITATING] && defender->status[STATUS_LEVITATING]) {
        return true;
    }
    if (defender->typeData.behaviorFlags & BEHAVIOR_INVULNERABLE) {
        return true;
    }
    return (defender->typeData.behaviorFlags & BEHAVIOR_IMMUNE_TO_WEAPONS) &&
           !(attacker->typeData.abilityFlags & ABILITY_HIT_POISONS);
}

bool monsterCanSubmergeNow(const creature *monst) {
    const int16_t x = monst->location.x, y = monst->location.y;
    if (!(monst->typeData.behaviorFlags & BEHAVIOR_SUBMERGES) ||
        !cellHasTMFlag(x, y, MECH_ALLOWS_SUBMERGING) ||
        cellHasTerrainFlag(x, y, TERRAIN_BLOCKS_MOVEMENT) ||
        (monst->bookkeepingFlags & (MARK_CAPTIVE | MARK_SEIZED | MARK_SEIZING))) {
        return false;
    }
    const bool fireProof =
        (monst->typeData.behaviorFlags & (BEHAVIOR_INVULNERABLE | BEHAVIOR_IMMUNE_TO_FIRE)) ||
        monst->status[STATUS_IMMUNE_TO_FIRE];
    return fireProof || !cellHasTerrainFlag(x, y, TERRAIN_LAVA);
}

bool monsterCanShootWebs(const creature *monst) {
    for (int i = 0; i < MONSTER_BOLT_SLOTS && monst->typeData.bolts[i] != 0; i++) {
        const int16_t feature = boltCatalog[monst->typeData.bolts[i]].pathFeature;
        if (feature &&
            (tileCatalog[dungeonFeatureCatalog[feature].tileId].terrainFlags & TERRAIN_ENTANGLES)) {
            return true;
        }
    }
    return false;
}

// The terrain flags a creature need not fear.
static uint32_t exemptTerrainFlags(const creature *monst) {
    const uint32_t behavior = monst->typeData.behaviorFlags;
    uint32_t exempt = 0;
    if (monst->status[STATUS_IMMUNE_TO_FIRE]) {
        exempt |= TERRAIN_FIRE_HAZARD | TERRAIN_LAVA | TERRAIN_FIRE;
    }
    if (behavior & BEHAVIOR_INVULNERABLE) {
        exempt = HARMFUL_TERRAIN | TERRAIN_ENTANGLES | TERRAIN_LAVA | TERRAIN_FIRE_HAZARD;
    }
    if (behavior & BEHAVIOR_INANIMATE) {
        exempt |= BREATHED_HARM;
    }
    if (monst->status[STATUS_LEVITATING]) {
        exempt |= TERRAIN_TRAP | TERRAIN_DEEP_WATER | TERRAIN_POISONS | TERRAIN_LAVA |
                  TERRAIN_FALLS_THROUGH;
    }
    if (behavior & BEHAVIOR_CANNOT_BE_ENTANGLED) {
        exempt |= TERRAIN_ENTANGLES;
    }
    if (behavior & BEHAVIOR_AT_HOME_IN_WATER) {
        exempt |= TERRAIN_DEEP_WATER;
    }
    if (monst == &player) {
        exempt |= TERRAIN_SACRED;
        const item *armor = tavrin.equippedArmor;
        if (armor && (armor->flags & ITEM_RUNIC) && armor->auxValue == ARMOR_RUNIC_RESPIRATION) {
            exempt |= TERRAIN_CONFUSES | TERRAIN_PARALYZES | TERRAIN_NAUSEATES | TERRAIN_HARMS;
        }
    }
    return exempt;
}

// The distance to shore at a cell for the player's fire and levitation tests; with no map yet,
// as far as can be.
static int16_t shoreDistanceAt(int16_t x, int16_t y) {
    return tavrin.mapToShore ? tavrin.mapToShore[x][y] : INT16_MAX;
}

// A pack hunter on the hunt keeps out of corridors while it stands in the open, unless it is
// provoked and down to half its health or less.
static bool keepsOutOfCorridors(const creature *monst) {
    return monst != &player && (monst->typeData.abilityFlags & ABILITY_AVOIDS_CORRIDORS) &&
           monst->state == STATE_HUNTING &&
           (monst->bookkeepingFlags & (MARK_LEADER | MARK_FOLLOWER)) &&
           (!monst->status[STATUS_PROVOKED] || monst->health * 2 > monst->typeData.maxHealth);
}

// What the rule of occupants makes of a cell: the creature there makes the monster avoid it or
// take it, or it leaves the cell to the rules after it.
enum occupantVerdict { OCCUPANT_AVOIDED, OCCUPANT_TAKEN, OCCUPANT_UNDECIDED };

// The rule of occupants for the creature at (x, y), if any; whether the monster would attack it
// is asked unless knownAttack (0 or 1, else -1) says.
[[gnu::always_inline]] static inline occupantVerdict judgeOccupant(const creature *monst, int16_t x,
                                                                   int16_t y,
                                                                   const creature *occupant,
                                                                   int knownAttack) {
    if (!occupant || (occupant->bookkeepingFlags & MARK_DYING)) {
        return OCCUPANT_UNDECIDED;
    }
    if (distanceBetween(x, y, monst->location.x, monst->location.y) == 1 &&
        (knownAttack >= 0 ? knownAttack == 1 : monsterWillAttackTarget(monst, occupant))) {
        return attackWouldBeFutile(monst, occupant) ? OCCUPANT_AVOIDED : OCCUPANT_TAKEN;
    }
    if (monstersAreEnemies(monst, occupant) && attackWouldBeFutile(monst, occupant)) {
        return OCCUPANT_AVOIDED;
    }
    return OCCUPANT_UNDECIDED;
}

// The rules are taken in order and the first that applies decides. The creature at (x, y) is
// looked up only where a rule asks for it, unless the caller has looked it up already; so is
// whether the monster would attack it, unless knownAttack (0 or 1, else -1) says.
static bool avoidsCell(const creature *monst, int16_t x, int16_t y, bool occupantKnown,
                       const creature *knownOccupant, int knownAttack) {
    const auto occupantHere = [=]() { return occupantKnown ? knownOccupant : monsterAtLoc(x, y); };
    const bool isPlayer = monst == &player;
    const uint32_t behavior = monst->typeData.behaviorFlags;
    const int16_t ownX = monst->location.x, ownY = monst->location.y;

    uint32_t terrainFlags, cellFlags;
    if (isPlayer) {
        getLocationFlags(x, y, &terrainFlags, nullptr, &cellFlags, true);
    } else {
        terrainFlags = terrainFlagsAtLoc(x, y);
        cellFlags = pmap[x][y].cellFlags;
    }
    // The cell's mechanisms and the terrain the creature stands on are read only by the rules
    // that come to them; most cells are settled before that.
    const auto mechanismFlags = [=]() { return mechanismFlagsAtLoc(x, y); };
    const auto ownTerrainFlags = [=]() { return terrainFlagsAtLoc(ownX, ownY); };
    const bool occupied = cellFlags & (CELL_HAS_PLAYER | CELL_HAS_MONSTER);

    // Stairs.
    if ((x == tavrin.downStairsLocation.x && y == tavrin.downStairsLocation.y) ||
        (x == tavrin.upStairsLocation.x && y == tavrin.upStairsLocation.y)) {
        return !isPlayer;
    }
    if ((behavior & BEHAVIOR_LIQUID_ONLY) && !(mechanismFlags() & MECH_ALLOWS_SUBMERGING)) {
        return true;
    }
    // A monster hunting the player never shies from the player's own cell.
    if (x == player.location.x && y == player.location.y && !isPlayer &&
        monst->state != STATE_ALLY) {
        return false;
    }

    // Walls, and secret doors that a monster knows for what they are.
    if (terrainFlags & TERRAIN_BLOCKS_MOVEMENT) {
        if (!isPlayer && (mechanismFlags() & MECH_SECRET) &&
            !(discoveredTerrainFlagsAtLoc(x, y) & avoidedFlagsForMonster(monst))) {
            return false;
        }
        if (distanceBetween(x, y, ownX, ownY) > 1) {
            return true;
        }
        const creature *occupant = occupantHere();
        return !(occupant && (occupant->typeData.behaviorFlags & BEHAVIOR_HITTABLE_IN_WALLS));
    }

    const occupantVerdict verdict = judgeOccupant(monst, x, y, occupantHere(), knownAttack);
    if (verdict != OCCUPANT_UNDECIDED) {
        return verdict == OCCUPANT_AVOIDED;
    }

    if (isPlayer && (mechanismFlags() & MECH_SECRET)) {
        return false;
    }

    const uint32_t exempt = exemptTerrainFlags(monst);
    const uint32_t relevant = terrainFlags & ~exempt;
    const bool webWalker =
        (terrainFlags & TERRAIN_ENTANGLES) && (behavior & BEHAVIOR_CANNOT_BE_ENTANGLED);

    if (relevant & TERRAIN_SACRED) {
        return true;
    }

    // Brimstone, which a creature that is not chasing or fleeing keeps off.
    if (!monst->status[STATUS_IMMUNE_TO_FIRE] && !(behavior & BEHAVIOR_INVULNERABLE) &&
        (terrainFlags & TERRAIN_FIRE_HAZARD) && !occupied &&
        !(ownTerrainFlags() & (TERRAIN_FIRE | TERRAIN_FIRE_HAZARD)) &&
        (isPlayer || (monst->state != STATE_HUNTING && monst->state != STATE_FLEEING))) {
        return true;
    }

    if (!isPlayer) {
        if (monst->state == STATE_WANDERING && (behavior & BEHAVIOR_BURNS_UNCEASINGLY) &&
            (terrainFlags & TERRAIN_FLAMMABLE)) {
            return true;
        }
        if (monst->status[STATUS_BURNING] &&
            (burnedTerrainFlagsAtLoc(x, y) & ~exempt &
             (TERRAIN_EXPLOSIVE | TERRAIN_HARMS | TERRAIN_FALLS_THROUGH))) {
            return true;
        }
    }

    if ((relevant & TERRAIN_FIRE) && !(ownTerrainFlags() & TERRAIN_FIRE) && !occupied) {
        if (!isPlayer || shoreDistanceAt(x, y) >= player.status[STATUS_IMMUNE_TO_FIRE]) {
            return true;
        }
    }

    // Harm is avoided only by a creature not already standing in some. Poison on its own is
    // left to the poison rule below, which lets a healthy hunter wade through lichen.
    const uint32_t lingeringHarm =
        TERRAIN_EXPLOSIVE | TERRAIN_CONFUSES | TERRAIN_PARALYZES | TERRAIN_HARMS | TERRAIN_POISONS;
    if ((relevant & lingeringHarm & ~TERRAIN_POISONS) && !(ownTerrainFlags() & lingeringHarm)) {
        return true;
    }

    if ((relevant & TERRAIN_FALLS_THROUGH) && !webWalker) {
        return true;
    }

    // Traps, lava and deep water; a creature that walks webs untroubled passes on to the
    // poison of the cell, whatever else lies there.
    bool skipToPoison = false;
    if ((relevant & TERRAIN_TRAP) && !(cellFlags & CELL_PLATE_DEPRESSED) &&
        !monst->status[STATUS_ENTRANCED] &&
        (isPlayer || monst->state == STATE_WANDERING ||
         (monst->state == STATE_ALLY && !(mechanismFlags() & MECH_SECRET)))) {
        if (!webWalker) {
            return true;
        }
        skipToPoison = true;
    }
    if (!skipToPoison && (relevant & TERRAIN_LAVA)) {
        if (webWalker) {
            skipToPoison = true;
        } else if (!isPlayer) {
            return true;
        } else {
            const int16_t protection =
                std::max(player.status[STATUS_IMMUNE_TO_FIRE], player.status[STATUS_LEVITATING]);
            if (shoreDistanceAt(x, y) >= protection) {
                return true;
            }
        }
    }
    if (!skipToPoison && (relevant & TERRAIN_DEEP_WATER)) {
        if (webWalker) {
            skipToPoison = true;
        } else if (!(ownTerrainFlags() & TERRAIN_DEEP_WATER)) {
            return true;
        }
    }

    if ((relevant & TERRAIN_POISONS) && !(ownTerrainFlags() & TERRAIN_POISONS) &&
        (isPlayer || monst->state != STATE_HUNTING || monst->health < 10)) {
        return true;
    }

    // A pack hunter keeps out of corridors while it stands in the open.
    if (keepsOutOfCorridors(monst) && !(ownTerrainFlags() & ~exempt & HARMFUL_TERRAIN) &&
        passableArcCount(x, y) >= 2 && passableArcCount(ownX, ownY) <= 1) {
        return true;
    }
    return false;
}

avoidanceScreen avoidanceScreenFor(const creature *monst) {
    const bool isPlayer = monst == &player;
    const uint32_t behavior = monst->typeData.behaviorFlags;
    avoidanceScreen screen;
    // The rules that do not look at the cell's terrain: a pack hunter in the open, whose rule
    // reads the cell's arcs, and a creature bound to liquid, whose rule reads the cell's layers.
    screen.everyCell = keepsOutOfCorridors(monst);
    screen.ownRules = screen.everyCell || (behavior & BEHAVIOR_LIQUID_ONLY);
    // Every terrain flag a rule that can answer true tests at the cell; stairs are screened by
    // mayAvoidGround itself, and occupants by mayAvoid.
    screen.terrain = TERRAIN_BLOCKS_MOVEMENT | TERRAIN_SACRED | TERRAIN_FIRE_HAZARD | TERRAIN_FIRE |
                     TERRAIN_EXPLOSIVE | TERRAIN_CONFUSES | TERRAIN_PARALYZES | TERRAIN_HARMS |
                     TERRAIN_POISONS | TERRAIN_FALLS_THROUGH | TERRAIN_TRAP | TERRAIN_LAVA |
                     TERRAIN_DEEP_WATER;
    // Deep water is read only where the creature fears it, which one at home in water does not.
    if (behavior & BEHAVIOR_AT_HOME_IN_WATER) {
        screen.terrain &= ~TERRAIN_DEEP_WATER;
    }
    // What a burning monster's fire would leave comes only from the cell's flammable layers.
    if (!isPlayer && (monst->status[STATUS_BURNING] || (monst->state == STATE_WANDERING &&
                                                        (behavior & BEHAVIOR_BURNS_UNCEASINGLY)))) {
        screen.terrain |= TERRAIN_FLAMMABLE;
    }
    return screen;
}

bool monsterAvoids(const creature *monst, int16_t x, int16_t y) {
    return avoidsCell(monst, x, y, false, nullptr, -1);
}

bool monsterAvoidsCellOf(const creature *monst, int16_t x, int16_t y, const creature *occupant) {
    return avoidsCell(monst, x, y, true, occupant, -1);
}

bool monsterAvoidsStepTo(const creature *monst, int16_t x, int16_t y, const creature *occupant,
                         bool willAttack) {
    return avoidsCell(monst, x, y, true, occupant, willAttack ? 1 : 0);
}

bool monsterAvoidsOccupantOf(const creature *monst, int16_t x, int16_t y, const creature *occupant,
                             int knownAttack) {
    // Of the rules before the occupants' only the player's cell can apply, and none after them.
    if (x == player.location.x && y == player.location.y && monst->state != STATE_ALLY) {
        return false;
    }
    return judgeOccupant(monst, x, y, occupant, knownAttack) == OCCUPANT_AVOIDED;
}

void findAlternativeHomeFor(const creature *monst, int16_t *x, int16_t *y, bool chooseRandomly) {
    int16_t columns[MAP_WIDTH], rows[MAP_HEIGHT];
    fillSequentialList(columns, MAP_WIDTH);
    fillSequentialList(rows, MAP_HEIGHT);
    if (chooseRandomly) {
        shuffleList(columns, MAP_WIDTH); // columns before rows: recordings depend on it
        shuffleList(rows, MAP_HEIGHT);
    }
    // Widening the distance limit one step at a time finds the first cell in scan order at the
    // least distance that qualifies, so one scan that keeps the nearest does the same.
    const int16_t ownX = monst->location.x, ownY = monst->location.y;
    int bestDistance = MAP_WIDTH; // beyond the widest limit, 78
    *x = *y = -1;
    for (int i = 0; i < MAP_WIDTH; i++) {
        for (int j = 0; j < MAP_HEIGHT; j++) {
            const int16_t cx = columns[i], cy = rows[j];
            const int distance = std::abs(cx - ownX) + std::abs(cy - ownY);
            if (distance < 1 || distance >= bestDistance ||
                (pmap[cx][cy].cellFlags & (CELL_HAS_PLAYER | CELL_HAS_MONSTER)) ||
                monsterAvoids(monst, cx, cy) ||
                (monst == &player && cellHasTerrainFlag(cx, cy, TERRAIN_PATH_BLOCKING))) {
                continue;
            }
            bestDistance = distance;
            *x = cx;
            *y = cy;
        }
    }
}

// Calls visit(i, j) for each cell at king-move distance exactly k from (x, y), column by column
// and rows ascending, until visit returns true; true if one did.
template <typename visitor>
static bool visitRing(int x, int y, int k, visitor visit) {
    for (int i = x - k; i <= x + k; i++) {
        const bool wholeColumn = i == x - k || i == x + k;
        const int step = wholeColumn || k == 0 ? 1 : 2 * k;
        for (int j = y - k; j <= y + k; j += step) {
            if (visit(i, j)) {
                return true;
            }
        }
    }
    return false;
}

// The ring search shared by both placements: the first ring with n > 0 qualifying cells gives
// its m-th, m = n / 2 + 1 when deterministic, else rand_range(1, n).
template <typename test>
static bool qualifyingLocInRings(position *loc, int16_t x, int16_t y, bool deterministic,
                                 test qualifies) {
    for (int k = 0; k < MAP_WIDTH; k++) {
        int candidates = 0;
        visitRing(x, y, k, [&](int i, int j) {
            candidates += coordinatesAreInMap(i, j) && qualifies(i, j);
            return false;
        });
        if (candidates == 0) {
            continue;
        }
        int pick = deterministic ? candidates / 2 + 1 : rand_range(1, candidates);
        visitRing(x, y, k, [&](int i, int j) {
            if (coordinatesAreInMap(i, j) && qualifies(i, j) && --pick == 0) {
                loc->x = (int16_t)i;
                loc->y = (int16_t)j;
                return true;
            }
            return false;
        });
        return true;
    }
    *loc = NO_POSITION;
    return false;
}

bool getQualifyingLocNear(position *loc, int16_t x, int16_t y, bool hallwaysAllowed,
                          charGrid blockingMap, uint32_t forbiddenTerrain,
                          uint32_t forbiddenCellFlags, bool forbidLiquid, bool deterministic) {
    return qualifyingLocInRings(loc, x, y, deterministic, [&](int i, int j) {
        return (!blockingMap || !blockingMap[i][j]) &&
               !cellHasTerrainFlag(i, j, forbiddenTerrain) &&
               !(pmap[i][j].cellFlags & forbiddenCellFlags) &&
               !(forbidLiquid && pmap[i][j].terrainLayers[LAYER_LIQUID] != TILE_NOTHING) &&
               (hallwaysAllowed || passableArcCount(i, j) < 2);
    });
}

bool getQualifyingGridLocNear(position *loc, int16_t x, int16_t y, charGrid grid,
                              bool deterministic) {
    return qualifyingLocInRings(loc, x, y, deterministic,
                                [&](int i, int j) { return grid[i][j] != 0; });
}

void makeMonsterDropItem(creature *monst) {
    if (monst->carriedItem == nullptr) {
        return;
    }
    int16_t x = -1;
    int16_t y = -1;
    if (!getQualifyingPathLocNear(&x, &y, monst->location.x, monst->location.y, true,
                                  TERRAIN_BLOCKS_MOVEMENT | TERRAIN_FALLS_THROUGH | TERRAIN_LAVA |
                                      TERRAIN_DEEP_WATER | TERRAIN_TRAP,
                                  0, TERRAIN_BLOCKS_ITEMS,
                                  CELL_HAS_PLAYER | CELL_HAS_ITEM | CELL_HAS_STAIRS, false)) {
        return;
    }
    placeItem(monst->carriedItem, x, y);
    monst->carriedItem = nullptr;
    refreshDungeonCell(x, y);
}
