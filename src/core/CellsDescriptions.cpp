// What a cell holds, in one sentence for the flavour line: a creature and what it is doing, an
// item, the terrain, or what the player remembers, senses or expects there. The sentence
// depends only on what the player knows; its random parts come from the display stream.
#include <cstdio>

#include "Cells.h"
#include "IO.h"
#include "Items.h"
#include "Math.h"
#include "Monsters.h"

// The player sees falsely: hallucinating, and not watching a playback with the omniscient view.
static bool hallucinationShows() {
    // With the omniscient view on, the status alone does not count, so names, sizes and plurals
    // below come out true even while the player hallucinates.
    return player.status[STATUS_HALLUCINATING] && !tavrin.omniscientView;
}

// While hallucination shows, the real item plays no part in the text, since only the buffer is
// passed on. Callers must therefore not pair the name with facts taken from the item, such as its
// quantity.
void describedItemName(const item *theItem, char *buffer) {
    if (hallucinationShows()) {
        describeHallucinatedItem(buffer);
        return;
    }
    itemName(theItem, buffer, !(theItem->category & (WEAPON | ARMOR)), true, nullptr);
}

void describedItemBasedOnParameters(uint16_t category, int16_t kind, int16_t quantity,
                                    int16_t originDepth, char *buffer) {
    // A remembered cell keeps four facts about its item rather than the item itself, so a
    // temporary item is filled with them to reuse itemName. It lives only for this call.
    item pretend;
    pretend.category = category;
    pretend.kind = kind;
    pretend.quantity = quantity;
    pretend.depthOfOrigin = originDepth;
    itemName(&pretend, buffer, false, true, nullptr);
}

// Neither the coordinates nor the layer are checked before indexing, so callers must pass a cell
// on the map; describeLocation rejects others before it gets here.
static const tileType &topTile(int16_t x, int16_t y) {
    return tileCatalog[pmap[x][y].terrainLayers[highestPriorityLayer(x, y, false)]];
}

// Only the top tile decides; a flag on a layer beneath it is ignored. The result picks "in" or
// "through" over "on" or "across", to agree with the tile named in the sentence.
static bool occupantInTile(int16_t x, int16_t y) {
    return (topTile(x, y).mechanismFlags & MECH_OCCUPANT_IN_TILE) != 0;
}

static bool inView(uint32_t cellFlags) {
    return (cellFlags & (CELL_VISIBLE | CELL_CLAIRVOYANT | CELL_TELEPATHIC)) != 0;
}

// The item whose aura the player can detect at a cell that is neither seen nor known, or none.
static const char *auraText(const item *theItem) {
    if (!(theItem->flags & ITEM_MAGIC_DETECTED)) {
        return nullptr;
    }
    // Zero yields no text even for a detected item, and describeLocation then goes on to its later
    // cases instead of mentioning an aura.
    const int16_t polarity = itemMagicPolarity(theItem);
    if (polarity == 0) {
        return nullptr;
    }
    if (polarity == -1) {
        return "malevolent magic";
    }
    if (polarity == 1) {
        // The Amulet is named only under polarity 1; with any other polarity it gets the same
        // wording as other items.
        return theItem->category & AMULET ? "the Amulet of Ildrim" : "benevolent magic";
    }
    return "mysterious magic";
}

static void describePsychicEmanation(char *buffer, const creature *monst, int16_t x, int16_t y) {
    bool large = monst->typeData.large;
    if (hallucinationShows()) {
        // Drawn anew on each call, so the same creature may seem large at one look and small at
        // the next. The draw relies on the display stream scope opened in describeLocation.
        large = rand_range(0, 1) == 0;
    }
    const char *preposition = "";
    const char *place = "here";
    // Terrain is named only where the player has discovered the cell. Elsewhere the defaults
    // stand, giving "you can sense a small psychic emanation here."
    if (pmap[x][y].cellFlags & CELL_DISCOVERED) {
        if (monst->bookkeepingFlags & MARK_SUBMERGED) {
            preposition = "under ";
        } else if (monst->bookkeepingFlags & MARK_DORMANT) {
            preposition = "coming from within ";
        } else if (occupantInTile(x, y)) {
            preposition = "in ";
        } else {
            preposition = "over ";
        }
        place = topTile(x, y).description;
    }
    snprintf(buffer, LOCATION_DESCRIPTION_LENGTH, "you can sense a %s psychic emanation %s%s.",
             large ? "large" : "small", preposition, place);
}

// What a creature is doing, as a verb phrase. *moving tells the preposition whether the creature
// goes through or across its cell; *fixedPreposition is set when the phrase decides it.
static const char *creatureActivity(const creature *monst, int16_t x, int16_t y, bool *moving,
                                    const char **fixedPreposition) {
    const uint32_t kind = monst->typeData.behaviorFlags;
    const uint32_t terrain = terrainFlagsAtLoc(x, y);
    // The caller's value is saved because *moving is cleared at once: the returns from "is
    // embedded" to "is hovering" leave it false, and past them it is restored for the cases where
    // motion may count.
    const bool going = *moving;
    *fixedPreposition = nullptr;
    *moving = false;
    // Must come before the plain blocking test, which also holds for these creatures and would
    // call them trapped.
    if ((kind & BEHAVIOR_HITTABLE_IN_WALLS) && (terrain & TERRAIN_BLOCKS_MOVEMENT)) {
        return "is embedded";
    }
    if (terrain & TERRAIN_BLOCKS_MOVEMENT) {
        return "is trapped";
    }
    if (monst->bookkeepingFlags & MARK_CAPTIVE) {
        return "is shackled in place";
    }
    if (monst->status[STATUS_PARALYZED]) {
        return "is frozen in place";
    }
    if (monst->status[STATUS_STUCK]) {
        return "is entangled";
    }
    // "over" is fixed here, so a flying creature is never said to go through or across the tile,
    // although its verb still depends on whether it moves.
    if (monst->status[STATUS_LEVITATING]) {
        *fixedPreposition = "over";
        return going ? "is flying" : "is hovering";
    }
    *moving = going;
    if (monsterCanSubmergeNow(monst)) {
        return going ? "is gliding" : "is drifting";
    }
    // A creature that submerges but cannot do so now skips this case and is described by the later
    // ones.
    if ((terrain & (TERRAIN_DEEP_WATER | TERRAIN_LAVA)) && !(kind & BEHAVIOR_SUBMERGES)) {
        return going ? "is swimming" : "is struggling";
    }
    if (terrain & TERRAIN_FALLS_THROUGH) {
        *moving = false;
        *fixedPreposition = "over";
        return "is suspended in mid-air";
    }
    if (monst->status[STATUS_CONFUSED]) {
        return "is staggering";
    }
    if ((kind & BEHAVIOR_LIQUID_ONLY) && !cellHasTMFlag(x, y, MECH_ALLOWS_SUBMERGING)) {
        *moving = false;
        return "is lying";
    }
    if (kind & BEHAVIOR_CANNOT_MOVE) {
        return "is resting";
    }
    // Reached when no condition above applied. An awake creature that is not moving is "standing"
    // whatever its state, so a hunter that stays put does not read as charging.
    switch (monst->state) {
    case STATE_SLEEPING:
        *moving = false;
        return "is sleeping";
    case STATE_HUNTING:
        return going ? "is charging" : "is standing";
    case STATE_WANDERING:
        return going ? "is wandering" : "is standing";
    case STATE_FLEEING:
        return going ? "is fleeing" : "is standing";
    case STATE_ALLY:
        return going ? "is following you" : "is standing";
    default:
        return "is standing";
    }
}

static void describeCreature(char *buffer, const creature *monst, int16_t x, int16_t y) {
    char name[MONSTER_NAME_LENGTH];
    monsterName(name, monst, true);
    const mapCell &cell = pmap[x][y];
    // Gas betrays an invisible creature only as an outline, so its activity, any burning and any
    // item beneath it are left out.
    if (monst->status[STATUS_INVISIBLE] && cell.terrainLayers[LAYER_GAS] != TILE_NOTHING) {
        snprintf(buffer, LOCATION_DESCRIPTION_LENGTH,
                 "you can perceive the faint outline of %s in %s.", name,
                 tileCatalog[cell.terrainLayers[LAYER_GAS]].description);
        return;
    }
    const uint32_t kind = monst->typeData.behaviorFlags;
    // A creature counts as moving only if it has spent no turn stationary and nothing in its kind,
    // state or marks holds it in place.
    bool moving = monst->turnsStationary == 0 &&
                  !(kind & (BEHAVIOR_MOVES_ONLY_WHEN_ACTIVATED | BEHAVIOR_CANNOT_MOVE)) &&
                  monst->state != STATE_SLEEPING &&
                  !(monst->bookkeepingFlags & (MARK_CAPTIVE | MARK_SEIZED));
    const char *preposition = nullptr;
    // This call may clear moving and set preposition, so both must be read only after it.
    const char *activity = creatureActivity(monst, x, y, &moving, &preposition);
    const bool burning = monst->status[STATUS_BURNING] && !(kind & BEHAVIOR_BURNS_UNCEASINGLY);

    char object[ITEM_NAME_SIZE];
    const item *theItem = (cell.cellFlags & CELL_HAS_ITEM) ? itemAtLoc(x, y) : nullptr;
    if (theItem) {
        // An item underfoot replaces the terrain as the object and overrides even a preposition
        // fixed by the activity.
        preposition = "over";
        describedItemName(theItem, object);
    } else {
        if (!preposition) {
            const bool inTile = occupantInTile(x, y);
            preposition = moving ? (inTile ? "through" : "across") : (inTile ? "in" : "on");
        }
        snprintf(object, sizeof(object), "%s", topTile(x, y).description);
    }
    // The burning part carries its own commas: with name "the rat", activity "is fleeing" and
    // object "the floor", the result is "the rat is fleeing, burning, across the floor."
    snprintf(buffer, LOCATION_DESCRIPTION_LENGTH, "%s %s%s %s %s.", name, activity,
             burning ? ", burning," : "", preposition, object);
}

static void describeItemInView(char *buffer, const item *theItem, int16_t x, int16_t y) {
    char name[ITEM_NAME_SIZE];
    describedItemName(theItem, name);
    const uint32_t terrain = terrainFlagsAtLoc(x, y);
    const bool inLiquid = (terrain & (TERRAIN_DEEP_WATER | TERRAIN_LAVA)) != 0;
    // A hallucinated name has no link to the real quantity, so it takes "is". Otherwise gold is
    // plural even at quantity 1.
    const bool plural =
        !hallucinationShows() && (theItem->quantity > 1 || (theItem->category & GOLD));
    const char *how = (terrain & TERRAIN_BLOCKS_MOVEMENT) ? "enclosed"
                      : inLiquid                          ? "drifting"
                                                          : "lying";
    const bool inTile = occupantInTile(x, y);
    // Drifting counts as motion: two items in deep water whose top tile lacks the occupant flag
    // "are drifting across" it, while on dry ground they "are lying on" it.
    const char *preposition = inLiquid ? (inTile ? "through" : "across") : (inTile ? "in" : "on");
    snprintf(buffer, LOCATION_DESCRIPTION_LENGTH, "%s %s %s %s %s.", name, plural ? "are" : "is",
             how, preposition, topTile(x, y).description);
}

static void describeRememberedCell(char *buffer, const mapCell &cell) {
    char remembered[ITEM_NAME_SIZE];
    // Category 0 means that no item is remembered, so the remembered terrain is named. Only the
    // memory fields are read, so changes since the player last looked are not given away.
    if (cell.memoryItemCategory == 0) {
        snprintf(remembered, sizeof(remembered), "%s", tileCatalog[cell.memoryTerrain].description);
    } else if (hallucinationShows()) {
        describeHallucinatedItem(remembered);
    } else {
        describedItemBasedOnParameters((uint16_t)cell.memoryItemCategory, cell.memoryItemKind,
                                       cell.memoryItemQuantity, cell.memoryItemDepth, remembered);
    }
    snprintf(buffer, LOCATION_DESCRIPTION_LENGTH, "you remember seeing %s here.", remembered);
}

// The creature there as the player may know of it: the one standing there, or the dormant one.
static creature *creatureAt(int16_t x, int16_t y) {
    const uint32_t flags = pmap[x][y].cellFlags;
    // A dormant creature is looked up only when neither flag is set, so one standing in the cell
    // takes precedence.
    if (flags & (CELL_HAS_MONSTER | CELL_HAS_PLAYER)) {
        return monsterAtLoc(x, y);
    }
    return (flags & CELL_HAS_DORMANT) ? dormantMonsterAtLoc(x, y) : nullptr;
}

// The cases run in a fixed order and the first that fits writes the sentence: own cell, aura,
// psychic emanation, creature, item or terrain in view, memory, magic mapping. Moving one changes
// what the player is told.
void describeLocation(char buffer[LOCATION_DESCRIPTION_LENGTH], int16_t x, int16_t y) {
    displayStreamScope displayStream;
    // Cells off the map, or of which nothing is known, leave the text empty, so callers must
    // expect an empty string.
    buffer[0] = '\0';
    if (!coordinatesAreInMap(x, y)) {
        return;
    }
    const mapCell &cell = pmap[x][y];
    const uint32_t flags = cell.cellFlags;

    if (x == player.location.x && y == player.location.y) {
        if (player.status[STATUS_LEVITATING]) {
            snprintf(buffer, LOCATION_DESCRIPTION_LENGTH, "you are hovering above %s.",
                     topTile(x, y).description);
        } else {
            // The flavour text is used as it stands, with no words put around it, unlike the tile
            // descriptions elsewhere.
            snprintf(buffer, LOCATION_DESCRIPTION_LENGTH, "%s", topTile(x, y).flavorText);
        }
        return;
    }

    const creature *monst = creatureAt(x, y);
    const item *theItem = (flags & CELL_HAS_ITEM) ? itemAtLoc(x, y) : nullptr;

    const item *auraItem = theItem;
    // What an unseen creature carries can show its aura too, but an item lying in the cell comes
    // first.
    if (!auraItem && monst && !canSeeMonster(monst)) {
        auraItem = monst->carriedItem;
    }
    if (auraItem && !inView(flags) && !(flags & CELL_DISCOVERED) && !tavrin.omniscientView) {
        if (const char *aura = auraText(auraItem)) {
            snprintf(buffer, LOCATION_DESCRIPTION_LENGTH, "you can detect the aura of %s here.",
                     aura);
            return;
        }
    }

    // Covers a creature known by other means than sight; only its size and place are told, never
    // its name.
    if (monst && !canSeeMonster(monst) && monsterRevealed(monst)) {
        describePsychicEmanation(buffer, monst, x, y);
        return;
    }

    const bool undiscoveredGranite =
        cell.terrainLayers[LAYER_DUNGEON] == TILE_GRANITE && !(flags & CELL_DISCOVERED);
    // Seeing the creature is not enough: its cell must be in view as well. One that is neither
    // seen nor revealed falls through, and the sentence below does not mention it. The omniscient
    // view skips undiscovered granite.
    if (monst && ((canSeeMonster(monst) && inView(flags)) ||
                  (tavrin.omniscientView && !undiscoveredGranite))) {
        describeCreature(buffer, monst, x, y);
        return;
    }

    if (inView(flags)) {
        if (theItem) {
            describeItemInView(buffer, theItem, x, y);
        } else {
            // "sense" is used when only clairvoyance or telepathy reaches the cell; sight wins if
            // several do.
            snprintf(buffer, LOCATION_DESCRIPTION_LENGTH, "you %s %s.",
                     (flags & CELL_VISIBLE) ? "see" : "sense", topTile(x, y).description);
        }
        return;
    }
    // Tested before magic mapping, so a cell with both flags is remembered rather than expected.
    if (flags & CELL_DISCOVERED) {
        describeRememberedCell(buffer, cell);
        return;
    }
    if (flags & CELL_MAGIC_MAPPED) {
        snprintf(buffer, LOCATION_DESCRIPTION_LENGTH, "you expect %s to be here.",
                 tileCatalog[cell.memoryTerrain].description);
    }
}

void printLocationDescription(int16_t x, int16_t y) {
    char buffer[LOCATION_DESCRIPTION_LENGTH];
    describeLocation(buffer, x, y);
    flavorMessage(buffer);
}
