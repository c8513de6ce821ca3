// Using items: the apply command with its confirmations and recorded keys, eating, and the
// effect of every potion, scroll and charm, with what is used up afterwards.
#include <algorithm>
#include <cstdio>

#include "Architect.h"
#include "Cells.h"
#include "Combat.h"
#include "Grid.h"
#include "IO.h"
#include "Items.h"
#include "ItemsRings.h"
#include "Light.h"
#include "Math.h"
#include "Monsters.h"
#include "PowerTables.h"
#include "Recordings.h"
#include "Time.h"

namespace {

// Rows of featTable that using items breaks or earns.
constexpr int FEAT_PURE_WARRIOR = 1; // no staff, wand or charm
constexpr int FEAT_ARCHIVIST = 3;    // no potion or scroll
constexpr int FEAT_SPECIALIST = 5;   // an item enchanted above +15
constexpr int FEAT_ASCETIC = 8;      // no food

// The player's nutrition when full.
constexpr int16_t STOMACH_SIZE = 2150;

// The categories that can be enchanted, and the floor items that detect magic senses.
constexpr uint16_t ENCHANTABLE_ITEMS = WEAPON | ARMOR | STAFF | WAND | RING | CHARM;
constexpr uint16_t MAGIC_SENSED_ITEMS =
    WEAPON | ARMOR | POTION | SCROLL | STAFF | WAND | RING | CHARM | AMULET;

// Room for a sentence around an item's full name.
constexpr size_t TEXT_CAPACITY = ITEM_NAME_SIZE + 100;

void itemMessage(const char *text, uint32_t flags = 0) {
    messageWithColor(text, &itemMessageColor, flags);
}

// The sentence with one item name, in the item colour.
void itemMessageAbout(const char *format, const item *theItem, bool includeArticle = false) {
    char name[ITEM_NAME_SIZE];
    char text[TEXT_CAPACITY];
    itemName(theItem, name, false, includeArticle, nullptr);
    // The format is handed to snprintf with the name as its single argument, so it must contain
    // exactly one %s and no other conversion.
    snprintf(text, sizeof(text), format, name);
    itemMessage(text);
}

void spawnFeatureAtPlayer(int32_t feature) {
    spawnDungeonFeature(player.location.x, player.location.y, &dungeonFeatureCatalog[feature], true,
                        false);
}

// The status and its maximum both become the value.
void setStatus(creature *monst, int16_t slot, int value) {
    // The old value is replaced, not added to. A status with 150 turns left that is set to 100
    // ends up at 100; a caller that wants to keep the larger value has to compare first, as the
    // darkness potion does.
    monst->status[slot] = (int16_t)value;
    monst->statusMax[slot] = (int16_t)value;
}

bool kindIsInanimateOrInvulnerable(const creature *monst) {
    return monst->typeData.behaviorFlags & (BEHAVIOR_INANIMATE | BEHAVIOR_INVULNERABLE);
}

// Asks the question until it is answered with an item, or until the game ends or input runs
// out; none then.
template <typename accepts, typename refuse>
item *askUntilAnswered(uint16_t categoryMask, uint32_t requiredFlags, const char *prompt,
                       accepts acceptable, refuse sayRefused) {
    for (;;) {
        // By now the scroll is already being read, so the choice cannot be cancelled: an empty
        // answer only leads to another round.
        item *theItem = promptForItemOfType(categoryMask, requiredFlags, 0, prompt, false);
        if (theItem != nullptr && acceptable(theItem)) {
            return theItem;
        }
        // The refusal is also called with a null item when nothing was chosen, so each handler has
        // to cope with that.
        sayRefused(theItem);
        // Without this way out the loop would spin forever once no more answers can arrive.
        // Callers must expect a null result.
        if (tavrin.gameEnded || inputHasEnded()) {
            return nullptr;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Potions

void drinkLife() {
    const int16_t oldMaximum = player.typeData.maxHealth;
    // Worked out from the old maximum in whole percent: 40 gives 50 * 100 / 40 - 100 = 25, and 60
    // gives 116 - 100 = 16.
    const int percent = (oldMaximum + 10) * 100 / oldMaximum - 100;
    // This has to be noted before the maximum rises, because afterwards even a player at full
    // health would count as hurt.
    const bool wasHurt = player.health < oldMaximum;
    player.typeData.maxHealth = (int16_t)(player.typeData.maxHealth + 10);
    // Healing follows the raise, so that it fills the new maximum and not the old one.
    heal(&player, 100, true);
    updatePlayerRegenerationDelay();
    char text[TEXT_ROW_LENGTH];
    snprintf(text, sizeof(text), "%syour maximum health increases by %i%%.",
             wasHurt ? "you heal completely and " : "", percent);
    messageWithColor(text, &advancementMessageColor, 0);
}

void drinkStrength() {
    tavrin.strength++;
    // Weakness is cut down to 1 instead of being cleared here. Encumbrance is worked out again
    // afterwards, with the new strength.
    if (player.status[STATUS_WEAKENED] > 0) {
        player.status[STATUS_WEAKENED] = 1;
    }
    updateEncumbrance();
    messageWithColor("newfound strength surges through your body.", &advancementMessageColor, 0);
    createFlare(player.location.x, player.location.y, STRENGTH_FLASH_LIGHT);
}

// Senses every magic item on the level, carried by its monsters and in the pack, and says
// where magic was felt.
void drinkDetectMagic() {
    bool levelMagical = false;
    bool packMagical = false;
    // The item chains begin with a head that is not an item itself, so the walk starts at its
    // successor.
    for (item *theItem = floorItems->next; theItem != nullptr; theItem = theItem->next) {
        if (!(theItem->category & MAGIC_SENSED_ITEMS)) {
            continue;
        }
        detectMagicOnItem(theItem);
        // Items of neutral polarity are still passed to detectMagicOnItem, but they leave no mark
        // on the map and do not count as magic felt.
        if (itemMagicPolarity(theItem) != 0) {
            const position at = theItem->location;
            pmap[at.x][at.y].cellFlags |= CELL_ITEM_DETECTED;
            refreshDungeonCell(at.x, at.y);
            levelMagical = true;
        }
    }
    for (creatureIterator it = iterateCreatures(monsters); hasNextCreature(it);) {
        creature *monst = nextCreature(&it);
        item *carried = monst->carriedItem;
        if (carried == nullptr || !(carried->category & MAGIC_SENSED_ITEMS)) {
            continue;
        }
        detectMagicOnItem(carried);
        if (itemMagicPolarity(carried) != 0) {
            // Only the monster's cell is redrawn. CELL_ITEM_DETECTED is not set here as it is for
            // floor items, since the item is with the monster and not on the cell.
            refreshDungeonCell(monst->location.x, monst->location.y);
            levelMagical = true;
        }
    }
    for (item *theItem = packItems->next; theItem != nullptr; theItem = theItem->next) {
        if (!(theItem->category & MAGIC_SENSED_ITEMS)) {
            continue;
        }
        detectMagicOnItem(theItem);
        if (itemMagicPolarity(theItem) != 0) {
            packMagical = true;
        }
    }
    if (!levelMagical && !packMagical) {
        message("you can somehow feel the absence of magic on the level and in your pack.", 0);
        return;
    }
    // This follows all three passes, so that elimination can use everything they revealed. It is
    // skipped when no magic was felt at all.
    for (uint16_t category : {POTION, SCROLL, STAFF, WAND, RING}) {
        identifyKindsByElimination(category);
    }
    if (levelMagical && packMagical) {
        message("you can somehow feel the presence of magic on the level and in your pack.", 0);
    } else if (levelMagical) {
        message("you can somehow feel the presence of magic on the level.", 0);
    } else {
        message("you can somehow feel the presence of magic in your pack.", 0);
    }
}

void drinkDescent() {
    colorFlash(&darkBlue, 0, CELL_IN_VIEW, 3, 3, player.location.x, player.location.y);
    message("vapor pours out of the flask and causes the floor to disappear!", 0);
    spawnFeatureAtPlayer(DF_DESCENT_POTION);
    // A levitating player stays up when the floor goes; anyone else is marked to fall.
    if (player.status[STATUS_LEVITATING] <= 0) {
        player.bookkeepingFlags |= MARK_FALLING;
    }
}

// ---------------------------------------------------------------------------------------------
// Scrolls

bool isEnchantable(const item *theItem) {
    return theItem->category & ENCHANTABLE_ITEMS;
}

// One enchantment of the chosen item, by its category.
void enchantItem(item *theItem) {
    switch (theItem->category) {
    case STAFF:
        // The enchantment is raised before it divides, so auxValue shrinks as the staff improves:
        // going from 2 to 3 takes it from 250 to 166.
        theItem->enchantment++;
        theItem->charges++;
        theItem->auxValue = (int16_t)(500 / theItem->enchantment);
        break;
    case WAND:
        // A wand gains charges in place of an enchantment level, by the low end of its kind's
        // range. That is why the feat check below leaves wands out.
        theItem->charges = (int16_t)(theItem->charges + wandTable[theItem->kind].range.low);
        break;
    case RING:
        theItem->enchantment++;
        updateRingBonuses();
        // Clairvoyance changes what can be seen, so the view is recomputed and redrawn at once.
        if (theItem->kind == RING_CLAIRVOYANCE) {
            updateClairvoyance();
            displayLevel();
        }
        break;
    case CHARM:
        theItem->enchantment++;
        // Positive charges on a charm are the wait that is left, and apply refuses the charm while
        // there is one. Capping the value at 0 makes it ready immediately.
        theItem->charges = std::min<int16_t>(theItem->charges, 0);
        break;
    case WEAPON:
    case ARMOR:
        // Each enchantment also makes the item easier to bear by one point of strength, down to 0
        // at the lowest.
        theItem->requiredStrength = std::max<int16_t>(0, (int16_t)(theItem->requiredStrength - 1));
        theItem->enchantment++;
        // Throwing weapons draw a new stackId, so the improved ones no longer share an id with the
        // plain ones they came with.
        if (isThrowingWeapon(theItem)) {
            theItem->stackId = (uint16_t)rand_range(1, 60000);
        }
        break;
    default:
        break;
    }
    // The count is separate from the enchantment level and rises for wands too. throwCommand reads
    // it to ask before the last such item is thrown.
    theItem->enchantCount++;
    if (!(theItem->category & WAND) && theItem->enchantment > 15) {
        tavrin.featStatus[FEAT_SPECIALIST] = true;
    }
}

void readEnchanting(item *scroll) {
    identify(scroll);
    itemMessage("this is a scroll of enchanting.", MSG_ACKNOWLEDGE);
    // With nothing to enchant the function simply returns. The scroll is still spent, because
    // apply uses it up whatever happened here.
    if (numberOfMatchingPackItems(ENCHANTABLE_ITEMS, 0, 0, false) == 0) {
        confirmMessages();
        message("you have nothing that can be enchanted.", 0);
        return;
    }
    item *theItem =
        askUntilAnswered(ENCHANTABLE_ITEMS, 0, "Enchant what? (a-z; shift for more info)",
                         isEnchantable, [](item *) {
                             confirmMessages();
                             message("Can't enchant that.", MSG_ACKNOWLEDGE);
                         });
    if (theItem == nullptr) {
        return;
    }
    // Only the accepted answer is recorded, behind the keys that apply wrote for the scroll
    // itself. Refused choices never enter the recording.
    recordKeystroke(theItem->packLetter, false, false);
    confirmMessages();

    enchantItem(theItem);
    // Worn or wielded items are equipped again, so that whatever was derived from the old
    // enchantment is brought up to date.
    if (theItem->flags & ITEM_EQUIPPED) {
        equipItem(theItem, true, nullptr);
    }
    char name[ITEM_NAME_SIZE];
    char text[TEXT_CAPACITY];
    itemName(theItem, name, false, false, nullptr);
    snprintf(text, sizeof(text), "your %s gleam%s briefly in the darkness.", name,
             theItem->quantity == 1 ? "s" : "");
    itemMessage(text);
    if (theItem->flags & ITEM_CURSED) {
        theItem->flags &= ~ITEM_CURSED;
        itemMessageAbout("a malevolent force leaves your %s.", theItem);
    }
    createFlare(player.location.x, player.location.y, ENCHANTMENT_FLASH_LIGHT);
}

void readIdentify(item *scroll) {
    identify(scroll);
    // Identifying the scroll may already have settled something, so the ITEM_IDENTIFIABLE flags
    // are refreshed before the count and the prompt rely on them.
    updateIdentifiableItems();
    itemMessage("this is a scroll of identify.", MSG_ACKNOWLEDGE);
    if (numberOfMatchingPackItems(ALL_ITEMS, ITEM_IDENTIFIABLE, 0, false) == 0) {
        message("everything in your pack is already identified.", 0);
        return;
    }
    item *theItem = askUntilAnswered(
        ALL_ITEMS, ITEM_IDENTIFIABLE, "Identify what? (a-z; shift for more info)",
        [](const item *chosen) { return (chosen->flags & ITEM_IDENTIFIABLE) != 0; },
        [](item *chosen) {
            // No choice means no item to name, so the prompt just comes back without a message.
            if (chosen == nullptr) {
                return;
            }
            char name[ITEM_NAME_SIZE];
            char text[TEXT_CAPACITY];
            itemName(chosen, name, true, true, nullptr);
            snprintf(text, sizeof(text), "you already know %s %s.",
                     chosen->quantity > 1 ? "they're" : "it's", name);
            confirmMessages();
            itemMessage(text);
        });
    if (theItem == nullptr) {
        return;
    }
    recordKeystroke(theItem->packLetter, false, false);
    confirmMessages();
    // The item is identified before it is named, so the closing message shows what was learned.
    identify(theItem);
    char name[ITEM_NAME_SIZE];
    char text[TEXT_CAPACITY];
    itemName(theItem, name, true, true, nullptr);
    snprintf(text, sizeof(text), "%s %s.", theItem->quantity == 1 ? "this is" : "these are", name);
    itemMessage(text);
}

void readRemoveCurse() {
    bool hadCurse = false;
    for (item *theItem = packItems->next; theItem != nullptr; theItem = theItem->next) {
        // The whole pack is covered, not only what is equipped, and one lifted curse is enough for
        // the first message.
        if (theItem->flags & ITEM_CURSED) {
            hadCurse = true;
            theItem->flags &= ~ITEM_CURSED;
        }
    }
    message(hadCurse ? "your pack glows with a cleansing light, and a malevolent energy disperses."
                     : "your pack glows with a cleansing light, but nothing happens.",
            0);
}

// A protective light over the worn armor or the weapon in hand; a curse on it is lifted.
void protectItem(item *theItem) {
    theItem->flags |= ITEM_PROTECTED;
    itemMessageAbout("a protective golden light covers your %s.", theItem);
    if (theItem->flags & ITEM_CURSED) {
        theItem->flags &= ~ITEM_CURSED;
        itemMessageAbout("a malevolent force leaves your %s.", theItem);
    }
}

void readProtectArmor() {
    if (item *armor = tavrin.equippedArmor) {
        protectItem(armor);
    } else {
        message("a protective golden light surrounds you, but it quickly disperses.", 0);
    }
    createFlare(player.location.x, player.location.y, PROTECTION_FLASH_LIGHT);
}

void readProtectWeapon() {
    if (item *weapon = tavrin.equippedWeapon) {
        protectItem(weapon);
        // As with enchanting, a throwing weapon gets a new stackId, because protected ones now
        // differ from the rest of their kind.
        if (isThrowingWeapon(weapon)) {
            weapon->stackId = (uint16_t)rand_range(1, 60000);
        }
    } else {
        message("a protective golden light covers your empty hands, but it quickly disperses.", 0);
    }
    createFlare(player.location.x, player.location.y, PROTECTION_FLASH_LIGHT);
}

void readMagicMapping() {
    confirmMessages();
    itemMessage("this scroll has a map on it!");
    for (int16_t x = 0; x < MAP_WIDTH; x++) {
        for (int16_t y = 0; y < MAP_HEIGHT; y++) {
            // Secrets come first: discover uncovers the cell, and only then does magicMapCell
            // remember what is really there. The discovered flags are cleared again because the
            // player has not seen the place, and this also lets the next pass include it.
            if (cellHasTMFlag(x, y, MECH_SECRET)) {
                discover(x, y);
                magicMapCell(x, y);
                pmap[x][y].cellFlags &= ~(CELL_DISCOVERED | CELL_MEMORY_FIXED);
            }
        }
    }
    for (int16_t x = 0; x < MAP_WIDTH; x++) {
        for (int16_t y = 0; y < MAP_HEIGHT; y++) {
            // Cells already discovered keep the memory the player has of them, and solid granite
            // is left blank.
            if (!(pmap[x][y].cellFlags & CELL_DISCOVERED) &&
                pmap[x][y].terrainLayers[LAYER_DUNGEON] != TILE_GRANITE) {
                magicMapCell(x, y);
            }
        }
    }
    for (int16_t x = 0; x < MAP_WIDTH; x++) {
        for (int16_t y = 0; y < MAP_HEIGHT; y++) {
            // This runs after the secrets were uncovered, so a trap revealed above is seen as one
            // here. The remaining cells are marked as free of hidden traps.
            if (!cellHasTerrainFlag(x, y, TERRAIN_TRAP)) {
                pmap[x][y].cellFlags |= CELL_NO_HIDDEN_TRAP;
            }
        }
    }
    colorFlash(&magicMapFlashColor, 0, CELL_MAGIC_MAPPED, 15, 108, player.location.x,
               player.location.y);
}

// Up to 25 rounds over the free neighbours, a tenth of a chance each, until three hordes came.
// A neighbour that is blocked or taken draws nothing; a free one draws even when no more may
// come.
void readSummonMonsters() {
    constexpr uint32_t forbidden =
        HORDE_SUMMONED | HORDE_LEADER_CAPTIVE | HORDE_NO_PERIODIC | HORDE_MACHINE_MASK;
    // Pins the combined mask to a fixed value, so that renumbering one of the horde flags stops
    // the build instead of quietly changing which hordes can be summoned.
    static_assert(forbidden == 0x77FDA);
    int16_t count = 0;
    bool mayComeMore = true;
    for (int round = 0; round < 25; round++) {
        for (int dir = 0; dir < DIRECTION_COUNT; dir++) {
            mayComeMore = count <= 2;
            const int16_t x = (int16_t)(player.location.x + nbDirs[dir][0]);
            const int16_t y = (int16_t)(player.location.y + nbDirs[dir][1]);
            if (cellHasTerrainFlag(x, y, TERRAIN_BLOCKS_MOVEMENT) ||
                (pmap[x][y].cellFlags & CELL_HAS_MONSTER)) {
                continue;
            }
            // The roll stands on the left so that it is made even when no more hordes may come.
            // Swapping the two conditions would change the sequence of random numbers.
            if (rand_percent(10) && mayComeMore) {
                // A horde that could not be spawned is not counted, so its place stays open for a
                // later roll.
                if (creature *leader = spawnHorde(0, x, y, forbidden, 0)) {
                    wakeUp(leader);
                    fadeInMonster(leader);
                    count++;
                    mayComeMore = count <= 2;
                }
            }
        }
        // Checked only after a full circle. If the third horde arrives at the second neighbor, the
        // remaining free neighbors still make their draws before the rounds stop.
        if (!mayComeMore) {
            break;
        }
    }
    if (count > 1) {
        message("the fabric of space ripples, and monsters appear!", 0);
    } else if (count == 1) {
        message("the fabric of space ripples, and a monster appears!", 0);
    } else {
        message("the fabric of space boils violently around you, but nothing happens.", 0);
    }
}

// ---------------------------------------------------------------------------------------------
// Apply

// A bad potion or scroll is drunk or read only after a yes; true when it may go on.
bool confirmsMalevolentUse(const item *theItem) {
    // Items other than potions and scrolls, and kinds whose suffix is not -1, need no question.
    if (!(theItem->category & (POTION | SCROLL)) ||
        magicCharDiscoverySuffix(theItem->category, theItem->kind) != -1) {
        return true;
    }
    const bool potion = theItem->category & POTION;
    const char *verb = potion ? "drink" : "read";
    const char *word = potion ? "potion" : "scroll";
    const itemKind &row = tableForItemCategory(theItem->category)[theItem->kind];
    char question[TEXT_ROW_LENGTH];
    if (row.identified) {
        snprintf(question, sizeof(question), "Really %s a %s of %s?", verb, word, row.name);
    } else if (theItem->flags & ITEM_MAGIC_DETECTED) {
        snprintf(question, sizeof(question), "Really %s a cursed %s?", verb, word);
    } else {
        // The kind is bad, but nothing has told the player so. Asking here would give the secret
        // away, so the use goes ahead without a word.
        return true;
    }
    return confirm(question, false);
}

// Eats the food; false when the player would rather not.
bool eat(item *food) {
    const int16_t nutrition = foodTable[food->kind].parameter;
    const int16_t hunger = (int16_t)(STOMACH_SIZE - player.status[STATUS_NUTRITION]);
    // Asks when part of the meal would be wasted. At a nutrition of 1000 the room is 1150, so food
    // worth 1800 brings up the question and food worth 1100 does not.
    if (hunger < nutrition) {
        char question[TEXT_ROW_LENGTH];
        snprintf(question, sizeof(question),
                 "You're not hungry enough to fully enjoy the %s. Eat it anyway?",
                 food->kind == FOOD_RATION ? "food" : "mango");
        if (!confirm(question, false)) {
            return false;
        }
    }
    // Whatever exceeds the full stomach is lost. The sum is formed as int, so it is capped before
    // being narrowed to 16 bits.
    player.status[STATUS_NUTRITION] =
        (int16_t)std::min<int>(STOMACH_SIZE, player.status[STATUS_NUTRITION] + nutrition);
    itemMessage(food->kind == FOOD_RATION ? "That food tasted delicious!"
                                          : "My, what a yummy mango!");
    tavrin.featStatus[FEAT_ASCETIC] = false;
    return true;
}

void recordApplyKeys(const item *theItem, bool *keysRecorded) {
    // The flag makes repeated calls harmless: the command's keys are written once, before any key
    // that the effect itself records. Starting with the flag set, as apply does when recordKeys is
    // false, suppresses them altogether.
    if (!*keysRecorded) {
        recordKeystroke('a', false, false);
        recordKeystroke(theItem->packLetter, false, false);
        *keysRecorded = true;
    }
}

// What is left of the item after its use: a charm starts recharging, a staff or wand loses a
// charge, anything else one of its stack.
void useUp(item *theItem) {
    // Older turns move back one slot, from the end forward so that none is overwritten before it
    // is copied. Slot 0 then takes the current turn.
    for (int i = RECENT_USE_COUNT - 1; i > 0; i--) {
        theItem->recentUseTurns[i] = theItem->recentUseTurns[i - 1];
    }
    theItem->recentUseTurns[0] = tavrin.totalTurnCount;

    // Charms must be handled before the test for positive charges, since theirs count a wait and
    // not uses.
    if (theItem->category & CHARM) {
        theItem->charges = charmRechargeDelay(theItem->kind, theItem->enchantment);
    } else if (theItem->charges > 0) {
        theItem->charges--;
        // A wand also counts in auxValue how many charges have been spent.
        if (theItem->category & WAND) {
            theItem->auxValue++;
        }
    } else if (theItem->quantity > 1) {
        theItem->quantity--;
    } else {
        // The last of the stack is going, so the remembered throw must not keep pointing at it.
        // The item is unlinked before it is deleted, and the caller must not use it afterwards.
        if (tavrin.lastThrownItem == theItem) {
            tavrin.lastThrownItem = nullptr;
        }
        removeItemFromChain(theItem, packItems);
        deleteItem(theItem);
    }
}

} // namespace

// Returns true only when the item was used and the turn spent. A false return comes before useUp
// and playerTurnEnded, so the item keeps its charges and quantity. The effect runs before useUp
// because the item may be deleted there.
bool apply(item *theItem, bool recordKeys) {
    if (theItem == nullptr) {
        theItem =
            promptForItemOfType(FOOD | POTION | SCROLL | STAFF | WAND | CHARM, 0, 0,
                                "Apply what? (a-z, shift for more info; or <esc> to cancel)", true);
        if (theItem == nullptr) {
            return false;
        }
    }
    if (!confirmsMalevolentUse(theItem)) {
        return false;
    }
    confirmMessages();
    // Starting out as already recorded is how a caller that wants no keys written is served.
    bool keysRecorded = !recordKeys;

    switch (theItem->category) {
    case FOOD:
        // Food records its keys only after the player agreed to eat, through the shared call below
        // the switch.
        if (!eat(theItem)) {
            return false;
        }
        break;
    case POTION: {
        recordApplyKeys(theItem, &keysRecorded);
        // Noted before drinking, because the effect can itself identify kinds, as detect magic
        // does by elimination.
        const bool wasUnknown = !potionTable[theItem->kind].identified;
        drinkPotion(theItem);
        if (wasUnknown) {
            autoIdentify(theItem);
        }
        break;
    }
    case SCROLL: {
        recordApplyKeys(theItem, &keysRecorded);
        // Enchanting and identify name themselves as they are read.
        const bool namesItselfLater =
            !scrollTable[theItem->kind].identified && theItem->kind > SCROLL_IDENTIFY;
        readScroll(theItem);
        // The comparison above depends on the order of the scroll kinds: those that name
        // themselves must not come after SCROLL_IDENTIFY.
        if (namesItselfLater) {
            autoIdentify(theItem);
        }
        break;
    }
    case STAFF:
    case WAND:
        // The flag goes along by address so that the keys can be recorded from inside, once it is
        // certain that the item will be used.
        if (!useStaffOrWand(theItem, &keysRecorded)) {
            return false;
        }
        break;
    case CHARM:
        if (theItem->charges > 0) {
            itemMessageAbout("Your %s hasn't finished recharging.", theItem);
            return false;
        }
        recordApplyKeys(theItem, &keysRecorded);
        useCharm(theItem);
        break;
    default: {
        char name[ITEM_NAME_SIZE];
        char text[TEXT_CAPACITY];
        itemName(theItem, name, false, true, nullptr);
        snprintf(text, sizeof(text), "you can't apply %s.", name);
        message(text, 0);
        return false;
    }
    }
    // Catches the paths that have not recorded yet, such as eating; for the others it does
    // nothing.
    recordApplyKeys(theItem, &keysRecorded);
    useUp(theItem);
    playerTurnEnded();
    return true;
}

void drinkPotion(item *theItem) {
    // Drinking breaks this feat whatever the kind. The potion itself is not consumed here; that is
    // left to the caller.
    tavrin.featStatus[FEAT_ARCHIVIST] = false;
    switch (theItem->kind) {
    case POTION_LIFE:
        drinkLife();
        break;
    case POTION_STRENGTH:
        drinkStrength();
        break;
    case POTION_TELEPATHY:
        makePlayerTelepathic(300);
        break;
    case POTION_LEVITATION:
        // Levitation also frees the player from a monster's hold, so the seized mark is dropped
        // together with the new status.
        setStatus(&player, STATUS_LEVITATING, 100);
        player.bookkeepingFlags &= ~MARK_SEIZED;
        message("you float into the air!", 0);
        break;
    case POTION_DETECT_MAGIC:
        drinkDetectMagic();
        break;
    case POTION_SPEED:
        haste(&player, 25);
        message("you feel yourself speed up.", 0);
        break;
    case POTION_FIRE_IMMUNITY:
        // Immunity is granted first, then flames already burning on the player are put out.
        setStatus(&player, STATUS_IMMUNE_TO_FIRE, 150);
        if (player.status[STATUS_BURNING] > 0) {
            extinguishFireOnCreature(&player);
        }
        message("a comforting breeze envelops you, and you no longer fear fire.", 0);
        break;
    case POTION_INVISIBILITY:
        setStatus(&player, STATUS_INVISIBLE, 75);
        message("you shiver as a chill runs up your spine.", 0);
        break;
    case POTION_CAUSTIC_GAS:
        spawnFeatureAtPlayer(DF_CAUSTIC_POTION);
        message("caustic gas billows out of the open flask!", 0);
        break;
    case POTION_PARALYSIS:
        spawnFeatureAtPlayer(DF_PARALYSIS_POTION);
        message("your muscles stiffen as a cloud of pink gas bursts from the open flask!", 0);
        break;
    case POTION_HALLUCINATION:
        setStatus(&player, STATUS_HALLUCINATING, 300);
        message("colors are everywhere! The walls are singing!", 0);
        break;
    case POTION_CONFUSION:
        spawnFeatureAtPlayer(DF_CONFUSION_POTION);
        message("a shimmering cloud of rainbow-colored gas billows out of the open flask!", 0);
        break;
    case POTION_INCINERATION:
        message("as you uncork the flask, it explodes in flame!", 0);
        spawnFeatureAtPlayer(DF_INCINERATION_POTION);
        // The player stands in the middle of the burst and is set alight directly, not only
        // through the spawned fire.
        exposeCreatureToFire(&player);
        break;
    case POTION_DARKNESS:
        // Darkness is raised to at least 400 and never shortened: 250 becomes 400, while 500
        // stays.
        player.status[STATUS_DARKENED] = std::max<int16_t>(400, player.status[STATUS_DARKENED]);
        player.statusMax[STATUS_DARKENED] =
            std::max<int16_t>(400, player.statusMax[STATUS_DARKENED]);
        // The light radius is updated before vision, so that the new view is computed with the
        // dimmed light.
        updateMinersLightRadius();
        updateVision(true);
        message("your vision flickers as a cloak of darkness settles around you!", 0);
        break;
    case POTION_DESCENT:
        drinkDescent();
        break;
    case POTION_CREEPING_DEATH:
        message("a handful of tiny spores burst out of the open flask!", 0);
        spawnFeatureAtPlayer(DF_CREEPING_DEATH_POTION);
        break;
    default:
        message("you feel very strange, as though your body doesn't know how to react!",
                MSG_ACKNOWLEDGE);
        break;
    }
}

void readScroll(item *theItem) {
    // Reading breaks the same feat as drinking. The kinds that ask for an item record the answer
    // themselves, so apply must have recorded its own keys before calling.
    tavrin.featStatus[FEAT_ARCHIVIST] = false;
    switch (theItem->kind) {
    case SCROLL_ENCHANTING:
        readEnchanting(theItem);
        break;
    case SCROLL_IDENTIFY:
        readIdentify(theItem);
        break;
    case SCROLL_TELEPORTATION:
        teleport(&player, -1, -1, true);
        break;
    case SCROLL_REMOVE_CURSE:
        readRemoveCurse();
        break;
    case SCROLL_RECHARGING:
        rechargeItems(STAFF | CHARM);
        break;
    case SCROLL_PROTECT_ARMOR:
        readProtectArmor();
        break;
    case SCROLL_PROTECT_WEAPON:
        readProtectWeapon();
        break;
    case SCROLL_SANCTUARY:
        spawnFeatureAtPlayer(DF_SACRED_GLYPHS);
        itemMessage("sprays of color arc to the ground, forming glyphs where they alight.");
        break;
    case SCROLL_MAGIC_MAPPING:
        readMagicMapping();
        break;
    case SCROLL_NEGATION:
        // A reach of the full map width makes the blast cover far more than the surroundings; the
        // negation charm works with a radius that depends on its enchantment.
        negationBlast("the scroll", MAP_WIDTH);
        break;
    case SCROLL_SHATTERING:
        itemMessage("the scroll emits a wave of turquoise light that pierces the nearby walls!");
        crystalize(9);
        break;
    case SCROLL_DISCORD:
        discordBlast("the scroll", MAP_WIDTH);
        break;
    case SCROLL_AGGRAVATE_MONSTERS:
        aggravateMonsters(108, player.location.x, player.location.y, &gray);
        message("the scroll emits a piercing shriek that echoes throughout the dungeon!", 0);
        break;
    case SCROLL_SUMMON_MONSTERS:
        readSummonMonsters();
        break;
    default:
        break;
    }
}

void useCharm(item *theItem) {
    tavrin.featStatus[FEAT_PURE_WARRIOR] = false;
    // Strength, radius and healing are worked out from the net enchantment, while the durations
    // use the charm's plain enchantment. Recharging is not started here but in useUp.
    const fixedPoint enchant = netEnchant(theItem);
    const auto duration = [theItem](int16_t kind) {
        return charmEffectDuration(kind, theItem->enchantment);
    };
    switch (theItem->kind) {
    case CHARM_HEALTH:
        heal(&player, (int16_t)charmHealing(enchant), false);
        message("You feel much healthier.", 0);
        break;
    case CHARM_PROTECTION:
        // The shield is only ever raised: with 80 left, a charm worth 50 leaves it at 80. The
        // maximum is then set to whatever is current.
        if (charmProtection(enchant) > player.status[STATUS_SHIELDED]) {
            player.status[STATUS_SHIELDED] = (int16_t)charmProtection(enchant);
        }
        player.statusMax[STATUS_SHIELDED] = player.status[STATUS_SHIELDED];
        flashMonster(&player, boltCatalog[BOLT_ROW_SHIELDING].backColor, 100);
        message("A shimmering shield coalesces around you.", 0);
        break;
    case CHARM_HASTE:
        if (!kindIsInanimateOrInvulnerable(&player)) {
            // Slowness is lifted first, so that the two opposite statuses do not run side by side.
            player.status[STATUS_SLOWED] = 0;
            setStatus(&player, STATUS_HASTED, duration(CHARM_HASTE));
            updateEncumbrance();
        }
        message("you feel yourself speed up.", 0);
        break;
    case CHARM_FIRE_IMMUNITY:
        setStatus(&player, STATUS_IMMUNE_TO_FIRE, duration(CHARM_FIRE_IMMUNITY));
        if (player.status[STATUS_BURNING] > 0) {
            extinguishFireOnCreature(&player);
        }
        message("you no longer fear fire.", 0);
        break;
    case CHARM_INVISIBILITY:
        // A player who is already invisible by nature, inanimate or invulnerable gets no status,
        // though the message still appears.
        if (!(player.typeData.behaviorFlags &
              (BEHAVIOR_INVISIBLE | BEHAVIOR_INANIMATE | BEHAVIOR_INVULNERABLE))) {
            setStatus(&player, STATUS_INVISIBLE, duration(CHARM_INVISIBILITY));
            refreshDungeonCell(player.location.x, player.location.y);
            refreshSideBar(-1, -1, false);
            flashMonster(&player, boltCatalog[BOLT_ROW_INVISIBILITY].backColor, 100);
        }
        message("You shiver as a chill runs up your spine.", 0);
        break;
    case CHARM_TELEPATHY:
        makePlayerTelepathic((int16_t)duration(CHARM_TELEPATHY));
        break;
    case CHARM_LEVITATION:
        setStatus(&player, STATUS_LEVITATING, duration(CHARM_LEVITATION));
        player.bookkeepingFlags &= ~MARK_SEIZED;
        message("you float into the air!", 0);
        break;
    case CHARM_SHATTERING:
        itemMessage("your charm emits a wave of turquoise light that pierces the nearby walls!");
        crystalize((int16_t)charmShattering(enchant));
        break;
    case CHARM_GUARDIAN:
        itemMessage("your charm flashes and the form of a mythical guardian coalesces!");
        summonGuardian(theItem);
        break;
    case CHARM_TELEPORTATION:
        teleport(&player, -1, -1, true);
        break;
    case CHARM_RECHARGING:
        // The charm restores staffs only, whereas the scroll includes charms. A recharging charm
        // therefore cannot refresh itself or other charms.
        rechargeItems(STAFF);
        break;
    case CHARM_NEGATION:
        negationBlast("your charm", (int16_t)(charmNegationRadius(enchant) + 1));
        break;
    default:
        break;
    }
}

bool placeBoundAlly(creature *ally, position near, uint32_t toleratedTerrain) {
    const uint32_t avoided = avoidedFlagsForMonster(ally);
    int16_t x = 0;
    int16_t y = 0;
    // The first mask governs the cells the search may pass through, the second the cell it may end
    // on. Terrain in toleratedTerrain is removed only from the second, so the ally may appear on
    // it although it would normally avoid it.
    if (!getQualifyingPathLocNear(&x, &y, near.x, near.y, true,
                                  avoided & (TERRAIN_BLOCKS_MOVEMENT | TERRAIN_FALLS_THROUGH |
                                             TERRAIN_LAVA | TERRAIN_DEEP_WATER | TERRAIN_TRAP),
                                  CELL_HAS_PLAYER, avoided & ~toleratedTerrain,
                                  CELL_HAS_PLAYER | CELL_HAS_MONSTER | CELL_HAS_STAIRS, false)) {
        // With no room the ally is taken off the monster list and freed here. After a false return
        // the caller's pointer is dead.
        removeCreature(monsters, ally);
        freeCreature(ally);
        return false;
    }
    ally->location = {x, y};
    // The ally is tied to the player as leader, and its change of side is announced only after the
    // state has been set. The cell's monster flag is left to the caller.
    ally->bookkeepingFlags &= ~MARK_JUST_SPAWNED;
    ally->bookkeepingFlags |= MARK_FOLLOWER | MARK_BOUND_TO_LEADER | MARK_DOES_NOT_FOLLOW;
    ally->leader = &player;
    ally->state = STATE_ALLY;
    noteCreatureSideChanged();
    return true;
}

creature *summonGuardian(const item *charm) {
    creature *guardian = generateMonster(MONSTER_GUARDIAN_SPIRIT, false, false);
    // Fire hazards are accepted as a place to appear. If there is still no room the result is
    // null, and the charm is used up all the same.
    if (!placeBoundAlly(guardian, player.location, TERRAIN_FIRE_HAZARD)) {
        return nullptr;
    }
    // The wait is set to one tick more than an attack takes, and noteCountdownSet follows the
    // change, as it does in throwItem.
    guardian->ticksToNextTurn = (int16_t)(guardian->typeData.attackTicks + 1);
    noteCountdownSet(guardian);
    setStatus(guardian, STATUS_LIFESPAN, charmGuardianLifespan(netEnchant(charm)));
    // placeBoundAlly sets the location but not this flag, without which the guardian's cell would
    // look unoccupied to checks such as the one for thrown items.
    pmap[guardian->location.x][guardian->location.y].cellFlags |= CELL_HAS_MONSTER;
    fadeInMonster(guardian);
    return guardian;
}

void magicMapCell(int16_t x, int16_t y) {
    mapCell &cell = pmap[x][y];
    const tileType &dungeon = tileCatalog[cell.terrainLayers[LAYER_DUNGEON]];
    const int32_t liquidTile = cell.terrainLayers[LAYER_LIQUID];
    const tileType &liquid = tileCatalog[liquidTile];
    cell.cellFlags |= CELL_MAGIC_MAPPED;
    // The remembered flags combine the dungeon and liquid layers, although only one tile is
    // remembered for display. Gas and surface features are left out.
    cell.memoryTerrainFlags = dungeon.terrainFlags | liquid.terrainFlags;
    cell.memoryMechanismFlags = dungeon.mechanismFlags | liquid.mechanismFlags;
    // A lower layerPriority wins: a liquid at 40 over a floor at 95 is remembered as the liquid.
    // On a tie, or without a liquid, the dungeon tile is kept.
    cell.memoryTerrain =
        (liquidTile != TILE_NOTHING && liquid.layerPriority < dungeon.layerPriority)
            ? liquidTile
            : cell.terrainLayers[LAYER_DUNGEON];
}
