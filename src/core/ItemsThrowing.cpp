// Throwing: the player's throw command with its range and aim, the flight of a thrown item, the
// hit of a thrown weapon, and what happens where a flight ends: darts burst, potions shatter and
// everything else lands.
#include <algorithm>
#include <cstdio>

#include "Architect.h"
#include "Cells.h"
#include "Combat.h"
#include "IO.h"
#include "Items.h"
#include "Math.h"
#include "Monsters.h"
#include "PowerTables.h"
#include "Recordings.h"
#include "Time.h"

namespace {

// Carries a throw from the command to its end. throwCommand settles the item and target, records
// the choice and hands a separate copy of one item to throwItem, which walks the line cell by cell
// until a creature, an obstacle, the target or the range stops it. The ending helpers then either
// place that copy on the floor or delete it, so nothing may touch it afterwards. For ordinary
// weapons hitMonsterWithProjectileWeapon decides between the two and leaves the doing to its
// caller. The pack's own stack is reduced only after the flight, and the turn ends last.
bool isIncendiaryDart(const item *theItem) {
    return (theItem->category & WEAPON) && theItem->kind == WEAPON_INCENDIARY_DART;
}

// The item comes to rest on the nearest cell near (x, y) that takes items, or on (x, y) itself
// when no cell does.
void landItem(item *theItem, int16_t x, int16_t y) {
    position loc;
    // A cell that already holds an item is passed over too, so the item normally comes down beside
    // it instead of on it.
    if (!getQualifyingLocNear(&loc, x, y, true, nullptr,
                              TERRAIN_BLOCKS_MOVEMENT | TERRAIN_BLOCKS_ITEMS, CELL_HAS_ITEM, false,
                              false)) {
        loc = {x, y};
    }
    placeItem(theItem, loc.x, loc.y);
    refreshDungeonCell(loc.x, loc.y);
}

// The dart bursts into flame at (x, y) and is used up.
void burstIncendiary(item *dart, int16_t x, int16_t y) {
    spawnDungeonFeature(x, y, &dungeonFeatureCatalog[DF_INCENDIARY_BURST], true, false);
    // The creature on the cell is set alight directly, in addition to whatever the spawned feature
    // does to the cell.
    if (creature *monst = monsterAtLoc(x, y)) {
        exposeCreatureToFire(monst);
    }
    deleteItem(dart);
}

// How a splash lies on the cell: against a wall, into what fills the cell, or on the ground.
const char *splashPreposition(int16_t x, int16_t y) {
    // The wall test comes first, so a blocking cell gives "against" even if its top layer is one
    // that things sink into.
    if (cellHasTerrainFlag(x, y, TERRAIN_BLOCKS_MOVEMENT)) {
        return "against";
    }
    const int8_t layer = highestPriorityLayer(x, y, false);
    if (tileCatalog[pmap[x][y].terrainLayers[layer]].mechanismFlags & MECH_OCCUPANT_IN_TILE) {
        return "into";
    }
    return "on";
}

// Every good potion kind is known or its polarity sensed.
bool goodPotionsAccountedFor() {
    for (const itemKind &row : potionTable) {
        // Only rows with polarity 1 can fail the test; bad and neutral kinds may still be unknown.
        if (row.magicPolarity == 1 && !row.identified && !row.polarityRevealed) {
            return false;
        }
    }
    return true;
}

// A malevolent potion's cloud or fire where it shattered, with its message in the order of its
// kind. False for the kinds that only splash.
bool releaseMalevolentPotion(int16_t kind, int16_t x, int16_t y) {
    struct release {
        int16_t kind;
        int32_t feature;
        bool messageFirst;
        // The text is passed to message as it stands, before or after the feature depending on
        // messageFirst.
        const char *text;
    };
    static constexpr release releases[] = {
        {POTION_CAUSTIC_GAS, DF_CAUSTIC_POTION, false,
         "the flask shatters and a deadly purple cloud billows out!"},
        {POTION_PARALYSIS, DF_PARALYSIS_POTION, false,
         "the flask shatters and a cloud of pink gas billows out!"},
        {POTION_CONFUSION, DF_CONFUSION_POTION, false,
         "the flask shatters and a multi-hued cloud billows out!"},
        {POTION_DARKNESS, DF_DARKNESS_POTION, false,
         "the flask shatters and the lights in the area start fading."},
        {POTION_INCINERATION, DF_INCINERATION_POTION, true,
         "the flask shatters and its contents burst violently into flame!"},
        {POTION_DESCENT, DF_DESCENT_POTION, true, "as the flask shatters, the ground vanishes!"},
        {POTION_CREEPING_DEATH, DF_CREEPING_DEATH_POTION, true,
         "the flask shatters and deadly spores spill out!"},
    };
    for (const release &entry : releases) {
        if (entry.kind != kind) {
            continue;
        }
        // Incineration, descent and creeping death speak before the feature appears, the other
        // kinds after it. The drinking code in ItemsUse.cpp keeps the same order for these kinds
        // wherever it spawns the same feature.
        if (entry.messageFirst) {
            message(entry.text, 0);
        }
        spawnDungeonFeature(x, y, &dungeonFeatureCatalog[entry.feature], true, false);
        if (!entry.messageFirst) {
            message(entry.text, 0);
        }
        return true;
    }
    return false;
}

// The potion shatters at (x, y) and is used up.
void shatterPotion(item *potion, int16_t x, int16_t y) {
    // A kind with a visible release gives itself away, so it is identified at once. The other
    // kinds all produce the same harmless splash, described only by the liquid's flavor.
    if (releaseMalevolentPotion(potion->kind, x, y)) {
        autoIdentify(potion);
    } else {
        const itemKind &row = potionTable[potion->kind];
        char text[TEXT_ROW_LENGTH * 3];
        snprintf(text, sizeof(text), "the flask shatters and %s liquid splashes harmlessly %s %s.",
                 row.flavor, splashPreposition(x, y), tileText(x, y));
        message(text, 0);
        // Hallucination has no row in releases, so it splashes like a good potion. The splash
        // identifies it only when the player can tell that it is not a good one: this flask was
        // sensed by magic detection, or no good kind is left that it could be.
        if (potion->kind == POTION_HALLUCINATION &&
            ((potion->flags & ITEM_MAGIC_DETECTED) || goodPotionsAccountedFor())) {
            autoIdentify(potion);
        }
    }
    refreshDungeonCell(x, y);
    // The potion goes last, because its kind and flags are read up to this point.
    deleteItem(potion);
}

// Where a flight ends without a creature: a potion shatters, an incendiary dart bursts, anything
// else lands.
void endFlightAt(item *theItem, int16_t x, int16_t y) {
    if (theItem->category & POTION) {
        shatterPotion(theItem, x, y);
    } else if (isIncendiaryDart(theItem)) {
        burstIncendiary(theItem, x, y);
    } else {
        landItem(theItem, x, y);
    }
}

// The flight ends at the creature at (x, y).
void hitCreatureInFlight(item *theItem, creature *thrower, creature *monst, int16_t x, int16_t y) {
    // Only an ordinary weapon rolls to hit: a hit uses it up and a miss drops it near the
    // creature. Incendiary darts and potions take effect on the cell without a roll, and other
    // items just land.
    if ((theItem->category & WEAPON) && theItem->kind != WEAPON_INCENDIARY_DART) {
        if (hitMonsterWithProjectileWeapon(thrower, monst, theItem)) {
            deleteItem(theItem);
        } else {
            landItem(theItem, x, y);
        }
    } else if (isIncendiaryDart(theItem)) {
        burstIncendiary(theItem, x, y);
    } else if (theItem->category & POTION) {
        shatterPotion(theItem, x, y);
    } else {
        landItem(theItem, x, y);
    }
}

// The item in flight at (x, y): its glyph on the cell's appearance, lit as the cell is.
void drawItemInFlight(const item *theItem, int16_t x, int16_t y) {
    displayStreamScope stream;
    displayGlyph glyph;
    color fore;
    color back;
    // Only the background is kept from the cell. The glyph and foreground fetched here are
    // replaced by the item's own.
    getCellAppearance(x, y, &glyph, &fore, &back);
    fore = *theItem->foreColor;
    // A cell that is not directly visible has no light the player could judge by, so the
    // clairvoyance tint stands in for the dungeon light.
    if (pmap[x][y].cellFlags & CELL_VISIBLE) {
        color light;
        colorMultiplierFromDungeonLight(x, y, &light);
        applyColorMultiplier(&fore, &light);
    } else {
        applyColorMultiplier(&fore, &clairvoyanceColor);
    }
    plotCharWithColor(theItem->glyph, (int16_t)(x + MAP_OFFSET_X), (int16_t)(y + MAP_OFFSET_Y),
                      &fore, &back);
}

// The layer of a lever set in the wall at (x, y), or NO_LAYER.
int8_t leverLayer(int16_t x, int16_t y) {
    const int8_t layer = layerWithTMFlag(x, y, MECH_PROMOTES_ON_PLAYER);
    // The same mechanism flag can sit on tiles that are stepped on. Requiring that the tile also
    // blocks movement leaves those that can be worked only from outside, such as by a thrown item.
    if (layer == NO_LAYER ||
        !(tileCatalog[pmap[x][y].terrainLayers[layer]].terrainFlags & TERRAIN_BLOCKS_MOVEMENT)) {
        return NO_LAYER;
    }
    return layer;
}

// The last target can take another throw without asking.
bool lastTargetStillThere() {
    const creature *monst = tavrin.lastTargetCreature;
    // The null test must stay first, since the later conditions read through the pointer. If one
    // of them fails, throwCommand falls back to asking for a target.
    return monst != nullptr && canSeeMonster(monst) && monst->depth == tavrin.currentDepth &&
           !(monst->bookkeepingFlags & MARK_DYING) &&
           openPathBetween(player.location.x, player.location.y, monst->location.x,
                           monst->location.y);
}

// The cursor starts on a target for a thrown weapon, and for a potion known or sensed to be
// malevolent.
bool throwAutoTargets(const item *theItem) {
    if (theItem->category & WEAPON) {
        return isThrowingWeapon(theItem);
    }
    if (theItem->category & POTION) {
        // The player must already know that the flask is bad. Otherwise a cursor that jumps to a
        // monster would reveal the polarity of an unknown potion.
        const bool known =
            potionTable[theItem->kind].identified || (theItem->flags & ITEM_MAGIC_DETECTED);
        return known && itemMagicPolarity(theItem) == -1;
    }
    return false;
}

} // namespace

int16_t throwingRange() {
    // Strength below 14 counts as 14, so the range never drops under 16. Strength 17 with weakness
    // 1 gives 2 * 16 - 12 = 20 cells.
    return (int16_t)(2 * std::max(tavrin.strength - player.weakness, 14) - 12);
}

bool throwCommand(item *theItem, bool autoThrow) {
    // A false return means that no turn was spent and nothing was recorded. The item stays in the
    // pack, still equipped if it was.
    if (theItem == nullptr) {
        theItem = promptForItemOfType(
            ALL_ITEMS, 0, 0, "Throw what? (a-z, shift for more info; or <esc> to cancel)", true);
        if (theItem == nullptr) {
            return false;
        }
    }
    char name[ITEM_NAME_SIZE];
    const int16_t quantity = theItem->quantity;
    // The quantity is set to 1 just for the naming, so that the prompts speak of one item, and is
    // restored at once.
    theItem->quantity = 1;
    itemName(theItem, name, false, false, nullptr);
    theItem->quantity = quantity;
    confirmMessages();

    // The question is asked only when the last one would leave the pack. Throwing one from a
    // larger stack goes ahead without it, even if the stack is equipped or enchanted.
    if (((theItem->flags & ITEM_EQUIPPED) || theItem->enchantCount > 0) && quantity == 1) {
        char question[ITEM_NAME_SIZE + 50];
        snprintf(question, sizeof(question), "Are you sure you want to throw your %s?", name);
        if (!confirm(question, false)) {
            return false;
        }
        if (theItem->flags & ITEM_CURSED) {
            char text[ITEM_NAME_SIZE + 60];
            snprintf(text, sizeof(text), "You cannot unequip your %s; it appears to be cursed.",
                     name);
            messageWithColor(text, &itemMessageColor, 0);
            return false;
        }
    }

    char prompt[ITEM_NAME_SIZE + 60];
    snprintf(prompt, sizeof(prompt), "Throw %s %s where? (<hjklyubn>, mouse, or <tab>)",
             quantity > 1 ? "a" : "your", name);
    temporaryMessage(prompt, MSG_REFRESH_SIDEBAR);
    const int16_t maxDistance = throwingRange();

    position target;
    // With autoThrow the previous target is reused without a prompt as long as
    // lastTargetStillThere agrees; otherwise the player picks a target, within maxDistance.
    if (autoThrow && lastTargetStillThere()) {
        target = tavrin.lastTargetCreature->location;
    } else if (!chooseTarget(&target, maxDistance, true, throwAutoTargets(theItem), false,
                             &boltCatalog[BOLT_ROW_NONE], &red)) {
        return false;
    }

    // A larger stack stays equipped, since only a copy of one item leaves it.
    if ((theItem->flags & ITEM_EQUIPPED) && quantity == 1) {
        unequipItem(theItem, false);
    }
    // Recording waits until the last point where the player can back out, so a cancelled throw
    // leaves no keys behind. The target is stored as a mouse click in window coordinates, however
    // it was chosen.
    recordKeystroke('t', false, false);
    recordKeystroke(theItem->packLetter, false, false);
    recordMouseClick((int16_t)(target.x + MAP_OFFSET_X), (int16_t)(target.y + MAP_OFFSET_Y), false,
                     false);
    confirmMessages();

    // A whole random item is made and thrown away first: its draws are part of every throw.
    item *thrown = initializeItem();
    makeItemInto(thrown, ALL_ITEMS, -1);
    *thrown = *theItem;
    // The copy took over the stack's link into the pack chain. It is cut here so that the thrown
    // item does not drag the rest of the pack along.
    thrown->next = nullptr;
    thrown->flags &= ~ITEM_EQUIPPED;
    thrown->quantity = 1;
    throwItem(thrown, &player, target, maxDistance);

    if (theItem->quantity > 1) {
        theItem->quantity--;
        tavrin.lastThrownItem = theItem;
    } else {
        tavrin.lastThrownItem = nullptr;
        // The stack is about to be deleted, so remembered pointers to it must go first. If either
        // one matches, both are cleared.
        if (tavrin.lastEquipped == theItem || tavrin.lastUnequipped == theItem) {
            tavrin.lastEquipped = nullptr;
            tavrin.lastUnequipped = nullptr;
        }
        removeItemFromChain(theItem, packItems);
        deleteItem(theItem);
    }
    playerTurnEnded();
    return true;
}

void throwItem(item *theItem, creature *thrower, position target, int16_t maxDistance) {
    // Set for every flight, so that exploring does not go back for what was thrown. A missed
    // weapon loses the flag again in hitMonsterWithProjectileWeapon.
    theItem->flags |= ITEM_EXPLORE_IGNORES;
    position path[MAP_WIDTH];
    const int16_t count =
        getLineCoordinates(path, thrower->location, target, &boltCatalog[BOLT_ROW_NONE]);
    thrower->ticksToNextTurn = thrower->attackTicks;
    noteCountdownSet(thrower);

    const position origin = thrower->location;
    if (thrower != &player && (pmap[origin.x][origin.y].cellFlags & CELL_IN_VIEW)) {
        char throwerName[MONSTER_NAME_LENGTH];
        char itemText[ITEM_NAME_SIZE];
        char text[MONSTER_NAME_LENGTH + ITEM_NAME_SIZE + 20];
        monsterName(throwerName, thrower, true);
        itemName(theItem, itemText, false, true, nullptr);
        snprintf(text, sizeof(text), "%s hurls %s.", throwerName, itemText);
        message(text, 0);
    }

    const int16_t steps = std::min(count, maxDistance);
    // The last open cell passed. It starts at the thrower, so an item stopped by the very first
    // cell ends at the thrower's own position.
    position last = origin;
    bool animating = true;
    for (int16_t i = 0; i < steps; i++) {
        const int16_t x = path[i].x;
        const int16_t y = path[i].y;
        const uint32_t cellFlags = pmap[x][y].cellFlags;
        if (cellFlags & (CELL_HAS_PLAYER | CELL_HAS_MONSTER)) {
            creature *monst = monsterAtLoc(x, y);
            // A submerged creature is flown over and the flight goes on.
            if (monst != nullptr && !(monst->bookkeepingFlags & MARK_SUBMERGED)) {
                hitCreatureInFlight(theItem, thrower, monst, x, y);
                return;
            }
        }
        if (cellFlags & CELL_SEEN_MASK) {
            drawItemInFlight(theItem, x, y);
            // Once pauseAnimation returns true, the rest of the flight is drawn without pauses.
            // Fast-forwarded playback never pauses.
            if (animating && !(tavrin.inPlayback && tavrin.fastForwarding)) {
                animating = !pauseAnimation(25);
            }
            refreshDungeonCell(x, y);
        }
        if (cellHasTerrainFlag(x, y, TERRAIN_BLOCKS_MOVEMENT | TERRAIN_BLOCKS_VISION)) {
            // An incendiary dart burns in the obstacle's own cell if that can catch fire or holds
            // a creature. Against bare stone it bursts in the last open cell instead.
            const bool ignites = cellHasTerrainFlag(x, y, TERRAIN_FLAMMABLE) ||
                                 (cellFlags & (CELL_HAS_PLAYER | CELL_HAS_MONSTER));
            const int8_t lever = cellHasTerrainFlag(x, y, TERRAIN_BLOCKS_MOVEMENT)
                                     ? leverLayer(x, y)
                                     : (int8_t)NO_LAYER;
            if (isIncendiaryDart(theItem) && ignites) {
                burstIncendiary(theItem, x, y);
            } else if (lever != NO_LAYER) {
                // The text is fetched before the tile is promoted, while the lever is still in
                // that layer. A potion then shatters against the lever, and anything else lands
                // near it.
                message(tileCatalog[pmap[x][y].terrainLayers[lever]].flavorText, 0);
                promoteTile(x, y, lever, false);
                if (theItem->category & POTION) {
                    shatterPotion(theItem, x, y);
                } else {
                    landItem(theItem, x, y);
                }
            } else {
                endFlightAt(theItem, last.x, last.y);
            }
            return;
        }
        last = {x, y};
        // The line may have further cells beyond the target, so the flight is ended here
        // explicitly.
        if (x == target.x && y == target.y) {
            break;
        }
    }

    // Over a drop there is no ground to break on, so the potion is placed whole like any other
    // item.
    if ((theItem->category & POTION) && cellHasTerrainFlag(last.x, last.y, TERRAIN_FALLS_THROUGH)) {
        landItem(theItem, last.x, last.y);
    } else {
        endFlightAt(theItem, last.x, last.y);
    }
}

// True means that the weapon struck and the caller must delete it; false means that it is still
// whole and must be landed. An item that is not a weapon returns false before anything is changed.
bool hitMonsterWithProjectileWeapon(creature *thrower, creature *monst, item *theItem) {
    if (!(theItem->category & WEAPON)) {
        return false;
    }
    monst->status[STATUS_ENTRANCED] = 0;
    // Being shot at rouses the target whether or not the weapon hits. Captives, escaping monsters
    // and those fleeing for a reason other than fright keep their behavior, and an ally is not
    // turned into a hunter.
    if (monst != &player && monst->mode != MODE_ESCAPING &&
        !(monst->bookkeepingFlags & MARK_CAPTIVE) &&
        (monst->state != STATE_FLEEING || monst->status[STATUS_FRIGHTENED] > 0)) {
        if (monst->state != STATE_ALLY) {
            monst->state = STATE_HUNTING;
        }
        if (monst->status[STATUS_FRIGHTENED] > 0) {
            monst->status[STATUS_FRIGHTENED] = 1;
        }
    }

    bool hit;
    if (thrower == &player) {
        // The thrown weapon is wielded for the roll, so that its accuracy counts.
        item *wielded = tavrin.equippedWeapon;
        equipItem(theItem, true, nullptr);
        hit = attackHit(&player, monst);
        // The hand is put back as it was before the caller deletes or drops the thrown weapon,
        // which must not stay equipped.
        if (wielded != nullptr) {
            equipItem(wielded, true, nullptr);
        } else {
            unequipItem(theItem, true);
        }
    } else {
        hit = attackHit(thrower, monst);
    }

    char itemText[ITEM_NAME_SIZE];
    char targetName[MONSTER_NAME_LENGTH];
    char text[ITEM_NAME_SIZE + MONSTER_NAME_LENGTH + 40];
    itemName(theItem, itemText, false, false, nullptr);
    monsterName(targetName, monst, true);
    if (!hit) {
        theItem->flags &= ~ITEM_EXPLORE_IGNORES;
        snprintf(text, sizeof(text), "the %s missed %s.", itemText, targetName);
        message(text, 0);
        return false;
    }

    int16_t damage = 0;
    // An immune target can still be hit, but for 0 damage and without a damage roll. Otherwise the
    // fraction is cut off: a roll of 5 at a damage fraction of 1.5 gives 7.
    if (!(monst->typeData.behaviorFlags & (BEHAVIOR_IMMUNE_TO_WEAPONS | BEHAVIOR_INVULNERABLE))) {
        damage =
            (int16_t)(randClump(theItem->damage) * damageFraction(netEnchant(theItem)) / FIXED_ONE);
    }
    char armorRunicText[TEXT_ROW_LENGTH] = "";
    if (monst == &player) {
        // The armor receives the damage by pointer and can change it, so it must act before
        // inflictDamage. Its text is held back until the hit itself has been reported.
        applyArmorRunicEffect(armorRunicText, thrower, &damage, false);
    }
    const color *victimColor = messageColorFromVictim(monst);
    if (inflictDamage(thrower, monst, damage, &red, false)) {
        const bool inanimate = monst->typeData.behaviorFlags & BEHAVIOR_INANIMATE;
        snprintf(text, sizeof(text), "the %s %s %s.", itemText, inanimate ? "destroyed" : "killed",
                 targetName);
        messageWithColor(text, victimColor, 0);
    } else {
        snprintf(text, sizeof(text), "the %s hit %s.", itemText, targetName);
        messageWithColor(text, victimColor, 0);
        // A weapon's runic works only on a target that survived the blow.
        if (theItem->flags & ITEM_RUNIC) {
            magicWeaponHit(monst, theItem, false);
        }
    }
    moralAttack(thrower, monst);
    if (armorRunicText[0]) {
        message(armorRunicText, 0);
    }
    return true;
}
