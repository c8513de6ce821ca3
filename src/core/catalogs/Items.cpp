// The constant item catalogs: category names, food, weapon, armor and key kinds, runic names and
// the reference flavour lists; and this game's own flavour lists.
#include "Varnok.h"

#include <iterator>

// Defines the fixed text and numbers behind the game's items, then reserves the writable arrays
// for the flavour words of the current game. The constant tables take their length from their
// initializers, and a compile-time check after each one ties that length to the matching NUMBER_
// constant. The reference word lists stay unchanged, while the arrays at the end have static
// storage and start out as empty strings, so they must be filled before a flavour is shown. The
// category names have seven bytes each: six letters, as in "potion" or "scroll", plus the
// terminating zero.
constexpr char itemCategoryNames[][7] = {
    "food", "weapon", "armor", "potion", "scroll", "staff", "wand",
    "ring", "charm",  "gold",  "amulet", "gem",    "key",
};
// The array's length comes from its rows, so a name added or dropped without a matching change to
// the constant stops the build here, instead of letting a loop up to the constant run past the end
// or miss a row.
static_assert(std::size(itemCategoryNames) == NUMBER_ITEM_CATEGORIES);

// Frequencies count relative to the table's total: in a draw by these weights, 3 and 1 give the
// ration three chances in four and the mango one. The parameter has a scale of its own in each
// table, 1800 and 1550 here against 10 to 20 for weapons, so it means nothing without the item's
// category. Descriptions are built from adjacent literals that the compiler joins with nothing
// between them, so each piece that ends mid-sentence needs its trailing space, or two words run
// together.
constexpr itemKind foodTable[] = {
    {.name = "ration of food",
     .frequency = 3,
     .goldValue = 25,
     .parameter = 1800,
     .identified = true,
     .description =
         "A slab of hard biscuit, salt meat and dried fruit, bound in waxed cloth. It is "
         "dull fare and heavy in the pack, but it will keep you on your feet for a long, "
         "long way."},
    {.name = "mango",
     .frequency = 1,
     .goldValue = 15,
     .parameter = 1550,
     .identified = true,
     .description = "A ripe mango, its skin blushing from green to gold. How fruit comes to ripen "
                    "in these lightless halls is anyone's guess, but it is sweet and filling, "
                    "almost a meal in itself."},
};
static_assert(std::size(foodTable) == NUMBER_FOOD_KINDS);

// The first two numbers of a range are its low and high ends, so a sword spans 7 to 9; the third
// is 1 in each row but the javelin's, which has 3. The dart's frequency of 0 gives it no share in
// a draw by weight, while the other rows have equal shares of 10. Special effects such as the
// dagger's fivefold strike or the whip's reach of five spaces appear here only as prose, with no
// field behind them, so a change to such a rule also needs a change to the text.
constexpr itemKind weaponTable[] = {
    {.name = "dagger",
     .frequency = 10,
     .goldValue = 190,
     .parameter = 12,
     .range = {3, 4, 1},
     .identified = true,
     .description = "A short, plain blade that weighs almost nothing. It will not win a fair fight "
                    "against anything large, but driven into an enemy that is asleep, paralyzed "
                    "or unaware of you, it strikes for five times its usual damage instead of "
                    "three."},
    {.name = "sword",
     .frequency = 10,
     .goldValue = 440,
     .parameter = 14,
     .range = {7, 9, 1},
     .identified = true,
     .description = "A straight, double-edged sword of good steel, balanced for thrust and cut "
                    "alike. It asks for no special skill and does its work reliably."},
    {.name = "broadsword",
     .frequency = 10,
     .goldValue = 990,
     .parameter = 19,
     .range = {14, 22, 1},
     .identified = true,
     .description = "A great blade as long as a man is tall. Its blows land with enormous force, "
                    "but only a strong arm can swing it true; in weaker hands it wavers and "
                    "misses."},
    {.name = "whip",
     .frequency = 10,
     .goldValue = 440,
     .parameter = 14,
     .range = {3, 5, 1},
     .identified = true,
     .description =
         "A long lash of braided leather with a cruel tip. It bites only lightly, but it "
         "reaches an enemy up to five spaces away: move toward a foe in a straight line "
         "and the whip cracks out to meet it."},
    {.name = "rapier",
     .frequency = 10,
     .goldValue = 440,
     .parameter = 15,
     .range = {3, 5, 1},
     .identified = true,
     .description = "A slender, needle-pointed blade made for speed: you recover from each attack "
                    "in half the usual time. Step toward an enemy that stands two spaces away and "
                    "you lunge across the gap, striking for treble damage."},
    {.name = "flail",
     .frequency = 10,
     .goldValue = 440,
     .parameter = 17,
     .range = {9, 15, 1},
     .identified = true,
     .description = "A spiked iron ball on a length of chain. You do not swing it at an enemy so "
                    "much as walk it past them: every step you take past adjacent foes whirls the "
                    "ball into each of them."},
    {.name = "mace",
     .frequency = 10,
     .goldValue = 660,
     .parameter = 16,
     .range = {16, 20, 1},
     .identified = true,
     .description = "A heavy flanged head of iron on an oaken haft. Each swing takes twice as long "
                    "as an ordinary attack, but a blow that lands staggers the enemy backward."},
    {.name = "war hammer",
     .frequency = 10,
     .goldValue = 1100,
     .parameter = 20,
     .range = {25, 35, 1},
     .identified = true,
     .description = "A massive block of iron on a long handle, made to crush helmets and the heads "
                    "inside them. It is slow, taking twice as long as an ordinary attack, but few "
                    "creatures shrug off a blow from it, and those it strikes reel backward."},
    {.name = "spear",
     .frequency = 10,
     .goldValue = 330,
     .parameter = 13,
     .range = {4, 5, 1},
     .identified = true,
     .description = "An ash shaft tipped with a leaf-shaped iron head. Its thrust passes through "
                    "the enemy in front of you and strikes the one standing behind it as well."},
    {.name = "war pike",
     .frequency = 10,
     .goldValue = 880,
     .parameter = 18,
     .range = {11, 15, 1},
     .identified = true,
     .description = "A long, heavy pike with a broad steel point. Like a spear, it drives through "
                    "the first enemy in line and into the one behind, but it hits far harder."},
    {.name = "axe",
     .frequency = 10,
     .goldValue = 550,
     .parameter = 15,
     .range = {7, 9, 1},
     .identified = true,
     .description = "A bearded axe with a keen crescent edge. Each swing sweeps all the way around "
                    "you, striking every enemy at your side at once."},
    {.name = "war axe",
     .frequency = 10,
     .goldValue = 990,
     .parameter = 19,
     .range = {12, 17, 1},
     .identified = true,
     .description = "A huge double-bladed axe that takes both hands and a strong back. Its great "
                    "circling swing cleaves every enemy around you at once."},
    {.name = "dart",
     .frequency = 0,
     .goldValue = 15,
     .parameter = 10,
     .range = {2, 4, 1},
     .identified = true,
     .description = "A small weighted dart with stiff feathers, made for throwing. One alone does "
                    "little harm, but a handful thrown from a safe distance can soften up an "
                    "enemy before it reaches you."},
    {.name = "incendiary dart",
     .frequency = 10,
     .goldValue = 25,
     .parameter = 12,
     .range = {1, 2, 1},
     .identified = true,
     .description = "A dart whose hollow head is packed with an alchemical powder that bursts into "
                    "flame on impact. It sets fire to whatever it strikes, creature or grass, and "
                    "the fire will not care who threw it."},
    {.name = "javelin",
     .frequency = 10,
     .goldValue = 40,
     .parameter = 15,
     .range = {3, 11, 3},
     .identified = true,
     .description = "A light spear made for throwing, with a long iron head that punches through "
                    "hide and mail. It takes a strong arm to throw well."},
};
// Only the count is compared. Two swapped rows still pass, so code that picks a weapon by its
// index would silently get the wrong one; keep the order in step with whatever numbers the kinds.
static_assert(std::size(weaponTable) == NUMBER_WEAPON_KINDS);

// Rows run from lightest to heaviest, and price, parameter and range rise together, from 250, 10
// and 30 for leather to 1300, 19 and 110 for plate. Low and high ends are equal and the third
// number is 0, so a range such as {30, 30, 0} leaves no spread: two suits of the same kind start
// from the same base value.
constexpr itemKind armorTable[] = {
    {.name = "leather armor",
     .frequency = 10,
     .goldValue = 250,
     .parameter = 10,
     .range = {30, 30, 0},
     .identified = true,
     .description = "A jerkin of boiled leather, stiff and scarred from long use. It turns aside "
                    "little, but it is light and quiet and hinders no one."},
    {.name = "scale mail",
     .frequency = 10,
     .goldValue = 350,
     .parameter = 12,
     .range = {40, 40, 0},
     .identified = true,
     .description = "Overlapping bronze scales sewn onto a leather coat, like the hide of some "
                    "armored fish. It rustles faintly as you move."},
    {.name = "chain mail",
     .frequency = 10,
     .goldValue = 500,
     .parameter = 13,
     .range = {50, 50, 0},
     .identified = true,
     .description = "A long shirt of riveted iron rings worn over a padded tunic. It stops most "
                    "cuts, and its soft jingle carries a little way down a corridor."},
    {.name = "banded mail",
     .frequency = 10,
     .goldValue = 800,
     .parameter = 15,
     .range = {70, 70, 0},
     .identified = true,
     .description = "Broad bands of steel laced over chain, heavy across the shoulders. It will "
                    "take a great deal of punishment, but it is loud, and a wearer without the "
                    "strength for it fights clumsily."},
    {.name = "splint mail",
     .frequency = 10,
     .goldValue = 1000,
     .parameter = 17,
     .range = {90, 90, 0},
     .identified = true,
     .description = "Long strips of steel riveted to a backing of leather and mail, guarding every "
                    "limb. It is a fortress to wear and a burden to carry, and its clatter warns "
                    "every creature nearby."},
    {.name = "plate armor",
     .frequency = 10,
     .goldValue = 1300,
     .parameter = 19,
     .range = {110, 110, 0},
     .identified = true,
     .description =
         "A full suit of fitted steel plates, from gorget to greaves. Few blows can find "
         "a way through it, but it is enormously heavy, and you will clank like a "
         "kitchen with every step."},
};
static_assert(std::size(armorTable) == NUMBER_ARMOR_KINDS);

// Price, parameter and range are left out on purpose of the initializers: designated initializers
// let a row skip members, and a skipped one gets its default instead of garbage. Those that are
// given must still follow the order in which itemKind declares them, or the row does not compile.
constexpr itemKind keyTable[] = {
    {.name = "door key",
     .frequency = 1,
     .identified = true,
     .description = "A heavy iron key, its bit cut in an intricate pattern. It opens a locked door "
                    "on the depth where it was found, and nowhere else."},
    {.name = "cage key",
     .frequency = 1,
     .identified = true,
     .description = "A small brass key, worn bright by handling. It opens the locked cages of a "
                    "vault on the depth where it was found."},
    {.name = "crystal orb",
     .frequency = 1,
     .identified = true,
     .description = "A smooth sphere of clear crystal that hums faintly in your hand. Somewhere on "
                    "the depth where it was found, an empty pedestal waits for it."},
};
static_assert(std::size(keyTable) == NUMBER_KEY_KINDS);

// Each name has room for 29 characters and the terminating zero. "multiplicity" is at index 3 here
// and at index 0 in the armor list, so neither a name nor an index identifies a runic unless it is
// also known whether the item is a weapon or armor.
constexpr char weaponRunicNames[][30] = {
    "speed",     "quietus", "paralysis", "multiplicity", "slowing",
    "confusion", "force",   "slaying",   "mercy",        "plenty",
};
static_assert(std::size(weaponRunicNames) == NUMBER_WEAPON_RUNICS);

// This list has eleven names against ten for weapons, so a loop bound or index check made for one
// list does not suit the other.
constexpr char armorRunicNames[][30] = {
    "multiplicity", "mutuality", "absorption", "reprisal",      "immunity",   "reflection",
    "respiration",  "dampening", "burden",     "vulnerability", "immolation",
};
static_assert(std::size(armorRunicNames) == NUMBER_ARMOR_RUNICS);

// The longest colour, "aquamarine", needs eleven bytes with its terminating zero. The same word is
// also in the gem list, so a flavour word alone does not tell which list it came from.
constexpr char itemColorsRef[][FLAVOR_NAME_SIZE] = {
    "crimson", "scarlet", "orange",   "yellow",   "green",     "blue",       "indigo",
    "violet",  "puce",    "mauve",    "burgundy", "turquoise", "aquamarine", "gray",
    "pink",    "white",   "lavender", "tan",      "brown",     "cyan",       "black",
};
// The writable itemColors is sized by the same constant, so this check also guarantees that a copy
// of the whole list, row for row, fills it exactly. The same holds for woods, metals and gems.
static_assert(std::size(itemColorsRef) == NUMBER_ITEM_COLORS);

// Twenty-one woods, as many as there are colours, but under a constant of their own, so either
// list can grow without touching the other.
constexpr char itemWoodsRef[][FLAVOR_NAME_SIZE] = {
    "teak",   "oak",    "redwood",  "rowan",    "willow",     "mahogany", "pinewood",
    "maple",  "bamboo", "ironwood", "pearwood", "birch",      "cherry",   "eucalyptus",
    "walnut", "cedar",  "rosewood", "yew",      "sandalwood", "hickory",  "hemlock",
};
static_assert(std::size(itemWoodsRef) == NUMBER_ITEM_WOODS);

// With twelve entries this is the shortest of the flavour lists, so it is the first to run out if
// more kinds need a distinct word.
constexpr char itemMetalsRef[][FLAVOR_NAME_SIZE] = {
    "bronze",   "steel",    "brass",    "pewter", "nickel",   "copper",
    "aluminum", "tungsten", "titanium", "cobalt", "chromium", "silver",
};
static_assert(std::size(itemMetalsRef) == NUMBER_ITEM_METALS);

// "alexandrite" is the longest word in the flavour lists: eleven letters and a terminating zero,
// so FLAVOR_NAME_SIZE cannot drop below 12 without a compile error here.
constexpr char itemGemsRef[][FLAVOR_NAME_SIZE] = {
    "diamond", "opal",       "garnet",      "ruby",     "amethyst",   "topaz",
    "onyx",    "tourmaline", "sapphire",    "obsidian", "malachite",  "aquamarine",
    "emerald", "jade",       "alexandrite", "agate",    "bloodstone", "jasper",
};
static_assert(std::size(itemGemsRef) == NUMBER_ITEM_GEMS);

// Syllables rather than whole names, none longer than five letters. Text joined from several of
// them has to fit in one FLAVOR_NAME_SIZE row, spaces and terminating zero included, which limits
// how many can be combined.
constexpr char titlePhonemes[][FLAVOR_NAME_SIZE] = {
    "glorp", "snarg", "gana", "flin", "herba", "pora",  "nuglo", "greep", "nur",  "lofa",  "poder",
    "nidge", "pus",   "wooz", "flem", "bloto", "porta", "ermah", "gerd",  "nurt", "flurx",
};
static_assert(std::size(titlePhonemes) == NUMBER_TITLE_PHONEMES);

// This game's flavours: filled from the reference lists and shuffled when a game begins.
char itemColors[NUMBER_ITEM_COLORS][FLAVOR_NAME_SIZE];
// Same row count and width as itemWoodsRef, so a row can be copied over whole without truncation.
char itemWoods[NUMBER_ITEM_WOODS][FLAVOR_NAME_SIZE];
char itemMetals[NUMBER_ITEM_METALS][FLAVOR_NAME_SIZE];
char itemGems[NUMBER_ITEM_GEMS][FLAVOR_NAME_SIZE];
// Sized by the number of titles, not of syllables, so unlike the four arrays above it has no
// reference list that matches it row for row, and an index into titlePhonemes is not an index into
// this array.
char itemTitles[NUMBER_ITEM_TITLES][FLAVOR_NAME_SIZE];
