// The player's step in one of the eight directions and everything it can turn into: attacks
// with the special weapons, captives, levers, locks, the stairs, hazards and refusals; running.
#include "Movement.h"

#include <cstdio>

#include "Architect.h"
#include "Cells.h"
#include "Combat.h"
#include "Grid.h"
#include "IO.h"
#include "Items.h"
#include "Math.h"
#include "Monsters.h"
#include "Recordings.h"
#include "TavrinMain.h"
#include "TerrainLog.h"
#include "Time.h"

// Indexed by direction, in the order up, down, left, right, then up-left, down-left, up-right,
// down-right. playerMoves records a step as the key found here, so whichever key or arrow the
// player pressed, the recording holds this one letter, and directionOfKeypress must map each
// letter back to its own index.
int32_t directionKeys[DIRECTION_COUNT] = {'k', 'j', 'h', 'l', 'y', 'b', 'u', 'n'};

// The gas traps that respiration makes harmless: caustic gas, confusion, paralysis.
static constexpr int32_t TILE_CAUSTIC_TRAP = 54;
static constexpr int32_t TILE_PARALYSIS_TRIGGER = 58;
static constexpr int32_t TILE_CONFUSION_TRAP = 62;

// Indexed by direction like directionKeys: up-left and down-right share the backslash, down-left
// and up-right the slash. The whip table below differs only in its two horizontal entries.
static constexpr displayGlyph spearGlyphs[DIRECTION_COUNT] = {'|',  '|', '-', '-',
                                                              '\\', '/', '/', '\\'};
static constexpr displayGlyph whipGlyphs[DIRECTION_COUNT] = {'|',  '|', '~', '~',
                                                             '\\', '/', '/', '\\'};

// Reads the map with no bounds check, as cellIsInView does, so callers must have made sure that
// the cell is on the map. A cell known only from magic mapping counts as known although the player
// never saw it.
static bool cellIsKnown(int x, int y) {
    return (pmap[x][y].cellFlags & (CELL_DISCOVERED | CELL_MAGIC_MAPPED)) != 0;
}

static bool cellIsInView(int x, int y) {
    return (pmap[x][y].cellFlags & CELL_SEEN_MASK) != 0;
}

static bool isDiagonal(int16_t direction) {
    return nbDirs[direction][0] != 0 && nbDirs[direction][1] != 0;
}

static bool hittableInWalls(const creature *monst) {
    return (monst->typeData.behaviorFlags & BEHAVIOR_HITTABLE_IN_WALLS) != 0;
}

// Its cell does not shield it from a blow: open ground, or a kind that is hit inside walls.
static bool standsWhereItCanBeHit(const creature *monst) {
    return !cellHasTerrainFlag(monst->location.x, monst->location.y, TERRAIN_BLOCKS_MOVEMENT) ||
           hittableInWalls(monst);
}

// The item carries the runic and the player knows it.
static bool hasKnownRunic(const item *theItem, int16_t runic) {
    // Both flags are needed: a runic the player has not yet identified is treated as absent, so
    // the prompts that depend on this test do not give it away.
    return theItem && (theItem->flags & ITEM_RUNIC) && (theItem->flags & ITEM_RUNIC_KNOWN) &&
           theItem->auxValue == runic;
}

static bool wieldsWeaponWith(uint32_t itemFlag) {
    return tavrin.equippedWeapon && (tavrin.equippedWeapon->flags & itemFlag);
}

// An enemy of the player that the player sees and that a blow can reach.
static bool visibleHittableEnemy(const creature *monst) {
    return canSeeMonster(monst) && monstersAreEnemies(&player, monst) &&
           monst->state != STATE_ALLY && !(monst->bookkeepingFlags & MARK_DYING) &&
           standsWhereItCanBeHit(monst);
}

// Fills the first free slot, so the list has no gap before its last entry and testing slot 0 tells
// whether it is empty. With every slot taken the monster is silently left out.
static void addToHitList(creature *hitList[HIT_LIST_SIZE], creature *monst) {
    for (int i = 0; i < HIT_LIST_SIZE; i++) {
        if (!hitList[i]) {
            hitList[i] = monst;
            return;
        }
    }
}

// A diagonal step passes between two corner cells, and either one is enough to block it. From
// (4,4) to (5,5) these are (4,5) and (5,4). Straight steps are never blocked here, and a corner
// off the map does not block. With limitToPlayerKnowledge the corners are judged by what
// getLocationFlags reports for the player rather than by the terrain in place.
bool diagonalBlocked(int16_t x1, int16_t y1, int16_t x2, int16_t y2, bool limitToPlayerKnowledge) {
    if (x1 == x2 || y1 == y2) {
        return false;
    }
    // Whether the cell's terrain, as getLocationFlags gives it, blocks diagonal steps; the
    // current terrain is read in place.
    const auto blocksDiagonals = [limitToPlayerKnowledge](int x, int y) {
        if (!limitToPlayerKnowledge) {
            return cellHasTerrainFlag(x, y, TERRAIN_BLOCKS_DIAGONALS);
        }
        uint32_t flags = 0;
        getLocationFlags(x, y, &flags, nullptr, nullptr, true);
        return (flags & TERRAIN_BLOCKS_DIAGONALS) != 0;
    };
    return (coordinatesAreInMap(x1, y2) && blocksDiagonals(x1, y2)) ||
           (coordinatesAreInMap(x2, y1) && blocksDiagonals(x2, y1));
}

// Takes the letters of directionKeys, the digits of a number pad and the arrows. The diagonals
// have no arrow, and 5 is no direction. Other keys give NO_DIRECTION, so callers can use this to
// test whether a key is a move at all.
int16_t directionOfKeypress(int32_t key) {
    switch (key) {
    case 'k':
    case '8':
    case ARROW_UP:
        return UP;
    case 'j':
    case '2':
    case ARROW_DOWN:
        return DOWN;
    case 'h':
    case '4':
    case ARROW_LEFT:
        return LEFT;
    case 'l':
    case '6':
    case ARROW_RIGHT:
        return RIGHT;
    case 'y':
    case '7':
        return UPLEFT;
    case 'b':
    case '1':
        return DOWNLEFT;
    case 'u':
    case '9':
        return UPRIGHT;
    case 'n':
    case '3':
        return DOWNRIGHT;
    default:
        return NO_DIRECTION;
    }
}

// Looks at the eight neighbours of the cell, not at the cell itself. An item beside it counts, and
// so does a creature that is neither the player nor an ally, provided it is seen or revealed.
// playerRuns asks this after each step to decide whether to stop.
bool isDisturbed(int16_t x, int16_t y) {
    for (int dir = 0; dir < DIRECTION_COUNT; dir++) {
        const int nx = x + nbDirs[dir][0];
        const int ny = y + nbDirs[dir][1];
        if (!coordinatesAreInMap(nx, ny)) {
            continue;
        }
        // The monster is looked up before the item flag is tested.
        const creature *monst = monsterAtLoc(nx, ny);
        if (pmap[nx][ny].cellFlags & CELL_HAS_ITEM) {
            return true;
        }
        if (monst && monst != &player && monst->state != STATE_ALLY &&
            (canSeeMonster(monst) || monsterRevealed(monst))) {
            return true;
        }
    }
    return false;
}

// Returns true when the player backs out, and the caller must then drop the attack. Nothing is
// asked when the weapon is protected or absent, or when the player is hallucinating or confused.
// Only monsters the player can see are considered, so the question does not betray an unseen one.
bool abortAttackAgainstAcidicTarget(creature *hitList[HIT_LIST_SIZE]) {
    item *weapon = tavrin.equippedWeapon;
    if (!weapon || (weapon->flags & ITEM_PROTECTED) || player.status[STATUS_HALLUCINATING] ||
        player.status[STATUS_CONFUSED]) {
        return false;
    }
    for (int i = 0; i < 8; i++) {
        creature *monst = hitList[i];
        if (!monst || !(monst->typeData.behaviorFlags & BEHAVIOR_CORRODES_WEAPONS) ||
            !canSeeMonster(monst)) {
            continue;
        }
        // A weapon known to slay this monster's class is exempt, and the search goes on, since a
        // later entry may still call for the question.
        if (hasKnownRunic(weapon, WEAPON_RUNIC_SLAYING) &&
            monsterIsInClass(monst, (int16_t)weapon->runicClass)) {
            continue;
        }
        char weaponName[300];
        char monstName[MONSTER_NAME_LENGTH];
        char prompt[500];
        itemName(weapon, weaponName, false, false, nullptr);
        monsterName(monstName, monst, true);
        snprintf(prompt, sizeof(prompt), "Degrade your %s by attacking %s?", weaponName, monstName);
        // One question covers the whole list: the first monster that qualifies is named and the
        // answer settles the attack, even if others in the list corrode weapons too.
        return !confirm(prompt, false);
    }
    return false;
}

// Entranced monsters mirror the player: when he goes right they are moved left. Called for steps,
// attacks and struggles, just before playerTurnEnded, so that they move within the same turn.
// Stuck, paralyzed and captive monsters stay put. A direction out of range does nothing.
void moveEntrancedMonsters(int16_t direction) {
    if (!monsters || direction < 0 || direction >= DIRECTION_COUNT) {
        return;
    }
    const int8_t opposite = oppositeDirection[direction];
    // The iterator has already moved on when a monster is moved, so a move that changes the
    // list does not upset the walk.
    for (creatureIterator it = iterateCreatures(monsters); hasNextCreature(it);) {
        creature *monst = nextCreature(&it);
        if (monst->status[STATUS_ENTRANCED] && !monst->status[STATUS_STUCK] &&
            !monst->status[STATUS_PARALYZED] && !(monst->bookkeepingFlags & MARK_CAPTIVE)) {
            moveMonster(monst, (int16_t)nbDirs[opposite][0], (int16_t)nbDirs[opposite][1]);
        }
    }
}

// Leaves the mess wherever the creature stands, seen or not. The message appears only when the
// creature is directly seen and no automated action is running. The turn is not ended here;
// callers in this file do that themselves. The suffix makes the verb fit: none for the player, an
// s for a monster.
void vomit(creature *monst) {
    spawnDungeonFeature(monst->location.x, monst->location.y, &dungeonFeatureCatalog[DF_VOMIT],
                        true, false);
    if (canDirectlySeeMonster(monst) && !tavrin.automatedActionRunning) {
        char name[MONSTER_NAME_LENGTH];
        char text[TEXT_ROW_LENGTH];
        monsterName(name, monst, true);
        snprintf(text, sizeof(text), "%s vomit%s profusely", name, monst == &player ? "" : "s");
        combatMessage(text, nullptr);
    }
}

// Serves the player and monsters alike: the player needs a weapon with reach, a monster the
// ability. True means the lash was made. False means there was nothing to lash or the player
// declined; only in the second case is *aborted set, which lets playerMoves cancel the step
// instead of carrying on with it. The direction must be a valid index, as it is not checked here.
bool handleWhipAttacks(creature *attacker, int16_t direction, bool *aborted) {
    const bool isPlayer = attacker == &player;
    if (isPlayer ? !wieldsWeaponWith(ITEM_REACH)
                 : !(attacker->typeData.abilityFlags & ABILITY_WHIP)) {
        return false;
    }
    const position origin = attacker->location;
    const position toward = {(int16_t)(origin.x + nbDirs[direction][0]),
                             (int16_t)(origin.y + nbDirs[direction][1])};
    position impact = NO_POSITION;
    // The path is traced with the same bolt entry that is thrown below, so the creature examined
    // here is picked by the whip's own rules.
    getImpactLoc(&impact, origin, toward, 5, false, &boltCatalog[BOLT_ROW_WHIP]);
    if (!coordinatesAreInMap(impact.x, impact.y)) {
        return false;
    }
    creature *target = monsterAtLoc(impact.x, impact.y);
    // The player must see the target and it must not be hidden from the attacker, so an unseen
    // creature in the line does not turn a plain step into an attack.
    if (!target || (isPlayer && !canSeeMonster(target)) || monsterIsHidden(target, attacker) ||
        !monsterWillAttackTarget(attacker, target)) {
        return false;
    }
    if (isPlayer) {
        creature *list[HIT_LIST_SIZE] = {target};
        if (abortAttackAgainstAcidicTarget(list)) {
            if (aborted) {
                *aborted = true;
            }
            return false;
        }
    }
    attacker->bookkeepingFlags &= ~MARK_SUBMERGED;
    // A copy is taken because the glyph depends on the direction; writing it into the catalog
    // would change the entry for later users. The blow itself comes from zap, not from a call to
    // attack here.
    bolt lash = boltCatalog[BOLT_ROW_WHIP];
    lash.glyph = whipGlyphs[direction];
    zap(origin, toward, &lash, false);
    return true;
}

// Strikes up to two creatures in line, the one beside the attacker and the one behind it. It works
// in three stages: the targets are collected, the shaft is drawn, and the blows are struck before
// the drawing is wiped. The return value and *aborted mean the same as in handleWhipAttacks.
bool handleSpearAttacks(creature *attacker, int16_t direction, bool *aborted) {
    const bool isPlayer = attacker == &player;
    if (isPlayer ? !wieldsWeaponWith(ITEM_HITS_BEHIND)
                 : !(attacker->typeData.abilityFlags & ABILITY_HITS_TWO_IN_LINE)) {
        return false;
    }
    creature *list[HIT_LIST_SIZE] = {};
    int16_t listed = 0;
    // Counts the open cells the shaft passes through, for drawing only; it is separate from the
    // number of targets. A creature that is hit inside a wall next to the attacker is listed while
    // reach stays 0: it is struck, but nothing is drawn.
    int16_t reach = 0;
    bool proceed = false;
    for (int16_t i = 0; i < 2; i++) {
        const int x = attacker->location.x + (i + 1) * nbDirs[direction][0];
        const int y = attacker->location.y + (i + 1) * nbDirs[direction][1];
        if (!coordinatesAreInMap(x, y)) {
            break;
        }
        creature *defender = monsterAtLoc(x, y);
        if (defender && standsWhereItCanBeHit(defender) &&
            monsterWillAttackTarget(attacker, defender)) {
            // Everyone who qualifies is listed, even an occupant of the second cell that the
            // attacker does not perceive. Such a creature cannot start the attack, but it is
            // struck too when the first cell gives reason to attack.
            list[listed++] = defender;
            // Whoever stands next to the attacker is reason enough; the second cell only when
            // the attacker perceives who stands there.
            if (i == 0 ||
                (!monsterIsHidden(defender, attacker) && (!isPlayer || canSeeMonster(defender)))) {
                proceed = true;
            }
        }
        // Tested after the occupant, so a creature inside the blocking cell can still be hit,
        // while the cell behind it is out of reach.
        if (cellHasTerrainFlag(x, y, TERRAIN_BLOCKS_MOVEMENT | TERRAIN_BLOCKS_VISION)) {
            break;
        }
        reach = (int16_t)(i + 1);
    }
    if (!proceed) {
        return false;
    }
    if (isPlayer && abortAttackAgainstAcidicTarget(list)) {
        if (aborted) {
            *aborted = true;
        }
        return false;
    }
    bool drawn = false;
    // Fast-forwarded playback skips the drawing, and with it the pause and the refresh below. The
    // blows are struck either way, so the outcome does not depend on the display.
    if (!(tavrin.inPlayback && tavrin.fastForwarding) && reach > 0) {
        for (int16_t i = 0; i < reach; i++) {
            const int16_t x = (int16_t)(attacker->location.x + (i + 1) * nbDirs[direction][0]);
            const int16_t y = (int16_t)(attacker->location.y + (i + 1) * nbDirs[direction][1]);
            const bool undiscoveredGranite =
                !(pmap[x][y].cellFlags & CELL_DISCOVERED) &&
                pmap[x][y].terrainLayers[LAYER_DUNGEON] == TILE_GRANITE;
            // An omniscient viewer sees the shaft outside the player's view as well, except over
            // granite that has not been discovered.
            if (cellIsInView(x, y) || (tavrin.omniscientView && !undiscoveredGranite)) {
                plotForegroundChar(spearGlyphs[direction], x, y, &lightBlue, true);
                drawn = true;
            }
        }
    }
    attacker->bookkeepingFlags &= ~MARK_SUBMERGED;
    // The farther target is struck first.
    for (int16_t i = (int16_t)(listed - 1); i >= 0; i--) {
        attack(attacker, list[i], false);
    }
    if (drawn) {
        pauseAnimation(16);
        for (int16_t i = 0; i < reach; i++) {
            refreshDungeonCell((int16_t)(attacker->location.x + (i + 1) * nbDirs[direction][0]),
                               (int16_t)(attacker->location.y + (i + 1) * nbDirs[direction][1]));
        }
    }
    return true;
}

// Collects the enemies a passing attack reaches: those next to the player both before and after
// the step. Stepping from (5,5) to (6,5), an enemy at (5,4) is at distance 1 from both cells and
// is listed; one at (4,5) is at distance 2 from the new cell and is not. Entries are added behind
// those already in the list.
void buildFlailHitList(int16_t oldX, int16_t oldY, int16_t newX, int16_t newY,
                       creature *hitList[HIT_LIST_SIZE]) {
    if (!monsters) {
        return;
    }
    for (creatureIterator it = iterateCreatures(monsters); hasNextCreature(it);) {
        creature *monst = nextCreature(&it);
        const position at = monst->location;
        if (distanceBetween(oldX, oldY, at.x, at.y) == 1 &&
            distanceBetween(newX, newY, at.x, at.y) == 1 && visibleHittableEnemy(monst)) {
            addToHitList(hitList, monst);
        }
    }
}

// A delta of 1 goes down, any other value goes up. True means that the stairs were taken or the
// game was won, false that the way was barred and the depth is unchanged. The amulet is needed at
// both ends: to go below DEEPEST_LEVEL and to leave from depth 1.
bool useStairs(int16_t delta) {
    const bool hasAmulet = numberOfMatchingPackItems(AMULET, 0, 0, false) > 0;
    const int16_t oldDepth = tavrin.currentDepth;
    if (delta == 1) {
        if (tavrin.currentDepth < DEEPEST_LEVEL) {
            tavrin.cursorLocation = NO_POSITION;
            // The depth is changed before startLevel runs, which is why the old depth was saved
            // and is handed over. The deepest depth is raised only after the call, so during it
            // deepestDepth still holds the earlier record.
            tavrin.currentDepth++;
            message("You descend.", 0);
            turnCalls.startLevel(oldDepth, 1);
            if (tavrin.currentDepth > tavrin.deepestDepth) {
                tavrin.deepestDepth = tavrin.currentDepth;
            }
        } else if (hasAmulet) {
            victory(true);
        } else {
            confirmMessages();
            messageWithColor("the crystal archway repels you with a mysterious force!", &lightBlue,
                             0);
            messageWithColor("(Only the bearer of the Amulet of Ildrim may pass.)",
                             &backgroundMessageColor, 0);
            updatePlayerUnderwaterness();
            // The player stays where he was: nothing happened.
            return false;
        }
        updatePlayerUnderwaterness();
        return true;
    }
    if (tavrin.currentDepth == 1 && !hasAmulet) {
        confirmMessages();
        messageWithColor("The dungeon exit is magically sealed!", &lightBlue, 0);
        messageWithColor("(Only the bearer of the Amulet of Ildrim may pass.)",
                         &backgroundMessageColor, 0);
        return false;
    }
    tavrin.cursorLocation = NO_POSITION;
    tavrin.currentDepth--;
    // Depth 0 is outside the dungeon. Only a bearer of the amulet gets here, going from 1 to 0,
    // because the check above turns everyone else back.
    if (tavrin.currentDepth == 0) {
        victory(false);
    } else {
        message("You ascend.", 0);
        turnCalls.startLevel(oldDepth, -1);
    }
    updatePlayerUnderwaterness();
    return true;
}

// Step 3 of a step: a confused player is asked once about known lava next to him, then goes
// where confusion takes him. NO_DIRECTION when the step is off (the key is then taken back).
static int16_t confusedDirection() {
    const position here = player.location;
    // A status count of 1 gives no protection here; it takes 2 or more. playerAcceptsHazards draws
    // the line at the same place.
    if (player.status[STATUS_LEVITATING] <= 1 && player.status[STATUS_IMMUNE_TO_FIRE] <= 1) {
        for (int dir = 0; dir < DIRECTION_COUNT; dir++) {
            const int16_t x = (int16_t)(here.x + nbDirs[dir][0]);
            const int16_t y = (int16_t)(here.y + nbDirs[dir][1]);
            // Only lava that the player knows of and could really stumble into counts: not behind
            // a blocked corner, and not under something that blocks or entangles.
            if (!coordinatesAreInMap(x, y) || !cellIsKnown(x, y) ||
                diagonalBlocked(here.x, here.y, x, y, false) ||
                !cellHasTerrainFlag(x, y, TERRAIN_LAVA) ||
                cellHasTerrainFlag(x, y, TERRAIN_BLOCKS_MOVEMENT | TERRAIN_ENTANGLES)) {
                continue;
            }
            const creature *standing = monsterAtLoc(x, y);
            // A visible creature that is not an ally fills the cell: stumbling that way would end
            // in a blow or a captive set free, not in the lava.
            if (standing && canSeeMonster(standing) && standing->state != STATE_ALLY) {
                continue;
            }
            // Asked before the direction is drawn, so the question says nothing about where the
            // step will lead and declining uses up no random number for it. One yes covers all the
            // lava around.
            if (!confirm("Risk stumbling into lava?", false)) {
                return NO_DIRECTION;
            }
            break;
        }
    }
    const int16_t direction = randValidDirectionFrom(&player, here.x, here.y, false);
    if (direction == NO_DIRECTION) {
        return NO_DIRECTION;
    }
    if (!coordinatesAreInMap(here.x + nbDirs[direction][0], here.y + nbDirs[direction][1])) {
        return NO_DIRECTION;
    }
    return direction;
}

// Step 10 of a step: the questions before stepping into danger. False when the player declined
// or the step would be certain death (the key is then taken back).
static bool playerAcceptsHazards(int16_t x, int16_t y) {
    const uint32_t terrain = terrainFlagsAtLoc(x, y);
    const uint32_t mechanisms = mechanismFlagsAtLoc(x, y);
    const bool confused = player.status[STATUS_CONFUSED] != 0;
    const bool levitating = player.status[STATUS_LEVITATING] > 1;
    const bool fireImmune = player.status[STATUS_IMMUNE_TO_FIRE] > 1;
    const bool breathesSafely = hasKnownRunic(tavrin.equippedArmor, ARMOR_RUNIC_RESPIRATION);
    // An entangling cell does not drop the player straight into the danger, and a secret one must
    // not be announced. In both cases the lava and chasm checks below stay silent.
    const bool plainGround = !(terrain & TERRAIN_ENTANGLES) && !(mechanisms & MECH_SECRET);

    if (cellIsKnown(x, y) && !levitating && !confused) {
        // Known lava is refused outright, with no choice offered. A confused player skips this
        // block, as confusedDirection has already asked him.
        if ((terrain & TERRAIN_LAVA) && !fireImmune && plainGround) {
            message("that would be certain death!", 0);
            return false;
        }
        if ((terrain & TERRAIN_FALLS_THROUGH) && plainGround &&
            !confirm("Dive into the depths?", false)) {
            return false;
        }
    }
    // Fire and gas are asked about only when the cell is in view, since a remembered cell may have
    // changed. A player who is already burning is asked about neither.
    if (cellIsInView(x, y) && !confused && !player.status[STATUS_BURNING]) {
        if (!fireImmune && (terrain & TERRAIN_FIRE) && !(mechanisms & MECH_EXTINGUISHES_FIRE) &&
            !confirm("Venture into flame?", false)) {
            return false;
        }
        if ((terrain & (TERRAIN_PARALYZES | TERRAIN_CONFUSES)) && !breathesSafely &&
            !confirm("Venture into dangerous gas?", false)) {
            return false;
        }
    }
    if ((cellIsInView(x, y) || (pmap[x][y].cellFlags & CELL_MAGIC_MAPPED)) && !levitating &&
        !confused) {
        // Respiration waives the question for these three traps only; other pressure plates are
        // still asked about. A plate that is already depressed, or still secret, raises no
        // question.
        const bool gasTrap = cellHasTerrainType(x, y, TILE_CAUSTIC_TRAP) ||
                             cellHasTerrainType(x, y, TILE_CONFUSION_TRAP) ||
                             cellHasTerrainType(x, y, TILE_PARALYSIS_TRIGGER);
        if ((terrain & TERRAIN_TRAP) && !(pmap[x][y].cellFlags & CELL_PLATE_DEPRESSED) &&
            !(mechanisms & MECH_SECRET) && !(breathesSafely && gasTrap) &&
            !confirm("Step onto the pressure plate?", false)) {
            return false;
        }
    }
    return true;
}

// Steps 8.1 and 8.2 of a step: a defender that is not an ally is freed or attacked; true when
// that was the player's action, with *acted telling whether the player acted.
static bool handleDefender(creature *defender, bool confusedStep, int16_t direction,
                           creature *hitList[HIT_LIST_SIZE], bool *acted) {
    const position target = defender->location;
    // A captive is freed, not fought. Declining takes the key back and costs no time, while a
    // confused player is not asked and frees it by stumbling into it.
    if (defender->bookkeepingFlags & MARK_CAPTIVE) {
        char name[MONSTER_NAME_LENGTH];
        monsterName(name, defender, false);
        if (!confusedStep) {
            char prompt[TEXT_ROW_LENGTH];
            snprintf(prompt, sizeof(prompt), "Free the captive %s?", name);
            if (!confirm(prompt, false)) {
                cancelKeystroke();
                *acted = false;
                return true;
            }
        }
        // Where the captive's cell opens with a key and the pack holds it, the key is used first.
        // Not having it does not prevent the release.
        if (cellHasTMFlag(target.x, target.y, MECH_OPENS_WITH_KEY)) {
            item *key = keyInPackFor(target.x, target.y);
            if (key) {
                useKeyAt(key, target.x, target.y);
            }
        }
        freeCaptive(defender);
        player.ticksToNextTurn = (int16_t)(player.ticksToNextTurn + player.attackTicks);
        playerTurnEnded();
        *acted = true;
        return true;
    }
    // An ally leaves the step undecided: playerMoves goes on and trades places with it. The hit
    // list is still empty at this point, which the lunge and passing attacks rely on.
    if (defender->state == STATE_ALLY) {
        return false;
    }
    buildHitList(hitList, &player, defender, wieldsWeaponWith(ITEM_HITS_ALL_ADJACENT));
    if (abortAttackAgainstAcidicTarget(hitList)) {
        cancelKeystroke();
        tavrin.disturbed = true;
        *acted = false;
        return true;
    }
    if (player.status[STATUS_NAUSEOUS] && rand_percent(25)) {
        vomit(&player);
        playerTurnEnded();
        // The turn is spent, yet the attack the player asked for did not happen.
        *acted = false;
        return true;
    }
    bool anyHit = false;
    // The conditions are tested again right before each blow, because an earlier blow in a sweep
    // can leave a later target dying or end the game.
    for (int i = 0; i < HIT_LIST_SIZE; i++) {
        creature *struck = hitList[i];
        if (struck && monsterWillAttackTarget(&player, struck) &&
            !(struck->bookkeepingFlags & MARK_DYING) && !tavrin.gameEnded) {
            if (attack(&player, struck, false)) {
                anyHit = true;
            }
        }
    }
    playerRecoversFromAttacking(anyHit);
    moveEntrancedMonsters(direction);
    playerTurnEnded();
    *acted = true;
    return true;
}

// Step 9 of a step: a seizing enemy holds the player's legs. True when that decided the step.
static bool handleSeizing(bool confusedStep, int16_t direction, bool *acted) {
    if (!(player.bookkeepingFlags & MARK_SEIZED)) {
        return false;
    }
    // The seized mark on the player is not enough by itself. There must still be an enemy that is
    // seizing, adjacent, not around a blocked corner and not entranced.
    creature *seizer = nullptr;
    if (monsters) {
        for (creatureIterator it = iterateCreatures(monsters); hasNextCreature(it);) {
            creature *monst = nextCreature(&it);
            const position at = monst->location;
            if ((monst->bookkeepingFlags & MARK_SEIZING) && monstersAreEnemies(&player, monst) &&
                distanceBetween(player.location.x, player.location.y, at.x, at.y) == 1 &&
                !diagonalBlocked(player.location.x, player.location.y, at.x, at.y, false) &&
                !monst->status[STATUS_ENTRANCED]) {
                seizer = monst;
                break;
            }
        }
    }
    if (!seizer) {
        // Nobody holds him any more, so the stale mark is cleared and the step goes on as usual.
        player.bookkeepingFlags &= ~MARK_SEIZED;
        return false;
    }
    char name[MONSTER_NAME_LENGTH];
    char text[TEXT_ROW_LENGTH];
    monsterName(name, seizer, true);
    // When the player can see what holds him, the step is refused at no cost and the key taken
    // back. Confused, or held by something unseen, he learns of it by trying, and the struggle
    // takes a turn.
    if (!confusedStep && canSeeMonster(seizer)) {
        snprintf(text, sizeof(text), "you cannot move; %s is holding your legs!", name);
        message(text, 0);
        cancelKeystroke();
        *acted = false;
        return true;
    }
    moveEntrancedMonsters(direction);
    snprintf(text, sizeof(text), "you struggle but %s is holding your legs!", name);
    message(text, 0);
    playerTurnEnded();
    *acted = true;
    return true;
}

// Terrain keeps the player from stepping from here to (x, y): either cell blocks movement and is
// no door the pack holds the key to, or the step cuts a blocked corner.
static bool terrainStopsStep(position here, int16_t x, int16_t y, bool cornerBlocked) {
    // A locked door counts as open when the pack holds its key. The pack is searched only for
    // cells that block movement.
    const auto open = [](int16_t cx, int16_t cy) {
        return !cellHasTerrainFlag(cx, cy, TERRAIN_BLOCKS_MOVEMENT) ||
               (cellHasTMFlag(cx, cy, MECH_OPENS_WITH_KEY) && keyInPackFor(cx, cy));
    };
    // The player's own cell is tested too: standing in a blocking cell without its key, he cannot
    // step out of it.
    return !(open(x, y) && !cornerBlocked && open(here.x, here.y));
}

// A blow against a creature past terrain that stops the step goes on only when its kind is hit
// inside walls; an ally there is not attacked, and trading places would put the player inside
// the wall.
static bool strikesInWalls(const creature *defender) {
    return hittableInWalls(defender) && defender->state != STATE_ALLY;
}

// Answers in advance whether playerMoves would get past its terrain check with this defender in
// the way, using the same two tests, so the two must be changed together. The direction must be
// valid and the neighbouring cell on the map; neither is checked here.
bool playerCanStrike(int16_t direction, const creature *defender) {
    const position here = player.location;
    const int16_t x = (int16_t)(here.x + nbDirs[direction][0]);
    const int16_t y = (int16_t)(here.y + nbDirs[direction][1]);
    const bool cornerBlocked =
        isDiagonal(direction) && diagonalBlocked(here.x, here.y, x, y, false);
    return !terrainStopsStep(here, x, y, cornerBlocked) || strikesInWalls(defender);
}

// The bump of step 6: the wall's flavour text, the cell discovered if it was not.
static void bumpInto(int16_t x, int16_t y, bool diagonal, bool cornerBlocked) {
    // The step may have been stopped by a corner or by the player's own cell while the target cell
    // is open. Then there is no wall to describe.
    if (!cellHasTerrainFlag(x, y, TERRAIN_BLOCKS_MOVEMENT)) {
        return;
    }
    const int8_t layer = layerWithFlag(x, y, TERRAIN_BLOCKS_MOVEMENT);
    const tileType &tile = tileCatalog[pmap[x][y].terrainLayers[layer]];
    if (diagonal && cornerBlocked && cellHasTMFlag(x, y, MECH_OPENS_WITH_KEY)) {
        return;
    }
    if (!(pmap[x][y].cellFlags & CELL_DISCOVERED)) {
        discoverCell(x, y);
        refreshDungeonCell(x, y);
    }
    messageWithColor(tile.flavorText, &backgroundMessageColor, 0);
}

// Tries things in a fixed order: lever, wall, whip and spear, the creature in the way, a seizer,
// hazards, special weapons, webs, nausea, stairs, and last the step itself. The first that applies
// ends the call. Mostly the result tells whether the player acted; taking the stairs also returns
// false, which ends a run. Both the prompts and the random draws follow this order, so moving a
// stage changes how a recording plays back.
bool playerMoves(int16_t direction) {
    if (direction < 0 || direction >= DIRECTION_COUNT) {
        return false;
    }
    const position here = player.location;
    int16_t newX = (int16_t)(here.x + nbDirs[direction][0]);
    int16_t newY = (int16_t)(here.y + nbDirs[direction][1]);
    if (!coordinatesAreInMap(newX, newY)) {
        return false;
    }
    // Recorded before any question is asked, so that the key precedes its answers in the
    // recording. A stage where the player declines removes it again with cancelKeystroke.
    recordKeystroke(directionKeys[direction], false, false);

    bool confusedStep = false;
    if (player.status[STATUS_CONFUSED]) {
        const int16_t confused = confusedDirection();
        if (confused == NO_DIRECTION) {
            cancelKeystroke();
            return false;
        }
        // The recorded key stays the one the player typed.
        direction = confused;
        newX = (int16_t)(here.x + nbDirs[direction][0]);
        newY = (int16_t)(here.y + nbDirs[direction][1]);
        confusedStep = true;
    }
    const bool diagonal = isDiagonal(direction);

    creature *defender = nullptr;
    bool hostileDefender = false;
    if (pmap[newX][newY].cellFlags & CELL_HAS_MONSTER) {
        defender = monsterAtLoc(newX, newY);
        // Only an enemy the player perceives counts as hostile. It keeps the lever below from
        // being pulled, so the move can become an attack; an unseen creature does not, and so is
        // not given away.
        hostileDefender = defender && (canSeeMonster(defender) || monsterRevealed(defender)) &&
                          monstersAreEnemies(&player, defender);
    }

    // A lever in the wall.
    if (!hostileDefender && cellHasTerrainFlag(newX, newY, TERRAIN_BLOCKS_MOVEMENT) &&
        cellHasTMFlag(newX, newY, MECH_PROMOTES_ON_PLAYER)) {
        const int8_t layer = layerWithTMFlag(newX, newY, MECH_PROMOTES_ON_PLAYER);
        const tileType &lever = tileCatalog[pmap[newX][newY].terrainLayers[layer]];
        // The tile that reacts to the player must itself be the one that blocks. A reacting tile
        // on another layer of a blocked cell is not a lever.
        if (lever.terrainFlags & TERRAIN_BLOCKS_MOVEMENT) {
            message(lever.flavorText, 0);
            promoteTile(newX, newY, layer, false);
            playerTurnEnded();
            return true;
        }
    }

    const bool cornerBlocked = diagonal && diagonalBlocked(here.x, here.y, newX, newY, false);
    if (terrainStopsStep(here, newX, newY, cornerBlocked) &&
        !(defender && strikesInWalls(defender))) {
        bumpInto(newX, newY, diagonal, cornerBlocked);
        return false;
    }

    bool aborted = false;
    // These come before the check for a creature in the way, so a reaching weapon can strike even
    // when the next cell is empty. The recovery is then always counted as for a hit.
    if (handleWhipAttacks(&player, direction, &aborted) ||
        handleSpearAttacks(&player, direction, &aborted)) {
        playerRecoversFromAttacking(true);
        moveEntrancedMonsters(direction);
        playerTurnEnded();
        return true;
    }
    if (aborted) {
        cancelKeystroke();
        tavrin.disturbed = true;
        return false;
    }

    creature *hitList[HIT_LIST_SIZE] = {};
    // Handled before the seizer, so a held player can still strike, including at the one holding
    // him. It also precedes the hazard questions, since an attack does not enter the cell.
    if (defender) {
        bool acted = false;
        if (handleDefender(defender, confusedStep, direction, hitList, &acted)) {
            return acted;
        }
    }

    bool acted = false;
    if (handleSeizing(confusedStep, direction, &acted)) {
        return acted;
    }

    if (!playerAcceptsHazards(newX, newY)) {
        cancelKeystroke();
        return false;
    }

    if (wieldsWeaponWith(ITEM_LUNGE)) {
        // A lunge needs the enemy two cells away in line: from (5,5) going right it is at (7,5),
        // and the player attacks it from (6,5) after the step. Being at distance 2 from the old
        // cell, it cannot be listed a second time by buildFlailHitList.
        const int16_t x = (int16_t)(here.x + 2 * nbDirs[direction][0]);
        const int16_t y = (int16_t)(here.y + 2 * nbDirs[direction][1]);
        if (coordinatesAreInMap(x, y) && (pmap[x][y].cellFlags & CELL_HAS_MONSTER)) {
            creature *lunged = monsterAtLoc(x, y);
            if (lunged && visibleHittableEnemy(lunged)) {
                hitList[0] = lunged;
                // Asked now, before anything has moved, so declining leaves nothing to undo.
                if (abortAttackAgainstAcidicTarget(hitList)) {
                    cancelKeystroke();
                    tavrin.disturbed = true;
                    return false;
                }
            }
        }
    }
    if (wieldsWeaponWith(ITEM_PASSING_ATTACKS)) {
        buildFlailHitList(here.x, here.y, newX, newY, hitList);
        if (abortAttackAgainstAcidicTarget(hitList)) {
            cancelKeystroke();
            tavrin.disturbed = true;
            return false;
        }
    }

    if (player.status[STATUS_STUCK] && cellHasTerrainFlag(here.x, here.y, TERRAIN_ENTANGLES)) {
        // Each attempt takes one off the count, and the attempt that reaches 0 also makes the
        // step. With a count of 3, two turns are lost going to 2 and 1, and the third breaks free
        // and moves.
        player.status[STATUS_STUCK]--;
        if (player.status[STATUS_STUCK] > 0) {
            if (!tavrin.automatedActionRunning) {
                message("you struggle but cannot free yourself.", 0);
            }
            moveEntrancedMonsters(direction);
            playerTurnEnded();
            return true;
        }
        if (!tavrin.automatedActionRunning) {
            message("you break free!", 0);
        }
        // A reference into the map, so the assignment removes the web itself. As this bypasses the
        // usual ways of changing terrain, the write has to be reported with noteTerrainWrite.
        int32_t &surface = pmap[here.x][here.y].terrainLayers[LAYER_SURFACE];
        if (tileCatalog[surface].terrainFlags & TERRAIN_ENTANGLES) {
            surface = TILE_NOTHING;
            noteTerrainWrite(here.x, here.y);
        }
    }
    // At most one nausea draw is made per step: a step that became an attack has made its own in
    // handleDefender and does not get here.
    if (player.status[STATUS_NAUSEOUS] && rand_percent(25)) {
        vomit(&player);
        playerTurnEnded();
        return true;
    }
    // Must return at once: after useStairs the map may be another level, to which the coordinates
    // held here do not belong. The player is not moved onto the stairs cell.
    if (newX == tavrin.downStairsLocation.x && newY == tavrin.downStairsLocation.y) {
        useStairs(1);
        return false;
    }
    if (newX == tavrin.upStairsLocation.x && newY == tavrin.upStairsLocation.y) {
        useStairs(-1);
        return false;
    }

    creature *ally = (defender && defender->state == STATE_ALLY) ? defender : nullptr;
    // Both cells' flags are kept so that a refused swap can be undone exactly, including the path
    // mark cleared below.
    const uint32_t savedOldFlags = pmap[here.x][here.y].cellFlags;
    const uint32_t savedNewFlags = pmap[newX][newY].cellFlags;
    player.location = position{newX, newY};
    pmap[here.x][here.y].cellFlags &= ~CELL_HAS_PLAYER;
    pmap[newX][newY].cellFlags &= ~CELL_ON_PATH;
    pmap[newX][newY].cellFlags |= CELL_HAS_PLAYER;
    if (ally) {
        // The ally trades places with the player, or goes to the nearest cell it may stand on
        // when it avoids the player's old one. With no such cell the swap is refused and both
        // stay where they were, rather than leaving the ally nowhere.
        pmap[newX][newY].cellFlags &= ~CELL_HAS_MONSTER;
        position destination = here;
        if (monsterAvoids(ally, here.x, here.y)) {
            const uint32_t forbidden = forbiddenFlagsForMonster(ally);
            // The player's mark is already on the new cell and gone from the old one, so the
            // search cannot hand the ally the cell the player is entering.
            if (!getQualifyingPathLocNear(
                    &destination.x, &destination.y, newX, newY, true, forbidden, 0, 0,
                    CELL_HAS_PLAYER | CELL_HAS_MONSTER | CELL_HAS_STAIRS, false) ||
                !coordinatesAreInMap(destination.x, destination.y)) {
                player.location = here;
                pmap[here.x][here.y].cellFlags = savedOldFlags;
                pmap[newX][newY].cellFlags = savedNewFlags;
                return false;
            }
        }
        ally->location = destination;
        pmap[destination.x][destination.y].cellFlags |= CELL_HAS_MONSTER;
    }
    if (pmap[newX][newY].cellFlags & CELL_HAS_ITEM) {
        pickUpItemAt(newX, newY);
        tavrin.disturbed = true;
    }
    refreshDungeonCell(here.x, here.y);
    refreshDungeonCell(newX, newY);
    checkForMissingKeys(here.x, here.y);
    // Only marks the player as falling; the fall itself is not carried out here.
    if (monsterShouldFall(&player)) {
        player.bookkeepingFlags |= MARK_FALLING;
    }
    moveEntrancedMonsters(direction);

    bool anyHit = false;
    // These are the lunge or passing attacks gathered before the step. They are struck from the
    // new cell, and the last argument tells attack whether this is a lunge.
    for (int i = 0; i < HIT_LIST_SIZE; i++) {
        if (hitList[i] && attack(&player, hitList[i], wieldsWeaponWith(ITEM_LUNGE))) {
            anyHit = true;
        }
    }
    // The list is filled from the front, so slot 0 tells whether there was anyone to attack. A
    // plain step has no recovery to pay.
    if (hitList[0]) {
        playerRecoversFromAttacking(anyHit);
    }
    playerTurnEnded();
    return true;
}

// Whether the player avoids the neighbour in a direction; a cell off the map counts as avoided.
static bool playerAvoidsNeighbor(int16_t direction) {
    const int16_t x = (int16_t)(player.location.x + nbDirs[direction][0]);
    const int16_t y = (int16_t)(player.location.y + nbDirs[direction][1]);
    return !coordinatesAreInMap(x, y) || monsterAvoids(&player, x, y);
}

// Repeats playerMoves until something sets tavrin.disturbed, a step returns false or the game
// ends. Stages of the step set the flag as well, for example when an item is picked up, and the
// loop condition catches that. The flag starts out set for a confused player, who therefore does
// not run at all.
void playerRuns(int16_t direction) {
    if (direction < 0 || direction >= DIRECTION_COUNT) {
        return;
    }
    tavrin.disturbed = player.status[STATUS_CONFUSED] != 0;
    // What the four straight neighbours were like at the start, in the order of the first four
    // directions. The run compares against this to notice a change in its surroundings.
    bool avoidedAtStart[4];
    for (int16_t i = 0; i < 4; i++) {
        avoidedAtStart[i] = playerAvoidsNeighbor(i);
    }
    while (!tavrin.disturbed && !tavrin.gameEnded) {
        if (!playerMoves(direction)) {
            tavrin.disturbed = true;
            break;
        }
        // Stops in front of a cell the player avoids instead of trying to enter it, which spares
        // him a bump or a hazard question.
        if (playerAvoidsNeighbor(direction)) {
            tavrin.disturbed = true;
        }
        if (isDisturbed(player.location.x, player.location.y)) {
            tavrin.disturbed = true;
            break;
        }
        // In a corridor running right, the cells above and below are avoided at the start; when
        // one of them is no longer avoided, a side opening has been reached and the run stops. The
        // cell behind is left out because the player has just come from it. Diagonal runs skip
        // this comparison.
        if (direction < 4) {
            for (int16_t i = 0; i < 4; i++) {
                const bool opposite = nbDirs[i][0] + nbDirs[direction][0] == 0 &&
                                      nbDirs[i][1] + nbDirs[direction][1] == 0;
                if (!opposite && playerAvoidsNeighbor(i) != avoidedAtStart[i]) {
                    tavrin.disturbed = true;
                }
            }
        }
    }
    updateFlavorText();
}
