// The seed catalog: the report of one level as text and CSV, and the range of seeds it covers.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "Architect.h"
#include "IO.h"
#include "Items.h"
#include "Math.h"
#include "Monsters.h"
#include "NullConsole.h"
#include "SeedCatalog.h"
#include "TavrinMain.h"
#include "Utilities.h"
#include "support/ItemFixture.h"
#include "support/LevelFixture.h"
#include "support/MapFixture.h"
#include "support/TempDirectory.h"

namespace {

constexpr int32_t LOCKED_CAGE = 50;
constexpr int32_t COMMUTATION_ALTAR = 186;
constexpr int32_t RESURRECTION_ALTAR = 190;
constexpr int16_t MUTATION_AGILE = 2;

// What the writer puts into a stream, as a string.
std::string captured(const std::function<void(FILE *)> &write) {
    char *buffer = nullptr;
    size_t size = 0;
    FILE *stream = open_memstream(&buffer, &size);
    write(stream);
    fclose(stream);
    std::string text(buffer, size);
    free(buffer);
    return text;
}

class SeedCatalogTest : public ::testing::Test {
protected:
    // No machine of the fixture levels is a door guard the architect built.
    void SetUp() override {
        tavrin.omniscientView = true;
        tavrin.lastMachineNumber = 0;
    }
    void TearDown() override { tavrin.omniscientView = false; }

    // A creature of the kind standing at (x, y), at the head of the list; the level frees it.
    creature *addCreature(creatureList *list, int32_t kind, int16_t x, int16_t y) {
        creature *monst = new creature{};
        monst->typeData = monsterCatalog[kind];
        monst->health = monst->typeData.maxHealth;
        monst->state = STATE_SLEEPING;
        monst->location = {x, y};
        monst->depth = level.depth;
        pmap[x][y].cellFlags |= list == dormantMonsters ? CELL_HAS_DORMANT : CELL_HAS_MONSTER;
        prependCreature(list, monst);
        return monst;
    }

    std::string report(bool csv, uint64_t seed = 42) {
        return captured([&](FILE *out) { printSeedCatalogDepth(out, seed, level.depth, csv); });
    }

    // A level of floor at the altars' depth; the items are freed before the level's creatures.
    struct depthLevel : levelFixture {
        explicit depthLevel(int16_t d) : levelFixture(d), depth(d) { openFloor(); }
        int16_t depth;
    };
    depthLevel level{13};
    itemFixture items;
};

// A level with something of every kind the catalog reports, laid out so that each rule shows.
class SeedCatalogLevelTest : public SeedCatalogTest {
protected:
    void SetUp() override {
        SeedCatalogTest::SetUp();
        // The floor chain is newest first: the last item put down is reported first.
        item *key = items.floor(KEY, KEY_DOOR, 9, 5);
        key->depthOfOrigin = 13;
        key->keyLocations[0] = keyLocation{.x = 20, .y = 10};
        pmap[20][10].machineId = 5;
        items.floor(AMULET, 0, 8, 5);
        items.floor(GOLD, 0, 7, 5, 60);
        items.floor(GOLD, 0, 6, 5, 40);
        items.floor(SCROLL, SCROLL_ENCHANTING, 5, 5, 2);
        setTile(5, 5, LAYER_DUNGEON, TILE_CARPET);
        pmap[5][5].machineId = 3;

        creature *goblin = addCreature(monsters, MONSTER_GOBLIN, 30, 10);
        goblin->mutationId = MUTATION_AGILE;
        goblin->carriedItem = itemFixture::make(WEAPON, WEAPON_SWORD);
        goblin->carriedItem->enchantment = 2;
        creature *ogre = addCreature(dormantMonsters, MONSTER_OGRE, 31, 10);
        ogre->carriedItem = itemFixture::make(GOLD, 0, 25);
        creature *mystic = addCreature(dormantMonsters, MONSTER_GOBLIN_MYSTIC, 32, 10);
        mystic->carriedItem = itemFixture::make(WAND, WAND_SLOWNESS);
        mystic->carriedItem->charges = 4;

        creature *conjurer = addCreature(monsters, MONSTER_GOBLIN_CONJURER, 40, 10);
        conjurer->bookkeepingFlags |= MARK_CAPTIVE;
        creature *monkey = addCreature(monsters, MONSTER_MONKEY, 41, 10);
        monkey->bookkeepingFlags |= MARK_CAPTIVE;
        monkey->mutationId = MUTATION_AGILE;
        setTile(41, 10, LAYER_DUNGEON, LOCKED_CAGE);
        creature *ally = addCreature(dormantMonsters, MONSTER_NAGA, 42, 10);
        ally->state = STATE_ALLY;

        setTile(50, 3, LAYER_DUNGEON, RESURRECTION_ALTAR);
        pmap[50][3].machineId = 7;
        setTile(60, 3, LAYER_DUNGEON, COMMUTATION_ALTAR);
        setTile(62, 3, LAYER_DUNGEON, COMMUTATION_ALTAR);
        pmap[60][3].machineId = 73;
        pmap[62][3].machineId = 73;
        setTile(10, 20, LAYER_DUNGEON, COMMUTATION_ALTAR);
        pmap[10][20].machineId = 2;
        setTile(12, 20, LAYER_DUNGEON, COMMUTATION_ALTAR);
        pmap[12][20].machineId = 49;
        setTile(14, 20, LAYER_DUNGEON, COMMUTATION_ALTAR);
        pmap[14][20].machineId = 65535;
    }
};

// Floor items in chain order with their vaults and doors, the gold, what creatures carry (gold
// left out), allies and captives of both lists, then the altars: one line per resurrection
// altar and one per machine of commutation altars numbered below 50; those of machines 73 and
// 65535 are left out.
TEST_F(SeedCatalogLevelTest, TextReportsEveryThingInItsOrder) {
    EXPECT_EQ(report(false), "    Depth 13:\n"
                             "        2 scrolls of enchanting (vault 3)\n"
                             "        A door key (opens vault 4)\n"
                             "        100 gold pieces (2 piles)\n"
                             "        A +2 sword <14> (goblin [agile])\n"
                             "        A wand of slowness [4] (goblin mystic)\n"
                             "        A caged monkey [agile]\n"
                             "        A shackled goblin conjurer\n"
                             "        An allied naga\n"
                             "        A resurrection altar (vault 7)\n"
                             "        A commutation altar (vault 2)\n"
                             "        A commutation altar (vault 49)\n");
}

TEST_F(SeedCatalogLevelTest, CsvGivesOneRowPerThingWithItsFields) {
    const std::string s = "QZ 1.9,18446744073709551615,13,";
    EXPECT_EQ(
        report(true, 18446744073709551615ULL),
        s + "2,scroll,enchanting,,,3,,,,\n" + s + "1,key,door key,,,,4,,,\n" + s +
            "100,gold,gold pieces (2 piles),,,,,,,\n" + s + "1,weapon,sword,2,,,,goblin,,agile\n" +
            s + "1,wand,slowness,4,,,,goblin mystic,,\n" + s + "1,ally,monkey,,,,,,caged,agile\n" +
            s + "1,ally,goblin conjurer,,,,,,shackled,\n" + s + "1,ally,naga,,,,,,allied,\n" + s +
            "1,altar,resurrection altar,,,7,,,,\n" + s + "1,altar,commutation altar,,,2,,,,\n" + s +
            "1,altar,commutation altar,,,49,,,,\n");
}

TEST_F(SeedCatalogTest, AltarsAreReportedFromDepth13On) {
    setTile(50, 3, LAYER_DUNGEON, RESURRECTION_ALTAR);
    setTile(51, 3, LAYER_DUNGEON, COMMUTATION_ALTAR);
    pmap[50][3].machineId = 1;
    pmap[51][3].machineId = 2;
    level.depth = 12;
    EXPECT_EQ(report(false), "    Depth 12:\n");
    level.depth = 14;
    EXPECT_EQ(report(false), "    Depth 14:\n"
                             "        A resurrection altar (vault 1)\n"
                             "        A commutation altar (vault 2)\n");
}

TEST_F(SeedCatalogTest, OneGoldPileHasNoCount) {
    items.floor(GOLD, 0, 3, 3, 17);
    EXPECT_EQ(report(false), "    Depth 13:\n        17 gold pieces\n");
    EXPECT_EQ(report(true), "QZ 1.9,42,13,17,gold,gold pieces,,,,,,,\n");
}

TEST_F(SeedCatalogTest, AnEmptyLevelReportsOnlyItsDepth) {
    EXPECT_EQ(report(false), "    Depth 13:\n");
    EXPECT_EQ(report(true), "");
}

// Floors, plain and cage altars and the amulet's floor show a machine's items without being a
// vault; an item on any other tile of a machine lies in that vault.
TEST_F(SeedCatalogTest, OnlyTheVaultsOwnTilesGiveAVaultNumber) {
    const struct {
        int32_t tile;
        const char *vault;
    } cases[] = {
        {TILE_FLOOR, ""}, {41, ""},  {45, ""},           {46, ""},
        {47, ""},         {185, ""}, {TILE_CARPET, "9"}, {TILE_MARBLE_FLOOR, "9"},
        {42, "9"},
    };
    items.floor(POTION, POTION_TELEPATHY, 12, 12);
    pmap[12][12].machineId = 9;
    for (const auto &c : cases) {
        setTile(12, 12, LAYER_DUNGEON, c.tile);
        EXPECT_EQ(report(true),
                  std::string("QZ 1.9,42,13,1,potion,telepathy,,,") + c.vault + ",,,,\n")
            << "tile " << c.tile;
    }
    pmap[12][12].machineId = 0;
    setTile(12, 12, LAYER_DUNGEON, TILE_CARPET);
    EXPECT_EQ(report(false), "    Depth 13:\n        A potion of telepathy\n");
}

// Enchantment for the categories that have one, charges for wands, nothing for the rest; the
// runic by name.
TEST_F(SeedCatalogTest, EnchantmentAndRunicFields) {
    const struct {
        uint16_t category;
        int16_t kind;
        const char *fields; // category to runic
    } cases[] = {
        {WEAPON, WEAPON_AXE, "weapon,axe,-1,"},
        {ARMOR, ARMOR_PLATE, "armor,plate armor,-1,"},
        {STAFF, STAFF_LIGHTNING, "staff,lightning,-1,"},
        {RING, RING_CLAIRVOYANCE, "ring,clairvoyance,-1,"},
        {CHARM, CHARM_HEALTH, "charm,health,-1,"},
        {WAND, WAND_PLENTY, "wand,plenty,7,"},
        {POTION, POTION_LIFE, "potion,life,,"},
        {FOOD, FOOD_MANGO, "food,mango,,"},
        {GEM, 0, "gem,lumenstone,,"},
    };
    for (const auto &c : cases) {
        item *theItem = items.floor(c.category, c.kind, 4, 4);
        theItem->enchantment = -1;
        theItem->charges = 7;
        EXPECT_EQ(report(true), std::string("QZ 1.9,42,13,1,") + c.fields + ",,,,,\n") << c.fields;
        removeItemFromChain(theItem, floorItems);
        deleteItem(theItem);
    }

    item *armor = items.floor(ARMOR, ARMOR_BANDED_MAIL, 4, 4);
    armor->flags |= ITEM_RUNIC;
    armor->auxValue = ARMOR_RUNIC_REFLECTION;
    EXPECT_EQ(report(true), "QZ 1.9,42,13,1,armor,banded mail,0,reflection,,,,,\n");
}

TEST_F(SeedCatalogTest, TheAmuletIsLeftOutWhereverItLies) {
    items.floor(AMULET, 0, 4, 4);
    EXPECT_EQ(report(false), "    Depth 13:\n");
}

// A cage key or a key whose door has no machine: only door keys say what they open. A door that
// the architect built no record for is taken to be numbered right after its vault.
TEST_F(SeedCatalogTest, OnlyDoorKeysNameAVault) {
    item *cageKey = items.floor(KEY, KEY_CAGE, 4, 4);
    cageKey->depthOfOrigin = 13;
    cageKey->keyLocations[0] = keyLocation{.x = 20, .y = 10};
    pmap[20][10].machineId = 6;
    EXPECT_EQ(report(true), "QZ 1.9,42,13,1,key,cage key,,,,,,,\n");
    cageKey->kind = KEY_DOOR;
    pmap[20][10].machineId = 1;
    EXPECT_EQ(report(true), "QZ 1.9,42,13,1,key,door key,,,,0,,,\n");
}

TEST_F(SeedCatalogTest, TheDeadAreNotReported) {
    creature *ally = addCreature(monsters, MONSTER_JACKAL, 5, 5);
    ally->state = STATE_ALLY;
    ally->carriedItem = itemFixture::make(POTION, POTION_SPEED);
    ally->bookkeepingFlags |= MARK_DIED;
    EXPECT_EQ(report(false), "    Depth 13:\n");
}

// The seeds a catalog covers.
TEST(SeedCatalogRangeTest, TheRangeStopsAtTheLargestSeed) {
    const struct {
        uint64_t start, count, first, printed;
    } cases[] = {
        {1, 1000, 1, 1000},
        {5, 0, 5, 0},
        {UINT64_MAX, 1, UINT64_MAX, 1},
        {UINT64_MAX, 5, UINT64_MAX, 1},
        {UINT64_MAX - 9, UINT64_MAX, UINT64_MAX - 9, 10},
        {2, UINT64_MAX, 2, UINT64_MAX - 1},
        {0, 3, 1, 2},
        {0, 0, 1, 0},
        {0, UINT64_MAX, 1, UINT64_MAX - 1},
    };
    for (const auto &c : cases) {
        const seedRange range = seedCatalogRange(c.start, c.count);
        EXPECT_EQ(range.first, c.first) << c.start << " " << c.count;
        EXPECT_EQ(range.count, c.printed) << c.start << " " << c.count;
    }
}

struct catalogOutput {
    std::string out;
    std::string log;
};

catalogOutput catalogOf(uint64_t start, uint64_t count, uint32_t depth, bool csv) {
    catalogOutput result;
    result.out = captured([&](FILE *out) {
        result.log =
            captured([&](FILE *log) { printSeedCatalogTo(out, log, start, count, depth, csv); });
    });
    return result;
}

const std::string bannerTail =
    "Generated with QZ 1.11.0. Dungeons unchanged since QZ 1.9.\n\n"
    "To play one of these seeds, press control-N from the title screen and enter the seed "
    "number.\n";

// No seeds: the banner alone, on standard output for text; for CSV the banner goes to the log
// and standard output holds the header line only.
TEST(SeedCatalogBannerTest, NoSeedsGiveTheBannerAndTheHeader) {
    const catalogOutput text = catalogOf(5, 0, 3, false);
    EXPECT_EQ(text.out, "Varnok seed catalog, seeds 5 to 4, through depth 3.\n" + bannerTail);
    EXPECT_EQ(text.log, "");

    const catalogOutput csv = catalogOf(5, 0, 3, true);
    EXPECT_EQ(csv.out, "dungeon_version,seed,depth,quantity,category,kind,enchantment,runic,"
                       "vault_number,opens_vault_number,carried_by_monster_name,"
                       "ally_status_name,mutation_name\n");
    EXPECT_EQ(csv.log, "Varnok seed catalog, seeds 5 to 4, through depth 3.\n" + bannerTail);
}

// Whole catalogs as the programs run them: every seed set up as a new game on the null console,
// in a scratch directory of its own.
class WholeCatalogTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedConsole = currentConsole;
        currentConsole = nullConsole;
    }
    void TearDown() override { currentConsole = savedConsole; }

    // The names of the files in the working directory.
    static std::vector<std::string> filesLeft() {
        std::vector<std::string> names;
        for (const auto &entry : std::filesystem::directory_iterator(".")) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }

    scratchDirectory scratch;
    consoleDriver savedConsole;
};

// The gameplay draws of seed 3's set-up and its first three depths.
constexpr uint32_t PINNED_DRAWS_OF_SEED_3 = 61003;

const std::string pinnedCatalog = R"(Varnok seed catalog, seeds 1 to 3, through depth 3.
Generated with QZ 1.11.0. Dungeons unchanged since QZ 1.9.

To play one of these seeds, press control-N from the title screen and enter the seed number.
Seed 1:
    Depth 1:
        A potion of speed
        A +0 war hammer <20>
        A scroll of negation
        A potion of fire immunity
        +0 leather armor [3]<10>
    Depth 2:
        A scroll of enchanting
        6 +0 incendiary darts <12>
        A scroll of enchanting
        A potion of life
        A scroll of aggravate monsters
        A +1 invisibility charm (ready) (vault 1)
        A staff of tunneling [2/2] (vault 1)
        A +3 spear of airborne slaying <13> (vault 1)
        A +0 sword <14> (vault 1)
        A +0 war pike <18> (vault 1)
        A wand of plenty [2] (vault 1)
        A door key (opens vault 1)
    Depth 3:
        Some food
        A +0 sword <14>
        A scroll of negation
        A potion of strength
        A -2 flail <17>
        A +2 teleportation charm (ready)
        A mango
        355 gold pieces (3 piles)
        A shackled monkey
Seed 2:
    Depth 1:
        A scroll of enchanting
        A potion of life
        A potion of darkness
        A +3 ring of regeneration
        A potion of hallucination
        93 gold pieces
    Depth 2:
        A potion of descent
        A scroll of identify
        A potion of levitation
        A potion of strength
        A potion of fire immunity
    Depth 3:
        A potion of hallucination
        A -2 flail of mercy <17>
        A potion of paralysis
        A scroll of summon monsters
        A staff of poison [2/2]
        A mango
        A +1 ring of transference (vault 1)
        A staff of discord [2/2] (vault 1)
        A +2 haste charm (ready) (vault 1)
        +0 plate armor [11]<19> (vault 1)
        A +0 war pike <18> (vault 1)
        +0 splint mail [9]<17> (vault 1)
        A wand of invisibility [5] (vault 1)
        A door key (opens vault 1)
Seed 3:
    Depth 1:
        A potion of caustic gas
        A staff of poison [2/2]
        A scroll of enchanting
        A potion of telepathy
        A potion of descent
        9 +0 javelins <15>
        A potion of strength
        83 gold pieces
    Depth 2:
        A +1 flail <17>
        A +1 whip <14>
        A staff of poison [2/2]
        A wand of beckoning [3]
        A wand of empowerment [1]
        A potion of descent
        A potion of strength
        5 +0 incendiary darts <12>
        161 gold pieces (2 piles)
        A shackled goblin
        A shackled goblin conjurer
    Depth 3:
        A staff of lightning [3/3]
        A scroll of discord
        A scroll of enchanting
        A scroll of enchanting
        A potion of caustic gas
        A potion of fire immunity
        A potion of descent
        A potion of fire immunity
        +0 leather armor [3]<10>
        A potion of caustic gas
        A potion of descent
        A potion of life
        Some food
        137 gold pieces
        A shackled monkey
)";

// The catalog of seeds 1 to 3 through depth 3, word for word, and the number of gameplay draws
// the last seed took: a change to any draw of the set-up or of the first levels shows here. The
// catalog leaves no file behind and the map drawn again.
TEST_F(WholeCatalogTest, ThreeSeedsThroughDepthThreeReadExactly) {
    const catalogOutput text = catalogOf(1, 3, 3, false);
    EXPECT_EQ(text.out, pinnedCatalog);
    EXPECT_EQ(text.log, "");
    EXPECT_EQ(randomNumbersGenerated, PINNED_DRAWS_OF_SEED_3);
    EXPECT_EQ(filesLeft(), std::vector<std::string>{});
    EXPECT_TRUE(mapDrawingEnabled);
}

// The lines of the text catalog from "Seed n:" up to the next seed's line.
std::string seedBlock(const std::string &catalog, uint64_t seed) {
    const std::string heading = "Seed " + std::to_string(seed) + ":\n";
    const size_t begin = catalog.find(heading);
    if (begin == std::string::npos) {
        return "";
    }
    const size_t end = catalog.find("\nSeed ", begin);
    return catalog.substr(begin, end == std::string::npos ? std::string::npos : end + 1 - begin);
}

// The CSV rows of one seed, in order.
std::string seedRows(const std::string &csv, uint64_t seed) {
    const std::string mark = "QZ 1.9," + std::to_string(seed) + ",";
    std::string rows;
    size_t begin = 0;
    while (begin < csv.size()) {
        const size_t end = csv.find('\n', begin);
        const std::string line = csv.substr(begin, end - begin + 1);
        if (line.rfind(mark, 0) == 0) {
            rows += line;
        }
        begin = end == std::string::npos ? csv.size() : end + 1;
    }
    return rows;
}

// Each seed's game is set up afresh: its block does not depend on the seeds printed before it.
TEST_F(WholeCatalogTest, ASeedReadsTheSameAloneAndInARange) {
    const catalogOutput range = catalogOf(5, 4, 3, false);
    const catalogOutput alone = catalogOf(7, 1, 3, false);
    ASSERT_NE(seedBlock(range.out, 7), "");
    EXPECT_EQ(seedBlock(range.out, 7), seedBlock(alone.out, 7));
    EXPECT_EQ(alone.out.substr(alone.out.find("Seed 7:")), seedBlock(alone.out, 7));

    const catalogOutput rangeCsv = catalogOf(5, 4, 3, true);
    const catalogOutput aloneCsv = catalogOf(7, 1, 3, true);
    ASSERT_NE(seedRows(rangeCsv.out, 7), "");
    EXPECT_EQ(seedRows(rangeCsv.out, 7), seedRows(aloneCsv.out, 7));
    EXPECT_EQ(aloneCsv.out,
              std::string(SEED_CATALOG_CSV_HEADER) + "\n" + seedRows(aloneCsv.out, 7));
    EXPECT_EQ(rangeCsv.log, "Varnok seed catalog, seeds 5 to 8, through depth 3.\n" + bannerTail +
                                "Scanning seed 5...\nScanning seed 6...\nScanning seed 7...\n"
                                "Scanning seed 8...\n");
    EXPECT_EQ(filesLeft(), std::vector<std::string>{});
}

// With no depth to scan each seed is still set up as a game (its level seeds are drawn) and torn
// down, with no depth reported.
TEST_F(WholeCatalogTest, AScanDepthOfZeroReportsNoDepth) {
    const catalogOutput text = catalogOf(41, 2, 0, false);
    EXPECT_EQ(text.out, "Varnok seed catalog, seeds 41 to 42, through depth 0.\n" + bannerTail +
                            "Seed 41:\nSeed 42:\n");
    EXPECT_GT(randomNumbersGenerated, 0u);

    const catalogOutput csv = catalogOf(41, 2, 0, true);
    EXPECT_EQ(csv.out, std::string(SEED_CATALOG_CSV_HEADER) + "\n");
    EXPECT_EQ(csv.log, "Varnok seed catalog, seeds 41 to 42, through depth 0.\n" + bannerTail +
                           "Scanning seed 41...\nScanning seed 42...\n");
    EXPECT_EQ(filesLeft(), std::vector<std::string>{});
}

// The vault a door key opens is the one its door guards, also where the vault built another
// machine before its door: on these levels the door is not numbered right after its vault.
TEST_F(WholeCatalogTest, ADoorKeyOpensTheVaultItsDoorGuards) {
    const std::string seed562 = seedBlock(catalogOf(562, 1, 2, false).out, 562);
    EXPECT_NE(seed562.find("        A door key (vault 3) (opens vault 1)\n"), std::string::npos)
        << seed562;
    EXPECT_NE(seed562.find("        A door key (opens vault 3)\n"), std::string::npos) << seed562;
    EXPECT_EQ(seed562.find("opens vault 4"), std::string::npos) << seed562;

    const std::string seed581 = seedBlock(catalogOf(581, 1, 3, false).out, 581);
    EXPECT_NE(seed581.find("        A +1 ring of reaping (vault 1)\n"), std::string::npos)
        << seed581;
    EXPECT_NE(seed581.find("        A door key (opens vault 1)\n"), std::string::npos) << seed581;
    EXPECT_EQ(seed581.find("opens vault 2"), std::string::npos) << seed581;
}

// Over the first levels of a run of seeds, every door key names a vault that touches its door
// and that the door's own machine is not.
TEST_F(WholeCatalogTest, EveryDoorKeyNamesAVaultBesideItsDoor) {
    char path[PATH_MAX_LENGTH] = "Catalog.varnoksave";
    int doorKeys = 0;
    for (uint64_t seed : {560ULL, 561ULL, 562ULL, 581ULL, 600ULL, 601ULL}) {
        copyText(currentFilePath, path, PATH_MAX_LENGTH);
        initializeTavrin(seed);
        tavrin.omniscientView = true;
        for (int16_t depth = 1; depth <= 3; depth++) {
            const int16_t previous = depth == 1 ? 1 : tavrin.currentDepth;
            tavrin.currentDepth = depth;
            startLevel(previous, 1);
            std::vector<const item *> keys;
            for (const item *theItem = floorItems->next; theItem; theItem = theItem->next) {
                if (theItem->category == KEY && theItem->kind == KEY_DOOR) {
                    keys.push_back(theItem);
                }
            }
            // Door keys in creatures' hands come after the floor's, as the catalog lists them.
            for (creatureList *list : {monsters, dormantMonsters}) {
                for (creatureIterator it = iterateCreatures(list); hasNextCreature(it);) {
                    const item *carried = nextCreature(&it)->carriedItem;
                    if (carried && carried->category == KEY && carried->kind == KEY_DOOR) {
                        keys.push_back(carried);
                    }
                }
            }
            const std::string rows =
                captured([&](FILE *out) { printSeedCatalogDepth(out, seed, depth, true); });
            std::vector<int> opened;
            for (size_t at = rows.find(",key,door key,"); at != std::string::npos;
                 at = rows.find(",key,door key,", at + 1)) {
                // enchantment, runic and vault_number come before opens_vault_number
                size_t field = at + std::string(",key,door key,").size();
                for (int skip = 0; skip < 3; skip++) {
                    field = rows.find(',', field) + 1;
                }
                opened.push_back(std::atoi(rows.c_str() + field));
            }
            ASSERT_EQ(opened.size(), keys.size()) << "seed " << seed << " depth " << depth;
            for (size_t k = 0; k < keys.size(); k++) {
                const keyLocation door = keys[k]->keyLocations[0];
                const int doorMachine = pmap[door.x][door.y].machineId;
                bool touches = false;
                for (int dir = 0; dir < DIRECTION_COUNT; dir++) {
                    const int x = door.x + nbDirs[dir][0];
                    const int y = door.y + nbDirs[dir][1];
                    touches = touches || (x >= 0 && y >= 0 && x < MAP_WIDTH && y < MAP_HEIGHT &&
                                          pmap[x][y].machineId == opened[k]);
                }
                EXPECT_TRUE(touches && opened[k] != doorMachine && opened[k] > 0)
                    << "seed " << seed << " depth " << depth << ": door of machine " << doorMachine
                    << " opens " << opened[k];
                doorKeys++;
            }
        }
        freeEverything();
        remove(currentFilePath);
    }
    EXPECT_GE(doorKeys, 4);
    EXPECT_EQ(filesLeft(), std::vector<std::string>{});
}

} // namespace
