// The player's moves: a step in one of the eight directions and everything it can turn into,
// running, the stairs, and travel along routes over what the player knows of the level.
#pragma once

#include "Varnok.h"

// The key recorded for a step in each direction, by direction index: "k", "j", "h", "l", "y",
// "b", "u", "n".
extern int32_t directionKeys[DIRECTION_COUNT];

// The attacks of one step: buildHitList fills at most the first 8 slots, the lunge takes slot 0
// and the flail appends to the first empty ones.
constexpr int HIT_LIST_SIZE = 16;

// ---------------------------------------------------------------------------------------------
// Stepping (Movement.cpp). Every command here records its keystroke, takes it back when the
// player declines, and ends the turn through playerTurnEnded when time passes.

// One player action toward the direction: a step, an attack, freeing a captive, pulling a
// lever, the stairs, or a refusal. True when the player acted.
bool playerMoves(int16_t direction);
// A step toward the creature in that direction would strike it: no terrain stops the step, or
// the creature is hit inside walls and is not an ally.
bool playerCanStrike(int16_t direction, const creature *defender);
// Repeats playerMoves until something changes around the player.
void playerRuns(int16_t direction);
// The direction of a movement key, or NO_DIRECTION ("5" included).
int16_t directionOfKeypress(int32_t key);
// delta 1 descends, -1 ascends; true when the game moved on (also when the portal refused).
bool useStairs(int16_t delta);
// A diagonal step from (x1, y1) to (x2, y2) would cut past a corner that blocks diagonals.
bool diagonalBlocked(int16_t x1, int16_t y1, int16_t x2, int16_t y2, bool limitToPlayerKnowledge);
// An item or a monster that is not an ally lies next to (x, y) where the player perceives it.
bool isDisturbed(int16_t x, int16_t y);

// The whip's reach: true when the attacker whipped; *aborted when the player declined.
bool handleWhipAttacks(creature *attacker, int16_t direction, bool *aborted);
// The spear's two cells in line: true when the attacker thrust.
bool handleSpearAttacks(creature *attacker, int16_t direction, bool *aborted);
// The flail: enemies next to both the old and the new cell join the hit list.
void buildFlailHitList(int16_t oldX, int16_t oldY, int16_t newX, int16_t newY,
                       creature *hitList[HIT_LIST_SIZE]);
// True when the player declines to corrode the weapon on an acidic target (slots 0 to 7).
bool abortAttackAgainstAcidicTarget(creature *hitList[HIT_LIST_SIZE]);
// Entranced monsters mirror the player's step.
void moveEntrancedMonsters(int16_t direction);
void vomit(creature *monst);

// ---------------------------------------------------------------------------------------------
// Captives, keys and picking up (MovementPickUp.cpp).

// The creature joins the player's side, dropping what it carries; a creature it carries joins
// too.
void becomeAllyWith(creature *monst);
// becomeAllyWith, with the player's thanks.
void freeCaptive(creature *monst);
// Frees a captive shackled inside the wall at (x, y); true if there was one.
bool freeCaptivesEmbeddedAt(int16_t x, int16_t y);
// Opens every key-opened layer of the cell; the key is used up when the cell says so.
void useKeyAt(item *theItem, int16_t x, int16_t y);
// The player takes the item lying at (x, y) into the pack or the purse.
void pickUpItemAt(int16_t x, int16_t y);

// ---------------------------------------------------------------------------------------------
// Travel and routes (MovementTravel.cpp).

// Travel to a cell: a step when it is orthogonally next to the player, otherwise the route over
// what the player knows, shown and confirmed unless autoConfirm.
void travel(int16_t x, int16_t y, bool autoConfirm);
// Walks down the distance map, each step from the cell the player then stands on, until
// something disturbs the player.
void travelMap(grid distanceMap);
// Walks a route whose first cell is next to the player.
void travelRoute(position path[], int16_t steps);
// Highlights, or with removeRoute redraws, the route that travelMap would take.
void displayRoute(grid distanceMap, bool removeRoute);
// The direction downhill on the distance map from (x, y) for the creature (none: anyone), or -1.
// Ties keep the first direction tried: 0 up to 7, or 7 down to 0 when preferDiagonals.
int16_t nextStep(grid distanceMap, int16_t x, int16_t y, creature *monst, bool preferDiagonals);
// The cost of every cell for the creature; for the player, only what the player knows counts.
void populateCreatureCostMap(grid costMap, creature *monst);
// The cost of every cell from its terrain alone: 1 for open ground (secret doors included), -1
// for hazards and walls, -2 for walls that also block diagonal steps.
void populateGenericCostMap(grid costMap);
// The cost of one cell as populateGenericCostMap gives it, worked out from the cell's layers.
int16_t genericCostAt(int16_t x, int16_t y);
// The costs populateGenericCostMap gives, one column after another (the cost of (x, y) at
// x * MAP_HEIGHT + y), as of this call; the next call of either brings them up to date in place.
const int16_t *genericCostsByCell();
// Every monster the player perceives counts as already seen, so that a walk is not stopped by
// it; every other loses that mark.
void markMonstersSeenBeforeTravel();
// A random direction from (x, y) into open ground, with one draw; -1 without a draw when there is
// none.
int16_t randValidDirectionFrom(creature *monst, int16_t x, int16_t y,
                               bool respectAvoidancePreferences);
// True when the cursor already stands on (x, y); otherwise the cursor moves there (or the
// failure message is posted) and the result is false.
bool proposeOrConfirmLocation(int16_t x, int16_t y, const char *failureMessage);

// ---------------------------------------------------------------------------------------------
// Exploration and the autopilot (MovementExplore.cpp). Every step is an ordinary player move,
// recorded as its direction key.

// Walks toward the nearest unexplored cells and wanted items, one step a turn, fighting adjacent
// enemies, until something disturbs the player; frameDelay is the pause after each step. True
// if the player did something.
bool explore(int16_t frameDelay);
// The exploration map: unexplored cells and wanted items as goals (the middle columns worth
// most), spread over what the player knows; with headingToStairs the down stairs are a goal too.
void getExploreMap(grid map, bool headingToStairs);
// Explores and descends level after level until a key is pressed or exploring fails away from
// the stairs; fastForward shortens the pause after each step.
void autoPlayLevel(bool fastForward);
// The first direction 0 to 7 toward a visible enemy next to the player that weapons can hurt, or
// -1.
int16_t adjacentFightingDir();
// Attacks the monster in the direction until it dies or moves away, the player is disturbed or,
// unless tillDeath, its best hit could kill the player. True when the fight ended disturbed.
bool startFighting(int16_t direction, bool tillDeath);
