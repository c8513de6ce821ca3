// Monster magic: summoning, the choice of a bolt and of its target, and blinking toward what a
// monster wants or away from danger. Every draw is a gameplay draw in the order written:
// recordings replay them.
#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <emmintrin.h>

#include "Cells.h"
#include "Combat.h"
#include "Dijkstra.h"
#include "Grid.h"
#include "IO.h"
#include "Items.h"
#include "Light.h"
#include "Math.h"
#include "Monsters.h"
#include "Monsters_local.h"
#include "PowerTables.h"
#include "TavrinMain.h"
#include "Time.h"

namespace {

// An ally summoner that counts more allies than this summons no more.
constexpr int16_t ALLY_SUMMON_LIMIT = 4;
// With alwaysUse, a summoner that counts more than this still draws.
constexpr int16_t ALWAYS_SUMMON_LIMIT = 49;
// Summoned from afar, a minion appears 1 to this many steps from its summoner.
constexpr int16_t SUMMON_AFAR_REACH = 39;
// A blink's reach is that of a staff of blinking of this enchantment.
constexpr int16_t MONSTER_BLINK_ENCHANT = 5;
// A spell that is not always used is cast with this chance.
constexpr int16_t SPELL_CHANCE = 30;

// Where a minion summoned from afar may not appear: seen or occupied.
constexpr uint32_t SUMMON_AFAR_FORBIDDEN_CELLS =
    CELL_HAS_PLAYER | CELL_HAS_MONSTER | CELL_IN_VIEW | CELL_CLAIRVOYANT;

// The live allies of a list, and with levelChangersOnly only those that may change level.
int16_t alliesIn(creatureList *list, bool levelChangersOnly) {
    int16_t count = 0;
    for (creatureIterator it = iterateCreatures(list); hasNextCreature(it);) {
        const creature *monst = nextCreature(&it);
        if (isAlly(monst) &&
            !(levelChangersOnly && (monst->typeData.behaviorFlags & BEHAVIOR_STAYS_ON_LEVEL))) {
            count++;
        }
    }
    return count;
}

// What a summoner weighs its summoning by. An ally counts the allies of the level, itself
// included, and those waiting on the depths above and below that can follow the player there;
// any other summoner counts its live followers.
int16_t summonerCount(creature *summoner) {
    int16_t count = 0;
    if (isAlly(summoner)) {
        count = alliesIn(monsters, false);
        const int16_t depth = tavrin.currentDepth;
        if (levels) {
            if (depth > 1 && depth - 2 < LEVEL_RECORD_COUNT) {
                count += alliesIn(&levels[depth - 2].storedMonsters, true);
            }
            if (depth >= 1 && depth < DEEPEST_LEVEL) {
                count += alliesIn(&levels[depth].storedMonsters, true);
            }
        }
        return count;
    }
    for (creatureIterator it = iterateCreatures(monsters); hasNextCreature(it);) {
        const creature *monst = nextCreature(&it);
        if ((monst->bookkeepingFlags & MARK_FOLLOWER) && monst->leader == summoner) {
            count++;
        }
    }
    return count;
}

// The cells a minion summoned from afar may appear at, as 1s: 1 to 39 steps from the summoner
// on safe ground that nobody stands on and the player does not see.
grid summonAfarGrid(const creature *summoner) {
    grid map = allocGrid();
    calculateDistances(map, summoner->location.x, summoner->location.y,
                       TERRAIN_PATH_BLOCKING | TERRAIN_SACRED, nullptr, true, true);
    for (int16_t i = 0; i < MAP_WIDTH; i++) {
        for (int16_t j = 0; j < MAP_HEIGHT; j++) {
            map[i][j] = (map[i][j] >= 1 && map[i][j] <= SUMMON_AFAR_REACH) ? 1 : 0;
        }
    }
    getTerrainGrid(map, 0, PATH_BLOCKING_OR_HARMFUL_TERRAIN, SUMMON_AFAR_FORBIDDEN_CELLS);
    return map;
}

void announceSummoning(const creature *summoner) {
    char name[MONSTER_NAME_LENGTH];
    char text[MONSTER_NAME_LENGTH + sizeof(monsterTextEntry::summonText) + 2];
    monsterName(name, summoner, true);
    const char *summonText = monsterText[summoner->typeData.id].summonText;
    if (summonText[0]) {
        snprintf(text, sizeof(text), "%s %s", name, summonText);
    } else {
        snprintf(text, sizeof(text), "%s incants darkly!", name);
    }
    message(text, 0);
}

// "<name> <verb>" as combat text in the default colour, when the player sees the monster.
void announceCasting(const creature *caster, const char *verb) {
    if (!canDirectlySeeMonster(caster)) {
        return;
    }
    char name[MONSTER_NAME_LENGTH];
    char text[MONSTER_NAME_LENGTH + sizeof(bolt::castText) + 2];
    monsterName(name, caster, true);
    snprintf(text, sizeof(text), "%s %s", name, verb);
    resolvePronounEscapes(text, caster);
    combatMessage(text, nullptr);
}

// Fire immunity or levitation that negation would take from a creature over lava, a chasm or
// deep water.
bool floatsOverDeadlyGround(const creature *target) {
    return (target->status[STATUS_IMMUNE_TO_FIRE] || target->status[STATUS_LEVITATING]) &&
           cellHasTerrainFlag(target->location.x, target->location.y,
                              TERRAIN_LAVA | TERRAIN_FALLS_THROUGH | TERRAIN_DEEP_WATER);
}

// The player's armor of reflection, known for what it is, turns negation away.
bool playerReflectsNegation(const creature *target) {
    const item *armor = tavrin.equippedArmor;
    return target == &player && armor &&
           (armor->flags & (ITEM_RUNIC | ITEM_RUNIC_KNOWN)) == (ITEM_RUNIC | ITEM_RUNIC_KNOWN) &&
           armor->auxValue == ARMOR_RUNIC_REFLECTION && netEnchant(armor) > 0;
}

// Negation is worth casting at an enemy that magic helps, and at a friend that magic harms.
bool negationWorthCasting(const creature *caster, const creature *target) {
    const uint32_t behavior = target->typeData.behaviorFlags;
    if (monstersAreEnemies(caster, target)) {
        if (target->status[STATUS_HASTED] || target->status[STATUS_TELEPATHIC] ||
            target->status[STATUS_SHIELDED] ||
            (behavior & (BEHAVIOR_ANIMATED_BY_MAGIC | BEHAVIOR_IMMUNE_TO_WEAPONS)) ||
            floatsOverDeadlyGround(target)) {
            return true;
        }
        return monstersAreTeammates(caster, target) && target->status[STATUS_DISCORDANT] &&
               !(behavior & BEHAVIOR_ANIMATED_BY_MAGIC);
    }
    if (!monstersAreTeammates(caster, target) || playerReflectsNegation(target) ||
        (behavior & BEHAVIOR_ANIMATED_BY_MAGIC)) {
        return false;
    }
    if (target->status[STATUS_ENTRANCED] && !isAlly(caster)) {
        return true;
    }
    return target->status[STATUS_FRIGHTENED] != 0;
}

// A bolt that only lays its feature is worth casting where the feature hinders the target.
bool featureWorthCasting(const creature *target, const bolt &theBolt) {
    if (!theBolt.targetFeature) {
        return true;
    }
    const uint32_t feature =
        tileCatalog[dungeonFeatureCatalog[theBolt.targetFeature].tileId].terrainFlags;
    if ((feature & TERRAIN_ENTANGLES) && target->status[STATUS_STUCK]) {
        return false;
    }
    return !(theBolt.flags & BOLT_AT_ENEMIES) || (feature & avoidedFlagsForMonster(target)) ||
           ((feature & TERRAIN_ENTANGLES) &&
            !(target->typeData.behaviorFlags & BEHAVIOR_CANNOT_BE_ENTANGLED));
}

bool betterPreference(int16_t value, int16_t best, bool uphill) {
    return uphill ? value > best : value < best;
}

// The cells within a blink's range of its origin where it would land better than the best so
// far: a better preference, on ground that does not block movement or vision (where a blink,
// which keeps the last empty cell, never stops). The origin, whose preference the best never
// trails, is never one of them, so only the perimeter targets toward which a blink can leave the
// origin are weighed. What is kept is those of them whose lines cross a marked cell within the
// range.
class betterLandings {
public:
    betterLandings(position origin, int16_t maxDistance, grid preferenceMap, bool uphill)
        : origin(origin), maxDistance(maxDistance), preferenceMap(preferenceMap), uphill(uphill),
          crossings(perimeterTargetsCrossing(maxDistance)),
          leaving(perimeterTargetsLeaving(origin)) {}

    // Keeps the targets from perimeter target `from` on whose lines cross a cell better than the
    // best so far: those before it have been weighed. Out of line, as it is called twice.
    [[gnu::noinline]] void mark(int16_t best, int16_t from) {
        reachable = 0;
        const uint64_t wanted = leaving >> from << from;
        if (!crossings || wanted == 0) {
            return;
        }
        if (uphill) {
            markBetter<true>(best, wanted);
        } else {
            markBetter<false>(best, wanted);
        }
    }

    // Whether a blink toward perimeter target n, from the last mark's first target on, may land on
    // a marked cell: it can leave the origin and some cell that its lines cross within its range is
    // marked, which is taken as so when their cells are not known.
    bool mayLandToward(int16_t n) const {
        return (leaving >> n & 1) && (!crossings || (reachable >> n & 1));
    }

private:
    // The cells are tested by preference first, a column's rows eight at a time, which few pass,
    // and the scan ends once every wanted target is kept: the targets kept are those of all the
    // cells that pass, in any order.
    template <bool UPHILL>
    void markBetter(int16_t best, uint64_t wanted) {
        const int minX = std::max(0, origin.x - maxDistance);
        const int maxX = std::min(MAP_WIDTH - 1, origin.x + maxDistance);
        const int minY = std::max(0, origin.y - maxDistance);
        const int maxY = std::min(MAP_HEIGHT - 1, origin.y + maxDistance);
        for (int x = minX; x <= maxX; x++) {
            const uint64_t *targets = (*crossings)[x - origin.x + LINE_REACH_STEPS];
            for (uint32_t rows = betterRows<UPHILL>(preferenceMap[x] + minY, maxY - minY + 1, best);
                 rows != 0; rows &= rows - 1) {
                const int y = minY + std::countr_zero(rows);
                const uint64_t crossingTargets = targets[y - origin.y + LINE_REACH_STEPS] & wanted;
                if ((crossingTargets & ~reachable) &&
                    !cellHasTerrainFlag(x, y, TERRAIN_BLOCKS_MOVEMENT | TERRAIN_BLOCKS_VISION)) {
                    reachable |= crossingTargets;
                    if (reachable == wanted) {
                        return;
                    }
                }
            }
        }
    }

    // Bit i for each of the `count` preferences of a column from `first` that betters the best.
    template <bool UPHILL>
    static uint32_t betterRows(const int16_t *first, int count, int16_t best) {
        static_assert(MAP_HEIGHT <= 32, "a bit for each row of a column");
        uint32_t rows = 0;
        if (count < 8) {
            for (int i = 0; i < count; i++) {
                rows |= (uint32_t)betterPreference(first[i], best, UPHILL) << i;
            }
            return rows;
        }
        const __m128i bar = _mm_set1_epi16(best);
        const auto eightRows = [&](int from) {
            const __m128i values = _mm_loadu_si128((const __m128i *)(first + from));
            const __m128i better =
                UPHILL ? _mm_cmpgt_epi16(values, bar) : _mm_cmplt_epi16(values, bar);
            return (uint32_t)(_mm_movemask_epi8(_mm_packs_epi16(better, better)) & 0xff) << from;
        };
        int from = 0;
        for (; from + 8 <= count; from += 8) {
            rows |= eightRows(from);
        }
        if (from < count) {
            rows |= eightRows(count - 8); // the last eight, overlapping rows already tested
        }
        return rows;
    }

    const position origin;
    const int16_t maxDistance;
    const grid preferenceMap;
    const bool uphill;
    const perimeterCrossings *const crossings; // null when the range is beyond the kept lines
    const uint64_t leaving;                    // the targets a blink can leave the origin toward
    uint64_t reachable = 0;                    // bit n: perimeter target n
};

} // namespace

bool choosesToBlink(const creature *monst) {
    return monsterHasBoltEffect(monst, BOLT_EFFECT_BLINKING) &&
           ((monst->typeData.behaviorFlags & BEHAVIOR_ALWAYS_USES_ABILITY) ||
            rand_percent(SPELL_CHANCE));
}

void spendCastingTime(creature *monst) {
    monst->ticksToNextTurn =
        (int16_t)(monst->attackTicks *
                  ((monst->typeData.behaviorFlags & BEHAVIOR_SLOW_CASTER) ? 2 : 1));
    noteCountdownSet(monst);
}

bool monstUseMagic(creature *monst) {
    // Few monsters summon: the others pass over summoning without the call, which for them
    // returns false at once.
    if ((monst->typeData.abilityFlags & ABILITY_SUMMONS) && monsterSummons(monst, false)) {
        return true;
    }
    return monst->typeData.bolts[0] != 0 && monstUseBolt(monst);
}

// The alwaysUse argument is the caller's, not the kind's BEHAVIOR_ALWAYS_USES_ABILITY: a kind
// that always uses its abilities still draws for its summons.
bool monsterSummons(creature *monst, bool alwaysUse) {
    if (!(monst->typeData.abilityFlags & ABILITY_SUMMONS)) {
        return false;
    }
    const int16_t count = summonerCount(monst);
    if (!alwaysUse || count > ALWAYS_SUMMON_LIMIT) {
        int32_t r;
        if (monst->typeData.abilityFlags & ABILITY_POSSESSES_SUMMONS) {
            r = rand_range(0, 7);
        } else {
            if (isAlly(monst) && count > ALLY_SUMMON_LIMIT) {
                return false;
            }
            r = rand_range(0, 3 * count * count + 1);
        }
        if (r != 0) {
            return false;
        }
    }
    summonMinions(monst);
    return true;
}

bool summonMinions(creature *summoner) {
    const int16_t hordeId = pickHordeType(0, summoner->typeData.id, 0, 0);
    if (hordeId < 0) {
        return false;
    }
    const bool possesses = summoner->typeData.abilityFlags & ABILITY_POSSESSES_SUMMONS;
    const position at = summoner->location;
    if (possesses) {
        pmap[at.x][at.y].cellFlags &= ~CELL_HAS_MONSTER;
        removeCreature(monsters, summoner);
    }
    const bool anyMinion = spawnMinions(hordeId, summoner, true, false);
    const bool afar = hordeCatalog[hordeId].hordeFlags & HORDE_SUMMONED_AFAR;
    grid afarCells = afar ? summonAfarGrid(summoner) : nullptr;

    // New creatures stand at the head of `monsters`: the last minion met is the earliest made.
    creature *host = nullptr;
    for (creatureIterator it = iterateCreatures(monsters); hasNextCreature(it);) {
        creature *minion = nextCreature(&it);
        if (minion == summoner || !monstersAreTeammates(summoner, minion) ||
            !(minion->bookkeepingFlags & MARK_JUST_SPAWNED)) {
            continue;
        }
        if (afar) {
            // No cell left: teleport picks one, and a minion it cannot place stays where it is.
            int16_t x = -1;
            int16_t y = -1;
            randomLocationInGrid(afarCells, &x, &y, 1);
            teleport(minion, x, y, true);
            if (coordinatesAreInMap(x, y)) {
                afarCells[x][y] = 0;
            }
        }
        minion->bookkeepingFlags &= ~MARK_JUST_SPAWNED;
        if (canSeeMonster(minion)) {
            refreshDungeonCell(minion->location.x, minion->location.y);
        }
        minion->ticksToNextTurn = 101;
        noteCountdownSet(minion);
        minion->leader = summoner;
        fadeInMonster(minion);
        host = minion;
    }
    if (canSeeMonster(summoner)) {
        announceSummoning(summoner);
    }
    if (!possesses) {
        if (anyMinion) {
            summoner->bookkeepingFlags |= MARK_LEADER;
        }
    } else if (!anyMinion || !host) {
        prependCreature(monsters, summoner);
        pmap[at.x][at.y].cellFlags |= CELL_HAS_MONSTER;
    } else {
        host->carriedCreature = summoner;
        demoteMonsterFromLeadership(summoner);
        refreshDungeonCell(at.x, at.y);
    }
    createFlare(at.x, at.y, SUMMONING_FLASH_LIGHT);
    if (afarCells) {
        freeGrid(afarCells);
    }
    return anyMinion;
}

// Which targets a caster's bolts other than blinking can suit at all, by what
// specificallyValidBoltTarget asks first: a bolt that benefits its target suits only teammates
// that are not enemies, one that is cast at enemies suits only enemies, and one that is both suits
// nobody.
struct boltTargetSides {
    bool anyone = false;       // some such bolt may suit some target
    bool enemiesOnly = true;   // every such bolt suits enemies only
    bool teammatesOnly = true; // every such bolt suits teammates only
};

static boltTargetSides boltTargetSidesOf(const creature *monst) {
    boltTargetSides sides;
    for (int i = 0; i < MONSTER_BOLT_SLOTS && monst->typeData.bolts[i] != 0; i++) {
        const bolt &theBolt = boltCatalog[monst->typeData.bolts[i]];
        const bool benefits = theBolt.flags & BOLT_BENEFITS_TARGET;
        const bool atEnemies = theBolt.flags & BOLT_AT_ENEMIES;
        if (theBolt.effect == BOLT_EFFECT_BLINKING || (benefits && atEnemies)) {
            continue;
        }
        sides.anyone = true;
        sides.enemiesOnly = sides.enemiesOnly && atEnemies;
        sides.teammatesOnly = sides.teammatesOnly && benefits;
    }
    return sides;
}

// Which creatures may stand on the side that a caster's bolts suit, told cheaply before
// monstersAreEnemies or monstersAreTeammates is asked: every creature that the one asked accepts
// passes. A caster of the monsters' side (neither the player nor an ally) that is neither captive
// nor discordant nor keeps to liquid has for enemies only the player's side, the discordant and,
// while it swims in deep water (neither flying nor at home there), those that keep to liquid; one
// of the monsters' side has for teammates only its leader, its followers and its leader's other
// followers. Any other caster screens no one out.
namespace {
class boltSideScreen {
public:
    boltSideScreen(const creature *caster, const boltTargetSides &sides)
        : caster(caster),
          leader((caster->bookkeepingFlags & MARK_FOLLOWER) ? caster->leader : nullptr) {
        const bool monstersSide = caster != &player && caster->state != STATE_ALLY;
        screensEnemies = sides.enemiesOnly && monstersSide &&
                         !(caster->bookkeepingFlags & MARK_CAPTIVE) &&
                         !caster->status[STATUS_DISCORDANT] &&
                         !(caster->typeData.behaviorFlags & BEHAVIOR_LIQUID_ONLY);
        screensTeammates = sides.teammatesOnly && monstersSide;
        dwellersReachIt =
            screensEnemies && !(caster->typeData.behaviorFlags & BEHAVIOR_AT_HOME_IN_WATER) &&
            !caster->status[STATUS_LEVITATING] &&
            cellHasTerrainFlag(caster->location.x, caster->location.y, TERRAIN_DEEP_WATER);
    }

    // False only for a target that the side the caster's bolts suit cannot hold.
    bool mayHold(const creature *target) const {
        if (screensEnemies) {
            return target == &player || target->state == STATE_ALLY ||
                   target->status[STATUS_DISCORDANT] ||
                   (dwellersReachIt && (target->typeData.behaviorFlags & BEHAVIOR_LIQUID_ONLY));
        }
        if (screensTeammates) {
            return target == leader ||
                   ((target->bookkeepingFlags & MARK_FOLLOWER) &&
                    (target->leader == caster || (leader && target->leader == leader)));
        }
        return true;
    }

private:
    const creature *const caster;
    const creature *const leader; // the caster's leader, if it follows one
    bool screensEnemies = false;
    bool screensTeammates = false;
    bool dwellersReachIt = false; // a creature that keeps to liquid may be the caster's enemy
};
} // namespace

static bool boltSuits(const creature *caster, const creature *target, const bolt &theBolt,
                      bool enemies, bool teammates);

// Whether any bolt but blinking suits the target, asked before its line of fire is traced: both
// tests only look, so asking the cheap one first answers the same. Which side the target is on is
// asked once for all the bolts. A caster whose bolts are all cast at enemies passes over any other
// target at once, and one whose bolts all benefit their targets any target but its teammates; the
// former's bolts never ask whether the target is a teammate.
static bool anyBoltSuits(const creature *monst, const creature *target,
                         const boltTargetSides &sides) {
    const bool enemies = monstersAreEnemies(monst, target);
    if (sides.enemiesOnly && !enemies) {
        return false;
    }
    const bool teammates = !sides.enemiesOnly && monstersAreTeammates(monst, target);
    if (sides.teammatesOnly && !teammates) {
        return false;
    }
    for (int i = 0; i < MONSTER_BOLT_SLOTS && monst->typeData.bolts[i] != 0; i++) {
        const bolt &theBolt = boltCatalog[monst->typeData.bolts[i]];
        if (theBolt.effect != BOLT_EFFECT_BLINKING &&
            boltSuits(monst, target, theBolt, enemies, teammates)) {
            return true;
        }
    }
    return false;
}

// Casts at the target the first bolt but blinking that suits it and wins its draw (none for a kind
// that always uses its abilities); false if none does.
static bool castFirstSuitingBolt(creature *monst, creature *target) {
    for (int i = 0; i < MONSTER_BOLT_SLOTS && monst->typeData.bolts[i] != 0; i++) {
        const int16_t boltIndex = (int16_t)monst->typeData.bolts[i];
        if (boltCatalog[boltIndex].effect == BOLT_EFFECT_BLINKING) {
            continue;
        }
        if (specificallyValidBoltTarget(monst, target, boltIndex) &&
            ((monst->typeData.behaviorFlags & BEHAVIOR_ALWAYS_USES_ABILITY) ||
             rand_percent(SPELL_CHANCE))) {
            monsterCastSpell(monst, target, boltIndex);
            return true;
        }
    }
    return false;
}

// Casts a bolt but blinking at the target if one suits it, its line of fire reaches it and the bolt
// wins its draw; false, having drawn for each bolt that suits it, if none does. Out of line, as the
// walk of the targets asks it of the player and of the monsters apart.
[[gnu::noinline]] static bool castAtTarget(creature *monst, creature *target,
                                           const boltTargetSides &sides) {
    return anyBoltSuits(monst, target, sides) && generallyValidBoltTarget(monst, target) &&
           castFirstSuitingBolt(monst, target);
}

// The player is always the first target weighed; each bolt that suits a target costs one draw
// until one is cast. A caster whose bolts suit nobody weighs no target, since weighing one only
// looks.
bool monstUseBolt(creature *monst) {
    const boltTargetSides sides = boltTargetSidesOf(monst);
    if (!sides.anyone) {
        return false;
    }
    const boltSideScreen screen(monst, sides);
    if (screen.mayHold(&player) && castAtTarget(monst, &player, sides)) {
        return true;
    }
    if (!monsters) {
        return false;
    }
    // The living monsters in list order, as anyCreature hands them out: until a bolt is cast, which
    // ends the walk, nothing dies and no node moves, so the list is walked as it stands. Most
    // creatures fail the screen, which is asked before whether the creature has died.
    for (const creatureListNode *node = monsters->head; node; node = node->next) {
        creature *target = node->monst;
        if (screen.mayHold(target) && !(target->bookkeepingFlags & MARK_DIED) &&
            castAtTarget(monst, target, sides)) {
            return true;
        }
    }
    return false;
}

void monsterCastSpell(creature *caster, creature *target, int16_t boltIndex) {
    announceCasting(caster, boltCatalog[boltIndex].castText);
    bolt theBolt = boltCatalog[boltIndex];
    zap(caster->location, target->location, &theBolt, false);
    if (player.health <= 0) {
        gameOver(monsterCatalog[caster->typeData.id].name, false);
    }
}

bool generallyValidBoltTarget(const creature *caster, const creature *target) {
    if (caster == target) {
        return false;
    }
    if (!caster->status[STATUS_DISCORDANT]) {
        if (isAlly(caster) && (target->bookkeepingFlags & MARK_SACRIFICE_TARGET)) {
            return false;
        }
    } else if (caster->state == STATE_WANDERING && target == &player) {
        return false;
    }
    if (monsterIsHidden(target, caster) || (target->bookkeepingFlags & MARK_SUBMERGED)) {
        return false;
    }
    return openPathBetween(caster->location.x, caster->location.y, target->location.x,
                           target->location.y);
}

bool specificallyValidBoltTarget(const creature *caster, const creature *target,
                                 int16_t boltIndex) {
    const bolt &theBolt = boltCatalog[boltIndex];
    return boltSuits(caster, target, theBolt, monstersAreEnemies(caster, target),
                     (theBolt.flags & BOLT_BENEFITS_TARGET) &&
                         monstersAreTeammates(caster, target));
}

// specificallyValidBoltTarget for a target whose sides are known: whether the caster and it are
// enemies, and, for a bolt that benefits its target, whether they are teammates.
static bool boltSuits(const creature *caster, const creature *target, const bolt &theBolt,
                      bool enemies, bool teammates) {
    const uint32_t behavior = target->typeData.behaviorFlags;
    if (theBolt.flags & BOLT_BENEFITS_TARGET) {
        if (!teammates || enemies || (theBolt.flags & BOLT_AT_ENEMIES)) {
            return false;
        }
    } else if ((theBolt.flags & BOLT_AT_ENEMIES) &&
               (!enemies || (behavior & BEHAVIOR_INVULNERABLE))) {
        return false;
    }
    if ((behavior & BEHAVIOR_REFLECTS_SPELLS) && !isAlly(target) &&
        !(theBolt.flags & (BOLT_STOPS_BEFORE_WALL | BOLT_UNREFLECTABLE))) {
        return false;
    }
    if (behavior & theBolt.invalidTargetFlags) {
        return false;
    }
    if (theBolt.flags & BOLT_BURNS) {
        if (target->status[STATUS_IMMUNE_TO_FIRE] ||
            (burnedTerrainFlagsAtLoc(caster->location.x, caster->location.y) &
             avoidedFlagsForMonster(caster))) {
            return false;
        }
    }
    const position at = target->location;
    switch (theBolt.effect) {
    case BOLT_EFFECT_NONE:
        return featureWorthCasting(target, theBolt);
    case BOLT_EFFECT_ATTACK:
        if (cellHasTerrainFlag(at.x, at.y, TERRAIN_BLOCKS_MOVEMENT) &&
            !(behavior & BEHAVIOR_HITTABLE_IN_WALLS)) {
            return false;
        }
        return !target->status[STATUS_ENTRANCED] || !enemies;
    case BOLT_EFFECT_DAMAGE:
        return !target->status[STATUS_ENTRANCED] || !enemies;
    case BOLT_EFFECT_SLOW:
        return !target->status[STATUS_SLOWED];
    case BOLT_EFFECT_NEGATION:
        return negationWorthCasting(caster, target);
    case BOLT_EFFECT_BECKONING:
        return distanceBetween(caster->location.x, caster->location.y, at.x, at.y) > 1;
    case BOLT_EFFECT_TUNNELING:
    case BOLT_EFFECT_OBSTRUCTION:
        return false;
    case BOLT_EFFECT_DISCORD:
        return !target->status[STATUS_DISCORDANT] && target != &player;
    case BOLT_EFFECT_HEALING:
        return target->health < target->typeData.maxHealth;
    case BOLT_EFFECT_HASTE:
        return !target->status[STATUS_HASTED] && targetEligibleForCombatBuff(caster, target);
    case BOLT_EFFECT_SHIELDING:
        return !target->status[STATUS_SHIELDED] && targetEligibleForCombatBuff(caster, target);
    default:
        return true;
    }
}

// An ally buffs its friends only while the player sees it and a visible enemy of the player is
// in view; any other caster buffs a friend that is hunting.
bool targetEligibleForCombatBuff(const creature *caster, const creature *target) {
    if (!isAlly(caster)) {
        return target->state == STATE_HUNTING;
    }
    if (!canDirectlySeeMonster(caster)) {
        return false;
    }
    return anyCreature([](creature *other) {
        return monstersAreEnemies(&player, other) && canSeeMonster(other) &&
               cellInView(other->location);
    });
}

int16_t monsterHasBoltEffect(const creature *monst, int16_t effect) {
    for (int i = 0; i < MONSTER_BOLT_SLOTS && monst->typeData.bolts[i] != 0; i++) {
        if (boltCatalog[monst->typeData.bolts[i]].effect == effect) {
            return (int16_t)monst->typeData.bolts[i];
        }
    }
    return 0;
}

// A blink must beat a plain step: the best neighbour the monster would step to sets the bar.
// Landings come from getImpactLoc, which never leaves the map nor ends inside a wall; a line
// that runs off the map gives no landing and is passed over.
bool monsterBlinkToPreferenceMap(creature *monst, grid preferenceMap, bool blinkUphill) {
    const int16_t blinkBolt = monsterHasBoltEffect(monst, BOLT_EFFECT_BLINKING);
    if (!blinkBolt) {
        return false;
    }
    const int16_t maxDistance = (int16_t)staffBlinkDistance(MONSTER_BLINK_ENCHANT * FIXED_ONE);
    const position origin = monst->location;
    int16_t best = preferenceMap[origin.x][origin.y];
    for (int dir = 0; dir < DIRECTION_COUNT; dir++) {
        const int16_t x = (int16_t)(origin.x + nbDirs[dir][0]);
        const int16_t y = (int16_t)(origin.y + nbDirs[dir][1]);
        if (coordinatesAreInMap(x, y) && betterPreference(preferenceMap[x][y], best, blinkUphill) &&
            !monsterAvoids(monst, x, y)) {
            best = preferenceMap[x][y];
        }
    }
    bool found = false;
    position bestTarget = NO_POSITION;
    betterLandings landings(origin, maxDistance, preferenceMap, blinkUphill);
    landings.mark(best, 0);
    for (int16_t n = 0; n < PERIMETER_CELLS; n++) {
        if (!landings.mayLandToward(n)) {
            continue; // the blink below could only land where the test after it fails
        }
        const position offset = perimeterCoords(n);
        const position target = {(int16_t)(origin.x + offset.x), (int16_t)(origin.y + offset.y)};
        position impact = NO_POSITION;
        getImpactLoc(&impact, origin, target, maxDistance, true, &boltCatalog[BOLT_ROW_BLINKING]);
        if (!coordinatesAreInMap(impact.x, impact.y) ||
            !betterPreference(preferenceMap[impact.x][impact.y], best, blinkUphill) ||
            monsterAvoids(monst, impact.x, impact.y)) {
            continue;
        }
        bestTarget = target;
        best = preferenceMap[impact.x][impact.y];
        landings.mark(best, (int16_t)(n + 1));
        // A one-cell blink only counts around a blocked corner.
        if (std::abs(impact.x - origin.x) < 2 && std::abs(impact.y - origin.y) < 2 &&
            !cellHasTerrainFlag(impact.x, origin.y, TERRAIN_BLOCKS_MOVEMENT)) {
            found = cellHasTerrainFlag(origin.x, impact.y, TERRAIN_BLOCKS_MOVEMENT);
        } else {
            found = true;
        }
    }
    if (!found) {
        return false;
    }
    announceCasting(monst, "blinks");
    spendCastingTime(monst);
    bolt theBolt = boltCatalog[blinkBolt];
    zap(origin, bestTarget, &theBolt, false);
    return true;
}

bool monsterBlinkToSafety(creature *monst) {
    grid map;
    if (isAlly(monst)) {
        if (!tavrin.allySafetyMapUpdatedThisTurn) {
            updateAllySafetyMap();
        }
        map = allySafetyMap;
    } else {
        map = fleeMapFor(monst);
    }
    return monsterBlinkToPreferenceMap(monst, map, false);
}
