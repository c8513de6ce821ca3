// Targeting: the player picks a cell along a highlighted trajectory, and in playback the cell
// comes from the recording.
#include "Cells.h"
#include "IO.h"
#include "Items.h"
#include "Math.h"
#include "Monsters.h"

static bool onMap(position p) {
    return coordinatesAreInMap(p.x, p.y);
}

// Takes the next event out of the recording and turns its window coordinates back into a map cell,
// undoing the offsets added when the click was recorded. Any other event, or a click off the map,
// gives NO_POSITION.
position pullMouseClickDuringPlayback() {
    inputEvent event;
    nextVarnokEvent(&event, false, false, false);
    // The file is trusted for nothing: only a left click on the map names a target.
    if (event.type != leftButtonUpEvent) {
        return NO_POSITION;
    }
    const position cell = {(int16_t)(event.data1 - MAP_OFFSET_X),
                           (int16_t)(event.data2 - MAP_OFFSET_Y)};
    return onMap(cell) ? cell : NO_POSITION;
}

// The last creature chosen may be offered again: it is still on this depth's list, seen,
// alive, and in the line of fire.
static bool stillTargetable(const creature *monst) {
    // The remembered pointer may belong to a creature that is gone, so it is first only compared
    // with the creatures on the list. The return line tests listed before it reads any field
    // through the pointer; that order must stay.
    if (!monst || !monsters) {
        return false;
    }
    bool listed = false;
    for (creatureIterator it = iterateCreatures(monsters); hasNextCreature(it);) {
        if (nextCreature(&it) == monst) {
            listed = true;
            break;
        }
    }
    return listed && canSeeMonster(monst) && monst->depth == tavrin.currentDepth &&
           !(monst->bookkeepingFlags & MARK_DYING) &&
           openPathBetween(player.location.x, player.location.y, monst->location.x,
                           monst->location.y);
}

// The first target offered: the creature last chosen when it still qualifies, else the first
// entity of the sidebar that does, else the player's own cell.
static position automaticTarget(bool targetAllies) {
    position target = player.location;
    creature *last = tavrin.lastTargetCreature;
    // The remembered creature must also be on the wanted side: an ally for a helpful bolt,
    // anything else for a harmful one.
    if (stillTargetable(last) && (last->state == STATE_ALLY) == targetAllies) {
        target = last->location;
    } else {
        int16_t x;
        int16_t y;
        // The search starts from the player's cell. x and y are read only when it succeeds, so
        // without a candidate the target stays on the player.
        if (nextTargetAfter(&x, &y, target.x, target.y, !targetAllies, targetAllies, false, false,
                            true, false)) {
            target = position{x, y};
        }
    }
    if (monsterAtLoc(target.x, target.y)) {
        refreshSideBar(target.x, target.y, false);
    }
    return target;
}

// The perceived cell shows something the sidebar lists.
static bool targetShowsEntity(position target) {
    const mapCell &cell = pmap[target.x][target.y];
    const creature *monst = monsterAtLoc(target.x, target.y);
    if (monst && monst != &player && canSeeMonster(monst)) {
        return true;
    }
    // The omniscient view would count every cell as perceived; undiscovered granite is left out of
    // that.
    const bool undiscoveredGranite =
        !(cell.cellFlags & CELL_DISCOVERED) && cell.terrainLayers[LAYER_DUNGEON] == TILE_GRANITE;
    const bool perceived =
        (cell.cellFlags & CELL_SEEN_MASK) || (tavrin.omniscientView && !undiscoveredGranite);
    // An item counts only on a cell the player perceives, so the sidebar does not give away a
    // hidden one.
    if ((cell.cellFlags & CELL_HAS_ITEM) && perceived) {
        return true;
    }
    return cellHasTMFlag(target.x, target.y, MECH_LISTED_IN_SIDEBAR);
}

// The path of the bolt toward the target, cut to the range and, for a throw, to the target.
static int16_t targetingPath(position *path, position target, int16_t maxDistance,
                             bool stopAtTarget, const bolt *theBolt) {
    // Fills path and returns how many of its cells to use. The line may run on past the target, as
    // a bolt does. A line of 20 cells with a range of 7 is cut to 7, and if it must stop at a
    // target 4 away, to 4. A maxDistance of 0 or less sets no limit.
    int16_t numCells = getLineCoordinates(path, player.location, target, theBolt);
    if (maxDistance > 0 && numCells > maxDistance) {
        numCells = maxDistance;
    }
    if (stopAtTarget) {
        const int16_t distance =
            distanceBetween(player.location.x, player.location.y, target.x, target.y);
        if (numCells > distance) {
            numCells = distance;
        }
    }
    return numCells;
}

// Runs the cursor until the player confirms or cancels. The range shortens only the highlighted
// path: a cell beyond it can still be chosen. Outside playback returnLoc is written only on
// success, so callers must not read it after false.
bool chooseTarget(position *returnLoc, int16_t maxDistance, bool stopAtTarget, bool autoTarget,
                  bool targetAllies, const bolt *theBolt, const color *trajectoryColor) {
    // The highlight color is adjusted on a copy, as the caller's color may be a shared constant.
    color hiliteColor = *trajectoryColor;
    normColor(&hiliteColor, 100, 10);
    if (tavrin.inPlayback) {
        *returnLoc = pullMouseClickDuringPlayback();
        tavrin.cursorLocation = NO_POSITION;
        return onMap(*returnLoc);
    }

    displayStreamScope stream;
    const position origin = player.location;
    position target = autoTarget ? automaticTarget(targetAllies) : origin;
    position path[MAX_BOLT_LENGTH];
    int16_t numCells = targetingPath(path, target, maxDistance, stopAtTarget, theBolt);

    // This is the cell where the cursor was last drawn, which has to be redrawn once the target
    // moves.
    position oldTarget = origin;
    bool confirmed = false;
    bool canceled = false;
    bool tabKey = false;
    bool focused = false;
    inputEvent event = {};
    // Each pass draws the current target and then waits in moveCursor, so the flags tested at the
    // top come from the pass before.
    for (;;) {
        printLocationDescription(target.x, target.y);
        // A cancel is handled here, one pass after it was noticed, so the path, cursor and sidebar
        // are cleaned up in one place.
        if (canceled) {
            refreshDungeonCell(oldTarget.x, oldTarget.y);
            hiliteTrajectory(path, numCells, true, theBolt, trajectoryColor);
            confirmMessages();
            if (focused) {
                refreshSideBar(-1, -1, false);
            }
            tavrin.cursorLocation = NO_POSITION;
            return false;
        }
        // Tab moves on from the current target to the next candidate; if there is none, the target
        // stays where it is.
        if (tabKey) {
            int16_t x;
            int16_t y;
            if (nextTargetAfter(&x, &y, target.x, target.y, !targetAllies, targetAllies, false,
                                false, true, event.shiftHeld)) {
                target = position{x, y};
            }
        }
        if (targetShowsEntity(target)) {
            refreshSideBar(target.x, target.y, false);
            // The flag remembers that the sidebar points at a target, so it is reset once on
            // leaving and not on every move over empty cells.
            focused = true;
        } else if (focused) {
            refreshSideBar(-1, -1, false);
            focused = false;
        }

        // The old path must be wiped before targetingPath overwrites path and numCells, or its
        // highlighted cells would stay on the screen.
        refreshDungeonCell(oldTarget.x, oldTarget.y);
        hiliteTrajectory(path, numCells, true, theBolt, trajectoryColor);
        numCells = targetingPath(path, target, maxDistance, stopAtTarget, theBolt);
        // The highlight may stop before the end of the path. Only the cells it reports as reached
        // are searched for the target, which is then marked strongly at 100, or faintly at 35 if
        // the path does not get there.
        const int16_t reached = hiliteTrajectory(path, numCells, false, theBolt, &hiliteColor);
        bool reaches = false;
        for (int16_t i = 0; i < reached; i++) {
            reaches |= path[i] == target;
        }
        hiliteCell(target.x, target.y, &white, reaches ? 100 : 35, true);

        // The target has to be saved before moveCursor changes it.
        oldTarget = target;
        moveCursor(&confirmed, &canceled, &tabKey, &target, &event, nullptr, false, true, false);
        // An invalid event or the end of the game counts as a cancel; otherwise the loop could go
        // on waiting for a choice that never comes.
        if (event.type == rightButtonUpEvent || event.type == invalidEvent || tavrin.gameEnded) {
            canceled = true;
        }
        if (confirmed) {
            break;
        }
    }

    hiliteTrajectory(path, numCells, true, theBolt, trajectoryColor);
    refreshDungeonCell(oldTarget.x, oldTarget.y);
    if (focused) {
        refreshSideBar(-1, -1, false);
    }
    tavrin.cursorLocation = NO_POSITION;
    // The player's own cell is no target. Confirming at once when no automatic target was found
    // therefore ends like a cancel.
    if (target == player.location) {
        confirmMessages();
        return false;
    }
    creature *monst = monsterAtLoc(target.x, target.y);
    if (monst && monst != &player && canSeeMonster(monst)) {
        // automaticTarget offers this creature first next time. One the player cannot see is not
        // remembered.
        tavrin.lastTargetCreature = monst;
    }
    *returnLoc = target;
    return true;
}
