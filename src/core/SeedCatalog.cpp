// The seed catalog: what the first levels of a range of seeds hold, as text or CSV.
#include "SeedCatalog.h"

#include <bit>
#include <cctype>
#include <cinttypes>
#include <cstring>

#include "Architect.h"
#include "Cells.h"
#include "IO.h"
#include "Items.h"
#include "Math.h"
#include "Monsters.h"
#include "Recordings.h"
#include "TavrinMain.h"
#include "Utilities.h"
#include "Varnok.h"

// Altars are reported from this depth on.
static constexpr int16_t ALTAR_REPORT_DEPTH = 13;

// Rows of the dungeon layer the report looks for or leaves out.
static constexpr int32_t TILE_CANDLE_ALTAR = 41;
static constexpr int32_t TILE_ALTAR_CAGE_OPEN = 45;
static constexpr int32_t TILE_ALTAR_CAGE_RETRACTABLE = 46;
static constexpr int32_t TILE_ALTAR_CAGE_CLOSED = 47;
static constexpr int32_t TILE_AMULET_FLOOR = 185;
static constexpr int32_t TILE_COMMUTATION_ALTAR = 186;
static constexpr int32_t TILE_RESURRECTION_ALTAR = 190;

// Commutation altars are collected for the machine numbers below this; a cell's machine number
// can be far larger, and those are left out.
static constexpr int COMMUTATION_MACHINE_LIMIT = 50;

static constexpr const char *REPORT_INDENT = "        ";

// The text fields of one CSV row after the quantity, in header order; empty fields are "".
struct catalogRow {
    int quantity = 0;
    const char *category = "";
    const char *kind = "";
    const char *enchantment = "";
    const char *runic = "";
    const char *vaultNumber = "";
    const char *opensVaultNumber = "";
    const char *carriedByMonsterName = "";
    const char *allyStatusName = "";
    const char *mutationName = "";
};

static void printCsvRow(FILE *out, uint64_t seed, int16_t depth, const catalogRow &row) {
    fprintf(out, "%s,%" PRIu64 ",%i,%i,%s,%s,%s,%s,%s,%s,%s,%s,%s\n", DUNGEON_VERSION, seed, depth,
            row.quantity, row.category, row.kind, row.enchantment, row.runic, row.vaultNumber,
            row.opensVaultNumber, row.carriedByMonsterName, row.allyStatusName, row.mutationName);
}

static bool onMap(int x, int y) {
    return x >= 0 && x < MAP_WIDTH && y >= 0 && y < MAP_HEIGHT;
}

static const char *categoryName(uint16_t category) {
    const int bit = std::countr_zero(category);
    return category != 0 && bit < NUMBER_ITEM_CATEGORIES ? itemCategoryNames[bit] : "unknown";
}

static const char *mutationName(const creature *monst) {
    if (monst->mutationId < 0 || monst->mutationId >= NUMBER_MUTATIONS) {
        return nullptr;
    }
    return mutationCatalog[monst->mutationId].name;
}

// The creature's kind name, followed in brackets by its mutation's name when it has one.
static void describedKindName(const creature *monst, char *out, size_t size) {
    if (const char *mutation = mutationName(monst)) {
        snprintf(out, size, "%s [%s]", monst->typeData.name, mutation);
    } else {
        snprintf(out, size, "%s", monst->typeData.name);
    }
}

// The machine of the vault the item lies in, or 0. Floors, plain altars, the cage altars and
// the amulet's floor are where a machine shows its items, not vaults of their own.
static int itemVaultNumber(const item *theItem) {
    const int x = theItem->location.x;
    const int y = theItem->location.y;
    if (!onMap(x, y) || pmap[x][y].machineId == 0) {
        return 0;
    }
    switch (pmap[x][y].terrainLayers[LAYER_DUNGEON]) {
    case TILE_FLOOR:
    case TILE_CANDLE_ALTAR:
    case TILE_ALTAR_CAGE_OPEN:
    case TILE_ALTAR_CAGE_RETRACTABLE:
    case TILE_ALTAR_CAGE_CLOSED:
    case TILE_AMULET_FLOOR:
        return 0;
    default:
        return pmap[x][y].machineId;
    }
}

// A door key opens the vault that the machine of its door guards: the door is that vault's
// vestibule. The vestibule is most often numbered right after its vault, but not when the vault
// built other machines before it (a machine of its own for an item it holds), so the vault is
// the one the architect built the door guard for. A door the architect has no record of (which
// a level just built never has) is taken to be numbered right after its vault.
static bool opensVaultNumber(const item *theItem, int *vault) {
    if (theItem->category != KEY || theItem->kind != KEY_DOOR) {
        return false;
    }
    const int x = theItem->keyLocations[0].x;
    const int y = theItem->keyLocations[0].y;
    const int16_t door = onMap(x, y) ? (int16_t)pmap[x][y].machineId : 0;
    const int16_t guarded = guardedVaultNumber(door);
    *vault = guarded != 0 ? guarded : door - 1;
    return true;
}

// The value shown as an item's enchantment: charges for wands; nothing for categories that
// have no enchantment.
static bool itemEnchantmentValue(const item *theItem, int *value) {
    switch (theItem->category) {
    case WEAPON:
    case ARMOR:
    case STAFF:
    case RING:
    case CHARM:
        *value = theItem->enchantment;
        return true;
    case WAND:
        *value = theItem->charges;
        return true;
    default:
        return false;
    }
}

static void printItem(FILE *out, uint64_t seed, int16_t depth, bool csv, const item *theItem,
                      const creature *carrier) {
    int vault = itemVaultNumber(theItem);
    int opensVault = 0;
    const bool isDoorKey = opensVaultNumber(theItem, &opensVault);

    if (csv) {
        char kind[ITEM_NAME_SIZE] = "";
        char runic[ITEM_NAME_SIZE] = "";
        char enchantment[16] = "";
        char vaultText[16] = "";
        char opensVaultText[16] = "";
        itemKindName(theItem, kind);
        itemRunicName(theItem, runic);
        int value;
        if (itemEnchantmentValue(theItem, &value)) {
            snprintf(enchantment, sizeof(enchantment), "%i", value);
        }
        if (vault != 0) {
            snprintf(vaultText, sizeof(vaultText), "%i", vault);
        }
        if (isDoorKey) {
            snprintf(opensVaultText, sizeof(opensVaultText), "%i", opensVault);
        }
        const char *mutation = carrier ? mutationName(carrier) : nullptr;
        printCsvRow(out, seed, depth,
                    catalogRow{.quantity = theItem->quantity,
                               .category = categoryName(theItem->category),
                               .kind = kind,
                               .enchantment = enchantment,
                               .runic = runic,
                               .vaultNumber = vaultText,
                               .opensVaultNumber = opensVaultText,
                               .carriedByMonsterName = carrier ? carrier->typeData.name : "",
                               .mutationName = mutation ? mutation : ""});
        return;
    }

    char name[ITEM_NAME_SIZE];
    itemName(theItem, name, true, true, nullptr);
    name[0] = (char)toupper((unsigned char)name[0]);
    char vaultText[40] = "";
    char opensVaultText[40] = "";
    if (vault != 0) {
        snprintf(vaultText, sizeof(vaultText), " (vault %i)", vault);
    }
    if (isDoorKey) {
        snprintf(opensVaultText, sizeof(opensVaultText), " (opens vault %i)", opensVault);
    }
    if (carrier) {
        char carrierName[sizeof(carrier->typeData.name) + sizeof(mutation::name) + 4];
        describedKindName(carrier, carrierName, sizeof(carrierName));
        fprintf(out, "%s%s (%s)%s%s\n", REPORT_INDENT, name, carrierName, vaultText,
                opensVaultText);
    } else {
        fprintf(out, "%s%s%s%s\n", REPORT_INDENT, name, vaultText, opensVaultText);
    }
}

static void printAllyOrCaptive(FILE *out, uint64_t seed, int16_t depth, bool csv,
                               const creature *monst) {
    const char *status;
    const char *statusText;
    if (monst->bookkeepingFlags & MARK_CAPTIVE) {
        if (cellHasTMFlag(monst->location.x, monst->location.y, MECH_OPENS_WITH_KEY)) {
            status = "caged"; // a locked cage
            statusText = "A caged ";
        } else {
            status = "shackled";
            statusText = "A shackled ";
        }
    } else {
        status = "allied";
        statusText = "An allied ";
    }

    if (csv) {
        const char *mutation = mutationName(monst);
        printCsvRow(out, seed, depth,
                    catalogRow{.quantity = 1,
                               .category = "ally",
                               .kind = monst->typeData.name,
                               .allyStatusName = status,
                               .mutationName = mutation ? mutation : ""});
        return;
    }
    char name[sizeof(monst->typeData.name) + sizeof(mutation::name) + 4];
    describedKindName(monst, name, sizeof(name));
    fprintf(out, "%s%s%s\n", REPORT_INDENT, statusText, name);
}

static void printAltar(FILE *out, uint64_t seed, int16_t depth, bool csv, const char *kind,
                       int machineNumber) {
    if (csv) {
        char vaultText[16];
        snprintf(vaultText, sizeof(vaultText), "%i", machineNumber);
        printCsvRow(
            out, seed, depth,
            catalogRow{.quantity = 1, .category = "altar", .kind = kind, .vaultNumber = vaultText});
        return;
    }
    fprintf(out, "%sA %s (vault %i)\n", REPORT_INDENT, kind, machineNumber);
}

// Resurrection altars one by one, row by row; commutation altars once per machine, in the order
// of their machine numbers 0 to 49 (an exchange takes two altars of one machine).
static void printAltars(FILE *out, uint64_t seed, int16_t depth, bool csv) {
    bool commutationMachines[COMMUTATION_MACHINE_LIMIT] = {};
    for (int y = 0; y < MAP_HEIGHT; y++) {
        for (int x = 0; x < MAP_WIDTH; x++) {
            const int32_t tile = pmap[x][y].terrainLayers[LAYER_DUNGEON];
            if (tile == TILE_RESURRECTION_ALTAR) {
                printAltar(out, seed, depth, csv, "resurrection altar", pmap[x][y].machineId);
            } else if (tile == TILE_COMMUTATION_ALTAR &&
                       pmap[x][y].machineId < COMMUTATION_MACHINE_LIMIT) {
                commutationMachines[pmap[x][y].machineId] = true;
            }
        }
    }
    for (int machineNumber = 0; machineNumber < COMMUTATION_MACHINE_LIMIT; machineNumber++) {
        if (commutationMachines[machineNumber]) {
            printAltar(out, seed, depth, csv, "commutation altar", machineNumber);
        }
    }
}

static void printGold(FILE *out, uint64_t seed, int16_t depth, bool csv, int total, int piles) {
    if (csv) {
        char kind[40] = "gold pieces";
        if (piles > 1) {
            snprintf(kind, sizeof(kind), "gold pieces (%i piles)", piles);
        }
        printCsvRow(out, seed, depth,
                    catalogRow{.quantity = total, .category = "gold", .kind = kind});
    } else if (piles > 1) {
        fprintf(out, "%s%i gold pieces (%i piles)\n", REPORT_INDENT, total, piles);
    } else {
        fprintf(out, "%s%i gold pieces\n", REPORT_INDENT, total);
    }
}

void printSeedCatalogDepth(FILE *out, uint64_t seed, int16_t depth, bool isCsvFormat) {
    if (!isCsvFormat) {
        fprintf(out, "    Depth %i:\n", depth);
    }

    int goldTotal = 0;
    int goldPiles = 0;
    for (const item *theItem = floorItems ? floorItems->next : nullptr; theItem;
         theItem = theItem->next) {
        if (theItem->category == GOLD) {
            goldPiles++;
            goldTotal += theItem->quantity;
        } else if (theItem->category != AMULET) {
            printItem(out, seed, depth, isCsvFormat, theItem, nullptr);
        }
    }
    if (goldTotal > 0) {
        printGold(out, seed, depth, isCsvFormat, goldTotal, goldPiles);
    }

    creatureList *lists[2] = {monsters, dormantMonsters};
    for (creatureList *list : lists) {
        for (creatureIterator it = iterateCreatures(list); hasNextCreature(it);) {
            const creature *monst = nextCreature(&it);
            if (monst->carriedItem && monst->carriedItem->category != GOLD) {
                printItem(out, seed, depth, isCsvFormat, monst->carriedItem, monst);
            }
        }
    }
    for (creatureList *list : lists) {
        for (creatureIterator it = iterateCreatures(list); hasNextCreature(it);) {
            const creature *monst = nextCreature(&it);
            if ((monst->bookkeepingFlags & MARK_CAPTIVE) || monst->state == STATE_ALLY) {
                printAllyOrCaptive(out, seed, depth, isCsvFormat, monst);
            }
        }
    }

    if (depth >= ALTAR_REPORT_DEPTH) {
        printAltars(out, seed, depth, isCsvFormat);
    }
}

seedRange seedCatalogRange(uint64_t startingSeed, uint64_t seedCount) {
    if (startingSeed == 0) {
        startingSeed = 1;
        seedCount = seedCount > 0 ? seedCount - 1 : 0;
    }
    // The seeds from startingSeed to the largest one, which is the most the range may hold.
    const uint64_t seedsLeft = UINT64_MAX - startingSeed + 1;
    return seedRange{.first = startingSeed, .count = seedCount < seedsLeft ? seedCount : seedsLeft};
}

// One seed set up as a new game is, its depths entered as the player enters them, then the game
// released and its recording file removed.
static void printSeedCatalogSeed(FILE *out, FILE *log, const char *path, uint64_t seed,
                                 uint32_t scanThroughDepth, bool isCsvFormat) {
    if (isCsvFormat) {
        fprintf(log, "Scanning seed %" PRIu64 "...\n", seed);
    } else {
        fprintf(out, "Seed %" PRIu64 ":\n", seed);
    }
    tavrin.requestedGamePath[0] = '\0';
    randomNumbersGenerated = 0;
    tavrin.inPlayback = false;
    tavrin.fastForwarding = false;
    tavrin.replayBetweenTurns = false;
    copyText(currentFilePath, path, PATH_MAX_LENGTH);
    initializeTavrin(seed);
    tavrin.omniscientView = true;
    tavrin.currentDepth = 1;
    for (uint32_t depth = 1; depth <= scanThroughDepth; depth++) {
        const int16_t previousDepth = depth == 1 ? 1 : tavrin.currentDepth;
        tavrin.currentDepth = (int16_t)depth;
        startLevel(previousDepth, 1);
        printSeedCatalogDepth(out, seed, (int16_t)depth, isCsvFormat);
    }
    freeEverything();
    remove(currentFilePath);
}

void printSeedCatalogTo(FILE *out, FILE *log, uint64_t startingSeed, uint64_t seedCount,
                        uint32_t scanThroughDepth, bool isCsvFormat) {
    const seedRange range = seedCatalogRange(startingSeed, seedCount);
    tavrin.requestedGame = NEXT_GAME_NONE;
    char path[PATH_MAX_LENGTH];
    getAvailableFilePath(path, "LastGame", GAME_SUFFIX);
    append(path, GAME_SUFFIX, PATH_MAX_LENGTH);

    char banner[1000];
    snprintf(banner, sizeof(banner),
             "Varnok seed catalog, seeds %" PRIu64 " to %" PRIu64 ", through depth %" PRIu32
             ".\nGenerated with %s. Dungeons unchanged since %s.\n\nTo play one of these seeds, "
             "press control-N from the title screen and enter the seed number.\n",
             range.first, range.first + range.count - 1, scanThroughDepth, VARNOK_VERSION,
             DUNGEON_VERSION);
    if (isCsvFormat) {
        fputs(banner, log);
        fprintf(out, "%s\n", SEED_CATALOG_CSV_HEADER);
    } else {
        fputs(banner, out);
    }
    // Nothing is shown while the catalog runs, so the map and the sidebar are not drawn.
    const bool mapWasDrawn = mapDrawingEnabled;
    mapDrawingEnabled = false;
    for (uint64_t i = 0; i < range.count; i++) {
        printSeedCatalogSeed(out, log, path, range.first + i, scanThroughDepth, isCsvFormat);
    }
    mapDrawingEnabled = mapWasDrawn;
}

void printSeedCatalog(uint64_t startingSeed, uint64_t seedCount, uint32_t scanThroughDepth,
                      bool isCsvFormat) {
    printSeedCatalogTo(stdout, stderr, startingSeed, seedCount, scanThroughDepth, isCsvFormat);
}
