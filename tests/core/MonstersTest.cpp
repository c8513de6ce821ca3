// Creature lists, the creature at a cell, which side a creature is on and what the player
// perceives of it.
#include <gtest/gtest.h>

#include "Monsters.h"
#include "support/CreatureFixture.h"
#include "support/MapFixture.h"

namespace {

class MonstersTest : public ::testing::Test {
protected:
    void SetUp() override {
        clearMapToGranite();
        drawMap(10, 5, {"..........", "..~~~~....", ".........."});
    }
    creatureFixture creatures;
};

TEST_F(MonstersTest, IterationSkipsTheDead) {
    creature *c = creatures.addMonster(12, 5);
    creature *b = creatures.addMonster(11, 5);
    creature *a = creatures.addMonster(10, 5); // list order: a, b, c
    b->bookkeepingFlags |= MARK_DIED;

    std::vector<creature *> seen;
    for (creatureIterator it = iterateCreatures(monsters); hasNextCreature(it);) {
        seen.push_back(nextCreature(&it));
    }
    EXPECT_EQ(seen, (std::vector<creature *>{a, c}));

    a->bookkeepingFlags |= MARK_DIED;
    c->bookkeepingFlags |= MARK_DIED;
    creatureIterator none = iterateCreatures(monsters);
    EXPECT_FALSE(hasNextCreature(none));
    EXPECT_EQ(nextCreature(&none), nullptr);
    EXPECT_EQ(firstCreature(monsters), a) << "the dead are still listed";
}

TEST_F(MonstersTest, CreatureKilledDuringTheLoopIsSkippedUnlessAlreadyNext) {
    creature *c = creatures.addMonster(12, 5);
    creature *b = creatures.addMonster(11, 5);
    creature *a = creatures.addMonster(10, 5);
    std::vector<creature *> seen;
    for (creatureIterator it = iterateCreatures(monsters); hasNextCreature(it);) {
        creature *monst = nextCreature(&it);
        seen.push_back(monst);
        if (monst == a) {
            b->bookkeepingFlags |= MARK_DIED; // the iterator already stands on b
            c->bookkeepingFlags |= MARK_DIED;
        }
    }
    EXPECT_EQ(seen, (std::vector<creature *>{a, b}));
}

TEST_F(MonstersTest, RemoveCreatureUnlinksOnlyWhatTheListHolds) {
    creature *a = creatures.addMonster(10, 5);
    creature stranger;
    EXPECT_FALSE(removeCreature(monsters, &stranger));
    EXPECT_TRUE(removeCreature(monsters, a));
    EXPECT_EQ(firstCreature(monsters), nullptr);
    EXPECT_FALSE(removeCreature(monsters, a));
}

TEST_F(MonstersTest, MonsterAtLocGoesByTheCellFlags) {
    creature *goblin = creatures.addMonster(12, 5);
    creatures.placePlayer(10, 5);
    EXPECT_EQ(monsterAtLoc(12, 5), goblin);
    EXPECT_EQ(monsterAtLoc(10, 5), &player);
    EXPECT_EQ(monsterAtLoc(11, 5), nullptr);

    pmap[12][5].cellFlags &= ~CELL_HAS_MONSTER;
    EXPECT_EQ(monsterAtLoc(12, 5), nullptr) << "no flag, no creature, whatever the coordinates";

    pmap[12][5].cellFlags |= CELL_HAS_MONSTER;
    goblin->bookkeepingFlags |= MARK_DIED;
    EXPECT_EQ(monsterAtLoc(12, 5), nullptr) << "the dead are not there";
}

TEST_F(MonstersTest, SidesOfCreatures) {
    creatures.placePlayer(10, 5);
    creature *goblin = creatures.addMonster(11, 5);
    creature *other = creatures.addMonster(12, 5);
    creature *ally = creatures.addMonster(13, 5);
    ally->state = STATE_ALLY;
    ally->leader = &player;
    ally->bookkeepingFlags |= MARK_FOLLOWER;
    creature *eel = creatures.addMonster(15, 5, MONSTER_EEL);
    creature *swimmer = creatures.addMonster(13, 6); // in the deep water
    creature *follower = creatures.addMonster(14, 5);
    follower->bookkeepingFlags |= MARK_FOLLOWER;
    follower->leader = goblin;

    const struct {
        const char *what;
        const creature *a, *b;
        bool teammates, enemies, attacks;
    } cases[] = {
        {"player and monster", &player, goblin, false, true, true},
        {"monster and player", goblin, &player, false, true, true},
        {"two monsters", goblin, other, false, false, false},
        {"player and ally", &player, ally, true, false, false},
        {"ally and monster", ally, goblin, false, true, true},
        {"follower and leader", follower, goblin, true, false, false},
        {"a liquid dweller and a swimmer", eel, swimmer, false, true, true},
        {"a liquid dweller and a monster on land", eel, other, false, false, false},
        {"a creature and itself", goblin, goblin, false, false, false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(monstersAreTeammates(c.a, c.b), c.teammates) << c.what;
        EXPECT_EQ(monstersAreEnemies(c.a, c.b), c.enemies) << c.what;
        EXPECT_EQ(monsterWillAttackTarget(c.a, c.b), c.attacks) << c.what;
    }
}

TEST_F(MonstersTest, StatusesOverrideSides) {
    creatures.placePlayer(10, 5);
    creature *goblin = creatures.addMonster(11, 5);
    creature *other = creatures.addMonster(12, 5);

    other->status[STATUS_DISCORDANT] = 5;
    EXPECT_TRUE(monstersAreEnemies(goblin, other));
    EXPECT_TRUE(monsterWillAttackTarget(goblin, other));
    other->status[STATUS_DISCORDANT] = 0;

    goblin->status[STATUS_CONFUSED] = 3;
    EXPECT_TRUE(monsterWillAttackTarget(goblin, other)) << "a confused creature lashes out";
    goblin->status[STATUS_CONFUSED] = 0;

    goblin->status[STATUS_ENTRANCED] = 3;
    EXPECT_TRUE(monsterWillAttackTarget(goblin, other)) << "the entranced attack who they meet";
    goblin->status[STATUS_ENTRANCED] = 0;

    other->bookkeepingFlags |= MARK_CAPTIVE;
    EXPECT_FALSE(monstersAreEnemies(&player, other));
    EXPECT_FALSE(monsterWillAttackTarget(&player, other));
    other->bookkeepingFlags &= ~MARK_CAPTIVE;

    other->bookkeepingFlags |= MARK_DYING;
    EXPECT_FALSE(monsterWillAttackTarget(&player, other));
}

TEST_F(MonstersTest, WhatHidesACreature) {
    creatures.placePlayer(10, 5);
    creature *watcher = creatures.addMonster(11, 5);
    creature *swimmer = creatures.addMonster(13, 6); // in the deep water
    creature *ghost = creatures.addMonster(17, 5);
    ghost->status[STATUS_INVISIBLE] = 1000;
    creature *eel = creatures.addMonster(14, 6, MONSTER_EEL);
    eel->bookkeepingFlags |= MARK_SUBMERGED;

    EXPECT_TRUE(monsterIsHidden(ghost, &player)) << "invisible in clear air";
    EXPECT_TRUE(monsterIsHidden(ghost, nullptr));
    setTile(17, 5, LAYER_GAS, TILE_NOTHING + 1); // any gas at all
    EXPECT_FALSE(monsterIsHidden(ghost, &player)) << "the gas shows its outline";
    setTile(17, 5, LAYER_GAS, TILE_NOTHING);

    ghost->bookkeepingFlags |= MARK_FOLLOWER;
    ghost->leader = watcher;
    EXPECT_FALSE(monsterIsHidden(ghost, watcher)) << "teammates see each other";
    EXPECT_TRUE(monsterIsHidden(ghost, &player));

    EXPECT_TRUE(monsterHiddenBySubmersion(eel, &player));
    EXPECT_TRUE(monsterIsHidden(eel, nullptr)) << "no observer is above the surface";
    EXPECT_FALSE(monsterIsHidden(eel, swimmer)) << "a swimmer in the same water sees it";
    swimmer->status[STATUS_LEVITATING] = 10;
    EXPECT_TRUE(monsterIsHidden(eel, swimmer)) << "one who floats above it does not";

    watcher->bookkeepingFlags |= MARK_DORMANT;
    EXPECT_TRUE(monsterIsHidden(watcher, nullptr));
}

TEST_F(MonstersTest, WhatThePlayerPerceives) {
    creatures.placePlayer(10, 5);
    creature *goblin = creatures.addMonster(12, 5);
    EXPECT_TRUE(canSeeMonster(&player));
    EXPECT_TRUE(canDirectlySeeMonster(&player));

    const struct {
        const char *what;
        uint32_t cellFlags;
        bool sees, seesDirectly;
    } cases[] = {
        {"an unseen cell", 0, false, false},
        {"a visible cell", CELL_VISIBLE, true, true},
        {"a clairvoyant cell", CELL_CLAIRVOYANT, true, false},
        {"a telepathic cell", CELL_TELEPATHIC, true, false},
    };
    for (const auto &c : cases) {
        pmap[12][5].cellFlags = CELL_HAS_MONSTER | c.cellFlags;
        EXPECT_EQ(canSeeMonster(goblin), c.sees) << c.what;
        EXPECT_EQ(canDirectlySeeMonster(goblin), c.seesDirectly) << c.what;
        goblin->status[STATUS_INVISIBLE] = 1000;
        EXPECT_FALSE(canSeeMonster(goblin)) << c.what << ", invisible";
        EXPECT_FALSE(canDirectlySeeMonster(goblin)) << c.what << ", invisible";
        goblin->status[STATUS_INVISIBLE] = 0;
    }

    pmap[12][5].cellFlags = CELL_HAS_MONSTER;
    goblin->bookkeepingFlags |= MARK_TELEPATHIC_BOND;
    EXPECT_TRUE(canSeeMonster(goblin)) << "a bond reveals it anywhere";
    EXPECT_FALSE(canDirectlySeeMonster(goblin));
    goblin->bookkeepingFlags &= ~MARK_TELEPATHIC_BOND;

    player.status[STATUS_TELEPATHIC] = 20;
    EXPECT_TRUE(canSeeMonster(goblin));
    creature *turret = creatures.addMonster(14, 5, MONSTER_ARROW_TURRET);
    pmap[14][5].cellFlags = CELL_HAS_MONSTER;
    EXPECT_FALSE(canSeeMonster(turret)) << "telepathy finds no mind in an object";
    EXPECT_FALSE(monsterRevealed(&player));
}

TEST_F(MonstersTest, ClassMembership) {
    creature *goblin = creatures.addMonster(12, 5, MONSTER_GOBLIN_MYSTIC);
    int classes = 0;
    for (int16_t i = 0; i < NUMBER_MONSTER_CLASSES; i++) {
        bool listed = false;
        for (int32_t member : monsterClassCatalog[i].members) {
            listed |= member == MONSTER_GOBLIN_MYSTIC;
        }
        EXPECT_EQ(monsterIsInClass(goblin, i), listed) << monsterClassCatalog[i].name;
        classes += listed;
    }
    EXPECT_GT(classes, 0) << "the goblin class lists the mystic";
}

} // namespace
