// A current level for tests of creatures: the lists of the current depth, the depth itself and
// the freeing of every creature made on it, on a map of solid granite or open floor.
#include "support/LevelFixture.h"

#include "Monsters.h"
#include "TerrainLog.h"
#include "support/MapFixture.h"

levelFixture::levelFixture(int16_t depth)
    : previousMonsters(monsters), previousDormant(dormantMonsters),
      previousDepth(tavrin.currentDepth) {
    clearMapToGranite();
    monsters = &active;
    dormantMonsters = &dormant;
    tavrin.currentDepth = depth;
    player = creature{};
    player.typeData = monsterCatalog[MONSTER_PLAYER];
    player.state = STATE_ALLY;
    player.location = NO_POSITION;
}

levelFixture::~levelFixture() {
    freeCreatureList(&active);
    freeCreatureList(&dormant);
    freeCreatureList(&purgatory);
    monsters = previousMonsters;
    dormantMonsters = previousDormant;
    tavrin.currentDepth = previousDepth;
    player = creature{};
    clearMapToGranite();
}

void levelFixture::openFloor() {
    for (int x = 1; x < MAP_WIDTH - 1; x++) {
        for (int y = 1; y < MAP_HEIGHT - 1; y++) {
            pmap[x][y].terrainLayers[LAYER_DUNGEON] = TILE_FLOOR;
        }
    }
    noteWholeMapWrite();
}

void levelFixture::placePlayer(int16_t x, int16_t y) {
    player.location = {x, y};
    pmap[x][y].cellFlags |= CELL_HAS_PLAYER;
}

int levelFixture::livingMonsterCount() const {
    int count = 0;
    for (creatureListNode *node = active.head; node; node = node->next) {
        count += !(node->monst->bookkeepingFlags & MARK_DIED);
    }
    return count;
}
