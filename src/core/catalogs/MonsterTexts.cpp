// The texts of the creature kinds: descriptions, absorbing verbs, attack verbs, death and
// summoning messages. Texts may hold pronoun escapes, resolved for the creature described.
#include "Varnok.h"

// clang-format off
constexpr monsterTextEntry monsterText[NUMBER_MONSTER_KINDS] = {
    // MONSTER_PLAYER
    {.flavorText = "A lone delver from the world above, come down into Varnok to take the Amulet "
                   "of Ildrim from its resting place and carry it back into the daylight.",
     .absorbingVerb = "studying", .absorbedStatusText = "Studying",
     .attackVerbs = {"hit"}},
    // MONSTER_RAT
    {.flavorText = "A mangy rat grown bold with hunger. It lives on whatever the dungeon's fallen "
                   "leave behind, and it is not particular about waiting until they have fallen.",
     .absorbingVerb = "gnawing at", .absorbedStatusText = "Eating",
     .attackVerbs = {"scratches", "bites"}},
    // MONSTER_KOBOLD
    {.flavorText = "A scrawny, scaly little creature with a grudge against anything taller than "
                   "itself, which is nearly everything.",
     .absorbingVerb = "poking at", .absorbedStatusText = "Examining",
     .attackVerbs = {"clubs", "bashes"}},
    // MONSTER_JACKAL
    {.flavorText = "A lean scavenger with a yellow eye for the wounded. Jackals run their prey "
                   "down in loping packs, far faster than anyone in armor can hope to flee.",
     .absorbingVerb = "tearing at", .absorbedStatusText = "Eating",
     .attackVerbs = {"claws", "bites", "mauls"}},
    // MONSTER_EEL
    {.flavorText = "A slick, muscular eel as long as a man, lurking beneath the murky water. It "
                   "surges up to bite and shock whatever wades too close, then sinks back out of "
                   "reach.",
     .absorbingVerb = "eating", .absorbedStatusText = "Eating",
     .attackVerbs = {"shocks", "bites"}},
    // MONSTER_MONKEY
    {.flavorText = "Mischievous and quick-fingered, the monkey snatches whatever catches its eye "
                   "and scampers off with it, shrieking with delight.",
     .absorbingVerb = "examining", .absorbedStatusText = "Examining",
     .attackVerbs = {"tweaks", "bites", "punches"}},
    // MONSTER_BLOAT
    {.flavorText = "A bladder of foul gas that drifts wherever the stale air takes it. Pierce it "
                   "and it bursts into a cloud of caustic vapor; better to strike it from a "
                   "distance.",
     .absorbingVerb = "gazing at", .absorbedStatusText = "Gazing",
     .attackVerbs = {"bumps"},
     .featureMessage = "bursts, leaving behind an expanding cloud of caustic gas!"},
    // MONSTER_PIT_BLOAT
    {.flavorText = "A pale, swollen bladder that floats on the still air. Whatever fills it eats "
                   "through stone: when it bursts, the floor beneath it gives way to the depth "
                   "below.",
     .absorbingVerb = "gazing at", .absorbedStatusText = "Gazing",
     .attackVerbs = {"bumps"},
     .featureMessage = "bursts, causing the floor underneath $HIMHER to disappear!"},
    // MONSTER_GOBLIN
    {.flavorText = "A filthy little brute with a cruel streak and a notched blade. Goblins are "
                   "fearsome in numbers and they know it: one alone will wait at the mouth of a "
                   "corridor for its friends to catch up.",
     .absorbingVerb = "chanting over", .absorbedStatusText = "Chanting",
     .attackVerbs = {"cuts", "stabs", "skewers"}},
    // MONSTER_GOBLIN_CONJURER
    {.flavorText = "This goblin wears a cloak stitched with crude sigils. A few barked words call "
                   "spectral blades out of the air to harry its foes; slay the conjurer and its "
                   "blades wink out with it.",
     .absorbingVerb = "performing a ritual on", .absorbedStatusText = "Performing ritual",
     .attackVerbs = {"thumps", "whacks", "wallops"},
     .summonText = "gestures ominously!"},
    // MONSTER_GOBLIN_MYSTIC
    {.flavorText = "A wizened goblin draped in bones and feathers, who chants shimmering shields "
                   "over its kin from well behind the fighting.",
     .absorbingVerb = "performing a ritual on", .absorbedStatusText = "Performing ritual",
     .attackVerbs = {"slaps", "punches", "kicks"}},
    // MONSTER_GOBLIN_TOTEM
    {.flavorText = "A tall pole of lashed bones and skins, daubed with fresh blood and hung with "
                   "charms. Goblins gather around it for courage, and its foul magic quickens "
                   "their steps.",
     .absorbingVerb = "gazing at", .absorbedStatusText = "Gazing",
     .attackVerbs = {"thumps"}},
    // MONSTER_PINK_JELLY
    {.flavorText = "A quivering mound of pink protoplasm. Every blow that fails to destroy it "
                   "splits it in two, and a careless fighter soon stands knee-deep in jelly.",
     .absorbingVerb = "absorbing", .absorbedStatusText = "Absorbing",
     .attackVerbs = {"smears", "slimes", "drenches"}},
    // MONSTER_TOAD
    {.flavorText = "A fat, warty toad with bulging eyes. The slime on its skin fills the mind of "
                   "whatever it touches with lurid visions.",
     .absorbingVerb = "eating", .absorbedStatusText = "Eating",
     .attackVerbs = {"slimes", "slams"}},
    // MONSTER_VAMPIRE_BAT
    {.flavorText = "A leathery bat with needle teeth that flits about unpredictably, lapping the "
                   "blood of its victims to mend its own wounds.",
     .absorbingVerb = "draining", .absorbedStatusText = "Feeding",
     .attackVerbs = {"nips", "bites"}},
    // MONSTER_ARROW_TURRET
    {.flavorText = "A crossbow mechanism set deep in the stonework, tirelessly winding and loosing "
                   "bolts at any intruder in sight.",
     .absorbingVerb = "gazing at", .absorbedStatusText = "Gazing",
     .attackVerbs = {"shoots"}},
    // MONSTER_ACID_MOUND
    {.flavorText = "A heaving lump of corrosive slime. Its touch pits armor, and any blade that "
                   "cuts into it comes away dulled and smoking.",
     .absorbingVerb = "dissolving", .absorbedStatusText = "Dissolving",
     .attackVerbs = {"slimes", "douses", "drenches"}},
    // MONSTER_CENTIPEDE
    {.flavorText = "A centipede as long as a spear, its legs rippling in slow waves. Its bite "
                   "carries a venom that leaves the limbs weak and heavy.",
     .absorbingVerb = "eating", .absorbedStatusText = "Eating",
     .attackVerbs = {"pricks", "stings"}},
    // MONSTER_OGRE
    {.flavorText = "A towering, thick-skulled brute that lives to smash. One sweep of $HISHER "
                   "cudgel can send a grown warrior tumbling across the room.",
     .absorbingVerb = "examining", .absorbedStatusText = "Studying",
     .attackVerbs = {"cudgels", "clubs", "batters"}},
    // MONSTER_BOG_MONSTER
    {.flavorText = "A bloated thing of mud and roots that lies beneath the bog, betrayed only by "
                   "its bubbles. It seizes the ankles of passers-by and holds them under until "
                   "they stop struggling.",
     .absorbingVerb = "feeding on", .absorbedStatusText = "Feeding",
     .attackVerbs = {"squeezes", "strangles", "crushes"}},
    // MONSTER_OGRE_TOTEM
    {.flavorText = "A crude idol of a grimacing ogre, hewn from a single trunk and smeared with "
                   "ash. Its spirit lends speed and a hide of magic to the ogres that kneel "
                   "before it.",
     .absorbingVerb = "gazing at", .absorbedStatusText = "Gazing",
     .attackVerbs = {"thumps"}},
    // MONSTER_SPIDER
    {.flavorText = "A spider the size of a hound, black and bristling. It casts sticky webs across "
                   "the path of its prey, then strolls up to sink its venomous fangs in.",
     .absorbingVerb = "consuming", .absorbedStatusText = "Eating",
     .attackVerbs = {"bites", "stings"}},
    // MONSTER_SPARK_TURRET
    {.flavorText = "A crystal lens set into the wall, humming with stored lightning that it "
                   "discharges at anything that moves.",
     .absorbingVerb = "gazing at", .absorbedStatusText = "Gazing",
     .attackVerbs = {"shocks"}},
    // MONSTER_WISP
    {.flavorText = "A mote of living flame that drifts and darts on no wind at all, setting alight "
                   "whatever it brushes against.",
     .absorbingVerb = "consuming", .absorbedStatusText = "Consuming",
     .attackVerbs = {"scorches", "burns"}},
    // MONSTER_WRAITH
    {.flavorText = "A gaunt figure wrapped in tattered darkness, fast as a hunting cat. It fights "
                   "with a cold malice, and it slips away when the fight turns against it.",
     .absorbingVerb = "devouring", .absorbedStatusText = "Devouring",
     .attackVerbs = {"lashes", "claws", "rends"}},
    // MONSTER_ZOMBIE
    {.flavorText = "A rotting corpse that shambles after the living, wrapped in a stench so thick "
                   "that it turns the stomach. Slow, but very hard to put down.",
     .absorbingVerb = "gnawing on", .absorbedStatusText = "Feeding",
     .attackVerbs = {"hits", "bludgeons"}},
    // MONSTER_TROLL
    {.flavorText = "Ten feet of knotted muscle and hide whose wounds knit closed almost as fast as "
                   "they are cut. A troll fights without fear, because $HESHE has rarely had "
                   "reason to learn it.",
     .absorbingVerb = "devouring", .absorbedStatusText = "Devouring",
     .attackVerbs = {"pummels", "mauls", "crushes"}},
    // MONSTER_OGRE_SHAMAN
    {.flavorText = "An old ogre hung with fetishes, who speaks with the storm. $HESHE quickens "
                   "$HISHER kin, hurls sparks, and with a harsh chant calls more ogres to the "
                   "fight.",
     .absorbingVerb = "performing a ritual on", .absorbedStatusText = "Performing ritual",
     .attackVerbs = {"hits", "smashes"},
     .summonText = "chants in a harsh, guttural tongue!"},
    // MONSTER_NAGA
    {.flavorText = "Half woman and half serpent, the naga glides through deep water as easily as "
                   "air. Her great tail sweeps every foe within reach at once.",
     .absorbingVerb = "consuming", .absorbedStatusText = "Consuming",
     .attackVerbs = {"lashes", "bites", "crushes"}},
    // MONSTER_SALAMANDER
    {.flavorText = "A lizard-man wreathed in fire, who swims through molten rock as a fish swims "
                   "through water. His claws set alight whatever they rake.",
     .absorbingVerb = "incinerating", .absorbedStatusText = "Burning",
     .attackVerbs = {"claws", "burns", "immolates"}},
    // MONSTER_EXPLOSIVE_BLOAT
    {.flavorText = "A bloat swollen with volatile gas, glowing faintly from within. When it "
                   "ruptures it goes off like a keg of powder: keep well clear.",
     .absorbingVerb = "gazing at", .absorbedStatusText = "Gazing",
     .attackVerbs = {"bumps"},
     .featureMessage = "detonates with terrifying force!"},
    // MONSTER_DAR_BLADEMASTER
    {.flavorText = "A dar of the deep places, pale and swift, who wields twin blades with chilling "
                   "precision. A blademaster can vanish and reappear across the room in a "
                   "heartbeat.",
     .absorbingVerb = "studying", .absorbedStatusText = "Studying",
     .attackVerbs = {"grazes", "cuts", "slices"}},
    // MONSTER_DAR_PRIESTESS
    {.flavorText = "A dar cleric in robes of deep violet, who heals and shields her kin and strips "
                   "the magic from her enemies. She keeps out of reach, and flees when hurt.",
     .absorbingVerb = "praying over", .absorbedStatusText = "Praying",
     .attackVerbs = {"cuts", "stabs", "slashes"}},
    // MONSTER_DAR_BATTLEMAGE
    {.flavorText = "A dar sorcerer with sparks at $HISHER fingertips, who hurls fire, slows the "
                   "quick and turns companions against one another, all from a careful "
                   "distance.",
     .absorbingVerb = "studying", .absorbedStatusText = "Studying",
     .attackVerbs = {"cuts", "stabs", "slashes"}},
    // MONSTER_ACIDIC_JELLY
    {.flavorText = "A seething green jelly that eats through steel. It splits when struck, and "
                   "every blow against it costs the weapon dearly.",
     .absorbingVerb = "absorbing", .absorbedStatusText = "Absorbing",
     .attackVerbs = {"burns", "dissolves"}},
    // MONSTER_CENTAUR
    {.flavorText = "A proud archer, half man and half horse, who gallops out of reach and looses "
                   "arrow after arrow with uncanny aim.",
     .absorbingVerb = "studying", .absorbedStatusText = "Studying",
     .attackVerbs = {"shoots"}},
    // MONSTER_UNDERWORM
    {.flavorText = "A worm as thick as an oak, eyeless and pale, that bores through solid rock in "
                   "search of prey. Its jaws could close around a grown man whole.",
     .absorbingVerb = "consuming", .absorbedStatusText = "Consuming",
     .attackVerbs = {"slams", "bites", "tears"}},
    // MONSTER_SENTINEL
    {.flavorText = "A statue of clear crystal that glows with a steady inner light. It is "
                   "indifferent to blows, but it heals and shields any creature that fights in "
                   "its sight.",
     .absorbingVerb = "gazing at", .absorbedStatusText = "Gazing",
     .attackVerbs = {"hits"}},
    // MONSTER_DART_TURRET
    {.flavorText = "A blowpipe mechanism hidden in the stone, spitting darts dipped in a venom "
                   "that drains the strength from the limbs.",
     .absorbingVerb = "gazing at", .absorbedStatusText = "Gazing",
     .attackVerbs = {"pricks"}},
    // MONSTER_KRAKEN
    {.flavorText = "A monstrous squid that rises from the deep water on a tangle of suckered arms. "
                   "Whatever it seizes, it drags under.",
     .absorbingVerb = "devouring", .absorbedStatusText = "Devouring",
     .attackVerbs = {"slaps", "smites", "batters"}},
    // MONSTER_LICH
    {.flavorText = "A sorcerer who cheated death by locking its soul away in a phylactery. While "
                   "the phylactery endures, the lich will rise again however often it is struck "
                   "down.",
     .absorbingVerb = "enchanting", .absorbedStatusText = "Enchanting",
     .attackVerbs = {"touches"},
     .summonText = "rasps a terrifying incantation!"},
    // MONSTER_PHYLACTERY
    {.flavorText = "A jeweled vessel pulsing with a cold light: the imprisoned soul of a lich. "
                   "Shatter it, and the lich's stolen immortality dies with it.",
     .absorbingVerb = "enchanting", .absorbedStatusText = "Enchanting",
     .attackVerbs = {"touches"},
     .summonText = "swirls with dark sorcery as the lich regenerates its form!"},
    // MONSTER_PIXIE
    {.flavorText = "A tiny winged woman no taller than a hand, darting about and giggling as she "
                   "flings sparks and hexes at anyone who comes near.",
     .absorbingVerb = "sprinkling dust on", .absorbedStatusText = "Dusting",
     .attackVerbs = {"pokes", "stabs"}},
    // MONSTER_PHANTOM
    {.flavorText = "A ghostly killer that cannot be seen except where it passes through smoke or "
                   "gas. Only the ectoplasm it trails betrays where it has been.",
     .absorbingVerb = "permeating", .absorbedStatusText = "Permeating",
     .attackVerbs = {"hits"}},
    // MONSTER_FLAME_TURRET
    {.flavorText = "A brass nozzle set in the wall that belches gouts of flame, fed from some "
                   "hidden reservoir deep in the rock.",
     .absorbingVerb = "gazing at", .absorbedStatusText = "Gazing",
     .attackVerbs = {"spits fire at"}},
    // MONSTER_IMP
    {.flavorText = "A wiry, grinning little demon with quick fingers and quicker feet. It steals "
                   "what it can and vanishes in a blink, cackling.",
     .absorbingVerb = "savoring", .absorbedStatusText = "Savoring",
     .attackVerbs = {"slices", "cuts"}},
    // MONSTER_FURY
    {.flavorText = "A shrieking winged horror with the face of a furious woman. Furies hunt in "
                   "packs, and they do not rest until their quarry lies dead.",
     .absorbingVerb = "devouring", .absorbedStatusText = "Devouring",
     .attackVerbs = {"claws", "rakes", "flays"}},
    // MONSTER_REVENANT
    {.flavorText = "A walking corpse bound to the world by an oath it failed to keep. No blade can "
                   "harm it; only magic will lay it to rest.",
     .absorbingVerb = "desecrating", .absorbedStatusText = "Desecrating",
     .attackVerbs = {"hits", "strikes", "smites"}},
    // MONSTER_TENTACLE_HORROR
    {.flavorText = "A writhing mass of grasping tentacles, eyes and mouths. It is fast and "
                   "terribly strong, and it heals from almost any wound.",
     .absorbingVerb = "sucking on", .absorbedStatusText = "Feeding",
     .attackVerbs = {"slaps", "batters", "crushes"}},
    // MONSTER_GOLEM
    {.flavorText = "A hulking figure of stone and iron, animated by spells older than the dungeon. "
                   "Magic glances off its body, and its strength seems never to end.",
     .absorbingVerb = "grinding", .absorbedStatusText = "Grinding",
     .attackVerbs = {"backhands", "punches", "pummels"}},
    // MONSTER_DRAGON
    {.flavorText = "An ancient dragon, armored in scales harder than steel. Its breath is "
                   "white-hot flame, and its claws and tail sweep everything around it.",
     .absorbingVerb = "consuming", .absorbedStatusText = "Consuming",
     .attackVerbs = {"claws", "tail-whips", "bites"}},
    // MONSTER_GOBLIN_WARLORD
    {.flavorText = "A scarred goblin chieftain in a crown of iron spikes, who drives his warband "
                   "before him with a barbed whip. His war cry brings goblins running from every "
                   "tunnel.",
     .absorbingVerb = "chanting over", .absorbedStatusText = "Chanting",
     .attackVerbs = {"slashes", "cuts", "lashes"},
     .summonText = "lets loose a deafening war cry!"},
    // MONSTER_BLACK_JELLY
    {.flavorText = "A heaving mass of black ichor, larger and hungrier than its pink cousin. Each "
                   "cut only makes more of it.",
     .absorbingVerb = "absorbing", .absorbedStatusText = "Absorbing",
     .attackVerbs = {"smears", "slimes", "drenches"}},
    // MONSTER_VAMPIRE
    {.flavorText = "A pale noble of the night who drinks the lifeblood of the living. Hard "
                   "pressed, he bursts into a cloud of bats and slips away to feed again.",
     .absorbingVerb = "draining", .absorbedStatusText = "Drinking",
     .attackVerbs = {"grazes", "bites", "buries $HISHER fangs in"},
     .summonText = "spreads his cloak and bursts into a cloud of bats!"},
    // MONSTER_FLAMEDANCER
    {.flavorText = "A spirit of pure fire that whirls in a blinding dance, leaving flames wherever "
                   "its feet touch the ground.",
     .absorbingVerb = "consuming", .absorbedStatusText = "Consuming",
     .attackVerbs = {"singes", "burns", "immolates"}},
    // MONSTER_SPECTRAL_BLADE
    {.flavorText = "A blade of shimmering force that fights on its own, called into being by "
                   "magic and bound to the one who summoned it.",
     .absorbingVerb = "gazing at", .absorbedStatusText = "Gazing",
     .attackVerbs = {"nicks"}},
    // MONSTER_SPECTRAL_IMAGE
    {.flavorText = "A phantom double conjured by magic, fighting at its maker's side until the "
                   "spell fades.",
     .absorbingVerb = "gazing at", .absorbedStatusText = "Gazing",
     .attackVerbs = {"hits"}},
    // MONSTER_STONE_GUARDIAN
    {.flavorText = "A hulking statue of carved stone, bound by old magic to defend this place. It "
                   "stirs only when an intruder does, and no weapon can break it.",
     .absorbingVerb = "gazing at", .absorbedStatusText = "Gazing",
     .attackVerbs = {"strikes"}},
    // MONSTER_WINGED_GUARDIAN
    {.flavorText = "A winged statue of blue stone that leaps from place to place whenever an "
                   "intruder moves. Its blows are terrible, and nothing can harm it.",
     .absorbingVerb = "gazing at", .absorbedStatusText = "Gazing",
     .attackVerbs = {"strikes"}},
    // MONSTER_GUARDIAN_SPIRIT
    {.flavorText = "A mythical guardian of pale light, called out of a charm to fight beside the "
                   "one who woke it. Nothing can harm it, and it fades when the charm's power is "
                   "spent.",
     .absorbingVerb = "gazing at", .absorbedStatusText = "Gazing",
     .attackVerbs = {"strikes"}},
    // MONSTER_WARDEN_OF_ILDRIM
    {.flavorText = "An immense being of shifting light and stone, bound for all time to the "
                   "Amulet of Ildrim. It cannot be destroyed, and it will follow the amulet's "
                   "bearer through every depth of Varnok.",
     .absorbingVerb = "gazing at", .absorbedStatusText = "Gazing",
     .attackVerbs = {"strikes"}},
    // MONSTER_ELDRITCH_TOTEM
    {.flavorText = "A pillar of black stone carved with writhing runes. It slumbers until "
                   "something disturbs its glyph; then it calls guardians out of nowhere.",
     .absorbingVerb = "gazing at", .absorbedStatusText = "Gazing",
     .attackVerbs = {"touches"},
     .summonText = "crackles with energy as you touch the glyph!"},
    // MONSTER_MIRRORED_TOTEM
    {.flavorText = "A standing stone polished to a flawless mirror. Spells glance off its face, "
                   "and its reflection draws nearby travelers irresistibly toward it.",
     .absorbingVerb = "gazing at", .absorbedStatusText = "Gazing",
     .attackVerbs = {"touches"}},
    // MONSTER_UNICORN
    {.flavorText = "A gleaming white horse with a spiraled horn, a creature of healing and grace. "
                   "$HESHE mends and shields those $HESHE favors.",
     .absorbingVerb = "consecrating", .absorbedStatusText = "Consecrating",
     .attackVerbs = {"pokes", "stabs", "gores"}},
    // MONSTER_IFRIT
    {.flavorText = "A towering spirit of smokeless flame, bound long ago and freed by no one. He "
                   "flies like the wind and strikes like a falling tower.",
     .absorbingVerb = "consuming", .absorbedStatusText = "Consuming",
     .attackVerbs = {"punches", "smites", "pummels"}},
    // MONSTER_PHOENIX
    {.flavorText = "A great bird of living flame. When it dies it leaves an egg behind, from "
                   "which it will in time be born again.",
     .absorbingVerb = "cremating", .absorbedStatusText = "Cremating",
     .attackVerbs = {"pecks", "scratches", "claws"}},
    // MONSTER_PHOENIX_EGG
    {.flavorText = "A glowing egg that pulses with heat. Inside, a phoenix is gathering itself to "
                   "rise again from its own ashes.",
     .absorbingVerb = "cremating", .absorbedStatusText = "Cremating",
     .attackVerbs = {"touches"},
     .summonText = "bursts as a newborn phoenix rises from the ashes!"},
    // MONSTER_MANGROVE_DRYAD
    {.flavorText = "A spirit of the mangrove swamps, bark-skinned and crowned with leaves, who "
                   "calls thorned vines up out of the ground to seize $HISHER foes.",
     .absorbingVerb = "absorbing", .absorbedStatusText = "Absorbing",
     .attackVerbs = {"whips", "lashes", "thrashes", "lacerates"}},
};
// clang-format on
