// The sidebar: the player, then what the player perceives, nearest first, each with its bars,
// the focused entry bright and the others dimmed; the depth at the bottom.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <vector>

#include "Buttons.h"
#include "Cells.h"
#include "Combat.h"
#include "IO.h"
#include "Items.h"
#include "Light.h"
#include "Math.h"
#include "Monsters.h"
#include "TerrainLog.h"
#include "Utilities.h"

static constexpr int16_t LAST_ENTRY_ROW = 32;  // rows 0 to 32 hold entries; 33 the depth
static constexpr int MAX_SIDEBAR_ENTRIES = 34; // the player and what fits below
static constexpr int MAX_LISTED_ENTITIES = 17; // creatures and items together
static constexpr int MAX_LISTED_TERRAIN = 33;  // with the terrain added
static constexpr int NAME_CAPACITY = 300;      // an item's or a creature's name
static constexpr int16_t STOMACH_SIZE = 2150;  // the largest nutrition

// ---------------------------------------------------------------------------------------------
// Plots into the strip

namespace {

// While the whole strip is drawn, a row's blanking is held back per cell until a plot writes the
// cell (and the blank is dropped), the rows are highlighted, or the strip is done. A blank draws
// nothing, and nothing in between reads the strip's cells, so every cell ends as before.
bool holdingBlanks = false;
uint32_t pendingBlanks[SCREEN_HEIGHT];

bool plainColor(const color *c) {
    return (c->redJitter | c->greenJitter | c->blueJitter | c->sharedJitter) == 0;
}

static_assert(offsetof(screenCell, glyph) == 0 && sizeof(displayGlyph) == 4 &&
              offsetof(screenCell, foreRgb) == 4 && offsetof(screenCell, backRgb) == 7 &&
              PLOTTED_BYTES == 10);

} // namespace

static void plotSidebarCell(displayGlyph glyph, int16_t x, int16_t y, const color *foreColor,
                            const color *backColor) {
    if (x >= 0 && x < SIDEBAR_WIDTH && y >= 0 && y < SCREEN_HEIGHT) {
        pendingBlanks[y] &= ~(1u << x);
    }
    plotCharWithColor(glyph, x, y, foreColor, backColor);
}

// A bar across the strip, or a text in it, whose colours have no random parts draws nothing, and
// the cells it writes depend only on its first column, its label or text, its colour, a bar's
// amount, maximum and dimming, and whether a bar lies on an even row: not on the row itself, so
// an entry that moves up or down the strip writes what it wrote before. The strip keeps the runs
// of plots drawn last, by these inputs, with the bytes they wrote; the same run asked for again,
// on any row, writes those bytes where the row does not already show them, noting each cell it
// writes, as its plots would. What a run writes never changes, so a kept run is never stale.
namespace {

constexpr size_t KEPT_TEXT_CAPACITY = 64;

enum keptRunKind : int8_t { RUN_BAR, RUN_TEXT };

struct runInputs {
    keptRunKind kind;
    int16_t x;
    const char *text;
    int32_t amount;
    int32_t max;
    const color &colour;
    bool dim;
    bool evenRow;
};

struct keptRun {
    bool valid = false;
    keptRunKind kind = RUN_BAR;
    bool dim = false;
    bool evenRow = false;
    int16_t x = 0;
    int16_t count = 0; // the cells written, from x
    uint32_t hash = 0;
    uint32_t lastUse = 0;
    int32_t amount = 0;
    int32_t max = 0;
    color colour;
    char text[KEPT_TEXT_CAPACITY] = {};
    unsigned char wrote[SIDEBAR_WIDTH][PLOTTED_BYTES] = {};
};

// The runs are looked for among all those kept, by a byte of their hash (the tag) read eight at a
// time; a new run takes the place of the one used longest ago, so a strip of fewer runs than are
// kept finds every one of them again on its next drawing. Each row also keeps the slots of the
// runs it showed last: a run asked for again on the same row is found there before its hash is
// taken. Either way a kept run is shown only for the same inputs.
constexpr int KEPT_RUNS = 64;
constexpr int RUNS_SHOWN_PER_ROW = 2; // a row of an entry shows at most two runs
keptRun keptRuns[KEPT_RUNS];
uint8_t keptRunTags[KEPT_RUNS];
uint32_t runUses = 0;

struct rowRuns {
    int8_t shown[RUNS_SHOWN_PER_ROW] = {0, 0}; // slots of keptRuns
    int8_t next = 0;                           // the one a run newly shown replaces
};
rowRuns runsOfRow[SCREEN_HEIGHT];

uint32_t runHash(const runInputs &run) {
    uint32_t hash = 2166136261u;
    const auto mix = [&](uint32_t value) { hash = (hash ^ value) * 16777619u; };
    for (const char *c = run.text; *c; c++) {
        mix((unsigned char)*c);
    }
    mix((uint32_t)run.kind << 24 | (uint32_t)run.dim << 16 | (uint32_t)run.evenRow << 8 |
        (uint16_t)run.x);
    mix((uint32_t)run.amount);
    mix((uint32_t)run.max);
    mix((uint32_t)(uint16_t)run.colour.red << 16 | (uint16_t)run.colour.green);
    mix((uint16_t)run.colour.blue);
    return hash;
}

uint8_t runTag(uint32_t hash) {
    return (uint8_t)(hash >> 24);
}

bool sameColor(const color &a, const color &b) {
    return a.red == b.red && a.green == b.green && a.blue == b.blue && a.redJitter == b.redJitter &&
           a.greenJitter == b.greenJitter && a.blueJitter == b.blueJitter &&
           a.sharedJitter == b.sharedJitter && a.dances == b.dances;
}

bool sameInputs(const keptRun &kept, const runInputs &run) {
    return kept.valid && kept.kind == run.kind && kept.x == run.x && kept.amount == run.amount &&
           kept.max == run.max && kept.dim == run.dim && kept.evenRow == run.evenRow &&
           sameColor(kept.colour, run.colour) && strcmp(kept.text, run.text) == 0;
}

// The slot of the kept run of these inputs and hash among those whose tag is the hash's, or -1.
int findTaggedRun(const runInputs &run, uint32_t hash) {
    // A byte of tags ^ wanted is zero where the tag matches; the bit trick flags every zero byte
    // and now and then a byte above one, which the comparison of the inputs turns away.
    constexpr uint64_t ONES = 0x0101010101010101ull;
    const uint64_t wanted = ONES * runTag(hash);
    for (int word = 0; word < KEPT_RUNS / 8; word++) {
        uint64_t tags;
        memcpy(&tags, &keptRunTags[word * 8], sizeof tags);
        const uint64_t x = tags ^ wanted;
        for (uint64_t flagged = (x - ONES) & ~x & (ONES << 7); flagged != 0;
             flagged &= flagged - 1) {
            const int slot = word * 8 + std::countr_zero(flagged) / 8;
            if (keptRuns[slot].hash == hash && sameInputs(keptRuns[slot], run)) {
                return slot;
            }
        }
    }
    return -1;
}

// Keeps the slot among the runs row y showed last, unless it is there already.
void noteRunShownOnRow(int16_t y, int slot) {
    rowRuns &row = runsOfRow[y];
    for (const int8_t shown : row.shown) {
        if (shown == slot) {
            return;
        }
    }
    row.shown[row.next] = (int8_t)slot;
    row.next = (int8_t)((row.next + 1) % RUNS_SHOWN_PER_ROW);
}

// Shows a kept run of these inputs in row y, if there is one: writes its bytes where the row
// differs and drops its cells' held blanks, as the run's plots would. The run's hash is taken only
// when the row did not show the run last; when none is kept, *hash holds it for keepRun.
bool showKeptRun(int16_t y, const runInputs &run, uint32_t *hash) {
    int found = -1;
    for (const int8_t slot : runsOfRow[y].shown) {
        if (sameInputs(keptRuns[slot], run)) {
            found = slot;
            break;
        }
    }
    if (found < 0) {
        *hash = runHash(run);
        found = findTaggedRun(run, *hash);
        if (found < 0) {
            return false;
        }
        noteRunShownOnRow(y, found);
    }
    keptRun &kept = keptRuns[found];
    const int from = kept.x, count = kept.count;
    uint32_t written = 0;
    for (int i = 0; i < count; i++) {
        unsigned char *cell = reinterpret_cast<unsigned char *>(&displayBuffer[from + i][y]);
        if (memcmp(cell, kept.wrote[i], PLOTTED_BYTES) != 0) {
            memcpy(cell, kept.wrote[i], PLOTTED_BYTES);
            written |= 1u << (from + i);
        }
    }
    if (written != 0) {
        noteScreenCellsWritten(y, written);
    }
    pendingBlanks[y] &= ~(uint32_t)(((1ull << count) - 1) << from);
    kept.lastUse = ++runUses;
    return true;
}

// Keeps the run just drawn over count cells from its column in row y, in the place of the run
// used longest ago.
void keepRun(int16_t y, const runInputs &run, uint32_t hash, int16_t count) {
    int slot = 0;
    for (int i = 0; i < KEPT_RUNS && keptRuns[slot].valid; i++) {
        if (!keptRuns[i].valid || keptRuns[i].lastUse < keptRuns[slot].lastUse) {
            slot = i;
        }
    }
    keptRun &kept = keptRuns[slot];
    kept.valid = true;
    kept.kind = run.kind;
    kept.dim = run.dim;
    kept.evenRow = run.evenRow;
    kept.x = run.x;
    kept.count = count;
    kept.hash = hash;
    kept.lastUse = ++runUses;
    kept.amount = run.amount;
    kept.max = run.max;
    kept.colour = run.colour;
    copyText(kept.text, run.text, sizeof kept.text);
    for (int i = 0; i < count; i++) {
        memcpy(kept.wrote[i], &displayBuffer[run.x + i][y], PLOTTED_BYTES);
    }
    keptRunTags[slot] = runTag(hash);
    noteRunShownOnRow(y, slot);
}

// Whether runs of plots in the row can be kept: in the strip, while plots are made.
bool runsKeptIn(int16_t y) {
    return y >= 0 && y < SCREEN_HEIGHT && !tavrin.gameEnded && !tavrin.fastForwarding;
}

} // namespace

// Makes the blanks held back, each where the cell does not already show a blank, a run of
// neighbouring columns at a time.
static void plotHeldBlanks() {
    for (int16_t y = 0; y < SCREEN_HEIGHT; y++) {
        for (uint32_t held = pendingBlanks[y]; held != 0;) {
            const int from = std::countr_zero(held);
            const int to = from + std::countr_one(held >> from);
            plotBlanks(y, (int16_t)from, (int16_t)to);
            held &= (uint32_t)(~0ull << to);
        }
        pendingBlanks[y] = 0;
    }
}

static_assert(SIDEBAR_WIDTH <= 32, "a row's held blanks are one 32-bit mask");

// ---------------------------------------------------------------------------------------------
// Text within the strip

// Kept out of line: every entry blanks rows from many places.
[[gnu::noinline]] static void blankSidebarRow(int16_t row) {
    if (holdingBlanks && row >= 0 && row < SCREEN_HEIGHT) {
        pendingBlanks[row] = (uint32_t)((1ull << SIDEBAR_WIDTH) - 1);
        return;
    }
    for (int16_t x = 0; x < SIDEBAR_WIDTH; x++) {
        plotSidebarCell(' ', x, row, &black, &black);
    }
}

// Prints a text from column x, colour escapes followed, cut at the right edge of the strip.
// A text whose colours, escapes included, have no random parts is kept as a run, to be shown
// again on whatever row it falls.
static void printSidebarText(const char *text, int16_t x, int16_t row, const color *foreColor) {
    color fore = *foreColor;
    const int16_t firstColumn = x < 0 ? 0 : x;
    const bool keepable =
        firstColumn < SIDEBAR_WIDTH && runsKeptIn(row) && strlen(text) < KEPT_TEXT_CAPACITY;
    const runInputs run = {RUN_TEXT, firstColumn, text, 0, 0, *foreColor, false, false};
    uint32_t hash = 0;
    if (keepable && showKeptRun(row, run, &hash)) {
        return;
    }
    bool plain = plainColor(&fore);
    int16_t column = firstColumn;
    for (int i = 0; text[i] && column < SIDEBAR_WIDTH;) {
        if (text[i] == COLOR_ESCAPE) {
            i = decodeMessageColor(text, i, &fore);
            plain = plain && plainColor(&fore);
            continue;
        }
        const unsigned char byte = (unsigned char)text[i];
        plotSidebarCell(byte > 127 ? (displayGlyph)'?' : (displayGlyph)byte, column, row, &fore,
                        &black);
        column++;
        i++;
    }
    if (keepable && plain) {
        keepRun(row, run, hash, (int16_t)(column - firstColumn));
    }
}

static void printCenteredSidebarText(const char *text, int16_t row, const color *foreColor) {
    const int16_t length = strLenWithoutEscapes(text);
    printSidebarText(text, (int16_t)(length < SIDEBAR_WIDTH ? (SIDEBAR_WIDTH - length) / 2 : 0),
                     row, foreColor);
}

static bool hallucinatingBlindly() {
    return player.status[STATUS_HALLUCINATING] > 0 && !tavrin.omniscientView;
}

static bool cellPerceivedOrOmniscient(int16_t x, int16_t y) {
    const mapCell &cell = pmap[x][y];
    const bool undiscoveredGranite =
        cell.terrainLayers[LAYER_DUNGEON] == TILE_GRANITE && !(cell.cellFlags & CELL_DISCOVERED);
    return (cell.cellFlags & CELL_SEEN_MASK) || (tavrin.omniscientView && !undiscoveredGranite);
}

// The look of an entry's cell without the travel path's highlight, in plain colours, dimmed.
static void entryAppearance(int16_t x, int16_t y, bool dim, displayGlyph *glyph, color *fore,
                            color *back) {
    const uint32_t onPath = pmap[x][y].cellFlags & CELL_ON_PATH;
    pmap[x][y].cellFlags &= ~CELL_ON_PATH;
    getCellAppearance(x, y, glyph, fore, back);
    pmap[x][y].cellFlags |= onPath;
    applyColorBounds(fore, 0, 100);
    applyColorBounds(back, 0, 100);
    if (dim) {
        applyColorAverage(fore, &black, 50);
        applyColorAverage(back, &black, 50);
    }
}

// Brightens the text rows of an entry toward the middle of the strip.
static void highlightEntryRows(int16_t fromRow, int16_t toRow) {
    plotHeldBlanks();
    for (int16_t row = fromRow; row < toRow && row <= LAST_ENTRY_ROW; row++) {
        for (int16_t x = 0; x < SIDEBAR_WIDTH; x++) {
            highlightScreenCell(x, row, &white,
                                (int16_t)(smoothHiliteGradient(x, SIDEBAR_WIDTH - 1) / 10));
        }
    }
}

// Ends an entry: one blank row when there is room, the highlight, and the row after it. A row
// past 33 tells that the entry did not fit.
static int16_t finishEntry(int16_t firstRow, int16_t row, bool highlight) {
    const int16_t textEnd = row;
    if (row <= LAST_ENTRY_ROW) {
        blankSidebarRow(row);
        row++;
    }
    if (highlight) {
        highlightEntryRows(firstRow, textEnd);
    }
    return row;
}

// ---------------------------------------------------------------------------------------------
// Bars

void printProgressBar(int16_t x, int16_t y, const char *label, int32_t amount, int32_t max,
                      const color *fillColor, bool dim) {
    if (y < 0 || y > LAST_ENTRY_ROW) {
        return;
    }
    // A bar of the strip: its text colour is plain, and its cells' colours are the fill colour's
    // averages with black, plain where it is.
    const bool keepable =
        x == 0 && plainColor(fillColor) && runsKeptIn(y) && strlen(label) < KEPT_TEXT_CAPACITY;
    const runInputs run = {RUN_BAR, x, label, amount, max, *fillColor, dim, y % 2 == 0};
    uint32_t hash = 0;
    if (keepable && showKeptRun(y, run, &hash)) {
        return;
    }
    int64_t top = max < 1 ? 1 : max;
    int64_t filledAmount = amount < 0 ? 0 : (amount > top ? top : amount);
    if (top < 10000000) {
        top *= 100;
        filledAmount *= 100;
    }
    color barColor = *fillColor;
    if (y % 2 == 0) {
        applyColorAverage(&barColor, &black, 25);
    }
    if (dim) {
        applyColorAverage(&barColor, &black, 50);
    }
    color emptyColor = barColor;
    applyColorAverage(&emptyColor, &black, 75);

    const int16_t labelLength = strLenWithoutEscapes(label);
    const int16_t labelStart = (int16_t)((SIDEBAR_WIDTH - labelLength) / 2);
    const int64_t step = top / SIDEBAR_WIDTH;
    const int64_t filled = filledAmount * SIDEBAR_WIDTH / top;
    for (int i = 0; i < SIDEBAR_WIDTH; i++) {
        color cellColor = emptyColor;
        if (i < filled) {
            cellColor = barColor;
        } else if (i == filled) {
            cellColor = barColor;
            applyColorAverage(&cellColor, &black,
                              (int16_t)(75 - (filledAmount % step) * 75 / step));
        }
        displayGlyph glyph = ' ';
        color textColor = dim ? gray : white;
        const int labelIndex = i - labelStart;
        if (labelIndex >= 0 && labelIndex < labelLength) {
            glyph = (displayGlyph)(unsigned char)label[labelIndex];
            applyColorAverage(&textColor, &cellColor, dim ? 50 : 33);
        }
        plotSidebarCell(glyph, (int16_t)(x + i), y, &textColor, &cellColor);
    }
    if (keepable) {
        keepRun(y, run, hash, SIDEBAR_WIDTH);
    }
}

// ---------------------------------------------------------------------------------------------
// The numbers behind the bars

int16_t creatureHealthChangePercent(const creature *monst) {
    if (monst->turnStartHealth <= 0) {
        return 0;
    }
    const int16_t maxHealth = monst->typeData.maxHealth;
    const int16_t start = monst->turnStartHealth < maxHealth ? monst->turnStartHealth : maxHealth;
    return (int16_t)((monst->health - start) * 100 / (maxHealth > 0 ? maxHealth : 1));
}

int16_t estimatedArmorValue() {
    const item *armor = tavrin.equippedArmor;
    const clumpedRange &range = armorTable[armor->kind].range;
    const int value = (range.low + range.high) / 20 - player.status[STATUS_DONNING_ARMOR] +
                      (int)(strengthModifier(armor) / FIXED_ONE);
    return (int16_t)(value > 0 ? value : 0);
}

void describeHallucinatedItem(char *text) {
    struct categoryKinds {
        uint16_t category;
        int16_t kindCount;
    };
    static constexpr categoryKinds categories[10] = {
        {FOOD, NUMBER_FOOD_KINDS},     {WEAPON, NUMBER_WEAPON_KINDS},
        {ARMOR, NUMBER_ARMOR_KINDS},   {POTION, NUMBER_POTION_KINDS},
        {SCROLL, NUMBER_SCROLL_KINDS}, {STAFF, NUMBER_STAFF_KINDS},
        {WAND, NUMBER_WAND_KINDS},     {RING, NUMBER_RING_KINDS},
        {CHARM, NUMBER_CHARM_KINDS},   {GOLD, 1},
    };
    displayStreamScope stream;
    const categoryKinds &chosen = categories[rand_range(0, 9)];
    item pretend;
    pretend.category = chosen.category;
    pretend.kind = (int16_t)rand_range(0, chosen.kindCount - 1);
    pretend.quantity = 1;
    itemName(&pretend, text, false, true, nullptr);
}

// ---------------------------------------------------------------------------------------------
// Entries

// The label of a creature's health bar: its change this turn written over the right end.
static void healthLabel(const creature *monst, char *label, size_t capacity) {
    const int16_t change = creatureHealthChangePercent(monst);
    if (monst->health <= 0) {
        copyText(label, "Dead", capacity);
    } else if (monst->turnStartHealth > 0 && change != 0) {
        char changeText[20];
        snprintf(changeText, sizeof changeText, "(%s%i%%)", change > 0 ? "+" : "", change);
        copyText(label, "       Health       ", capacity);
        const size_t length = strlen(changeText);
        memcpy(label + SIDEBAR_WIDTH - length, changeText, length);
    } else {
        copyText(label, "Health", capacity);
    }
}

static void nutritionLabel(int16_t nutrition, char *label, size_t capacity) {
    const char *text = "Nutrition";
    if (nutrition <= 50) {
        text = "Nutrition (Faint)";
    } else if (nutrition <= 150) {
        text = "Nutrition (Weak)";
    } else if (nutrition <= 350) {
        text = "Nutrition (Hungry)";
    }
    copyText(label, text, capacity);
}

// The label of a status bar; empty for a slot that shows none.
static void statusLabel(const creature *monst, int slot, char *label, size_t capacity) {
    switch (slot) {
    case STATUS_WEAKENED:
        snprintf(label, capacity, "%s%i", statusSidebarNames[slot], monst->weakness);
        break;
    case STATUS_LEVITATING:
        copyText(label, monst == &player ? "Levitating" : "Flying", capacity);
        break;
    case STATUS_POISONED: {
        const bool fatal = monst->poisonPerTurn * monst->status[STATUS_POISONED] >= monst->health;
        if (monst->poisonPerTurn > 1) {
            snprintf(label, capacity, "%s (x%i)", fatal ? "Fatal Poison" : "Poisoned",
                     monst->poisonPerTurn);
        } else {
            copyText(label, fatal ? "Fatal Poison" : "Poisoned", capacity);
        }
        break;
    }
    default:
        copyText(label, statusSidebarNames[slot], capacity);
        break;
    }
}

// The one state line of a monster, or none; its colour goes to textColor.
static const char *monsterStateText(const creature *monst, bool dim, const color **textColor) {
    static constexpr const char *hallucinatedStates[16] = {
        "     (Dancing)      ", "     (Singing)      ", "  (Pontificating)   ",
        "     (Skipping)     ", "     (Spinning)     ", "      (Crying)      ",
        "     (Laughing)     ", "     (Humming)      ", "    (Whistling)     ",
        "    (Quivering)     ", "    (Muttering)     ", "    (Gibbering)     ",
        "     (Giggling)     ", "     (Moaning)      ", "    (Shrieking)     ",
        "   (Caterwauling)   ",
    };
    const uint32_t kindFlags = monst->typeData.behaviorFlags;
    *textColor = dim ? &darkGray : &gray;
    if ((kindFlags & BEHAVIOR_INANIMATE) && monst->state != STATE_ALLY) {
        return nullptr;
    }
    if (monst->negated && monst->unspentPowers == monst->powersGained) {
        *textColor = dim ? &darkPink : &pink;
        return "      Negated       ";
    }
    if (hallucinatingBlindly()) {
        return hallucinatedStates[rand_range(0, 15)];
    }
    if (monst->bookkeepingFlags & MARK_CAPTIVE) {
        return "     (Captive)      ";
    }
    if ((kindFlags & BEHAVIOR_LIQUID_ONLY) &&
        !cellHasTMFlag(monst->location.x, monst->location.y, MECH_ALLOWS_SUBMERGING)) {
        return "     (Helpless)     ";
    }
    switch (monst->state) {
    case STATE_SLEEPING:
        return "     (Sleeping)     ";
    case STATE_FLEEING:
        return "     (Fleeing)      ";
    case STATE_ALLY:
        return "       (Ally)       ";
    case STATE_WANDERING:
        if ((monst->bookkeepingFlags & MARK_FOLLOWER) && monst->leader) {
            if (monst->leader->typeData.behaviorFlags & BEHAVIOR_CANNOT_MOVE) {
                return "    (Worshiping)    ";
            }
            if (monst->leader->bookkeepingFlags & MARK_CAPTIVE) {
                return "     (Guarding)     ";
            }
        }
        return "    (Wandering)     ";
    default:
        break;
    }
    const int16_t playerWait = player.ticksToNextTurn > 0 ? player.ticksToNextTurn : 0;
    if (monst->ticksToNextTurn > playerWait + player.moveTicks) {
        return "   (Off balance)    ";
    }
    return monst->state == STATE_HUNTING ? "     (Hunting)      " : nullptr;
}

// The numbers behind the player's strength, armor, gold and stealth lines, which change seldom:
// the lines are kept with the numbers they were formatted from, and formatted again only when one
// of them changes.
namespace {

struct playerNumbers {
    bool dim = false;
    bool weakened = false;
    int strength = 0;
    int16_t armor = 0;
    bool armorEstimated = false;
    int32_t gold = 0;
    int16_t stealthRange = 0;
    bool operator==(const playerNumbers &) const = default;
};

struct playerNumberLines {
    bool known = false;
    playerNumbers numbers;
    char strength[100] = {};
    char gold[100] = {};
    char stealth[100] = {};
};

playerNumberLines keptPlayerNumbers;

void formatPlayerNumbers(const playerNumbers &numbers, playerNumberLines *lines) {
    const color *textColor = numbers.dim ? &darkGray : &gray;
    char strengthOpen[COLOR_ESCAPE_LENGTH + 1] = "", strengthClose[COLOR_ESCAPE_LENGTH + 1] = "";
    if (numbers.weakened) {
        encodeMessageColor(strengthOpen, 0, &red);
        encodeMessageColor(strengthClose, 0, textColor);
    }
    snprintf(lines->strength, sizeof lines->strength, "Str: %s%i%s  Armor: %i%s", strengthOpen,
             numbers.strength, strengthClose, numbers.armor, numbers.armorEstimated ? "?" : "");
    snprintf(lines->gold, sizeof lines->gold, "Gold: %li", (long)numbers.gold);

    // The number shades from shadow toward light as the range grows from 2 to 30.
    const int16_t percent = (int16_t)((numbers.stealthRange - 2) * 100 / 28);
    color stealthColor = playerInShadowColor;
    applyColorAverage(&stealthColor, &black, percent);
    applyColorAugment(&stealthColor, &playerInLightColor, percent);
    char numberOpen[COLOR_ESCAPE_LENGTH + 1] = "", numberClose[COLOR_ESCAPE_LENGTH + 1] = "";
    encodeMessageColor(numberOpen, 0, &stealthColor);
    encodeMessageColor(numberClose, 0, textColor);
    snprintf(lines->stealth, sizeof lines->stealth, "Stealth range: %s%i%s", numberOpen,
             numbers.stealthRange, numberClose);
    lines->numbers = numbers;
    lines->known = true;
}

} // namespace

// The player's strength, armor, gold and stealth lines; returns the next row.
static int16_t printPlayerNumbers(int16_t row, bool dim) {
    const color *textColor = dim ? &darkGray : &gray;
    const item *armor = tavrin.equippedArmor;
    const bool estimated = armor && !(armor->flags & ITEM_IDENTIFIED) && !tavrin.omniscientView;
    const playerNumbers numbers = {
        .dim = dim,
        .weakened = player.weakness > 0,
        .strength = tavrin.strength - player.weakness,
        .armor = estimated ? estimatedArmorValue() : displayedArmorValue(),
        .armorEstimated = estimated,
        .gold = tavrin.gold,
        .stealthRange = tavrin.stealthRange,
    };
    playerNumberLines &lines = keptPlayerNumbers;
    if (!lines.known || !(lines.numbers == numbers)) {
        formatPlayerNumbers(numbers, &lines);
    }
    if (row <= LAST_ENTRY_ROW) {
        blankSidebarRow(row);
        printCenteredSidebarText(lines.strength, row, textColor);
    }
    row++;

    if (tavrin.gold > 0) {
        if (row <= LAST_ENTRY_ROW) {
            blankSidebarRow(row);
            printCenteredSidebarText(lines.gold, row, textColor);
        }
        row++;
    }

    if (row <= LAST_ENTRY_ROW) {
        blankSidebarRow(row);
        printSidebarText(lines.stealth, 1, row, textColor);
    }
    return (int16_t)(row + 1);
}

int16_t printMonsterInfo(creature *monst, int16_t row, bool dim, bool highlight) {
    if (row > LAST_ENTRY_ROW) {
        return LAST_ENTRY_ROW + 1;
    }
    displayStreamScope stream;
    const int16_t firstRow = row;
    const bool isPlayer = monst == &player;
    auto nextLine = [&]() {
        if (row <= LAST_ENTRY_ROW) {
            blankSidebarRow(row);
        }
        return row <= LAST_ENTRY_ROW;
    };

    // Glyph and name.
    blankSidebarRow(row);
    const bool onMap = coordinatesAreInMap(monst->location.x, monst->location.y);
    displayGlyph glyph = monst->typeData.glyph;
    color fore = white, back = black;
    if (onMap) {
        entryAppearance(monst->location.x, monst->location.y, dim, &glyph, &fore, &back);
    }
    plotSidebarCell(glyph, 0, row, &fore, &back);
    if (monst->carriedItem) {
        plotSidebarCell(monst->carriedItem->glyph, 1, row, &itemColor, &black);
    }
    char name[NAME_CAPACITY];
    monsterName(name, monst, false);
    name[0] = upperCase(name[0]);
    char text[NAME_CAPACITY + 40];
    text[0] = ':';
    text[1] = ' ';
    copyText(text + 2, name, sizeof text - 2);
    if (isPlayer && onMap) {
        const char *suffix = nullptr;
        if (player.status[STATUS_INVISIBLE] > 0) {
            suffix = "(invisible)";
        } else if (playerInDarkness()) {
            suffix = "(dark)";
        } else if (!(pmap[player.location.x][player.location.y].cellFlags & CELL_DARK)) {
            suffix = "(lit)";
        }
        if (suffix) {
            char escape[COLOR_ESCAPE_LENGTH + 1] = "";
            encodeMessageColor(escape, 0, &fore);
            appendTextWithoutSplittingEscapes(text, " ", sizeof text);
            appendTextWithoutSplittingEscapes(text, escape, sizeof text);
            appendTextWithoutSplittingEscapes(text, suffix, sizeof text);
        }
    }
    printSidebarText(text, monst->carriedItem ? 2 : 1, row, dim ? &gray : &white);
    row++;

    // Mutation.
    if (monst->mutationId >= 0 && monst->mutationId < NUMBER_MUTATIONS && !hallucinatingBlindly()) {
        const mutation &m = mutationCatalog[monst->mutationId];
        if (nextLine()) {
            color mutationColor = m.nameColor ? *m.nameColor : white;
            if (dim) {
                applyColorAverage(&mutationColor, &black, 50);
            }
            snprintf(text, sizeof text, "(%s)", m.name);
            printCenteredSidebarText(text, row, &mutationColor);
        }
        row++;
    }

    // Health.
    const int16_t maxHealth = monst->typeData.maxHealth;
    if (maxHealth > 1 && !(monst->typeData.behaviorFlags & BEHAVIOR_INVULNERABLE)) {
        char label[SIDEBAR_WIDTH + 1];
        healthLabel(monst, label, sizeof label);
        color barColor = blueBar;
        if (isPlayer) {
            const int percent = monst->health * 100 / maxHealth;
            barColor = redBar;
            applyColorAverage(&barColor, &blueBar, (int16_t)(percent < 100 ? percent : 100));
        }
        printProgressBar(0, row, label, monst->health, maxHealth, &barColor, dim);
        row++;
    }

    // Nutrition.
    if (isPlayer) {
        const int16_t nutrition = player.status[STATUS_NUTRITION];
        if (nutrition <= 0) {
            if (nextLine()) {
                printSidebarText("      STARVING      ", 0, row, &badMessageColor);
            }
        } else {
            char label[SIDEBAR_WIDTH + 1];
            nutritionLabel(nutrition, label, sizeof label);
            printProgressBar(0, row, label, nutrition, STOMACH_SIZE, &blueBar, dim);
        }
        row++;
    }

    // Statuses, in slot order.
    if (isPlayer || !hallucinatingBlindly()) {
        for (int slot = 0; slot <= STATUS_INVISIBLE; slot++) {
            if (monst->status[slot] <= 0 || !statusSidebarNames[slot][0]) {
                continue;
            }
            char label[TEXT_ROW_LENGTH];
            statusLabel(monst, slot, label, sizeof label);
            printProgressBar(0, row, label, monst->status[slot], monst->statusMax[slot], &redBar,
                             dim);
            row++;
        }
    }

    // Absorbing a corpse.
    if (monst->corpseLocation == monst->location && monst->typeData.id >= 0 &&
        monst->typeData.id < NUMBER_MONSTER_KINDS) {
        printProgressBar(0, row, monsterText[monst->typeData.id].absorbedStatusText,
                         monst->learningCountdown, ABSORPTION_TURNS, &redBar, dim);
        row++;
    }

    if (isPlayer) {
        row = printPlayerNumbers(row, dim);
    } else {
        const color *stateColor = &gray;
        const char *state = monsterStateText(monst, dim, &stateColor);
        if (state) {
            if (nextLine()) {
                printSidebarText(state, 0, row, stateColor);
            }
            row++;
        }
    }
    return finishEntry(firstRow, row, highlight);
}

// An entry of a glyph and a wrapped name: items and terrain.
static int16_t printNamedEntry(displayGlyph glyph, const color *fore, const color *back,
                               const char *name, int16_t row, bool dim, bool highlight) {
    if (row > LAST_ENTRY_ROW) {
        return LAST_ENTRY_ROW + 1;
    }
    displayStreamScope stream;
    const int16_t firstRow = row;
    const color *textColor = dim ? &gray : &white;
    blankSidebarRow(row);
    plotSidebarCell(glyph, 0, row, fore, back);
    printSidebarText(":", 1, row, textColor);

    char wrapped[NAME_CAPACITY * 2];
    wrapText(wrapped, name, SIDEBAR_WIDTH - 3, sizeof wrapped);
    const char *line = wrapped;
    for (;;) {
        const char *end = strchr(line, '\n');
        const size_t length = end ? (size_t)(end - line) : strlen(line);
        if (row <= LAST_ENTRY_ROW) {
            if (row != firstRow) {
                blankSidebarRow(row);
            }
            char text[NAME_CAPACITY];
            copyText(text, line, length + 1 < sizeof text ? length + 1 : sizeof text);
            printSidebarText(text, 3, row, textColor);
        }
        row++;
        if (!end) {
            break;
        }
        line = end + 1;
    }
    return finishEntry(firstRow, row, highlight);
}

int16_t printItemInfo(item *theItem, int16_t row, bool dim, bool highlight) {
    if (row > LAST_ENTRY_ROW) {
        return LAST_ENTRY_ROW + 1;
    }
    displayGlyph glyph;
    color fore, back;
    entryAppearance(theItem->location.x, theItem->location.y, dim, &glyph, &fore, &back);
    char name[NAME_CAPACITY];
    if (hallucinatingBlindly()) {
        describeHallucinatedItem(name);
    } else {
        itemName(theItem, name, true, true, nullptr);
    }
    name[0] = upperCase(name[0]);
    return printNamedEntry(glyph, &fore, &back, name, row, dim, highlight);
}

int16_t printTerrainInfo(int16_t x, int16_t y, int16_t row, const char *description, bool dim,
                         bool highlight) {
    if (row > LAST_ENTRY_ROW) {
        return LAST_ENTRY_ROW + 1;
    }
    displayGlyph glyph;
    color fore, back;
    entryAppearance(x, y, dim, &glyph, &fore, &back);
    char name[NAME_CAPACITY];
    copyText(name, description, sizeof name);
    name[0] = upperCase(name[0]);
    return printNamedEntry(glyph, &fore, &back, name, row, dim, highlight);
}

// ---------------------------------------------------------------------------------------------
// The whole strip

namespace {

enum sidebarEntryKind : int8_t {
    ENTRY_CREATURE,
    ENTRY_ITEM,
    ENTRY_TERRAIN,
};

struct sidebarEntry {
    sidebarEntryKind kind = ENTRY_CREATURE;
    creature *monst = nullptr;
    item *theItem = nullptr;
    position cell;    // where the entity is
    int32_t tile = 0; // the terrain to describe
};

bool sameEntity(const sidebarEntry &a, const sidebarEntry &b) {
    if (a.kind != b.kind) {
        return false;
    }
    switch (a.kind) {
    case ENTRY_CREATURE:
        return a.monst == b.monst;
    case ENTRY_ITEM:
        return a.theItem == b.theItem;
    default:
        return a.cell == b.cell;
    }
}

struct sidebarList {
    sidebarEntry entries[MAX_SIDEBAR_ENTRIES];
    int count = 0;

    bool listed(const sidebarEntry &entry) const {
        for (int i = 0; i < count; i++) {
            if (sameEntity(entries[i], entry)) {
                return true;
            }
        }
        return false;
    }
    void add(const sidebarEntry &entry) {
        if (count < MAX_SIDEBAR_ENTRIES) {
            entries[count++] = entry;
        }
    }
};

sidebarEntry creatureEntry(creature *monst) {
    sidebarEntry entry;
    entry.kind = ENTRY_CREATURE;
    entry.monst = monst;
    entry.cell = monst->location;
    return entry;
}

sidebarEntry itemEntry(item *theItem) {
    sidebarEntry entry;
    entry.kind = ENTRY_ITEM;
    entry.theItem = theItem;
    entry.cell = theItem->location;
    return entry;
}

sidebarEntry terrainEntry(int16_t x, int16_t y) {
    sidebarEntry entry;
    entry.kind = ENTRY_TERRAIN;
    entry.cell = {x, y};
    const int8_t layer = layerWithTMFlag(x, y, MECH_LISTED_IN_SIDEBAR);
    entry.tile = layer == NO_LAYER ? 0 : pmap[x][y].terrainLayers[layer];
    return entry;
}

int squaredDistanceToPlayer(position cell) {
    const int dx = cell.x - player.location.x;
    const int dy = cell.y - player.location.y;
    return dx * dx + dy * dy;
}

// The entity that the player can make out at the cell: a creature, else an item, else listed
// terrain. False when there is none.
bool focusedEntityAt(int16_t x, int16_t y, sidebarEntry *focus) {
    if (!coordinatesAreInMap(x, y)) {
        return false;
    }
    creature *monst = monsterAtLoc(x, y);
    if (monst && (canSeeMonster(monst) || tavrin.omniscientView)) {
        *focus = creatureEntry(monst);
        return true;
    }
    if (!cellPerceivedOrOmniscient(x, y)) {
        return false;
    }
    if (pmap[x][y].cellFlags & CELL_HAS_ITEM) {
        item *theItem = itemAtLoc(x, y);
        if (theItem) {
            *focus = itemEntry(theItem);
            return true;
        }
    }
    if (layerWithTMFlag(x, y, MECH_LISTED_IN_SIDEBAR) != NO_LAYER) {
        *focus = terrainEntry(x, y);
        return true;
    }
    return false;
}

// The cells of the level whose terrain is listed in the sidebar and that the strip may admit, in
// the order of rings of growing radius around the player: within a ring the columns from left to
// right, each column from the top down.
struct listedTerrain {
    position cells[MAP_WIDTH * MAP_HEIGHT];
    int count = 0;
};

// The cells of the level whose terrain is listed in the sidebar, one bit per row in each column's
// word, whatever the senses reach. Kept from the map through the terrain log: a cell noted there
// since the last look is looked at again, every cell when nothing is known yet.
struct listedCells {
    uint32_t inColumn[MAP_WIDTH] = {};
    uint64_t loggedTo = 0; // the terrain log's count the bits are up to date with
    bool known = false;
};

static_assert(MAP_HEIGHT <= 32, "a column's listed cells are one 32-bit word");

listedCells keptListedCells;

void updateListedCells() {
    static bool listedTile[NUMBER_TILETYPES];
    static bool tilesKnown = false;
    if (!tilesKnown) {
        for (int t = 0; t < NUMBER_TILETYPES; t++) {
            listedTile[t] = (tileCatalog[t].mechanismFlags & MECH_LISTED_IN_SIDEBAR) != 0;
        }
        tilesKnown = true;
    }
    listedCells &kept = keptListedCells;
    const auto relist = [&](int16_t x, int16_t y) {
        const int32_t *layers = pmap[x][y].terrainLayers;
        const uint32_t bit = 1u << y;
        if (listedTile[layers[0]] || listedTile[layers[1]] || listedTile[layers[2]] ||
            listedTile[layers[3]]) {
            kept.inColumn[x] |= bit;
        } else {
            kept.inColumn[x] &= ~bit;
        }
    };
    if (kept.known) {
        forEachCellWrittenSince(kept.loggedTo, relist);
    } else {
        kept = listedCells{};
        for (int16_t x = 0; x < MAP_WIDTH; x++) {
            for (int16_t y = 0; y < MAP_HEIGHT; y++) {
                relist(x, y);
            }
        }
        kept.known = true;
    }
    kept.loggedTo = terrainLogCount();
}

void findListedTerrain(listedTerrain *terrain) {
    updateListedCells();
    terrain->count = 0;
    // Out of the all-seeing view only terrain that some sense reaches is admitted: both passes
    // admit no other. The cells are found in column order, each column from the top down.
    for (int16_t x = 0; x < MAP_WIDTH; x++) {
        for (uint32_t rows = keptListedCells.inColumn[x]; rows != 0; rows &= rows - 1) {
            const int16_t y = (int16_t)std::countr_zero(rows);
            if (tavrin.omniscientView || (pmap[x][y].cellFlags & CELL_SEEN_MASK)) {
                terrain->cells[terrain->count++] = {x, y};
            }
        }
    }
    const position centre = player.location;
    auto ring = [&](position p) {
        const int dx = p.x > centre.x ? p.x - centre.x : centre.x - p.x;
        const int dy = p.y > centre.y ? p.y - centre.y : centre.y - p.y;
        return dx > dy ? dx : dy;
    };
    // Cells were found in column order; a stable sort by ring keeps that order within a ring.
    std::stable_sort(terrain->cells, terrain->cells + terrain->count,
                     [&](position a, position b) { return ring(a) < ring(b); });
}

// Adds the creatures, items and terrain of one pass, nearest first. The first pass admits only
// what the player sees directly.
//
// Creatures are added one at a time, each the nearest admitted one not yet listed, the earliest
// in the list winning a tie. Whether a creature is admitted and how far it is do not change while
// the pass adds, so that is the order of the admitted creatures not listed at the start, sorted
// stably by distance; items likewise.
template <typename entity>
struct nearestFirst {
    entity *found;
    int distance;
};

template <typename entity>
void addNearestFirst(sidebarList *list, std::vector<nearestFirst<entity>> &candidates,
                     sidebarEntry (*entryOf)(entity *)) {
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const nearestFirst<entity> &a, const nearestFirst<entity> &b) {
                         return a.distance < b.distance;
                     });
    for (const nearestFirst<entity> &candidate : candidates) {
        if (list->count >= MAX_LISTED_ENTITIES) {
            break;
        }
        list->add(entryOf(candidate.found));
    }
}

void addPerceivedEntities(sidebarList *list, const listedTerrain &terrain, bool sensedToo) {
    static constexpr int FARTHEST = 10000; // beyond any distance on the map
    static std::vector<nearestFirst<creature>> creaturesFound;
    creaturesFound.clear();
    if (list->count < MAX_LISTED_ENTITIES && monsters) {
        for (creatureIterator it = iterateCreatures(monsters); hasNextCreature(it);) {
            creature *monst = nextCreature(&it);
            if ((monst->typeData.behaviorFlags & BEHAVIOR_NOT_LISTED) ||
                list->listed(creatureEntry(monst))) {
                continue;
            }
            const bool admitted = sensedToo ? canSeeMonster(monst) || tavrin.omniscientView
                                            : canDirectlySeeMonster(monst);
            const int distance = squaredDistanceToPlayer(monst->location);
            if (admitted && distance < FARTHEST) {
                creaturesFound.push_back({monst, distance});
            }
        }
        addNearestFirst(list, creaturesFound, creatureEntry);
    }
    static std::vector<nearestFirst<item>> itemsFound;
    itemsFound.clear();
    if (list->count < MAX_LISTED_ENTITIES && floorItems) {
        for (item *theItem = floorItems->next; theItem; theItem = theItem->next) {
            const int16_t x = theItem->location.x, y = theItem->location.y;
            if (!coordinatesAreInMap(x, y) || list->listed(itemEntry(theItem))) {
                continue;
            }
            const bool admitted = sensedToo ? cellPerceivedOrOmniscient(x, y)
                                            : (pmap[x][y].cellFlags & CELL_VISIBLE) != 0;
            const int distance = squaredDistanceToPlayer(theItem->location);
            if (admitted && distance < FARTHEST) {
                itemsFound.push_back({theItem, distance});
            }
        }
        addNearestFirst(list, itemsFound, itemEntry);
    }
    // Terrain, in rings around the player.
    for (int i = 0; i < terrain.count && list->count < MAX_LISTED_TERRAIN; i++) {
        const position cell = terrain.cells[i];
        const bool admitted = sensedToo ? cellPerceivedOrOmniscient(cell.x, cell.y)
                                        : (pmap[cell.x][cell.y].cellFlags & CELL_VISIBLE) != 0;
        const sidebarEntry entry = terrainEntry(cell.x, cell.y);
        if (admitted && !list->listed(entry)) {
            list->add(entry);
        }
    }
}

// The rows at the top of the strip during a playback; returns the first row after them.
int16_t printPlaybackHeader() {
    int16_t row = 0;
    blankSidebarRow(row);
    printSidebarText("   -- PLAYBACK --   ", 0, row++, &white);
    if (tavrin.recordedTurns > 0) {
        char label[SIDEBAR_WIDTH * 2];
        snprintf(label, sizeof label, "Turn %li/%li", (long)tavrin.playerTurnCount,
                 (long)tavrin.recordedTurns);
        printProgressBar(0, row++, label, (int32_t)tavrin.playerTurnCount,
                         (int32_t)tavrin.recordedTurns, &darkPurple, false);
    }
    if (tavrin.playbackOutOfSync) {
        blankSidebarRow(row);
        printSidebarText("    [OUT OF SYNC]   ", 0, row++, &badMessageColor);
    } else if (tavrin.playbackIsPaused) {
        blankSidebarRow(row);
        printSidebarText("      [PAUSED]      ", 0, row++, &gray);
    }
    blankSidebarRow(row++);
    return row;
}

} // namespace

void forgetKeptSidebarPlots() {
    for (keptRun &kept : keptRuns) {
        kept.valid = false;
    }
    keptListedCells.known = false;
    keptPlayerNumbers.known = false;
}

void refreshSideBar(int16_t focusX, int16_t focusY, bool focusedEntityMustGoFirst) {
    if (tavrin.gameEnded || tavrin.fastForwarding || !mapDrawingEnabled) {
        return;
    }
    displayStreamScope stream;
    holdingBlanks = true;

    sidebarEntry focus;
    const bool hasFocus = focusX >= 0 && focusedEntityAt(focusX, focusY, &focus);

    int16_t row = tavrin.inPlayback ? printPlaybackHeader() : 0;
    for (position &location : tavrin.sidebarLocations) {
        location = NO_POSITION;
    }

    sidebarList list;
    list.add(creatureEntry(&player));
    if (focusedEntityMustGoFirst && hasFocus && !list.listed(focus)) {
        list.add(focus);
    }
    static listedTerrain terrain;
    findListedTerrain(&terrain);
    addPerceivedEntities(&list, terrain, false);
    addPerceivedEntities(&list, terrain, true);

    bool focusFits = false;
    for (int i = 0; i < list.count && row <= LAST_ENTRY_ROW; i++) {
        const sidebarEntry &entry = list.entries[i];
        const bool isFocus = hasFocus && sameEntity(entry, focus);
        const bool dim = hasFocus && !isFocus;
        const int16_t firstRow = row;
        switch (entry.kind) {
        case ENTRY_CREATURE:
            row = printMonsterInfo(entry.monst, row, dim, isFocus);
            break;
        case ENTRY_ITEM:
            row = printItemInfo(entry.theItem, row, dim, isFocus);
            break;
        default:
            row = printTerrainInfo(entry.cell.x, entry.cell.y, row,
                                   tileCatalog[entry.tile].description, dim, isFocus);
            break;
        }
        for (int16_t r = firstRow; r < row && r <= LAST_ENTRY_ROW; r++) {
            tavrin.sidebarLocations[r] = entry.cell;
        }
        if (isFocus) {
            focusFits = row <= LAST_ENTRY_ROW + 1;
        }
    }

    if (hasFocus && !focusFits && !focusedEntityMustGoFirst) {
        refreshSideBar(focusX, focusY, true);
        return;
    }
    for (; row <= LAST_ENTRY_ROW; row++) {
        blankSidebarRow(row);
    }
    char depthLine[SIDEBAR_WIDTH * 2];
    snprintf(depthLine, sizeof depthLine, "  -- Depth: %i --%s   ", tavrin.currentDepth,
             tavrin.currentDepth < 10 ? " " : "");
    blankSidebarRow(SCREEN_HEIGHT - 1);
    printSidebarText(depthLine, 0, SCREEN_HEIGHT - 1, &gray);
    plotHeldBlanks();
    holdingBlanks = false;
}
