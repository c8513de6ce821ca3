// The writable item catalogs: potion, scroll, staff, wand, ring and charm kinds. Each game writes
// its knowledge of the kinds into these rows, and level population moves three of the weights.
#include "Varnok.h"

#include <iterator>

// Potion kind k shows colour row k + 1; colour row 0 belongs to no kind.
constinit itemKind potionTable[] = {
    {.name = "life",
     .flavor = itemColors[1],
     .frequency = 0,
     .goldValue = 500,
     .magicPolarity = 1,
     .description = "A rare elixir, thick and warm as blood. It closes every wound at once and "
                    "leaves the drinker lastingly hardier than before. Those who find one tend "
                    "to carry it a very long way before they dare to drink it."},
    {.name = "strength",
     .flavor = itemColors[2],
     .frequency = 0,
     .goldValue = 400,
     .magicPolarity = 1,
     .description = "A bitter, coppery draught that floods your limbs with vigour for good. You "
                    "will be permanently stronger, better able to swing heavy weapons and bear "
                    "heavy armor, and any weakness that ails you will lift."},
    {.name = "telepathy",
     .flavor = itemColors[3],
     .frequency = 20,
     .goldValue = 350,
     .magicPolarity = 1,
     .description = "This potion opens your mind to the minds around you. For a while you will "
                    "sense the creatures on the level wherever they are, through stone and "
                    "darkness alike."},
    {.name = "levitation",
     .flavor = itemColors[4],
     .frequency = 15,
     .goldValue = 250,
     .magicPolarity = 1,
     .description = "The vapours of this potion lift you gently off the ground, so that for a "
                    "while you drift over chasms, deep water, lava and traps. Be sure of where "
                    "you will be when the effect wears off."},
    {.name = "detect magic",
     .flavor = itemColors[5],
     .frequency = 20,
     .goldValue = 500,
     .magicPolarity = 1,
     .description = "A sip of this potion sharpens your sense for enchantment. Every magical item "
                    "on the level and in your pack, even those that creatures carry, reveals "
                    "whether its magic is benevolent or malevolent."},
    {.name = "speed",
     .flavor = itemColors[6],
     .frequency = 10,
     .goldValue = 500,
     .magicPolarity = 1,
     .description = "A fizzing tonic that sets your heart racing. For a short while you will move "
                    "and strike at twice your usual pace."},
    {.name = "fire immunity",
     .flavor = itemColors[7],
     .frequency = 15,
     .goldValue = 500,
     .magicPolarity = 1,
     .description = "This cool, pale liquid wraps you in a breeze that no flame can pierce. For a "
                    "good while fire will not hurt you, and you may walk through burning halls "
                    "and even wade through lava unharmed."},
    {.name = "invisibility",
     .flavor = itemColors[8],
     .frequency = 15,
     .goldValue = 400,
     .magicPolarity = 1,
     .description = "Drinking this potion fades you from sight. While it lasts, monsters more "
                    "than two spaces away cannot track you, and you can slip past sentries that "
                    "would otherwise raise the alarm."},
    {.name = "caustic gas",
     .flavor = itemColors[9],
     .frequency = 15,
     .goldValue = 200,
     .magicPolarity = -1,
     .description = "Uncorking this flask releases a choking cloud of caustic gas that poisons "
                    "whatever breathes it. It is a far better thing to throw into a crowd of "
                    "enemies than to drink."},
    {.name = "paralysis",
     .flavor = itemColors[10],
     .frequency = 10,
     .goldValue = 250,
     .magicPolarity = -1,
     .description = "A pink vapour sealed in this flask locks the muscles of anything that "
                    "breathes it, leaving it helpless for several turns. Thrown from a safe "
                    "distance, it can win a fight; drunk, it leaves you at the mercy of whatever "
                    "is near."},
    {.name = "hallucination",
     .flavor = itemColors[11],
     .frequency = 10,
     .goldValue = 500,
     .magicPolarity = -1,
     .description = "This potion fills your head with colour and song. For a long while you "
                    "cannot trust your eyes: creatures and items will wear shifting, false faces. "
                    "It does no other harm."},
    {.name = "confusion",
     .flavor = itemColors[12],
     .frequency = 15,
     .goldValue = 450,
     .magicPolarity = -1,
     .description = "A shimmering, rainbow-coloured gas billows from this flask when it is opened. "
                    "Any creature caught in it will stagger about at random, unable to walk "
                    "straight, which near deep water or lava can be fatal."},
    {.name = "incineration",
     .flavor = itemColors[13],
     .frequency = 15,
     .goldValue = 500,
     .magicPolarity = -1,
     .description = "This flask holds liquid fire. The moment it is opened or shattered it bursts "
                    "into roaring flames that race across anything that will burn."},
    {.name = "darkness",
     .flavor = itemColors[14],
     .frequency = 7,
     .goldValue = 150,
     .magicPolarity = -1,
     .description = "Drinking this inky potion draws a cloak of shadow around you and dims your "
                    "light for a long time. You will see less, but in the dark you are also much "
                    "harder to notice, which a patient adventurer may turn to advantage."},
    {.name = "descent",
     .flavor = itemColors[15],
     .frequency = 15,
     .goldValue = 500,
     .magicPolarity = -1,
     .description = "The vapour in this flask dissolves the floor where it spills, and anything "
                    "standing there drops through to the depth below. It is a quick way out of a "
                    "tight spot, if you can live with what waits underneath."},
    {.name = "creeping death",
     .flavor = itemColors[16],
     .frequency = 7,
     .goldValue = 450,
     .magicPolarity = -1,
     .description = "A pinch of lichen spores lies dormant in this flask. Released, they take root "
                    "at once and creep slowly outward, and the lichen poisons anything that "
                    "brushes against it."},
};
// The array takes its length from its initialiser, so this count is what ties the sixteen rows to
// the kind constants: a row added or dropped on one side alone stops the build. Two swapped rows
// still compile, and since a kind is its row index, they would trade numbers unnoticed. The colour
// offset reaches itemColors[16] at the last kind, so that table needs at least seventeen rows. As
// initialised the weights sum to 189, which gives telepathy 20 in 189, about 10.6%, in a draw
// proportional to weight; life and strength, at 0, cannot come up until something raises them.
static_assert(std::size(potionTable) == NUMBER_POTION_KINDS);

// Scroll kind k shows title row k.
constinit itemKind scrollTable[] = {
    {.name = "enchanting",
     .flavor = itemTitles[0],
     .frequency = 0,
     .goldValue = 550,
     .magicPolarity = 1,
     .description = "The runes of this scroll bind a lasting charge of magic into one item of your "
                    "choice. A weapon or armor becomes more potent and easier to wield, a staff "
                    "gains a charge and recovers faster, a wand gains charges, and a ring or charm "
                    "grows stronger. Any curse on the item is broken as well."},
    {.name = "identify",
     .flavor = itemTitles[1],
     .frequency = 30,
     .goldValue = 300,
     .magicPolarity = 1,
     .description = "Reading this scroll lays bare every secret of one item in your pack: its "
                    "kind, its enchantment, its runes and its charges."},
    {.name = "teleportation",
     .flavor = itemTitles[2],
     .frequency = 10,
     .goldValue = 500,
     .magicPolarity = 1,
     .description = "The moment the last word leaves your lips, this scroll flings you to another "
                    "part of the level, far from whatever was troubling you."},
    {.name = "remove curse",
     .flavor = itemTitles[3],
     .frequency = 15,
     .goldValue = 150,
     .magicPolarity = 1,
     .description = "This scroll bathes your pack in a cleansing light that breaks the curse on "
                    "every item you carry, so that cursed equipment can be taken off. It does not "
                    "mend a bad enchantment."},
    {.name = "recharging",
     .flavor = itemTitles[4],
     .frequency = 12,
     .goldValue = 375,
     .magicPolarity = 1,
     .description = "The magic of this scroll flows into the staffs and charms you carry and "
                    "restores them to full strength at once. Wands, whose charges are fixed when "
                    "they are made, gain nothing from it."},
    {.name = "protect armor",
     .flavor = itemTitles[5],
     .frequency = 10,
     .goldValue = 400,
     .magicPolarity = 1,
     .description = "A golden light from this scroll seeps into the armor you are wearing and "
                    "seals it for good: acid will never corrode it again."},
    {.name = "protect weapon",
     .flavor = itemTitles[6],
     .frequency = 10,
     .goldValue = 400,
     .magicPolarity = 1,
     .description = "A golden light from this scroll seeps into the weapon in your hands and seals "
                    "it for good: acid will never corrode it again."},
    {.name = "sanctuary",
     .flavor = itemTitles[7],
     .frequency = 10,
     .goldValue = 500,
     .magicPolarity = 1,
     .description = "Reading this scroll sends sprays of colour arcing to the ground around you, "
                    "where they form sacred glyphs. No monster will willingly set foot on them."},
    {.name = "magic mapping",
     .flavor = itemTitles[8],
     .frequency = 12,
     .goldValue = 500,
     .magicPolarity = 1,
     .description = "This scroll bears a map of the level you stand on, and as you read it the map "
                    "etches itself into your memory: every corridor and room, every secret door "
                    "and every hidden trap."},
    {.name = "negation",
     .flavor = itemTitles[9],
     .frequency = 8,
     .goldValue = 400,
     .magicPolarity = 1,
     .description =
         "A wave of anti-magic rolls out from this scroll and strips the magic from you, "
         "from every creature in sight and from the items lying around you. "
         "Spellcasters lose their spells, and creatures held together by magic alone "
         "come apart."},
    {.name = "shattering",
     .flavor = itemTitles[10],
     .frequency = 8,
     .goldValue = 500,
     .magicPolarity = 1,
     .description = "This scroll releases a wave of turquoise light that turns the nearby walls to "
                    "green crystal. Light and sight pass through the crystal, and before long it "
                    "dissolves altogether, leaving open ground."},
    {.name = "discord",
     .flavor = itemTitles[11],
     .frequency = 8,
     .goldValue = 400,
     .magicPolarity = 1,
     .description = "Reading this scroll sows discord among the creatures in sight, so that for a "
                    "while they turn on one another as readily as on you."},
    {.name = "aggravate monsters",
     .flavor = itemTitles[12],
     .frequency = 15,
     .goldValue = 50,
     .magicPolarity = -1,
     .description = "The shriek that bursts from this scroll carries to every corner of the level, "
                    "waking every creature and drawing it toward you."},
    {.name = "summon monsters",
     .flavor = itemTitles[13],
     .frequency = 10,
     .goldValue = 50,
     .magicPolarity = -1,
     .description = "Reading this scroll tears open the fabric of space around you, and monsters "
                    "step through to surround you."},
};
// Fourteen rows use titles 0 to 13, with each title index written out by hand. A scroll inserted
// in the middle renumbers every later kind, so the titles below it must each move up by one to
// keep title k on kind k; the count alone would not notice a title used twice. The weights start
// at a sum of 158, so identify has 30 in 158, about 19%, while enchanting has none of its own.
// Because constinit demands constant initialisation without making the rows const, they are ready
// before any dynamic initialiser runs and can still be written during play.
static_assert(std::size(scrollTable) == NUMBER_SCROLL_KINDS);

// Staff kinds 0 and 1 show wood rows 0 and 1, kinds 2 to 11 wood rows 3 to 12; wood row 2
// belongs to no kind. A staff fires the bolt row in its `parameter`.
constinit itemKind staffTable[] = {
    {.name = "lightning",
     .flavor = itemWoods[0],
     .frequency = 15,
     .goldValue = 1300,
     .parameter = BOLT_ROW_LIGHTNING,
     .range = {2, 4, 1},
     .magicPolarity = 1,
     .description = "This staff crackles with a captive storm. It looses a bolt of lightning that "
                    "tears through every creature in its path, and it slowly gathers its charges "
                    "again after use."},
    {.name = "firebolt",
     .flavor = itemWoods[1],
     .frequency = 15,
     .goldValue = 1300,
     .parameter = BOLT_ROW_FIRE,
     .range = {2, 4, 1},
     .magicPolarity = 1,
     .description = "This staff spits a gout of flame that burns the creature it strikes and sets "
                    "alight the grass, doors and anything else that will burn along the way. Mind "
                    "where you aim it."},
    {.name = "poison",
     .flavor = itemWoods[3],
     .frequency = 10,
     .goldValue = 1200,
     .parameter = BOLT_ROW_POISON,
     .range = {2, 4, 1},
     .magicPolarity = 1,
     .description = "The sickly green bolt of this staff poisons the creature it hits, wearing its "
                    "health away turn after turn. Things that have no flesh to poison are "
                    "untouched."},
    {.name = "tunneling",
     .flavor = itemWoods[4],
     .frequency = 10,
     .goldValue = 1000,
     .parameter = BOLT_ROW_TUNNELING,
     .range = {2, 4, 1},
     .magicPolarity = 1,
     .description = "The bolt of this staff dissolves the stone, doors and other obstructions in "
                    "its path and leaves a passage behind. The stronger the staff, the deeper it "
                    "bores; the oldest walls of the dungeon resist it entirely."},
    {.name = "blinking",
     .flavor = itemWoods[5],
     .frequency = 11,
     .goldValue = 1200,
     .parameter = BOLT_ROW_BLINKING,
     .range = {2, 4, 1},
     .magicPolarity = 1,
     .description = "This staff lets you blink: you vanish and reappear some distance away in the "
                    "direction you choose, stopping short of walls and creatures. It is slow to "
                    "recharge."},
    {.name = "entrancement",
     .flavor = itemWoods[6],
     .frequency = 6,
     .goldValue = 1000,
     .parameter = BOLT_ROW_ENTRANCEMENT,
     .range = {2, 4, 1},
     .magicPolarity = 1,
     .description = "The glittering bolt of this staff entrances the creature it strikes, so that "
                    "for a time it copies your every step like a puppet on your strings. Walk an "
                    "entranced foe into lava, and it will follow."},
    {.name = "obstruction",
     .flavor = itemWoods[7],
     .frequency = 10,
     .goldValue = 1000,
     .parameter = BOLT_ROW_OBSTRUCTION,
     .range = {2, 4, 1},
     .magicPolarity = 1,
     .description = "This staff conjures a mass of green crystal where its bolt comes to rest, "
                    "sealing a corridor or cutting you off from pursuit. The more powerful the "
                    "staff, the larger the mass; the crystal melts away after a while. It is slow "
                    "to recharge."},
    {.name = "discord",
     .flavor = itemWoods[8],
     .frequency = 10,
     .goldValue = 1000,
     .parameter = BOLT_ROW_DISCORD,
     .range = {2, 4, 1},
     .magicPolarity = 1,
     .description = "The purple bolt of this staff turns its target against its companions for a "
                    "while: a discordant creature attacks, and is attacked by, everything around "
                    "it."},
    {.name = "conjuration",
     .flavor = itemWoods[9],
     .frequency = 8,
     .goldValue = 1000,
     .parameter = BOLT_ROW_CONJURATION,
     .range = {2, 4, 1},
     .magicPolarity = 1,
     .description = "This staff calls spectral blades out of the air where its bolt comes to rest. "
                    "They fight at your side for a few turns and then fade away."},
    {.name = "healing",
     .flavor = itemWoods[10],
     .frequency = 5,
     .goldValue = 1100,
     .parameter = BOLT_ROW_HEALING,
     .range = {2, 4, 1},
     .magicPolarity = -1,
     .description = "The bolt of this staff heals the creature it strikes. That is a blessing when "
                    "it is aimed at an ally, and a waste, or worse, when aimed at an enemy."},
    {.name = "haste",
     .flavor = itemWoods[11],
     .frequency = 5,
     .goldValue = 900,
     .parameter = BOLT_ROW_HASTE,
     .range = {2, 4, 1},
     .magicPolarity = -1,
     .description = "The bolt of this staff makes the creature it strikes move and attack at twice "
                    "its usual speed for a while. Aim it only at your friends."},
    {.name = "protection",
     .flavor = itemWoods[12],
     .frequency = 5,
     .goldValue = 900,
     .parameter = BOLT_ROW_SHIELDING,
     .range = {2, 4, 1},
     .magicPolarity = -1,
     .description = "The bolt of this staff wraps the creature it strikes in a shimmering shield "
                    "that soaks up harm until it is worn through or fades. Best spent on an ally "
                    "who is about to take a beating."},
};
// From kind 2 on, the wood index is the kind plus one: poison, kind 2, takes wood 3, and
// protection, kind 11, takes wood 12. Closing the gap would shift the look of ten staffs. The name
// plays no part in choosing the bolt: protection fires BOLT_ROW_SHIELDING, so `parameter` has to
// travel with its row when rows move. Healing, haste and protection carry polarity -1 although
// they suit allies, since the sign follows what the bolt does for the creature it hits, and these
// three help it. The weights sum to 110, so lightning and firebolt each hold 15 in 110, about
// 13.6%.
static_assert(std::size(staffTable) == NUMBER_STAFF_KINDS);

// Wand kind k shows metal row k and fires the bolt row in its `parameter`.
constinit itemKind wandTable[] = {
    {.name = "teleportation",
     .flavor = itemMetals[0],
     .frequency = 3,
     .goldValue = 800,
     .parameter = BOLT_ROW_TELEPORTATION,
     .range = {3, 5, 1},
     .magicPolarity = 1,
     .description = "The bolt of this wand sends the creature it strikes to some far corner of the "
                    "level. It will not be gone for good, but it will be gone for now. Like every "
                    "wand, it never regains a spent charge by itself."},
    {.name = "slowness",
     .flavor = itemMetals[1],
     .frequency = 3,
     .goldValue = 800,
     .parameter = BOLT_ROW_SLOW,
     .range = {2, 5, 1},
     .magicPolarity = 1,
     .description = "The bolt of this wand drags at the creature it hits, so that for a good while "
                    "it moves and attacks at half its usual speed."},
    {.name = "polymorphism",
     .flavor = itemMetals[2],
     .frequency = 3,
     .goldValue = 700,
     .parameter = BOLT_ROW_POLYMORPH,
     .range = {3, 5, 1},
     .magicPolarity = 1,
     .description = "The bolt of this wand transforms its target into another creature chosen at "
                    "random, which may be far more dangerous or far less. What it was is gone for "
                    "good; what it becomes is anyone's guess."},
    {.name = "negation",
     .flavor = itemMetals[3],
     .frequency = 3,
     .goldValue = 550,
     .parameter = BOLT_ROW_NEGATION,
     .range = {4, 6, 1},
     .magicPolarity = 1,
     .description = "The bolt of this wand strips the magic from the creature it hits: a "
                    "spellcaster loses its spells, an enchanted creature its enchantments, and a "
                    "creature animated by magic alone is undone entirely."},
    {.name = "domination",
     .flavor = itemMetals[4],
     .frequency = 1,
     .goldValue = 1000,
     .parameter = BOLT_ROW_DOMINATION,
     .range = {1, 2, 1},
     .magicPolarity = 1,
     .description = "This wand can bind the will of the creature it hits and make it your ally for "
                    "good. The more wounded the target, the likelier the binding is to hold; a "
                    "creature in full health will seldom yield."},
    {.name = "beckoning",
     .flavor = itemMetals[5],
     .frequency = 3,
     .goldValue = 500,
     .parameter = BOLT_ROW_BECKONING,
     .range = {2, 4, 1},
     .magicPolarity = 1,
     .description = "The bolt of this wand seizes the creature it strikes and hauls it across the "
                    "distance to stand before you. It is just the thing for archers, spellcasters "
                    "and anything else that likes to keep its distance."},
    {.name = "plenty",
     .flavor = itemMetals[6],
     .frequency = 2,
     .goldValue = 700,
     .parameter = BOLT_ROW_PLENTY,
     .range = {1, 2, 1},
     .magicPolarity = -1,
     .description = "The bolt of this wand splits the creature it hits into two, each with half "
                    "the health of the original. Turned on an ally, it doubles your company; "
                    "turned on an enemy, it doubles your trouble."},
    {.name = "invisibility",
     .flavor = itemMetals[7],
     .frequency = 3,
     .goldValue = 100,
     .parameter = BOLT_ROW_INVISIBILITY,
     .range = {3, 5, 1},
     .magicPolarity = -1,
     .description = "The bolt of this wand turns the creature it strikes invisible. An ally so "
                    "hidden makes a fine ambush; an enemy so hidden makes a very poor joke at your "
                    "own expense."},
    {.name = "empowerment",
     .flavor = itemMetals[8],
     .frequency = 1,
     .goldValue = 100,
     .parameter = BOLT_ROW_EMPOWERMENT,
     .range = {1, 1, 1},
     .magicPolarity = -1,
     .description = "This wand pours a lasting surge of power into the creature it strikes, "
                    "making it stronger, hardier and more skilled, and readier to learn new "
                    "abilities. Spend it on a trusted ally, never on a foe."},
};
// Polarity follows the staffs' rule: plenty, invisibility and empowerment are -1 because their
// bolts favour the target, however useful that is on an ally. Unlike the staffs, which all share
// one `range`, wands set it row by row, from {1, 1, 1} for empowerment to {4, 6, 1} for negation,
// so a row copied from a neighbour needs its own values. That matters more here because a wand
// never regains a spent charge by itself. The weights are small and sum to 22, so one point moves
// the odds a lot: domination has 1 in 22, about 4.5%, and at 2 it would have 2 in 23, about 8.7%.
static_assert(std::size(wandTable) == NUMBER_WAND_KINDS);

// Ring kind k shows gem row k. A ring's bonus is its enchantment; a cursed ring's is negative
// and turns its gift against the wearer.
constinit itemKind ringTable[] = {
    {.name = "clairvoyance",
     .flavor = itemGems[0],
     .frequency = 1,
     .goldValue = 900,
     .range = {1, 3, 1},
     .magicPolarity = 1,
     .description = "This ring lets you see through stone: while it is worn, everything within a "
                    "small circle around you is revealed as if the walls were glass. A cursed ring "
                    "instead blinds you to your surroundings."},
    {.name = "stealth",
     .flavor = itemGems[1],
     .frequency = 1,
     .goldValue = 800,
     .range = {1, 3, 1},
     .magicPolarity = 1,
     .description = "While this ring is worn, your footsteps fall softly, and monsters notice you "
                    "only from much closer by. A cursed ring makes you clumsy and loud."},
    {.name = "regeneration",
     .flavor = itemGems[2],
     .frequency = 1,
     .goldValue = 750,
     .range = {1, 3, 1},
     .magicPolarity = 1,
     .description = "This ring quickens the healing of your wounds, so that lost health returns "
                    "far sooner than it would. A cursed ring slows your healing instead."},
    {.name = "transference",
     .flavor = itemGems[3],
     .frequency = 1,
     .goldValue = 750,
     .range = {1, 3, 1},
     .magicPolarity = 1,
     .description = "While this ring is worn, part of the harm you deal to a creature flows back "
                    "into you as health. A cursed ring drains your own health with every blow you "
                    "land."},
    {.name = "light",
     .flavor = itemGems[4],
     .frequency = 1,
     .goldValue = 600,
     .range = {1, 3, 1},
     .magicPolarity = 1,
     .description = "This ring widens the circle of your light, letting you see farther into the "
                    "dark. A cursed ring shrinks it."},
    {.name = "awareness",
     .flavor = itemGems[5],
     .frequency = 1,
     .goldValue = 700,
     .range = {1, 3, 1},
     .magicPolarity = 1,
     .description = "This ring sharpens your senses, so that secret doors, hidden levers and traps "
                    "catch your eye as you pass them by. A cursed ring dulls your senses instead."},
    {.name = "wisdom",
     .flavor = itemGems[6],
     .frequency = 1,
     .goldValue = 700,
     .range = {1, 3, 1},
     .magicPolarity = 1,
     .description = "This ring hastens the return of your staffs' spent charges. A cursed ring "
                    "slows it."},
    {.name = "reaping",
     .flavor = itemGems[7],
     .frequency = 1,
     .goldValue = 700,
     .range = {1, 3, 1},
     .magicPolarity = 1,
     .description = "Each blow you land with a weapon while wearing this ring feeds power into "
                    "your staffs and charms, bringing them closer to recharging. A cursed ring "
                    "drains them instead."},
};
// With eight kinds at weight 1, each has 1 in 8, or 12.5%. Raising a single ring to 2 gives it 2
// in 9, about 22%, and cuts the others to about 11% each, so only the ratios between these numbers
// matter. Polarity is +1 on every row even though a ring can be cursed: the row describes the
// kind, while the harm comes from the negative enchantment of one particular ring. Code that needs
// to know whether a given ring is bad must therefore look at that ring's enchantment and not at
// this column. No row names a bolt, so `parameter` stays at its default.
static_assert(std::size(ringTable) == NUMBER_RING_KINDS);

// Charms have no flavour: their kinds are known from the start.
constinit itemKind charmTable[] = {
    {.name = "health",
     .frequency = 5,
     .goldValue = 900,
     .range = {1, 2, 1},
     .identified = true,
     .magicPolarity = 1,
     .description = "A knot of red cord wound about a sliver of bone. Squeezed in the hand, it "
                    "mends your wounds at once, then slowly gathers its strength again."},
    {.name = "protection",
     .frequency = 5,
     .goldValue = 800,
     .range = {1, 2, 1},
     .identified = true,
     .magicPolarity = 1,
     .description = "A small bronze shield on a chain. When invoked, it wraps you in a shimmering "
                    "barrier that soaks up blows for a short while."},
    {.name = "haste",
     .frequency = 5,
     .goldValue = 750,
     .range = {1, 2, 1},
     .identified = true,
     .magicPolarity = 1,
     .description = "A hummingbird feather sealed in amber. When invoked, it quickens your every "
                    "movement for a while."},
    {.name = "fire immunity",
     .frequency = 3,
     .goldValue = 750,
     .range = {1, 2, 1},
     .identified = true,
     .magicPolarity = 1,
     .description = "A scale of some great red beast, cool to the touch. When invoked, it lets you "
                    "walk through fire unharmed for a time."},
    {.name = "invisibility",
     .frequency = 5,
     .goldValue = 700,
     .range = {1, 2, 1},
     .identified = true,
     .magicPolarity = 1,
     .description = "A hollow glass bead that is hard to look at directly. When invoked, it fades "
                    "you from sight for a short while."},
    {.name = "telepathy",
     .frequency = 3,
     .goldValue = 700,
     .range = {1, 2, 1},
     .identified = true,
     .magicPolarity = 1,
     .description = "A small silver eye set in a ring of whorls. When invoked, it lets you sense "
                    "the minds of the creatures around you for a while."},
    {.name = "levitation",
     .frequency = 1,
     .goldValue = 700,
     .range = {1, 2, 1},
     .identified = true,
     .magicPolarity = 1,
     .description = "A tuft of down bound with a silver wire. When invoked, it lifts you off the "
                    "ground for a while, over chasms, water and traps alike."},
    {.name = "shattering",
     .frequency = 1,
     .goldValue = 700,
     .range = {1, 2, 1},
     .identified = true,
     .magicPolarity = 1,
     .description = "A shard of turquoise crystal that rings faintly when tapped. When invoked, it "
                    "turns the walls around you to crystal that soon dissolves away."},
    {.name = "guardian",
     .frequency = 5,
     .goldValue = 700,
     .range = {1, 2, 1},
     .identified = true,
     .magicPolarity = 1,
     .description = "A tiny stone figure of a robed warden. When invoked, it calls a spectral "
                    "guardian to stand by your side for a while; no blow can harm it, but it "
                    "cannot stay for long."},
    {.name = "teleportation",
     .frequency = 4,
     .goldValue = 700,
     .range = {1, 2, 1},
     .identified = true,
     .magicPolarity = 1,
     .description = "A twisted loop of copper that seems to have only one side. When invoked, it "
                    "whisks you away to another part of the level."},
    {.name = "recharging",
     .frequency = 5,
     .goldValue = 700,
     .range = {1, 2, 1},
     .identified = true,
     .magicPolarity = 1,
     .description = "A coil of wire around a glowing core. When invoked, it restores the charges "
                    "of your staffs, though it can do nothing for wands or other charms."},
    {.name = "negation",
     .frequency = 5,
     .goldValue = 700,
     .range = {1, 2, 1},
     .identified = true,
     .magicPolarity = 1,
     .description = "A dull grey disc that seems to drink the light. When invoked, it releases a "
                    "wave of anti-magic that strips the magic from you, from the creatures nearby "
                    "and from the items lying around you."},
};
// Each row has to set `identified` itself; a new charm that left it out would take the member's
// default, as `flavor` and `parameter` do here, and no check on the row count would show it.
// Designated initialisers must also follow the order in which itemKind declares its members, which
// is why `identified` sits between `range` and `magicPolarity` in all twelve rows. The weights sum
// to 47, so health has 5 in 47, about 10.6%, and levitation 1 in 47, about 2%. Names repeat across
// the catalogs, negation being a scroll, a wand and a charm, so a name identifies a kind only
// together with its table.
static_assert(std::size(charmTable) == NUMBER_CHARM_KINDS);
