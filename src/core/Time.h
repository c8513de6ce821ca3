// The turn engine: the turn and its clock in ticks, the living environment (promotion, fire,
// gas), what terrain does to creatures, the player's vision, stealth and scent, the player's
// statuses and hunger, and searching.
#pragma once

#include <vector>

#include "Light.h"
#include "Varnok.h"

// ---------------------------------------------------------------------------------------------
// The turn (Time.cpp)

// Lets the world catch up with the time the player's action cost (the player's ticksToNextTurn;
// 0 is one step, a negative value lets no time pass), then refreshes vision and the screen and
// records the turn's random check. Repeats itself while the player is paralysed.
void playerTurnEnded();
// Adds what an attack costs to the player's ticksToNextTurn.
void playerRecoversFromAttacking(bool anAttackHit);
// The environment clock takes the player's countdown; after a level change.
void synchronizePlayerTimeState();
// The creatures of `monsters` in list order, the dead included, as the turn walks them: kept
// between walks while no node is linked into or unlinked from a creature list and `monsters` is
// the same list with the same first node. Valid until the next such change.
const std::vector<creature *> &monsterRoster();
// Every write of a monster's ticksToNextTurn in play calls noteCountdownSet on the creature just
// after it; only the clock's own writes (Time.cpp) do not: it counts the creatures down and takes
// the countdowns of those whose turns it ran itself. What the clock keeps of the countdowns
// between its steps (Time.cpp): `soonest` is then no later than the countdown of any living
// monster of the level whose turn is not running.
struct keptCountdowns {
    int16_t soonest = 0;              // a bound on the soonest countdown
    const creature *acting = nullptr; // the monster whose turn the clock runs, if any
};
extern keptCountdowns countdowns;
inline void noteCountdownSet(const creature *monst) {
    if (monst != countdowns.acting && monst->ticksToNextTurn < countdowns.soonest) {
        countdowns.soonest = monst->ticksToNextTurn;
    }
}
// Keeps the scent clock inside 16 bits: the clock and every visited level's scent fall by 15000.
void resetScentTurnNumber();

// What the turn calls, in one table that tests may replace to watch the order of a turn. Every
// entry starts as the real operation and play never changes it.
struct turnCallees {
    void (*handleXPXP)();
    void (*resetDFMessageEligibility)();
    void (*playerFalls)();
    void (*handleHealthAlerts)();
    void (*monstersFall)();
    bool (*search)(int16_t searchStrength);
    void (*analyzeMap)(bool calculateChokeMap);
    void (*killCreature)(creature *monst, bool administrativeDeath);
    bool (*inflictDamage)(creature *attacker, creature *defender, int16_t damage,
                          const color *flashColor, bool ignoresProtectionShield);
    void (*gameOver)(const char *killedBy, bool useCustomPhrasing);
    void (*extinguishFireOnCreature)(creature *monst);
    void (*updateScent)();
    void (*updateSafetyMap)();
    void (*applyGradualTileEffectsToCreature)(creature *monst, int16_t ticks);
    void (*applyInstantTileEffectsToCreature)(creature *monst);
    void (*rechargeItemsIncrementally)(int16_t multiplier);
    void (*processIncrementalAutoID)();
    void (*decrementMonsterStatus)(creature *monst);
    bool (*spawnDungeonFeature)(int16_t x, int16_t y, dungeonFeature *feature, bool refreshCell,
                                bool abortIfBlocking);
    void (*updateEnvironment)();
    void (*decrementPlayerStatus)();
    void (*monstersApproachStairs)();
    bool (*pauseAnimation)(int16_t milliseconds);
    void (*refreshWaypoint)(int16_t index);
    void (*monstersTurn)(creature *monst);
    void (*updateVision)(bool refreshDisplay);
    int16_t (*currentStealthRange)();
    void (*discover)(int16_t x, int16_t y);
    void (*displayCombatText)();
    void (*updateFlavorText)();
    void (*updateMapToShore)();
    void (*removeDeadMonsters)();
    void (*RNGCheck)();
    void (*animateFlares)(flare **flares, int16_t count);
    void (*startLevel)(int16_t oldDepth, int16_t arrivalDirection);
    void (*flashMessage)(const char *text, int16_t x, int16_t y, int16_t duration,
                         const color *foreColor, const color *backColor);
};
extern turnCallees turnCalls;
// The table as play uses it.
extern const turnCallees realTurnCallees;

// ---------------------------------------------------------------------------------------------
// The environment (TimeEnvironment.cpp, TimeGas.cpp)

// The environment tick, once per 100 ticks: falling monsters, gas, promotion rolls and
// promotions, plates and keyed tiles, fire spread, floor items.
void updateEnvironment();
// The updates between these two are those of a spell of time away, between which nothing else
// runs: an update may then take the last one's survey of the map while nothing has disturbed it.
void beginTimeAway();
void endTimeAway();
// Something an update does may have changed a cell's layers, marks or fire exposure: the next
// update surveys the map afresh.
void noteEnvironmentDisturbed();
// The next update surveys the map afresh, as if nothing had been kept.
void forgetEnvironmentSurvey();
// Promotes one layer of a cell: its promote feature (or burn feature) is spawned, the tile may
// vanish, and a wired tile activates its machine.
void promoteTile(int16_t x, int16_t y, int layer, bool useFireFeature);
// Powers every wired cell of the machine in a random order, then gives its activation-only
// monsters a turn.
void activateMachine(int16_t machineNumber);
bool circuitBreakersPreventActivation(int16_t machineNumber);
// Fire reaches a cell; true if it caught fire.
bool exposeTileToFire(int16_t x, int16_t y, bool alwaysIgnite);
// Lightning reaches a cell; true if a layer promoted.
bool exposeTileToElectricity(int16_t x, int16_t y);
// A floor item burns up and leaves flames.
void burnItem(item *theItem);
// One diffusion step of every gas on the level.
void updateVolumetricMedia();
// Two steps in a row, as the environment update runs them: the second takes what the first noted
// about the terrain, of which only the gas layer changes.
void updateVolumetricMediaTwice();
// The same on what the last pass noted about the terrain, when nothing but the gas passes has
// changed the map since the last one.
void updateVolumetricMediaTwiceAsNoted();
// The same, noting afresh only the columns marked stale: every other column holds, cell by
// cell, the layers and the volumes it held when the last pass ended.
void updateVolumetricMediaTwiceNotingColumns(const bool staleColumns[MAP_WIDTH]);
// How many times the gas passes have noted the map afresh.
uint32_t gasNotesMade();
// Whether a cell's gas layer holds a tile, as the last gas pass left the map: the answer for the
// map while it holds the gas layers that pass left.
bool gasLeftByLastPass();

// Whether redrawing the cell would change nothing, whatever its gas: the cell was never
// discovered, mapped or sensed and holds no creature, item or player, while the view is not
// omniscient. Such a cell shows the undiscovered blank (a space, black on black), which has no
// random parts, so its redraw draws nothing and keeps nothing in the cell; the redraw then
// changes nothing where nothing is plotted (fast-forwarding, after the end, the map not drawn)
// or the screen already shows that blank.
bool gasRedrawChangesNothing(int16_t x, int16_t y);

// ---------------------------------------------------------------------------------------------
// Terrain effects on creatures (TimeTerrainEffects.cpp)

// Everything the cell does to a creature entering or standing in it.
void applyInstantTileEffectsToCreature(creature *monst);
// What the cell does in proportion to the ticks the creature's last action took.
void applyGradualTileEffectsToCreature(creature *monst, int16_t ticks);
void exposeCreatureToFire(creature *monst);
void extinguishFireOnCreature(creature *monst);
bool monsterShouldFall(const creature *monst);
// Moves every falling monster of the level to the level below.
void monstersFall();
// Moves the player to the level below.
void playerFalls();

// ---------------------------------------------------------------------------------------------
// Vision, stealth and scent (TimeVision.cpp)

void updateVision(bool refreshDisplay);
// Every cell's visible flag moves into its was-visible flag.
void demoteVisibility();
// demoteVisibility of the cells of the square only.
void demoteVisibility(const cellSquare &square);
// The cell's visible flag is copied into its was-visible flag and kept: what demoting it and
// seeing it again leaves of a cell whose light and view did not change.
void keepVisibility(position cell);
// The cell is discovered, and its remembered appearance is refreshed.
void discoverCell(int16_t x, int16_t y);
void updateClairvoyance();
void updateTelepathy();
// Switches playerSubmerged when the player goes under water or comes up.
void updatePlayerUnderwaterness();
// Twice the larger offset plus the smaller.
int16_t scentDistance(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
// Lays the player's scent on every cell the player could reach by sight.
void updateScent();
int16_t armorStealthAdjustment(const item *armor);
// How far monsters notice the player.
int16_t currentStealthRange();
// Describes the player's cell on the flavour line while the player is disturbed.
void updateFlavorText();

// ---------------------------------------------------------------------------------------------
// Flee maps (TimeSafetyMaps.cpp). Each is rebuilt at most once per turn: the turn clears its
// updated-this-turn flag in the game state, and a creature that needs the map rebuilds it when
// it finds the flag clear.

// Where monsters run from the player: a score per cell that falls as the player's walking
// distance grows, lower still on loops; 30000 where a fleeing monster may not go.
void updateSafetyMap();
// Forgets what updateSafetyMap keeps between calls, so that its next map is built from the level
// alone.
void discardKeptSafetyMap();
// Where allies run from the player's enemies, scored in the same way.
void updateAllySafetyMap();
// tavrin.safeTerrainMap: the walking distance to the nearest cell free of harmful terrain.
void updateSafeTerrainMap();
// Lowers the cell to one more than its least cardinal neighbour on the map, when that is less.
void resetDistanceCellInGrid(grid map, int16_t x, int16_t y);

// ---------------------------------------------------------------------------------------------
// The player's statuses, hunger and alerts (TimeStatus.cpp)

// One status tick of the player, once per environment update.
void decrementPlayerStatus();
// Hunger messages and eating when starving.
void checkNutrition();
// Flashes a warning when health or poison crossed a threshold this turn.
void handleHealthAlerts();
// Flashes a short text near a creature.
void flashCreatureAlert(creature *monst, const char *text, const color *foreColor,
                        const color *backColor);
// Shares this turn's newly discovered cells out to the allies as experience.
void handleXPXP();
void addXPXPToAlly(int16_t xpxp, creature *monst);

// ---------------------------------------------------------------------------------------------
// Item upkeep (TimeItems.cpp): once per environment update.

// One tick of wearing armor and rings until they identify themselves.
void processIncrementalAutoID();
// Advances the staffs and charms in the pack by multiplier turns; the staffs' countdowns run at
// the wisdom rings' rate. Each recharge draws its new countdown.
void rechargeItemsIncrementally(int16_t multiplier);
// Tenths of a turn per charge of the staff.
int16_t staffChargeDuration(const item *theItem);

// ---------------------------------------------------------------------------------------------
// Searching and discovery (TimeSearch.cpp)

// Gives every visible secret near the player a chance to be found; true if one was.
bool search(int16_t searchStrength);
// Turns a secret cell into its revealed form.
void discover(int16_t x, int16_t y);

// ---------------------------------------------------------------------------------------------
// Resting and the detailed search (TimeResting.cpp). Both record their key for every turn they
// spend, so that a recording replays them turn by turn.

// Rests until the player has recovered (at most 300 turns) or, with nothing to recover from,
// for 100 turns; a key, a new danger next to the player or anything that disturbs the player
// stops it.
void autoRest();
// One turn of the five-turn detailed search; the fifth consecutive turn searches hardest.
void manualSearch();
// The long search: one search a turn until the fifth, a key or anything that disturbs the
// player.
void searchUntilDone();
// Whether the player's avoidance of any of the four cardinal neighbours differs from before.
bool dangerChanged(const bool previous[4]);

// ---------------------------------------------------------------------------------------------
// Creatures arriving from other depths (TimeArrivals.cpp)

// The arrival countdowns of the creatures stored on the depths above and below, once per
// environment update; a creature whose countdown ends enters this depth.
void monstersApproachStairs();
// Moves the creature from the stored list of levels[levelIndex] onto the current depth: at the
// stairs it took, or where it fell, taking its fall.
void monsterEntersLevel(creature *monst, int16_t levelIndex);
// Moves the amulet's warden to the depth next to the player's, 50 updates from arriving.
void updateIldrimWardenTracking();
