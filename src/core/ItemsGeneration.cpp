// Item generation: a category, a kind and each category's enchantments, curses, runics,
// quantities and charges, drawn from the gameplay stream in a fixed order.
#include "Items.h"

#include "IO.h"
#include "Math.h"

namespace {

// Fills a blank item in stages: pickItemCategory settles the category, chooseKind the row of that
// category's table, and makeItemInto then hands weapons, armor, staffs, rings and charms to a
// helper and finishes the other categories itself. All of them roll on one random stream, so
// adding, dropping or moving a roll changes what every later one yields for the same seed. Flags
// written early steer later steps, such as the weapon traits that shift the runic threshold.
// itemKindCount also serves the deduction of kinds by elimination, and lotteryDraw picks the
// monster class for the runics that need one.
struct categoryWeight {
    uint16_t category;
    int16_t weight;
};

// Walked in this order by pickItemCategory: the order is part of what a seed produces.
constexpr categoryWeight categoryWeights[NUMBER_ITEM_CATEGORIES] = {
    {GOLD, 50}, {SCROLL, 42}, {POTION, 52}, {STAFF, 3},  {WAND, 3}, {WEAPON, 10}, {ARMOR, 8},
    {FOOD, 2},  {RING, 3},    {CHARM, 2},   {AMULET, 0}, {GEM, 0},  {KEY, 0},
};

constexpr displayGlyph FOOD_GLYPH = 148;
constexpr displayGlyph WEAPON_GLYPH = 204;
constexpr displayGlyph ARMOR_GLYPH = 173;
constexpr displayGlyph POTION_GLYPH = 130;
constexpr displayGlyph SCROLL_GLYPH = 202;
constexpr displayGlyph STAFF_GLYPH = 174;
constexpr displayGlyph WAND_GLYPH = 229;
constexpr displayGlyph RING_GLYPH = 203;
constexpr displayGlyph CHARM_GLYPH = 210;
constexpr displayGlyph GOLD_GLYPH = 135;
constexpr displayGlyph AMULET_GLYPH = 201;
constexpr displayGlyph GEM_GLYPH = 228;
constexpr displayGlyph KEY_GLYPH = 138;

// Traits that follow from the kind alone. makeWeapon reads three of them back when it scales the
// runic threshold, so a new trait here may also shift how often that kind carries a good runic.
uint32_t weaponKindFlags(int16_t kind) {
    switch (kind) {
    case WEAPON_DAGGER:
        return ITEM_SNEAK_BONUS;
    case WEAPON_WHIP:
        return ITEM_REACH;
    case WEAPON_RAPIER:
        return ITEM_QUICK_ATTACKS | ITEM_LUNGE;
    case WEAPON_FLAIL:
        return ITEM_PASSING_ATTACKS;
    case WEAPON_MACE:
    case WEAPON_WAR_HAMMER:
        return ITEM_HEAVY_BLOW;
    case WEAPON_SPEAR:
    case WEAPON_WAR_PIKE:
        return ITEM_HITS_BEHIND;
    case WEAPON_AXE:
    case WEAPON_WAR_AXE:
        return ITEM_HITS_ALL_ADJACENT;
    default:
        return 0;
    }
}

// The draws after the kind: the 40% roll, then either a curse (and perhaps a bad runic) or a good
// runic or extra enchantment, then a thrown weapon's quantity and throw-stack. A thrown weapon
// makes every draw of the roll before its quantity and then loses what they gave.
void makeWeapon(item *theItem, int16_t kind) {
    const itemKind &row = weaponTable[kind];
    theItem->damage = row.range;
    theItem->requiredStrength = row.parameter;
    theItem->glyph = WEAPON_GLYPH;
    // Must come before the 40% roll: the threshold below tests ITEM_HEAVY_BLOW, ITEM_QUICK_ATTACKS
    // and ITEM_REACH on the item, not on the kind.
    theItem->flags |= weaponKindFlags(kind);

    if (rand_percent(40)) {
        theItem->enchantment += (int16_t)rand_range(1, 3);
        if (rand_percent(50)) {
            theItem->enchantment = (int16_t)-theItem->enchantment;
            theItem->flags |= ITEM_CURSED;
            if (rand_percent(33)) {
                // Both ends are included, so the bad runics must stay contiguous between these two
                // names.
                theItem->auxValue = (int16_t)rand_range(WEAPON_RUNIC_MERCY, WEAPON_RUNIC_PLENTY);
                theItem->flags |= ITEM_RUNIC;
            }
        } else {
            // The lower the weapon's minimum damage, the likelier a good runic. With damage.low 3
            // and a roll of 7, 3 < 7 gives the runic; on a quick weapon the 7 halves to 3, 3 < 3
            // fails, and the weapon goes on to the extra enchantment rolls instead.
            int32_t threshold = rand_range(3, 10);
            if (theItem->flags & ITEM_HEAVY_BLOW) {
                threshold *= 2;
            }
            if (theItem->flags & ITEM_QUICK_ATTACKS) {
                threshold /= 2;
            }
            if (theItem->flags & ITEM_REACH) {
                threshold /= 2;
            }
            if (theItem->damage.low < threshold) {
                // Good runics are numbered from 0, so they must stay ahead of the bad ones. Only
                // WEAPON_RUNIC_SLAYING makes a further draw, for its monster class.
                theItem->auxValue = (int16_t)rand_range(0, NUMBER_GOOD_WEAPON_RUNICS - 1);
                theItem->flags |= ITEM_RUNIC;
                if (theItem->auxValue == WEAPON_RUNIC_SLAYING) {
                    theItem->runicClass = chooseVorpalEnemy();
                }
            } else {
                // Each success adds one level and earns another try: one more level has a chance
                // of 1 in 10, two more 1 in 100.
                while (rand_percent(10)) {
                    theItem->enchantment++;
                }
            }
        }
    }

    if (kind == WEAPON_DART || kind == WEAPON_INCENDIARY_DART || kind == WEAPON_JAVELIN) {
        theItem->quantity =
            (int16_t)(kind == WEAPON_INCENDIARY_DART ? rand_range(3, 6) : rand_range(5, 18));
        // The id is never 0, because itemIsSwappable takes 0 to mean "not a throw-stack" and keeps
        // every other id off the commutation altars. The upper end still fits in 16 bits.
        theItem->stackId = (uint16_t)rand_range(1, 60000);
        theItem->flags &= ~(ITEM_CURSED | ITEM_RUNIC);
        theItem->enchantment = 0;
    }
    // Written for every weapon, thrown ones included. swapItemToEnchantLevel writes the same start
    // value again when a weapon's level becomes unknown.
    theItem->charges = WEAPON_KILLS_TO_AUTO_ID;
}

// The armor value is drawn before the 40% roll.
void makeArmor(item *theItem, int16_t kind) {
    const itemKind &row = armorTable[kind];
    // The runic test further down compares against this value, so it has to be settled first.
    theItem->armorValue = randClump(row.range);
    theItem->requiredStrength = row.parameter;
    theItem->glyph = ARMOR_GLYPH;
    theItem->charges = ARMOR_DELAY_TO_AUTO_ID;

    if (rand_percent(40)) {
        theItem->enchantment += (int16_t)rand_range(1, 3);
        if (rand_percent(50)) {
            theItem->enchantment = (int16_t)-theItem->enchantment;
            theItem->flags |= ITEM_CURSED;
            if (rand_percent(33)) {
                theItem->auxValue = (int16_t)rand_range(ARMOR_RUNIC_BURDEN, ARMOR_RUNIC_IMMOLATION);
                theItem->flags |= ITEM_RUNIC;
            }
        } else if (rand_range(0, 95) > theItem->armorValue) {
            // Weak armor gets here more often. With armorValue 30 the rolls 31 to 95 pass, 65 of
            // 96; at 95 or more none does, and the armor can only gain extra enchantment.
            theItem->auxValue = (int16_t)rand_range(0, NUMBER_GOOD_ARMOR_RUNICS - 1);
            theItem->flags |= ITEM_RUNIC;
            if (theItem->auxValue == ARMOR_RUNIC_IMMUNITY) {
                theItem->runicClass = chooseVorpalEnemy();
            }
        } else {
            while (rand_percent(10)) {
                theItem->enchantment++;
            }
        }
    }
}

// Half of all staffs keep 2 charges, 42.5% get 3 and 7.5% get 4 or more, since the do loop adds
// one before its first roll. Enchantment is copied from the final count, so a new staff is fully
// charged and starts no lower than the level 2 under which swapItemToEnchantLevel shatters it.
void makeStaff(item *theItem, int16_t kind) {
    theItem->glyph = STAFF_GLYPH;
    theItem->charges = 2;
    if (rand_percent(50)) {
        theItem->charges++;
        if (rand_percent(15)) {
            do {
                theItem->charges++;
            } while (rand_percent(10));
        }
    }
    theItem->enchantment = theItem->charges;
    theItem->auxValue = (kind == STAFF_BLINKING || kind == STAFF_OBSTRUCTION) ? 1000 : 500;
}

void makeRing(item *theItem, int16_t kind) {
    theItem->glyph = RING_GLYPH;
    theItem->enchantment = randClump(ringTable[kind].range);
    theItem->charges = RING_DELAY_TO_AUTO_ID;
    if (rand_percent(16)) {
        // The size is drawn first and only its sign turns, so a cursed ring is as strong as a good
        // one before the extra rolls, which it does not get.
        theItem->enchantment = (int16_t)-theItem->enchantment;
        theItem->flags |= ITEM_CURSED;
    } else {
        while (rand_percent(10)) {
            theItem->enchantment++;
        }
    }
}

void makeCharm(item *theItem, int16_t kind) {
    theItem->glyph = CHARM_GLYPH;
    // For a charm, charges is the wait still to run, as swapItemToEnchantLevel treats it; 0 means
    // it is ready at once.
    theItem->charges = 0;
    theItem->enchantment = randClump(charmTable[kind].range);
    while (rand_percent(7)) {
        theItem->enchantment++;
    }
    theItem->flags |= ITEM_IDENTIFIED;
}

} // namespace

// Each weight counts only if its category is in the mask, and a mask of 0 lets all through. For
// WEAPON | ARMOR the sum is 10 + 8 = 18: a draw of 1 to 10 gives a weapon, and 12 leaves 2 after
// the weapon row, which the armor row covers.
uint16_t pickItemCategory(uint16_t categoryMask) {
    int32_t sum = 0;
    for (const categoryWeight &row : categoryWeights) {
        if (!categoryMask || (row.category & categoryMask)) {
            sum += row.weight;
        }
    }
    // Amulets, gems and keys weigh 0, so asking for one of them returns it here without touching
    // the random stream.
    if (sum == 0) {
        return categoryMask;
    }
    int32_t r = rand_range(1, sum);
    for (const categoryWeight &row : categoryWeights) {
        if (!categoryMask || (row.category & categoryMask)) {
            if (row.weight >= r) {
                return row.category;
            }
            r -= row.weight;
        }
    }
    return categoryMask; // not reached: the weights passed sum to at least r
}

// Negative frequencies count as 0, and the draw starts at 1 so that a row of 0 is stepped over.
// With frequencies 30, 0, 10 a draw of 31 leaves 1 after the first row, passes the second and
// stops at the third.
int16_t chooseKind(const itemKind *table, int16_t kindCount) {
    int32_t total = 0;
    for (int16_t i = 0; i < kindCount; i++) {
        total += table[i].frequency > 0 ? table[i].frequency : 0;
    }
    int32_t r = rand_range(1, total);
    int16_t row = 0;
    // With every frequency at 0 the walk would run past the table: it stops at the last row.
    while (row < kindCount - 1 && table[row].frequency < r) {
        r -= table[row].frequency > 0 ? table[row].frequency : 0;
        row++;
    }
    return row;
}

// A negative kind asks for a random one; a given kind skips that draw, which shifts all later
// ones. The item must arrive freshly initialized, because flags are only added and weapon and
// armor enchantment is added to what is there.
item *makeItemInto(item *theItem, uint16_t categoryMask, int16_t kind) {
    const uint16_t category = pickItemCategory(categoryMask ? categoryMask : ALL_ITEMS);
    theItem->category = category;
    // The kind is drawn before anything else of the item.
    if (const itemKind *table = tableForItemCategory(category); table && kind < 0) {
        kind = chooseKind(table, itemKindCount(category, 0));
    }

    switch (category) {
    case FOOD:
        theItem->glyph = FOOD_GLYPH;
        theItem->flags |= ITEM_IDENTIFIED;
        break;
    case WEAPON:
        makeWeapon(theItem, kind);
        break;
    case ARMOR:
        makeArmor(theItem, kind);
        break;
    case POTION:
        theItem->glyph = POTION_GLYPH;
        break;
    case SCROLL:
        theItem->glyph = SCROLL_GLYPH;
        theItem->flags |= ITEM_FLAMMABLE;
        break;
    case STAFF:
        makeStaff(theItem, kind);
        break;
    case WAND:
        theItem->glyph = WAND_GLYPH;
        theItem->charges = randClump(wandTable[kind].range);
        break;
    case RING:
        makeRing(theItem, kind);
        break;
    case CHARM:
        makeCharm(theItem, kind);
        break;
    case GOLD:
        theItem->glyph = GOLD_GLYPH;
        // The range widens with depth: 60 to 115 on depth 1, 100 to 175 on depth 5.
        theItem->quantity =
            (int16_t)rand_range(50 + tavrin.currentDepth * 10, 100 + tavrin.currentDepth * 15);
        break;
    case AMULET:
        theItem->glyph = AMULET_GLYPH;
        // Overrides whatever kind the caller passed.
        kind = 0;
        theItem->flags |= ITEM_IDENTIFIED;
        break;
    case GEM:
        theItem->glyph = GEM_GLYPH;
        kind = 0;
        theItem->flags |= ITEM_IDENTIFIED;
        break;
    case KEY:
        theItem->glyph = KEY_GLYPH;
        theItem->flags |= ITEM_IDENTIFIED;
        break;
    default:
        // A mask that named several categories of weight 0: the item keeps the mask.
        message("something has gone terribly wrong!", MSG_ACKNOWLEDGE);
        break;
    }

    // A potion or scroll of a known kind has nothing left to learn. Staffs, wands and rings get
    // the flag even then, because their own charges or enchantment may still be unknown.
    if (!(theItem->flags & ITEM_IDENTIFIED)) {
        const bool kindKnownAndAllToLearn =
            (category == POTION && kind >= 0 && potionTable[kind].identified) ||
            (category == SCROLL && kind >= 0 && scrollTable[kind].identified);
        if (!kindKnownAndAllToLearn) {
            theItem->flags |= ITEM_IDENTIFIABLE;
        }
    }
    // Stored only now because the switch may have replaced the kind.
    theItem->kind = kind;
    return theItem;
}

item *generateItem(uint16_t categoryMask, int16_t kind) {
    return makeItemInto(initializeItem(), categoryMask, kind);
}

// Polarity 1 asks for the good kinds, -1 for the bad ones and any other value for all; an unlisted
// category gives 0.
int16_t itemKindCount(uint16_t category, int16_t polarity) {
    struct kindCounts {
        uint16_t category;
        int16_t all, good, bad;
    };
    // The good and bad columns must agree with the magicPolarity marks in the kind tables:
    // identifyByElimination compares its own tally of rows with them, and a wrong number here
    // would identify a kind too early or never.
    static constexpr kindCounts counts[] = {
        {POTION, NUMBER_POTION_KINDS, 8, 8}, {SCROLL, NUMBER_SCROLL_KINDS, 12, 2},
        {STAFF, NUMBER_STAFF_KINDS, 9, 3},   {WAND, NUMBER_WAND_KINDS, 6, 3},
        {RING, NUMBER_RING_KINDS, 8, 0},     {CHARM, NUMBER_CHARM_KINDS, 12, 0},
        {FOOD, NUMBER_FOOD_KINDS, 0, 0},     {WEAPON, NUMBER_WEAPON_KINDS, 0, 0},
        {ARMOR, NUMBER_ARMOR_KINDS, 0, 0},
    };
    for (const kindCounts &row : counts) {
        if (row.category == category) {
            return polarity == 1 ? row.good : polarity == -1 ? row.bad : row.all;
        }
    }
    return 0;
}

int16_t chooseVorpalEnemy() {
    int16_t weights[NUMBER_MONSTER_CLASSES];
    for (int i = 0; i < NUMBER_MONSTER_CLASSES; i++) {
        const monsterClass &theClass = monsterClassCatalog[i];
        // A maxDepth of 0 or less means no limit. A class with maxDepth 10 still has its frequency
        // on depth 10 and weighs 0 from depth 11.
        const bool tooShallow = theClass.maxDepth > 0 && theClass.maxDepth < tavrin.currentDepth;
        weights[i] = tooShallow ? 0 : theClass.frequency;
    }
    return lotteryDraw(weights, NUMBER_MONSTER_CLASSES);
}

// Returns an index with a chance in proportion to its weight; weights must not be negative. With
// 3, 0, 2 a draw of 3 leaves 0 after the first entry, passes the second because 0 > 0 fails, and
// lands on index 2.
int16_t lotteryDraw(const int16_t *weights, int16_t count) {
    if (count <= 0) {
        // A lottery of no entries still advances the stream by one draw, although an empty range
        // draws nothing: recordings depend on that draw.
        rand_range(0, 1);
        return 0;
    }
    int32_t sum = 0;
    for (int16_t i = 0; i < count; i++) {
        sum += weights[i];
    }
    int32_t r = rand_range(0, sum - 1);
    for (int16_t i = 0; i < count; i++) {
        // Strictly greater, because this draw starts at 0, unlike those of chooseKind and
        // pickItemCategory, which start at 1.
        if (weights[i] > r) {
            return i;
        }
        r -= weights[i];
    }
    return 0;
}
