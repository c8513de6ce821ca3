// Items: records and chains, generation, populating a level, the pack, names and identification.
#pragma once

#include "Varnok.h"

// ---------------------------------------------------------------------------------------------
// Items and item chains (Items.cpp).

// A zeroed record with glyph '&', the item colour, a white pack letter and quantity 1; unlinked.
item *initializeItem();
// Inserts the item first in the chain that starts at the dummy head.
void addItemToChain(item *theItem, item *chainHead);
// Unlinks the item from the chain; false (nothing changed) when the chain does not hold it.
bool removeItemFromChain(item *theItem, item *chainHead);
// Frees the record. Callers unlink it first and clear every pointer to it.
void deleteItem(item *theItem);
// The item is one of the pack's entries.
bool itemIsCarried(const item *theItem);
// The kind table of a category that has one; none for gold, the amulet, gems, keys and anything
// else (keys read keyTable directly).
const itemKind *tableForItemCategory(uint16_t category);
// A dart, an incendiary dart or a javelin: the weapons made to be thrown, which stack by their
// stackId.
bool isThrowingWeapon(const item *theItem);
// The floor item at the cell, none when the cell's flags say there is none. A flagged cell with
// no item is repaired: the flag is cleared and the error is shown.
item *itemAtLoc(int16_t x, int16_t y);
// A floor item destroyed where it lies: unlinked and freed, its cell without its item marks and
// redrawn when known, and the text shown in the item colour when the cell is in sight.
void destroyFloorItem(item *theItem, const char *text);
// Clears the cell's item flag and promotes the layers that react to an item being taken.
void removeItemFrom(int16_t x, int16_t y);
// The item is a key of the current depth and one of its key locations names the cell or the
// cell's machine.
bool keyMatchesLocation(const item *theItem, int16_t x, int16_t y);
item *keyInPackFor(int16_t x, int16_t y);
// The key present at the cell: in the pack of the player standing there, lying on the floor, or
// carried by the monster standing there, looked for in that order.
item *keyOnTileAt(int16_t x, int16_t y);
// Promotes the layers that close when their key is gone, if no key is at the cell.
void checkForMissingKeys(int16_t x, int16_t y);
// The item's worth in the score: the amulet and lumenstones; everything else 0.
int32_t itemValue(const item *theItem);

// ---------------------------------------------------------------------------------------------
// Item generation (ItemsGeneration.cpp). Every routine here draws from the gameplay stream in a
// fixed order: the order and number of draws decide what a seed produces.

// A category drawn by the fixed category weights among those in the mask (0: all). A mask whose
// categories all weigh 0 comes back unchanged, without a draw.
uint16_t pickItemCategory(uint16_t categoryMask);
// A row drawn by the rows' frequencies (negative frequencies count as 0).
int16_t chooseKind(const itemKind *table, int16_t kindCount);
// Fills a fresh record as a random item of the categories in the mask (0: all) and of the kind
// given (negative: a random kind). Returns the item.
item *makeItemInto(item *theItem, uint16_t categoryMask, int16_t kind);
// A new unlinked item made by makeItemInto.
item *generateItem(uint16_t categoryMask, int16_t kind);
// The number of kinds of a category: polarity 1 the good ones, -1 the bad ones, else all.
int16_t itemKindCount(uint16_t category, int16_t polarity);
// What a new weapon, armor or ring counts down in its charges until it identifies itself: kills
// with the weapon, turns of wearing the armor or the ring.
constexpr int16_t WEAPON_KILLS_TO_AUTO_ID = 20;
constexpr int16_t ARMOR_DELAY_TO_AUTO_ID = 1000;
constexpr int16_t RING_DELAY_TO_AUTO_ID = 1500;
// The monster class that a slaying weapon or an immunity armor concerns.
int16_t chooseVorpalEnemy();
// An index drawn by the weights; 0 when no weight is positive. A lottery of no entries still
// makes one draw.
int16_t lotteryDraw(const int16_t *weights, int16_t count);

// ---------------------------------------------------------------------------------------------
// Populating a level with items (ItemsPopulation.cpp).

// How attractive each cell is for an item: heat falls with closeness to the start cell and rises
// behind doors.
using itemHeatMap = uint16_t[MAP_WIDTH][MAP_HEIGHT];

// Generates and places the items of a new level: the random loot, forced food and life potions
// that keep the supply schedules, lumenstones below the amulet's depth, and gold.
void populateItems(int16_t upX, int16_t upY);
// Floods heat outward from (x, y) through passable cells; doors raise it.
void fillItemSpawnHeatMap(itemHeatMap heatMap, uint16_t heat, int16_t x, int16_t y);
// The heat map fillItemSpawnHeatMap(heatMap, 5, x, y) makes from a map all UNREACHED_HEAT
// (50000), cheapest ways first so that each cell is entered once.
void spreadItemSpawnHeat(itemHeatMap heatMap, int16_t x, int16_t y);
// Takes the heat of a chosen cell away and cools the cells of equal heat around it.
void coolHeatMapAt(itemHeatMap heatMap, int16_t x, int16_t y, int32_t *totalHeat);
// A cell drawn by heat; false, without a draw, when no heat is left.
bool getItemSpawnLoc(itemHeatMap heatMap, int16_t *x, int16_t *y, int32_t *totalHeat);
// Puts the item on the floor of the current level at (x, y), or at a random floor cell when x or
// y is below 1, and springs a pressure plate there. A cell that already holds another item is
// exchanged for the nearest free one. Returns the item.
item *placeItem(item *theItem, int16_t x, int16_t y);

// ---------------------------------------------------------------------------------------------
// The pack (ItemsPack.cpp). Entries have unique letters 'a' to 'z' and are kept in category
// order.

// The pack counts as full at this many counted units.
constexpr int MAX_PACK_ITEMS = 26;

// Puts the item into the pack, merging it into a stack it belongs to, and returns the entry that
// holds it. An item that needs a letter when all 26 are taken is refused with the pack-full
// message: the result is none and the item stays the caller's.
item *addItemToPack(item *theItem);
// Merges newItem into the stack, quantity included, and frees newItem.
void stackItems(item *stack, item *newItem);
// The merge of flags, enchantment, strength and origin, without quantity and without freeing.
void conflateItemCharacteristics(item *stack, const item *newItem);
// A lumenstone of the same origin, or a throw-stack with the same identity, is in the pack.
// Merging by kind alone is not counted here.
bool itemWillStackWithPack(const item *theItem);
// Weapons and lumenstones count one per entry, everything else by its quantity.
int16_t numberOfItemsInPack();
bool inventoryLetterAvailable(char proposedLetter);
// The first letter 'a' to 'z' no entry uses; 0 when all are taken.
char nextAvailableInventoryCharacter();
item *itemOfPackLetter(char letter);
// The entries in the mask whose flags, restricted to requiredFlags xor forbiddenFlags, equal
// requiredFlags. With displayErrors an empty pack or no match is said.
int16_t numberOfMatchingPackItems(uint16_t categoryMask, uint32_t requiredFlags,
                                  uint32_t forbiddenFlags, bool displayErrors);
// Nothing on the player's cell keeps items off it.
bool canDrop();
// Puts a pack item, or one unit of a stack, on the player's cell; an item lying there goes into
// the pack in exchange. None, with nothing changed, when the cell takes no items or the pack
// could not take the exchanged item.
item *dropItem(item *theItem);
// The drop command's refusals, each with its message: a cursed item in use, a cell that takes no
// items, an item on the cell that the pack cannot take in exchange. True when the drop may go on.
bool dropIsPossible(const item *theItem);
// The drop command once its keys are recorded and the item is taken off: drops the item, marks
// it for exploration to ignore and says so. The dropped item or unit, or none.
item *dropAndReport(item *theItem);
// The relabel command once the new letter is known: gives the pack item that letter, handing the
// old one to the entry that had it, with the messages. False when the letter is not 'a' to 'z'
// (nothing said) or already the item's (said); the caller records the keys only when true.
bool relabelItemAs(item *theItem, char newLetter);
// The drop command: the recorded keys are 'd' and the letter. True when time passed.
bool drop(item *theItem);
// The relabel command: the recorded keys are 'R', the old and the new letter. Takes no time.
bool relabel(item *theItem);

// ---------------------------------------------------------------------------------------------
// Item names (ItemsNames.cpp).

// The capacity of every buffer that receives an item's name.
constexpr int ITEM_NAME_SIZE = 300;
// The most characters an inscription may have.
constexpr int MAX_INSCRIPTION_LENGTH = 29;

// The name under which the player sees the item, into out (ITEM_NAME_SIZE). With a base colour
// the flavour and details are set apart by colour escapes; with none there are no escapes.
void itemName(const item *theItem, char *out, bool includeDetails, bool includeArticle,
              const color *baseColor);
// The plain kind name, into out (ITEM_NAME_SIZE).
void itemKindName(const item *theItem, char *out);
// The name of a weapon's or armor's runic, into out (ITEM_NAME_SIZE); out is left as it was for
// anything without a runic.
void itemRunicName(const item *theItem, char *out);
// Whether "an" rather than "a" goes before the text.
bool isVowelish(const char *text);
// The inscription prompt: "inscribe: " and the item's full name without its inscription, then a
// double quote, into prompt (ITEM_NAME_SIZE); the length the answer may have.
int16_t inscriptionPrompt(const item *theItem, char *prompt);
// Stores an answer of the inscription prompt (cut to MAX_INSCRIPTION_LENGTH) and says so.
void setItemInscription(item *theItem, const char *text);
// Asks for an inscription and stores it; false, with nothing changed, when the player cancels.
bool inscribeItem(item *theItem);

// ---------------------------------------------------------------------------------------------
// Identification and flavours (ItemsIdentification.cpp).

// Forgets what was known of every kind and shuffles this game's colours, woods, gems and metals
// and makes its scroll titles; draws from the gameplay stream.
void shuffleFlavors();
void resetItemTableEntry(itemKind *entry);
// The item's kind becomes known, and so may the last unknown kind of a polarity.
void identifyItemKind(item *theItem);
// The last unknown kind of a polarity in the category becomes known when its polarity was
// sensed or every kind of the other polarity is known or sensed; good kinds first.
void identifyKindsByElimination(uint16_t category);
// Everything about the item becomes known.
void identify(item *theItem);
// Identification by use, with its messages.
void autoIdentify(item *theItem);
// Clears ITEM_IDENTIFIABLE when nothing is left to learn about the item.
void updateIdentifiableItem(item *theItem);
// updateIdentifiableItem for the pack, then the floor.
void updateIdentifiableItems();
// 1 good, -1 bad, 0 neither.
int16_t itemMagicPolarity(const item *theItem);
// The item's good or bad magic is sensed; a plain weapon or armor is identified by it.
void detectMagicOnItem(item *theItem);
// The good (1) or bad (-1) mark of a kind on the discoveries screen and in menus; 0 none.
int16_t magicCharDiscoverySuffix(uint16_t category, int16_t kind);
// The item shows its good or bad mark.
bool displayMagicCharForItem(const item *theItem);
bool itemCanBeCalled(const item *theItem);
// The item's category has a kind table and its kind is known (food, weapons, armor and charms
// always are).
bool kindIsIdentified(const item *theItem);

// What the call command does with an item.
enum callAction : int8_t {
    CALL_ALREADY_KNOWN, // "you already know what that is."
    CALL_INSCRIBE,      // the item itself is inscribed
    CALL_ASK,           // the player chooses between the item and its kind
    CALL_NAME_KIND,     // the kind is named
};
callAction callActionForItem(const item *theItem);
// The call command once the name is typed: a non-empty text names the item's kind, an empty one
// forgets its name; then the item's name is shown. A kind already known is not named.
void callItemKind(item *theItem, const char *text);
// The call command: names an unknown kind or inscribes one item. The recorded keys are 'c', the
// letter, the answer to the question of item or kind, the text and a return. Takes no time.
void call(item *theItem);

// ---------------------------------------------------------------------------------------------
// Equipment (ItemsEquipment.cpp).

// Puts a weapon, armor or ring on. force skips the messages, the armor's donning time and the
// curse of what comes off; unequipHint names which of two worn rings to take off. False when
// nothing changed.
bool equipItem(item *theItem, bool force, item *unequipHint);
// Takes an equipped item off; false when it is not equipped, or cursed and not forced.
bool unequipItem(item *theItem, bool force);
// The player's equip, remove and swap commands; true when they were carried out and time passed.
bool equip(item *theItem);
bool unequip(item *theItem);
bool swapLastEquipment();
// The player's damage range and defense from the wielded weapon and the worn armor.
void recalculateEquipmentBonuses();
// The player's move and attack durations (halved while hasted, doubled while slowed), then the
// equipment bonuses.
void updateEncumbrance();
// updateEncumbrance, then, when noisy, the warning that a weapon or armor is too heavy.
void strengthCheck(const item *theItem, bool noisy);
// The armor the sidebar shows.
int16_t displayedArmorValue();
// What one more enchantment adds to the item: more for a weapon or armor too heavy to use well.
fixedPoint enchantIncrement(const item *theItem);
bool enchantLevelKnown(const item *theItem);
// A wand's charges, otherwise the enchantment.
int16_t effectiveEnchantLevel(const item *theItem);
// Keeps the runic and the curse in line with an enchantment that changed.
void checkForDisenchantment(item *theItem);
// The total of the worn rings of a kind the player knows; 0 for an unknown kind.
int16_t apparentRingBonus(int16_t kind);

// ---------------------------------------------------------------------------------------------
// The inventory screen (ItemsInventory.cpp).

// The pack as a menu at the right edge of the screen, the items outside the question dimmed.
// Returns the letter chosen, escape when the menu was left, or 0 when the pack is empty or an
// action was carried out from an item's details. Makes no gameplay draw while the menu is up;
// an action chosen from the details runs after the menu has closed.
char displayInventory(uint16_t categoryMask, uint32_t requiredFlags, uint32_t forbiddenFlags,
                      bool waitForAcknowledge, bool includeButtons);
// Shows the prompt and the menu and turns the answer into a pack item; none when nothing fits,
// the player cancels or the answer names no item (each said), or an action was carried out.
item *promptForItemOfType(uint16_t categoryMask, uint32_t requiredFlags, uint32_t forbiddenFlags,
                          const char *prompt, bool allowInventoryActions);
// An action chosen from an item's details in the inventory: the item and the action's key
// ('a', 'e', 'r', 'd', 't', 'c' or 'R'); no item for none.
struct inventoryAction {
    item *theItem = nullptr;
    int32_t key = 0;
};
// promptForItemOfType, except that an action chosen from the details is handed back instead of
// carried out: a caller that changed the pack's flags for its question puts them back first.
item *promptForItemDeferringAction(uint16_t categoryMask, uint32_t requiredFlags,
                                   uint32_t forbiddenFlags, const char *prompt,
                                   bool allowInventoryActions, inventoryAction *action);
// Carries out an action chosen from the inventory: apply, equip, remove, drop, throw, call or
// relabel.
void performInventoryAction(const inventoryAction &action);

// ---------------------------------------------------------------------------------------------
// The item details text (ItemsDetails.cpp).

// The capacity of the buffer that receives an item's details.
constexpr int ITEM_DETAILS_SIZE = 10000;
// The item's long description into buffer (ITEM_DETAILS_SIZE), with its numbers from the
// functions that play uses. Makes no gameplay draw.
void itemDetails(char *buffer, item *theItem);
// The names of the kinds of a row of monsterClassCatalog, joined by ", " and before the last by
// " and " or " or ", into buffer of the capacity given.
void describeMonsterClass(char *buffer, size_t capacity, int16_t classIndex, bool conjunctionAnd);
// The percent chance that the weapon's runic fires on a hit, at its net enchantment or, with
// customEnchantLevel, at the level given.
int16_t runicWeaponChance(const item *theItem, bool customEnchantLevel, fixedPoint enchantLevel);

// ---------------------------------------------------------------------------------------------
// Creature status effects (ItemsStatus.cpp).

// Weakness grows by one up to 10; the status lasts at least maxDuration.
void weaken(creature *monst, int16_t maxDuration);
// Slowing ends haste, and hasting ends slowness; neither touches inanimate or invulnerable kinds.
void slow(creature *monst, int16_t turns);
void haste(creature *monst, int16_t turns);
// Heals percent of the maximum health; a panacea also ends the bad statuses.
void heal(creature *monst, int16_t percent, bool panacea);
// True when a blink from origin toward target is to be called off because it would, or might,
// land the player in lava; maxDistance below 1 means the range is unknown.
bool playerCancelsBlinking(position origin, position target, int16_t maxDistance);

// ---------------------------------------------------------------------------------------------
// Floor items each turn (ItemsFloor.cpp).

// One pass over the floor items, last in the environment update: items fall through holes to the
// level below (a potion, or anything on the deepest depth but the amulet, is lost), burn in fire
// and lava, drift in deep water, press on tiles that react to items, are identified by the vault
// the player stands in, and trade enchantments on commutation altars.
void updateFloorItems();
// A weapon, armor, staff, ring or charm that is not part of a throw-stack.
bool itemIsSwappable(const item *theItem);
// Exchanges the enchantment levels of the first two swappable items of differing levels on the
// machine's commutation cells, scanning column by column; true when it did.
bool swapItemEnchants(uint16_t machineNumber);
// A floor item takes the new level, with the knowledge of it or with its identification
// undone; a staff, charm or wand taken below what its kind can hold shatters instead.
void swapItemToEnchantLevel(item *theItem, int16_t newLevel, bool levelKnown);

// ---------------------------------------------------------------------------------------------
// Using items (ItemsUse.cpp).

// The apply command: eats, drinks, reads, zaps or invokes the item (asked for when none is
// given), with the confirmations for bad magic and a full stomach, then uses it up and ends the
// turn. Records 'a' and the item's letter unless recordKeys is false (they count as recorded).
// True when time passed.
bool apply(item *theItem, bool recordKeys);
// The effects of a potion drunk, a scroll read and a charm invoked by the player; the item is
// not used up by them.
void drinkPotion(item *theItem);
void readScroll(item *theItem);
void useCharm(item *theItem);
// A newly generated ally of the player goes to the nearest cell near the one given that it can
// walk to, without the terrain it avoids (but the tolerated) and without a player, monster or
// stairs; it becomes a follower bound to the player that does not follow. The caller marks its
// cell. An ally that no cell takes is unlinked and freed: false then.
bool placeBoundAlly(creature *ally, position near, uint32_t toleratedTerrain);
// The guardian charm's ally beside the player; none when no cell of the level can take it.
creature *summonGuardian(const item *charm);
// The cell becomes magic-mapped: the player remembers its dungeon and liquid terrain.
void magicMapCell(int16_t x, int16_t y);

// ---------------------------------------------------------------------------------------------
// Throwing (ItemsThrowing.cpp). A throw draws the numbers of one whole item generation before
// its flight, whether or not anything is hit: recordings depend on it.

// How far the player throws: twice the strength less weakness, at least 14, less 12.
int16_t throwingRange();
// The player's throw command: asks for the item and the target (with autoThrow, the last target
// creature when it can still be hit) and throws one of the item. True when time passed.
bool throwCommand(item *theItem, bool autoThrow);
// Flies the unlinked item from the thrower toward the target, at most maxDistance cells: a
// weapon hits or misses the first creature in its way, an incendiary dart bursts into flame, a
// potion shatters (a potion over a hole falls instead), and anything else lands near where it
// stopped. The flight takes over the item.
void throwItem(item *theItem, creature *thrower, position target, int16_t maxDistance);
// A thrown weapon's hit: the roll, the damage, its messages and the runic. True when it hit;
// false at once for anything that is not a weapon.
bool hitMonsterWithProjectileWeapon(creature *thrower, creature *monst, item *theItem);

// ---------------------------------------------------------------------------------------------
// Bolt paths (ItemsBoltPaths.cpp). A path lists the cells a bolt enters, in order and without
// its origin, and ends with the end marker NO_POSITION; its count leaves the marker out. A
// flying bolt's path holds MAX_BOLT_LENGTH positions. Nothing here draws unless it says so.

// Draws the line from the centre of the origin cell through a point of the target cell on to
// the edge of the map into path, which takes MAP_WIDTH positions (a line holds at most
// MAP_WIDTH - 1 cells). Without a bolt the line aims at the target's centre; with one, at the
// best of 21 points of the target cell for that bolt as the creature at the origin sees the
// creatures on the way. The number of cells; 0 when the origin is the target.
int16_t getLineCoordinates(position *path, position originLoc, position targetLoc,
                           const bolt *theBolt);
// The cells of getLineCoordinates' line up to the target and no farther, with the end marker
// after them: the whole line when it misses the target.
int16_t getLineCoordinatesToTarget(position *path, position originLoc, position targetLoc,
                                   const bolt *theBolt);
// Where a projectile from origin toward target stops within maxDistance cells: at the first
// creature not hidden from the creature at the origin or the first cell that blocks movement or
// vision, or, with returnLastEmptySpace, in the cell before it (the origin when it is the first).
// Nothing in the way: the cell at maxDistance. A range below 1 leaves it at the origin. When the
// line runs off the map within range, the result without returnLastEmptySpace is the end marker
// NO_POSITION: callers check for it.
void getImpactLoc(position *returnLoc, position originLoc, position targetLoc, int16_t maxDistance,
                  bool returnLastEmptySpace, const bolt *theBolt);
// The longest reach, and the farthest target on either axis, for which lineReachOffsets knows the
// cells.
constexpr int16_t LINE_REACH_STEPS = 16;
constexpr int16_t LINE_REACH_TARGETS = 5;
// A cell's offset from the origin of a line.
struct lineReachOffset {
    int8_t dx;
    int8_t dy;
};
// The offsets from the origin of every cell that the first maxDistance cells of some aim point's
// line toward a target at offset (dx, dy) cross, each once, on the map or off it: with the
// origin, the only cells where getImpactLoc can leave a projectile of that range, whatever the
// bolt and the creatures. Points *offsets at them and returns their number; -1 for a range
// beyond LINE_REACH_STEPS, or a target beyond LINE_REACH_TARGETS on either axis or on the origin.
int16_t lineReachOffsets(int dx, int dy, int16_t maxDistance, const lineReachOffset **offsets);
// The number of cells on the border of the 11 x 11 square round an origin, perimeterCoords(0) to
// perimeterCoords(PERIMETER_CELLS - 1).
constexpr int16_t PERIMETER_CELLS = 40;
constexpr int LINE_REACH_SIDE = 2 * LINE_REACH_STEPS + 1;
// Per offset (dx, dy) from an origin, at [dx + LINE_REACH_STEPS][dy + LINE_REACH_STEPS]: bit n is
// set when the offset is one of the lineReachOffsets toward perimeterCoords(n) within the range.
using perimeterCrossings = uint64_t[LINE_REACH_SIDE][LINE_REACH_SIDE];
// The lineReachOffsets of every perimeter target at once, turned round to give per cell the targets
// whose lines cross it within maxDistance; null for a range beyond LINE_REACH_STEPS.
const perimeterCrossings *perimeterTargetsCrossing(int16_t maxDistance);
// The perimeter targets toward which getImpactLoc can take a projectile out of the origin's cell,
// bit n for perimeterCoords(n): the line of some aim point toward it enters first a cell on the
// map that stops no line (no creature that the origin's creature can make out there, no ground that
// blocks movement or vision). Toward any other perimeter target a projectile stays at the origin.
uint64_t perimeterTargetsLeaving(position origin);
// The diagonal step between two open cells squeezes between two corners that block movement, at
// least one of which blocks diagonals.
bool impermissibleKinkBetween(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
// The defender turns a bolt away: by the player's armor of immunity against the attacker's
// class or of reflection, or by its own kind. Draws one percent roll when it is a matter of
// chance, nothing when it is certain either way. The attacker may be none; no defender: false.
bool projectileReflects(const creature *attacker, const creature *defender);
// Rewrites path (MAX_BOLT_LENGTH positions) after path[kinkIndex], where a bolt turns toward the
// target, and returns the new count. A negative target coordinate, or the turning cell itself,
// asks for a random target on the border of the 11 x 11 square around the turning cell, drawn
// up to 50 times until the line's first cell is open. With retracePath the bolt first runs back
// along its track to path[0] and then heads for the mirror image of the turning cell through
// the target, without a draw. The path never grows past its capacity: callers turn a bolt only
// while kinkIndex is at most MAX_BOLT_LENGTH - 80, and retrace only at its first turn.
int16_t reflectBolt(int16_t targetX, int16_t targetY, position *path, int16_t kinkIndex,
                    bool retracePath);
// Highlights the path's cells in the colour, or with eraseInstead redraws them plainly, up to
// where the bolt would stop as far as the player knows; the number of cells up to and including
// the stop. An undiscovered cell ends it uncounted, except for a tunnelling bolt.
int16_t hiliteTrajectory(const position *path, int16_t count, bool eraseInstead,
                         const bolt *theBolt, const color *hiliteColor);
// Offset n (0 .. 39) on the border of the 11 x 11 square around a cell: the top row left to
// right, the bottom row, then the left and the right column between them, top to bottom. Any
// other n is reported as an error and gives (0, 0).
position perimeterCoords(int16_t n);

// ---------------------------------------------------------------------------------------------
// Zapping and bolt flight (ItemsZap.cpp). A flight does not switch random streams: it draws
// from the gameplay stream, in a fixed order, the reflections, each effect's own draws and the
// light its trail paints, and draws the same whether its animation is shown, fast-forwarded or
// cut short by input. Only the drawing of cells uses the display stream.

// Flies the bolt from origin toward target and applies it; true when the player could tell
// what it did. The row is changed by the flight, so callers pass a copy. With hideDetails (a
// staff or wand of a kind the player does not know) it flies as a plain bolt in gray light.
// Nothing happens when origin is target, or for a blink whose first cell is blocked.
bool zap(position originLoc, position targetLoc, bolt *theBolt, bool hideDetails);
// The bolt enters (x, y): its effect on a creature there and on the cell. True when the bolt
// stops there. Either out-flag may be none; lightingChanged is cleared first.
bool updateBolt(bolt *theBolt, creature *caster, int16_t x, int16_t y, bool boltInView,
                bool alreadyReflected, bool *autoID, bool *lightingChanged);
// The bolt's effect where it ended: tunnelling's waypoints, the blinker's landing, crystal,
// spectral blades and the bolt's target feature.
void detonateBolt(bolt *theBolt, creature *caster, int16_t x, int16_t y, bool *autoID);
// How fast an obstruction bolt's crystal thins out ring by ring: max(1, 75 x 0.8^(L + 2)) for
// L = the level kept within 0 .. 40.
int16_t obstructionDecrement(int16_t effectLevel);
// The boltCatalog row a staff or wand fires; 0 for other items.
int16_t boltForItem(const item *theItem);
// A blink of the bolt from origin toward target would be refused: its first cell blocks or
// holds a creature above the surface (or there is no first cell). hideDetails as for zap.
bool blinkIsRefused(position originLoc, position targetLoc, const bolt *theBolt, bool hideDetails);

// ---------------------------------------------------------------------------------------------
// Targeting (ItemsTargeting.cpp). The dialogue runs on the display stream.

// Lets the player choose a cell along the bolt's highlighted trajectory with the keys, Tab and
// the mouse; true and the cell in returnLoc, false when cancelled or when the player chose his
// own cell. maxDistance 0 or less is no limit; stopAtTarget (a throw) highlights no farther than
// the target. In playback the recorded click gives the cell and nothing is shown.
bool chooseTarget(position *returnLoc, int16_t maxDistance, bool stopAtTarget, bool autoTarget,
                  bool targetAllies, const bolt *theBolt, const color *trajectoryColor);
// The map cell of the next recorded event during playback: a left click on the map. Anything
// else read from the file gives NO_POSITION, which ends the targeting as a cancel.
position pullMouseClickDuringPlayback();

// ---------------------------------------------------------------------------------------------
// Bolt effects on creatures and terrain (ItemsBoltEffects.cpp). Each reports whether it was
// evident, so that the caller can identify the item that caused it.

// Strips the creature's magic, or ends a creature animated by magic; true when something was
// taken away.
bool negate(creature *monst);
// Turns a monster into a random other kind that keeps its wounds; true when it did.
bool polymorph(creature *monst);
// Opens the cell and any squeeze its opening leaves; the border becomes crystal. True when the
// cell was opened.
bool tunnelize(int16_t x, int16_t y);
// Walls within the radius of the player turn to crystal that dissolves.
void crystalize(int16_t radius);
// The emitter (named as the caller names it) sets the monsters in view within the radius
// against each other.
void discordBlast(const char *emitterName, int16_t radius);
// The emitter negates the player, the monsters and the floor items in view within the radius.
void negationBlast(const char *emitterName, int16_t radius);
// True when the change was evident to the player.
bool imbueInvisibility(creature *monst, int16_t duration);
// The creature blinks toward (x, y), stopping short of whatever stands there.
void beckonMonster(creature *monst, int16_t x, int16_t y);
// An alarm at (x, y): the monsters within the walking distance wake and come, following the
// scent.
void aggravateMonsters(int16_t distance, int16_t x, int16_t y, const color *flashColor);
void makePlayerTelepathic(int16_t duration);

// ---------------------------------------------------------------------------------------------
// Staffs and wands in use (ItemsStaffs.cpp).

// The player zaps the staff or wand: target, recording, flight and identification. True when a
// bolt was fired (the caller spends the charge and ends the turn); false when the player
// cancelled or nothing was fired. Records the command's keys unless *keysRecorded says they are
// and then sets it.
bool useStaffOrWand(item *theItem, bool *keysRecorded);
// Recharging magic over the pack for the categories asked (STAFF, WAND, CHARM), with its
// sentence.
void rechargeItems(uint16_t categories);
