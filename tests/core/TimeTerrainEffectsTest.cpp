// What terrain does to creatures: the levitation matrix, the damage rules, fire on creatures,
// losing items in deep water, and falling to the next depth.
#include <functional>

#include <gtest/gtest.h>

#include "Architect.h"
#include "Items.h"
#include "Light.h"
#include "Math.h"
#include "Monsters.h"
#include "Time.h"
#include "support/TurnFixture.h"
#include "support/TurnLog.h"

namespace {

constexpr int32_t FIRE_TRAP = 64;   // a visible trap without a mechanism of its own
constexpr int32_t LICHEN = 121;     // poisons
constexpr int32_t SPIDERWEB = 140;  // entangles
constexpr int32_t CONFUSION = 169;  // confuses
constexpr int32_t EXPLOSION = 164;  // explodes and burns
constexpr int32_t FLAMES = 160;     // burns
constexpr int32_t CAUSTIC = 168;    // harms
constexpr int32_t SPORES = 176;     // heals
constexpr int32_t HIDDEN_TRAP = 53; // a secret caustic trap

// The walled room has its floor at x 11 to 20 and y 6 to 8. Features are recorded in spawnLog, not
// put on the map, unless a test installs the real spawnDungeonFeature again, so tiles that change
// usually show just what was removed. turnLog starts empty and fills only from the callees a test
// chooses to log.
class TerrainEffectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        drawMap(10, 5,
                {"WWWWWWWWWWWW", "W..........W", "W..........W", "W..........W", "WWWWWWWWWWWW"});
        logDungeonFeatures();
        turnLog.clear();
    }
    turnFixture game;
};

// The constants above are plain indexes into tileCatalog. If the catalog is reordered, this test
// names the tile that moved, where the tests below would only fail in ways that are hard to read.
TEST(TerrainEffectsCatalog, TheFixtureTilesAreWhatTheTestsAssume) {
    EXPECT_TRUE(tileCatalog[FIRE_TRAP].terrainFlags & TERRAIN_TRAP);
    EXPECT_FALSE(tileCatalog[FIRE_TRAP].mechanismFlags & MECH_PROMOTES_ON_CREATURE);
    EXPECT_TRUE(tileCatalog[LICHEN].terrainFlags & TERRAIN_POISONS);
    EXPECT_TRUE(tileCatalog[SPIDERWEB].terrainFlags & TERRAIN_ENTANGLES);
    EXPECT_TRUE(tileCatalog[CONFUSION].terrainFlags & TERRAIN_CONFUSES);
    EXPECT_TRUE(tileCatalog[EXPLOSION].terrainFlags & TERRAIN_EXPLOSIVE);
    EXPECT_TRUE(tileCatalog[FLAMES].terrainFlags & TERRAIN_FIRE);
    EXPECT_TRUE(tileCatalog[CAUSTIC].terrainFlags & TERRAIN_HARMS);
    EXPECT_TRUE(tileCatalog[SPORES].terrainFlags & TERRAIN_HEALS);
    EXPECT_TRUE(tileCatalog[HIDDEN_TRAP].mechanismFlags & MECH_SECRET);
}

// Each row: the terrain put under a goblin, whether it acts on a goblin on the ground and on a
// flying one, and how the effect shows.
struct levitationCase {
    const char *terrain;
    std::function<void(int16_t, int16_t)> place;
    // The cell is passed along with the creature because some effects, such as a pressed plate or
    // an opened door, show on the map and not on the creature.
    std::function<bool(const creature *, int16_t, int16_t)> acted;
    bool onTheGround;
    bool inTheAir;
};

// Every terrain is tried twice, under a walking goblin in row 6 and under a flying one in row 8,
// and the row's own predicate tells whether it acted. What lies on the ground spares the flyer.
// Doors, webs, gas, explosions and flames reach both.
TEST_F(TerrainEffectsTest, LevitationKeepsOnlyTheGroundAway) {
    const levitationCase cases[] = {
        {"lava", [](int16_t x, int16_t y) { setTile(x, y, LAYER_LIQUID, TILE_LAVA); },
         [](const creature *m, int16_t, int16_t) { return (m->bookkeepingFlags & MARK_DIED) != 0; },
         true, false},
        {"deep water on a burning goblin",
         [](int16_t x, int16_t y) { setTile(x, y, LAYER_LIQUID, TILE_DEEP_WATER); },
         [](const creature *m, int16_t, int16_t) { return m->status[STATUS_BURNING] == 0; }, true,
         false},
        {"a pressure plate", [](int16_t x, int16_t y) { setTile(x, y, LAYER_SURFACE, FIRE_TRAP); },
         [](const creature *, int16_t x, int16_t y) {
             return (pmap[x][y].cellFlags & CELL_PLATE_DEPRESSED) != 0;
         },
         true, false},
        {"lichen", [](int16_t x, int16_t y) { setTile(x, y, LAYER_SURFACE, LICHEN); },
         [](const creature *m, int16_t, int16_t) { return m->status[STATUS_POISONED] > 0; }, true,
         false},
        {"a chasm", [](int16_t x, int16_t y) { setTile(x, y, LAYER_LIQUID, TILE_CHASM); },
         [](const creature *m, int16_t, int16_t) {
             return (m->bookkeepingFlags & MARK_FALLING) != 0;
         },
         true, false},
        {"a door", [](int16_t x, int16_t y) { setTile(x, y, LAYER_DUNGEON, TILE_DOOR); },
         [](const creature *, int16_t x, int16_t y) {
             // Spawned features are only logged in this fixture, so a door that has given way
             // leaves plain floor in its layer.
             return pmap[x][y].terrainLayers[LAYER_DUNGEON] == TILE_FLOOR;
         },
         true, true},
        {"a spiderweb", [](int16_t x, int16_t y) { setTile(x, y, LAYER_SURFACE, SPIDERWEB); },
         [](const creature *m, int16_t, int16_t) { return m->status[STATUS_STUCK] > 0; }, true,
         true},
        {"confusion gas",
         [](int16_t x, int16_t y) {
             setTile(x, y, LAYER_GAS, CONFUSION);
             pmap[x][y].gasVolume = 100;
         },
         [](const creature *m, int16_t, int16_t) { return m->status[STATUS_CONFUSED] >= 25; }, true,
         true},
        {"an explosion", [](int16_t x, int16_t y) { setTile(x, y, LAYER_SURFACE, EXPLOSION); },
         [](const creature *m, int16_t, int16_t) {
             // The goblin already burns at 3, so a count of 7 or more proves that the explosion
             // kindled it anew.
             return m->status[STATUS_BLAST_COOLDOWN] == 5 && m->status[STATUS_BURNING] >= 7;
         },
         true, true},
        {"flames", [](int16_t x, int16_t y) { setTile(x, y, LAYER_SURFACE, FLAMES); },
         [](const creature *m, int16_t, int16_t) { return m->status[STATUS_BURNING] >= 7; }, true,
         true},
    };
    // Each row takes a new column, so no terrain or goblin disturbs the next. The ten rows fill
    // columns 11 to 20; an eleventh would land in the wall at x = 21.
    int16_t x = 11;
    for (const levitationCase &c : cases) {
        for (bool flying : {false, true}) {
            const int16_t y = flying ? 8 : 6;
            c.place(x, y);
            creature *goblin = game.addMonster(x, y, MONSTER_GOBLIN);
            // Health this high keeps the goblin alive through the explosion, so that its statuses
            // can be read afterwards.
            goblin->typeData.maxHealth = 1000;
            goblin->health = 1000;
            goblin->status[STATUS_LEVITATING] = flying ? 1000 : 0;
            // Starting with a burn of 3 serves both kinds of row: water must bring it to 0, and
            // fire must raise it to at least 7. With no burn at the start, the water row would
            // pass without water doing anything.
            goblin->status[STATUS_BURNING] = 3;
            applyInstantTileEffectsToCreature(goblin);
            EXPECT_EQ(c.acted(goblin, x, y), flying ? c.inTheAir : c.onTheGround)
                << c.terrain << (flying ? " under a flying goblin" : " under a goblin");
        }
        x++;
    }
}

TEST_F(TerrainEffectsTest, LavaConsumesWhatIsNotImmune) {
    setTile(12, 6, LAYER_LIQUID, TILE_LAVA);
    creature *goblin = game.addMonster(12, 6, MONSTER_GOBLIN);
    applyInstantTileEffectsToCreature(goblin);
    EXPECT_TRUE(goblin->bookkeepingFlags & MARK_DIED);
    // Comparing the whole log shows that the goblin's end spawns one feature, on its own cell, and
    // nothing else.
    EXPECT_EQ(spawnLog, (std::vector<featureSpawn>{{12, 6, 111}}));

    setTile(13, 6, LAYER_LIQUID, TILE_LAVA);
    creature *salamander = game.addMonster(13, 6, MONSTER_SALAMANDER);
    // The immunity is set by hand, so the result does not depend on what the salamander's catalog
    // entry grants.
    salamander->status[STATUS_IMMUNE_TO_FIRE] = 1000;
    salamander->status[STATUS_BURNING] = 4;
    applyInstantTileEffectsToCreature(salamander);
    EXPECT_FALSE(salamander->bookkeepingFlags & MARK_DIED);
    // Deep water would clear the burn, so the unchanged 4 separates the two liquids.
    EXPECT_EQ(salamander->status[STATUS_BURNING], 4) << "lava puts out no fire";
}

TEST_F(TerrainEffectsTest, ThePlayerPlungesIntoLava) {
    // The end of the game is written to turnLog instead of being carried out, so the test can go
    // on and check the cause of death.
    turnCalls.gameOver = loggingTurnCallees().gameOver;
    setTile(12, 6, LAYER_LIQUID, TILE_LAVA);
    game.placePlayer(12, 6);
    scriptAcknowledgments(1);
    applyInstantTileEffectsToCreature(&player);
    EXPECT_EQ(lastMessage(), "you plunge into lava!");
    EXPECT_EQ(turnLog, (std::vector<std::string>{"gameOver Killed by lava"}));
}

// The damage is one draw from 15 to 20, raised to half the maximum health if that is more. For the
// ogre 55 / 2 = 27 beats any draw, so the result is exact. The goblin's half of 15 is only 7, so
// its draw stands. The draw is made in both cases.
TEST_F(TerrainEffectsTest, AnExplosionDealsAtLeastHalfTheVictimsHealthOncePerCooldown) {
    const struct {
        int32_t kind;
        int16_t lowest;
        int16_t highest;
    } cases[] = {{MONSTER_GOBLIN, 15, 20}, {MONSTER_OGRE, 27, 27}};
    int16_t x = 11;
    for (const auto &c : cases) {
        setTile(x, 6, LAYER_SURFACE, EXPLOSION);
        creature *monst = game.addMonster(x, 6, c.kind);
        monst->typeData.bloodFeature = 0; // bloodless: the explosion's draw alone is counted
        monst->typeData.maxHealth = 55;
        monst->health = 55;
        // Only the maximum is lowered and health stays at 55. The goblin therefore survives the
        // full damage, and the row shows that the maximum counts, not current health: half of 55
        // would give 27.
        if (c.kind == MONSTER_GOBLIN) {
            monst->typeData.maxHealth = 15;
        }
        const uint32_t draws = drawsOf([&] { applyInstantTileEffectsToCreature(monst); });
        EXPECT_EQ(draws, 1u);
        EXPECT_GE(55 - monst->health, c.lowest);
        EXPECT_LE(55 - monst->health, c.highest);
        const int16_t health = monst->health;
        // The first blast started the cooldown, so the second call on the same cell neither draws
        // nor hurts.
        EXPECT_EQ(drawsOf([&] { applyInstantTileEffectsToCreature(monst); }), 0u);
        EXPECT_EQ(monst->health, health) << "the blast cooldown protects it";
        x++;
    }
}

// The changes fit a fifteenth of maximum health per 100 ticks, rounded down but at least 1. A
// maximum of 45 gives 3 in 100 ticks and 1 in 50, since 1.5 is cut to 1; 150 gives 10 x 2 = 20 in
// 200 ticks; 14 gives 0, which becomes 1. Healing follows the same sum.
TEST_F(TerrainEffectsTest, HarmfulAndHealingTerrainScaleWithTheTicks) {
    const struct {
        int32_t gas;
        int16_t maxHealth;
        int16_t ticks;
        int16_t change;
    } cases[] = {
        {CAUSTIC, 14, 100, -1}, // below 1 becomes 1
        {CAUSTIC, 45, 100, -3}, {CAUSTIC, 45, 50, -1}, {CAUSTIC, 150, 200, -20},
        {SPORES, 45, 100, 3},   {SPORES, 14, 100, 1},
    };
    int16_t x = 11;
    for (const auto &c : cases) {
        setTile(x, 6, LAYER_GAS, c.gas);
        pmap[x][6].gasVolume = 100;
        creature *goblin = game.addMonster(x, 6, MONSTER_GOBLIN);
        goblin->typeData.maxHealth = c.maxHealth;
        // A goblin to be healed starts 10 below its maximum, because at full health the gain would
        // be cut off and the change would read 0.
        goblin->health = c.change > 0 ? (int16_t)(c.maxHealth - 10) : c.maxHealth;
        const int16_t before = goblin->health;
        applyGradualTileEffectsToCreature(goblin, c.ticks);
        EXPECT_EQ(goblin->health - before, c.change) << c.gas << " " << c.maxHealth;
        x++;
    }
}

TEST_F(TerrainEffectsTest, HealingStopsAtTheMaximum) {
    setTile(12, 6, LAYER_GAS, SPORES);
    game.placePlayer(12, 6);
    // Only one point is missing, so the healing of 1000 ticks has to be cut off at the maximum.
    player.health = player.typeData.maxHealth - 1;
    applyGradualTileEffectsToCreature(&player, 1000);
    EXPECT_EQ(player.health, player.typeData.maxHealth);
    EXPECT_EQ(lastMessage(), "you feel much better.");
}

// Ten unequipped potions in the pack and nothing on the floor, as before any loss.
void restockPack() {
    // The list starts with a head node that is not an item, so the first real item is the one
    // after it. An item is unlinked before it is deleted.
    while (floorItems->next != nullptr) {
        item *lost = floorItems->next;
        removeItemFromChain(lost, floorItems);
        deleteItem(lost);
    }
    // The cell's flag is kept apart from the item list and has to be cleared with it, or the map
    // would still claim an item here.
    pmap[12][6].cellFlags &= ~CELL_HAS_ITEM;
    // ITEM_EQUIPPED is passed as the forbidden flag, so worn armor is not counted and the pack is
    // topped up to ten items that can be lost.
    int loose = numberOfMatchingPackItems(ALL_ITEMS, 0, ITEM_EQUIPPED, false);
    for (; loose < 10; loose++) {
        item *potion = generateItem(POTION, POTION_LIFE);
        addItemToPack(potion);
    }
}

// The chance is half the ticks as a percentage: 100 ticks give 50%, about 500 losses in 1000 runs,
// and 50 ticks give 25%, about 250. At 0 ticks nothing may be lost at all, so that row allows no
// spread.
TEST_F(TerrainEffectsTest, SwimmingLosesAnItemWithHalfTheTicksAsPercent) {
    setTile(12, 6, LAYER_LIQUID, TILE_DEEP_WATER);
    game.placePlayer(12, 6);
    game.addToPack(ARMOR)->flags |= ITEM_EQUIPPED;
    const struct {
        int16_t ticks;
        int lowest;
        int highest;
    } cases[] = {{100, 420, 580}, {50, 180, 320}, {0, 0, 0}};
    for (const auto &c : cases) {
        int itemPicked = 0;
        for (uint64_t seed = 1; seed <= 1000; seed++) {
            restockPack();
            // Seeding comes after restocking, so that any numbers used up in making potions do not
            // shift the draw under test.
            seedRandomGenerator(seed);
            applyGradualTileEffectsToCreature(&player, c.ticks);
            // The floor was emptied before this run, so anything on it now was lost in this one
            // call, and a run adds at most 1.
            itemPicked += floorItems->next != nullptr; // it floated off to the player's cell
        }
        EXPECT_GE(itemPicked, c.lowest) << c.ticks << " ticks";
        EXPECT_LE(itemPicked, c.highest) << c.ticks << " ticks";
    }
}

TEST_F(TerrainEffectsTest, AWebHoldsForThreeToSevenTurns) {
    setTile(12, 6, LAYER_SURFACE, SPIDERWEB);
    game.placePlayer(12, 6);
    EXPECT_EQ(drawsOf([] { applyInstantTileEffectsToCreature(&player); }), 1u);
    EXPECT_GE(player.status[STATUS_STUCK], 3);
    EXPECT_LE(player.status[STATUS_STUCK], 7);
    // The maximum is set to the length just drawn, so both start out equal whatever the draw was.
    EXPECT_EQ(player.statusMax[STATUS_STUCK], player.status[STATUS_STUCK]);
    EXPECT_EQ(lastMessage(), "you are stuck fast in a spiderweb!");
    // A second call in the same web makes no new draw, so standing still does not lengthen the
    // hold.
    EXPECT_EQ(drawsOf([] { applyInstantTileEffectsToCreature(&player); }), 0u) << "already stuck";
}

// Burning changes the tint of the miner's light and the color of the player's glyph together with
// the status. Going out has to put both back, or the player would go on looking alight.
TEST_F(TerrainEffectsTest, ThePlayerBurnsWithTheLookOfFireAndGoesOut) {
    game.placePlayer(12, 6);
    turnCalls.updateVision = [](bool) {};
    exposeCreatureToFire(&player);
    EXPECT_EQ(player.status[STATUS_BURNING], 7);
    EXPECT_EQ(player.statusMax[STATUS_BURNING], 7);
    EXPECT_EQ(tavrin.minersLight.tint, &fireForeColor);
    EXPECT_EQ(player.typeData.glyphColor, &torchLightColor);

    setTile(12, 6, LAYER_LIQUID, TILE_DEEP_WATER);
    applyInstantTileEffectsToCreature(&player);
    EXPECT_EQ(player.status[STATUS_BURNING], 0);
    EXPECT_EQ(tavrin.minersLight.tint, &minersLightColor);
    EXPECT_EQ(player.typeData.glyphColor, &white);
    EXPECT_EQ(lastMessage(), "you are no longer on fire.");

    exposeCreatureToFire(&player);
    EXPECT_EQ(player.status[STATUS_BURNING], 0) << "water keeps fire off";
    player.status[STATUS_IMMUNE_TO_FIRE] = 10;
    // The water is taken away first, so that immunity is the only thing left that can keep the
    // fire off.
    setTile(12, 6, LAYER_LIQUID, TILE_NOTHING);
    exposeCreatureToFire(&player);
    EXPECT_EQ(player.status[STATUS_BURNING], 0) << "so does immunity";
}

TEST_F(TerrainEffectsTest, ABurningCreatureSetsFireToFlammableGround) {
    setTile(12, 6, LAYER_SURFACE, 184); // grass
    creature *goblin = game.addMonster(12, 6, MONSTER_GOBLIN);
    goblin->status[STATUS_BURNING] = 5;
    // No draw means that ignition by a burning creature is not left to chance.
    EXPECT_EQ(drawsOf([&] { applyInstantTileEffectsToCreature(goblin); }), 0u)
        << "the ground always ignites";
    // The expected feature is read from the tile's own burnFeature, so the test holds if the
    // catalog gives grass another one.
    EXPECT_EQ(spawnLog, (std::vector<featureSpawn>{{12, 6, tileCatalog[184].burnFeature}}));
}

// Stirring brimstone bursts into flame under the player once and is gone; the flames burn down to
// brimstone at rest. Before, the brimstone stayed under the flames, the flames set it off again
// under the player, and so on until the stack ran out.
TEST_F(TerrainEffectsTest, StirringBrimstoneBurstsIntoFlameOnceAndRestsWhenTheFlamesDie) {
    constexpr int32_t STIRRING_BRIMSTONE = 98;
    constexpr int32_t SULFUROUS_FLAMES = 161;
    // The real spawning is put back for this test, because it checks the tiles that the flames and
    // the resting brimstone leave on the map.
    turnCalls.spawnDungeonFeature = spawnDungeonFeature;
    turnCalls.updateVision = [](bool) {};
    for (const bool byFire : {false, true}) {
        SCOPED_TRACE(byFire ? "set alight" : "stepped on");
        // The first pass leaves brimstone at rest in the liquid layer, so both layers are set
        // again before the second way of lighting it is tried.
        setTile(12, 6, LAYER_SURFACE, TILE_NOTHING);
        setTile(12, 6, LAYER_LIQUID, STIRRING_BRIMSTONE);
        game.placePlayer(12, 6);
        if (byFire) {
            exposeTileToFire(12, 6, true);
        } else {
            applyInstantTileEffectsToCreature(&player);
        }
        // The brimstone must be gone from its layer while the flames burn in the surface layer.
        // Brimstone still lying there could be set off again by the flames above it.
        EXPECT_EQ(pmap[12][6].terrainLayers[LAYER_LIQUID], TILE_NOTHING);
        EXPECT_EQ(pmap[12][6].terrainLayers[LAYER_SURFACE], SULFUROUS_FLAMES);
        EXPECT_EQ(player.status[STATUS_BURNING], 7);

        // The flames are made to burn down by a direct call, so the test does not wait for chance
        // to end them.
        promoteTile(12, 6, LAYER_SURFACE, false);
        EXPECT_EQ(pmap[12][6].terrainLayers[LAYER_SURFACE], TILE_NOTHING);
        EXPECT_EQ(pmap[12][6].terrainLayers[LAYER_LIQUID], TILE_BRIMSTONE);
        // The fire is put out by hand so that the second pass starts with a player who is not
        // burning and its check for 7 means something.
        player.status[STATUS_BURNING] = 0;
    }
}

TEST_F(TerrainEffectsTest, ThePlayerFindsASecretTrapUnderfoot) {
    // The call to discover is only logged, so the trap stays hidden on the map and the second call
    // below finds the same tile.
    turnCalls.discover = loggingTurnCallees().discover;
    setTile(12, 6, LAYER_DUNGEON, HIDDEN_TRAP);
    game.placePlayer(12, 6);
    applyInstantTileEffectsToCreature(&player);
    // The player's own cell is marked even while it is unseen; only the discovery waits until the
    // cell is visible.
    EXPECT_TRUE(pmap[12][6].cellFlags & CELL_NO_HIDDEN_TRAP);
    EXPECT_TRUE(turnLog.empty()) << "an unseen cell is not searched";
    pmap[12][6].cellFlags |= CELL_VISIBLE | CELL_PLATE_DEPRESSED;
    applyInstantTileEffectsToCreature(&player);
    EXPECT_EQ(std::count(turnLog.begin(), turnLog.end(), "discover"), 1);
}

// On ground that holds nothing acting on a creature, or only what acts on fire (a growth that
// burns, water that puts fire out) while the creature does not burn, a monster marks the cell
// clear of hidden traps only where the player sees it, on the ground, with a clear mind; it comes
// up out of ground it cannot stay under, after the mark is asked, and stays under water; a dying
// one does nothing. Nothing is drawn and nothing spawned.
TEST_F(TerrainEffectsTest, OnGroundThatActsOnlyOnFireAMonsterNotBurningOnlyMarksItWhereSeen) {
    constexpr int32_t GRASS = 184;
    struct groundCase {
        const char *what;
        int32_t surface;
        int32_t liquid;
        bool visible;
        uint32_t bookkeeping;
        bool levitating;
        bool hallucinating;
        bool marked;
        bool submergedAfter;
    };
    const groundCase cases[] = {
        {"seen on the floor", TILE_NOTHING, TILE_NOTHING, true, 0, false, false, true, false},
        {"seen on grass", GRASS, TILE_NOTHING, true, 0, false, false, true, false},
        {"unseen on the floor", TILE_NOTHING, TILE_NOTHING, false, 0, false, false, false, false},
        {"unseen on grass", GRASS, TILE_NOTHING, false, 0, false, false, false, false},
        {"seen in the air", TILE_NOTHING, TILE_NOTHING, true, 0, true, false, false, false},
        {"seen by a hallucinating player", GRASS, TILE_NOTHING, true, 0, false, true, false, false},
        {"coming up from under the floor, still hidden as the mark is asked", TILE_NOTHING,
         TILE_NOTHING, true, MARK_SUBMERGED, false, false, false, false},
        {"seen dying", TILE_NOTHING, TILE_NOTHING, true, MARK_DYING, false, false, false, false},
        {"seen in deep water", TILE_NOTHING, TILE_DEEP_WATER, true, 0, false, false, true, false},
        {"unseen in deep water", TILE_NOTHING, TILE_DEEP_WATER, false, 0, false, false, false,
         false},
        {"hidden under deep water", TILE_NOTHING, TILE_DEEP_WATER, true, MARK_SUBMERGED, false,
         false, false, true},
    };
    // The player stands at (20,8), clear of the cells that the rows use.
    game.placePlayer(20, 8);
    int i = 0;
    for (const groundCase &c : cases) {
        // Eight rows go into y = 6 from x = 11, and the other three into y = 8. There is room for
        // sixteen in all; a seventeenth would fall on y = 10, outside the room.
        const int16_t x = (int16_t)(11 + i % 8);
        const int16_t y = (int16_t)(6 + 2 * (i / 8));
        i++;
        setTile(x, y, LAYER_SURFACE, c.surface);
        setTile(x, y, LAYER_LIQUID, c.liquid);
        creature *goblin = game.addMonster(x, y, MONSTER_GOBLIN);
        goblin->bookkeepingFlags |= c.bookkeeping;
        goblin->status[STATUS_LEVITATING] = c.levitating ? 10 : 0;
        // The player is shared by all the rows, so the status is written each time, and a row
        // without hallucination also clears what the row before it set.
        player.status[STATUS_HALLUCINATING] = c.hallucinating ? 10 : 0;
        if (c.visible) {
            pmap[x][y].cellFlags |= CELL_VISIBLE;
        }
        // The flags are taken after the goblin is placed and the cell made visible, so the
        // comparison below shows only what the call itself changes, and any other flag it touched
        // would fail the test.
        const uint32_t cellFlags = pmap[x][y].cellFlags;
        spawnLog.clear();
        EXPECT_EQ(drawsOf([&] { applyInstantTileEffectsToCreature(goblin); }), 0u) << c.what;
        EXPECT_EQ(pmap[x][y].cellFlags, cellFlags | (c.marked ? (uint32_t)CELL_NO_HIDDEN_TRAP : 0u))
            << c.what;
        // Being submerged lasts only where the ground allows it: the goblin on bare floor loses
        // the mark during the call, the one in deep water keeps it.
        EXPECT_EQ((goblin->bookkeepingFlags & MARK_SUBMERGED) != 0, c.submergedAfter) << c.what;
        EXPECT_TRUE(spawnLog.empty()) << c.what;
    }
    player.status[STATUS_HALLUCINATING] = 0;
}

TEST_F(TerrainEffectsTest, RespirationArmorKeepsGasesOut) {
    setTile(12, 6, LAYER_GAS, CONFUSION);
    pmap[12][6].gasVolume = 100;
    game.placePlayer(12, 6);
    // The armor is a local object whose rune is not yet known. Using it against the gas must set
    // ITEM_RUNIC_KNOWN, so the player learns the rune from its effect.
    item armor{};
    armor.category = ARMOR;
    armor.flags = ITEM_RUNIC;
    armor.auxValue = ARMOR_RUNIC_RESPIRATION;
    tavrin.equippedArmor = &armor;
    applyInstantTileEffectsToCreature(&player);
    EXPECT_EQ(player.status[STATUS_CONFUSED], 0);
    const std::vector<std::string> said = allMessages();
    EXPECT_NE(std::find(said.begin(), said.end(),
                        "Your armor trembles and a pocket of clean air swirls around you."),
              said.end());
    EXPECT_TRUE(armor.flags & ITEM_RUNIC_KNOWN);
    // The pointer must be cleared before the test returns, because the armor it points at ceases
    // to exist there.
    tavrin.equippedArmor = nullptr;
}

// The replacement for startLevel captures nothing, so the terrain to land on reaches it through
// this variable.
int32_t landing = TILE_NOTHING;

// This adds level records and a chasm at (12,6) to the walled room. The records are indexed from
// 0, so levels[1] is depth 2, the place where whatever falls from depth 1 must turn up.
class FallingTest : public TerrainEffectsTest {
protected:
    void SetUp() override {
        TerrainEffectsTest::SetUp();
        game.levelRecords();
        setTile(12, 6, LAYER_LIQUID, TILE_CHASM);
    }
};

TEST_F(FallingTest, AFallingMonsterGoesToTheDepthBelow) {
    creature *goblin = game.addMonster(12, 6, MONSTER_GOBLIN);
    // 100 health is well above the greatest fall damage of 12, so the goblin survives and its loss
    // can be measured.
    goblin->typeData.maxHealth = 100;
    goblin->health = 100;
    goblin->typeData.bloodFeature = 0; // bloodless: the fall's draws alone are counted
    // A second goblin on firm floor shows that only the one over the chasm leaves the level.
    creature *stayer = game.addMonster(14, 6, MONSTER_GOBLIN);
    EXPECT_EQ(drawsOf([] { monstersFall(); }), 2u) << "the fall's damage, two dice";
    EXPECT_EQ(firstCreature(monsters), stayer);
    EXPECT_EQ(firstCreature(&levels[1].storedMonsters), goblin);
    EXPECT_EQ(goblin->depth, 2);
    EXPECT_TRUE(goblin->bookkeepingFlags & MARK_IN_TRANSIT);
    EXPECT_FALSE(goblin->bookkeepingFlags & MARK_FALLING);
    EXPECT_GE(100 - goblin->health, 6);
    EXPECT_LE(100 - goblin->health, 12);
    EXPECT_FALSE(pmap[12][6].cellFlags & CELL_HAS_MONSTER);
    removeCreature(&levels[1].storedMonsters, goblin);
}

TEST_F(FallingTest, ACreatureThatOnlyWakesWithItsMachineBreaksInstead) {
    creature *guardian = game.addMonster(12, 6, MONSTER_STONE_GUARDIAN);
    // No draws are made, since the guardian takes no fall damage: it dies on the spot and never
    // reaches the list of the depth below.
    EXPECT_EQ(drawsOf([] { monstersFall(); }), 0u);
    EXPECT_TRUE(guardian->bookkeepingFlags & MARK_DIED);
    EXPECT_EQ(levels[1].storedMonsters.head, nullptr);
}

// The landing terrain decides the harm. From depth 1 the damage is drawn even over deep water,
// which then spares the player, so both rows expect two draws. At the deepest level there is
// nowhere further to go: the depth stays, nothing is drawn and another message is given.
TEST_F(FallingTest, ThePlayerFallsToTheNextDepth) {
    const struct {
        int16_t depth;
        int32_t landing;
        bool hurt;
        const char *message;
    } cases[] = {
        {1, TILE_NOTHING, true, "You are injured by the fall."},
        {1, TILE_DEEP_WATER, false, "You fall into deep water, unharmed."},
        {DEEPEST_LEVEL, TILE_NOTHING, false, "A strange force seizes you as you fall."},
    };
    for (const auto &c : cases) {
        turnLog.clear();
        turnCalls.animateFlares = loggingTurnCallees().animateFlares;
        game.placePlayer(12, 6);
        player.typeData.bloodFeature = 0; // bloodless: the fall's draws alone are counted
        // The row before has replaced the chasm with its landing terrain, so it is dug again.
        setTile(12, 6, LAYER_LIQUID, TILE_CHASM);
        tavrin.currentDepth = c.depth;
        // Both depths start out equal, so a fall to a new depth must raise the deepest one as
        // well.
        tavrin.deepestDepth = c.depth;
        player.bookkeepingFlags |= MARK_FALLING;
        // The new level puts the player on the same cell, over the landing terrain.
        landing = c.landing;
        // No level is built. The callback only changes the terrain under the player, and it must
        // do so during the fall, because the landing is judged by what lies there after the new
        // level has started.
        turnCalls.startLevel = [](int16_t, int16_t) { setTile(12, 6, LAYER_LIQUID, landing); };
        scriptAcknowledgments(2);
        const int16_t health = player.health;
        const uint32_t draws = drawsOf([] { playerFalls(); });
        EXPECT_EQ(draws, c.depth < DEEPEST_LEVEL ? 2u : 0u) << "the damage, drawn on landing";
        EXPECT_EQ(tavrin.currentDepth, c.depth < DEEPEST_LEVEL ? c.depth + 1 : c.depth);
        EXPECT_EQ(tavrin.deepestDepth, tavrin.currentDepth);
        EXPECT_EQ(lastMessage(), c.message);
        EXPECT_EQ(player.health < health, c.hurt);
        EXPECT_FALSE(player.bookkeepingFlags & MARK_FALLING);
        // Exactly one flare is shown on each row, the deepest level included, and none may remain
        // queued afterwards.
        EXPECT_EQ(turnLog, (std::vector<std::string>{"animateFlares 1"}));
        EXPECT_EQ(tavrin.flareCount, 0);
    }
}

} // namespace
