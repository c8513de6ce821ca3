// Creature lists, the creature at a cell, which side a creature is on and what the player
// perceives of it.
#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

#include "Monsters.h"
#include "Monsters_local.h"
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

// Open floor over the whole map inside its granite rim.
void openTheWholeMap() {
    clearMapToGranite();
    for (int y = 1; y < MAP_HEIGHT - 1; y++) {
        drawMap(1, y, {std::string(MAP_WIDTH - 2, '.').c_str()});
    }
}

// A crowd of monsters on cells of their own in the map's top left corner, some of them dead
// (their cells no longer flagged, as a death leaves them), and the player on a cell of its own
// beside them.
std::vector<creature *> crowdWithTheDead(creatureFixture &creatures, std::mt19937 &random) {
    std::vector<creature *> listed;
    for (int i = 0; i < 60; i++) {
        const position cell = {(int16_t)(1 + random() % 20), (int16_t)(1 + random() % 10)};
        if (!(pmap[cell.x][cell.y].cellFlags & CELL_HAS_MONSTER)) {
            listed.push_back(creatures.addMonster(cell.x, cell.y));
        }
    }
    for (int i = 0; i < 10; i++) {
        creature *dead = listed[random() % listed.size()];
        dead->bookkeepingFlags |= MARK_DIED;
        pmap[dead->location.x][dead->location.y].cellFlags &= ~CELL_HAS_MONSTER;
    }
    creatures.placePlayer(21, 11);
    return listed;
}

// The player if there, else the first creature of `monsters` in list order that stands at the
// cell and is not dead: the plain walk that monsterAtLoc must agree with.
creature *firstLivingCreatureAt(position cell) {
    if (player.location == cell) {
        return &player;
    }
    for (creatureIterator it = iterateCreatures(monsters); hasNextCreature(it);) {
        creature *monst = nextCreature(&it);
        if (monst->location == cell) {
            return monst;
        }
    }
    return nullptr;
}

// The living monsters of `monsters` near the cell and not on it, found by the plain walk: what
// anyMonsterAround must hand over, in any order.
std::vector<const creature *> livingMonstersAround(position at, int16_t reach) {
    std::vector<const creature *> near;
    for (creatureIterator it = iterateCreatures(monsters); hasNextCreature(it);) {
        const creature *monst = nextCreature(&it);
        const int16_t distance = distanceBetween(at.x, at.y, monst->location.x, monst->location.y);
        if (distance > 0 && distance <= reach) {
            near.push_back(monst);
        }
    }
    std::sort(near.begin(), near.end());
    return near;
}

std::vector<const creature *> handedByAnyMonsterAround(position at, int16_t reach) {
    std::vector<const creature *> handed;
    EXPECT_FALSE(anyMonsterAround(at, reach, [&](const creature *monst) {
        handed.push_back(monst);
        return false;
    }));
    std::sort(handed.begin(), handed.end());
    return handed;
}

// Every cell of the map asked in turn, so that what monsterAtLoc kept from earlier looks is
// tried against the walk.
void expectEveryCellAgreesWithTheWalk(int step) {
    for (int16_t x = 0; x < MAP_WIDTH; x++) {
        for (int16_t y = 0; y < MAP_HEIGHT; y++) {
            const bool flagged = pmap[x][y].cellFlags & (CELL_HAS_PLAYER | CELL_HAS_MONSTER);
            ASSERT_EQ(monsterAtLoc(x, y), flagged ? firstLivingCreatureAt({x, y}) : nullptr)
                << "at (" << x << ", " << y << ") after step " << step;
        }
    }
}

// Monsters step about one cell at a time or jump across the map as the game moves them (the
// flag off the old cell, on at the new, which no other monster holds), die, step onto the
// dead, come back to life,
// arrive at the head of the list and are unlinked; the player moves, and `monsters` becomes
// another list for a while. After each change the cells around every monster are asked for in
// the era made current, the monsters around a few cells, and then every cell again.
TEST_F(MonstersTest, TheCreatureAtACellIsTheFirstLivingOneOfTheListThereAfterRandomChanges) {
    openTheWholeMap();
    std::mt19937 random(20261227);
    const auto randomFreeCell = [&random]() {
        for (;;) {
            const position cell = {(int16_t)(1 + random() % (MAP_WIDTH - 2)),
                                   (int16_t)(1 + random() % (MAP_HEIGHT - 2))};
            if (!(pmap[cell.x][cell.y].cellFlags & (CELL_HAS_PLAYER | CELL_HAS_MONSTER))) {
                return cell;
            }
        }
    };
    std::vector<creature *> listed;
    const auto addAt = [&](position cell) {
        listed.push_back(creatures.addMonster(cell.x, cell.y));
    };
    for (int i = 0; i < 30; i++) {
        addAt(randomFreeCell());
    }
    const position start = randomFreeCell();
    creatures.placePlayer(start.x, start.y);
    creatureList elsewhere = createCreatureList();
    creatureList *const own = monsters;
    expectEveryCellAgreesWithTheWalk(0);

    for (int step = 1; step <= 300; step++) {
        if (listed.empty()) {
            addAt(randomFreeCell());
        }
        creature *monst = listed[random() % listed.size()];
        const bool living = !(monst->bookkeepingFlags & MARK_DIED);
        const position at = monst->location;
        switch (random() % 9) {
        case 0:
        case 1:
        case 2: { // a step to a free neighbour, or a jump
            position to = randomFreeCell();
            const position next = {(int16_t)(at.x + (int)(random() % 3) - 1),
                                   (int16_t)(at.y + (int)(random() % 3) - 1)};
            if (random() % 2 && next.x > 0 && next.y > 0 && next.x < MAP_WIDTH - 1 &&
                next.y < MAP_HEIGHT - 1 &&
                !(pmap[next.x][next.y].cellFlags & (CELL_HAS_PLAYER | CELL_HAS_MONSTER))) {
                to = next;
            }
            if (living) {
                pmap[at.x][at.y].cellFlags &= ~CELL_HAS_MONSTER;
                pmap[to.x][to.y].cellFlags |= CELL_HAS_MONSTER;
            }
            monst->location = to;
            break;
        }
        case 3: // death, the flag going with it
            if (living) {
                monst->bookkeepingFlags |= MARK_DIED;
                pmap[at.x][at.y].cellFlags &= ~CELL_HAS_MONSTER;
            }
            break;
        case 4: // back to life where it lay, if no one has taken the cell
            if (!living && !(pmap[at.x][at.y].cellFlags & (CELL_HAS_PLAYER | CELL_HAS_MONSTER))) {
                monst->bookkeepingFlags &= ~MARK_DIED;
                pmap[at.x][at.y].cellFlags |= CELL_HAS_MONSTER;
            }
            break;
        case 7: // a living monster steps onto the cell where a dead one lies
            for (creature *fallen : listed) {
                const position cell = fallen->location;
                if (living && (fallen->bookkeepingFlags & MARK_DIED) &&
                    !(pmap[cell.x][cell.y].cellFlags & (CELL_HAS_PLAYER | CELL_HAS_MONSTER))) {
                    pmap[at.x][at.y].cellFlags &= ~CELL_HAS_MONSTER;
                    pmap[cell.x][cell.y].cellFlags |= CELL_HAS_MONSTER;
                    monst->location = cell;
                    break;
                }
            }
            break;
        case 5: // a newcomer at the head of the list
            addAt(randomFreeCell());
            break;
        case 6: // the dead unlinked
            if (!living && removeCreature(monsters, monst)) {
                listed.erase(std::find(listed.begin(), listed.end(), monst));
            }
            break;
        default: { // the player moves, and now and then another list is the level's
            const position to = randomFreeCell();
            pmap[player.location.x][player.location.y].cellFlags &= ~CELL_HAS_PLAYER;
            player.location = to;
            pmap[to.x][to.y].cellFlags |= CELL_HAS_PLAYER;
            monsters = monsters == own ? &elsewhere : own;
            break;
        }
        }
        if (monsters == &elsewhere) {
            for (const creature *near : listed) {
                ASSERT_TRUE(handedByAnyMonsterAround(near->location, 2).empty())
                    << "the other list is empty";
            }
            for (int16_t x = 0; x < MAP_WIDTH; x++) {
                for (int16_t y = 0; y < MAP_HEIGHT; y++) {
                    if (pmap[x][y].cellFlags & CELL_HAS_MONSTER) {
                        ASSERT_EQ(monsterAtLoc(x, y), nullptr) << "the other list is empty";
                    }
                }
            }
            monsters = own;
        }
        // The flagged cells around every monster through the era made current once, as a run of
        // steps asks them, through what was kept before the change.
        keepOccupantsCurrent();
        for (const creature *near : listed) {
            for (int16_t x = (int16_t)(near->location.x - 1); x <= near->location.x + 1; x++) {
                for (int16_t y = (int16_t)(near->location.y - 1); y <= near->location.y + 1; y++) {
                    if (pmap[x][y].cellFlags & (CELL_HAS_PLAYER | CELL_HAS_MONSTER)) {
                        ASSERT_EQ(monsterAtOccupiedLocInCurrentEra(x, y),
                                  firstLivingCreatureAt({x, y}))
                            << "at (" << x << ", " << y << ") in the current era after step "
                            << step;
                    }
                }
            }
        }
        // The cells around a few monsters, asked before the whole map is, through what was kept
        // before the change.
        for (int ask = 0; ask < 4 && !listed.empty(); ask++) {
            const position near = listed[random() % listed.size()]->location;
            const position around = {(int16_t)(near.x + (int)(random() % 3) - 1),
                                     (int16_t)(near.y + (int)(random() % 3) - 1)};
            const int16_t reach = (int16_t)(1 + random() % 3);
            ASSERT_EQ(handedByAnyMonsterAround(around, reach), livingMonstersAround(around, reach))
                << "around (" << around.x << ", " << around.y << ") within " << reach
                << " after step " << step;
        }
        expectEveryCellAgreesWithTheWalk(step);
    }
}

// anyCreatureAround hands the test the same creatures as anyCreature does with the distance
// tested first, each once, the player first and the monsters in any order, and stops at the first
// one accepted; the dead are passed over, and so is whoever stands on the cell asked about.
// anyMonsterAround hands it every living monster near
// the cell, not on it, once, in any order, and stops at the first one accepted; the dead, the
// player and those farther away are not handed.
TEST_F(MonstersTest, TheCreaturesAroundACellAreThoseOfTheWholeWalkThatNear) {
    openTheWholeMap();
    std::mt19937 random(1227);
    const std::vector<creature *> listed = crowdWithTheDead(creatures, random);
    for (int trial = 0; trial < 400; trial++) {
        const position at = {(int16_t)(random() % 24), (int16_t)(random() % 14)};
        const int16_t reach = (int16_t)(random() % 4);
        const size_t stopAt = random() % 6;
        std::vector<const creature *> whole, near, untilStopped;
        EXPECT_FALSE(anyCreature([&](const creature *monst) {
            const int16_t distance =
                distanceBetween(at.x, at.y, monst->location.x, monst->location.y);
            if (distance > 0 && distance <= reach) {
                whole.push_back(monst);
            }
            return false;
        }));
        EXPECT_FALSE(anyCreatureAround(at, reach, [&](const creature *monst) {
            near.push_back(monst);
            return false;
        }));
        const bool nearFound = anyCreatureAround(at, reach, [&](const creature *monst) {
            untilStopped.push_back(monst);
            return untilStopped.size() > stopAt;
        });
        ASSERT_EQ(nearFound, whole.size() > stopAt);
        ASSERT_EQ(untilStopped.size(), std::min(whole.size(), stopAt + 1));
        if (!whole.empty() && whole[0] == &player) {
            ASSERT_EQ(near[0], &player) << "the player is asked first";
        }
        std::sort(whole.begin(), whole.end());
        std::sort(near.begin(), near.end());
        ASSERT_EQ(near, whole) << "around (" << at.x << ", " << at.y << ") within " << reach;

        std::vector<const creature *> living;
        for (const creature *monst : listed) {
            const int16_t distance =
                distanceBetween(at.x, at.y, monst->location.x, monst->location.y);
            if (!(monst->bookkeepingFlags & MARK_DIED) && distance > 0 && distance <= reach) {
                living.push_back(monst);
            }
        }
        std::vector<const creature *> handed;
        EXPECT_FALSE(anyMonsterAround(at, reach, [&](const creature *monst) {
            handed.push_back(monst);
            return false;
        }));
        std::sort(living.begin(), living.end());
        std::sort(handed.begin(), handed.end());
        ASSERT_EQ(handed, living) << "around (" << at.x << ", " << at.y << ") within " << reach;

        if (!living.empty()) {
            const creature *wanted = living[random() % living.size()];
            int asked = 0;
            EXPECT_TRUE(anyMonsterAround(at, reach, [&](const creature *monst) {
                asked++;
                return monst == wanted;
            }));
            EXPECT_LE(asked, (int)living.size());
        }
    }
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

// The inline answer passes over only pairs that the full rule spares: on random pairs of the
// player, allies, followers, captives, the dying, liquid dwellers and swimmers, with random
// statuses that override sides, both answer the same.
TEST_F(MonstersTest, TheInlineAttackAnswerIsTheFullRulesOnRandomPairs) {
    std::mt19937 random(1228);
    creatures.placePlayer(10, 5);
    std::vector<creature *> pool = {&player};
    for (int i = 0; i < 8; i++) {
        // Two eels and swimmers in the deep water of row 6.
        pool.push_back(creatures.addMonster((int16_t)(11 + i % 6), (int16_t)(i < 4 ? 6 : 5),
                                            i % 4 == 0 ? MONSTER_EEL : MONSTER_GOBLIN));
    }
    int struck = 0;
    int spared = 0;
    for (int trial = 0; trial < 4000; trial++) {
        for (creature *monst : pool) {
            if (monst != &player) {
                monst->state = random() % 3 == 0 ? STATE_ALLY : STATE_HUNTING;
                monst->leader = random() % 2 ? &player : pool[random() % pool.size()];
                monst->bookkeepingFlags = 0;
                for (const uint32_t mark : {MARK_FOLLOWER, MARK_CAPTIVE, MARK_DYING}) {
                    if (random() % 4 == 0) {
                        monst->bookkeepingFlags |= mark;
                    }
                }
            }
            for (const int status :
                 {STATUS_ENTRANCED, STATUS_DISCORDANT, STATUS_CONFUSED, STATUS_LEVITATING}) {
                monst->status[status] = (int16_t)(random() % 6 == 0 ? 3 : 0);
            }
        }
        const creature *attacker = pool[random() % pool.size()];
        const creature *defender = pool[random() % pool.size()];
        const bool full = monsterWillAttackTargetInFull(attacker, defender);
        ASSERT_EQ(monsterWillAttackTarget(attacker, defender), full) << "trial " << trial;
        (full ? struck : spared)++;
    }
    EXPECT_GT(struck, 500) << "pairs that are struck were compared";
    EXPECT_GT(spared, 500) << "and pairs that are spared";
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
