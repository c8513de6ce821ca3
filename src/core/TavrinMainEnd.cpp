// The end of a game: death and quitting, the two victories, their screens and scores, the offer
// to the high-score table and the recording's name; and easy mode, which taxes the score.
#include <cstdio>
#include <cstring>
#include <memory>

#include "IO.h"
#include "Items.h"
#include "Platform.h"
#include "Recordings.h"
#include "TavrinMain.h"
#include "Utilities.h"

// Two routes end a game here: gameOver for deaths and quits, victory for leaving with the amulet.
// Both stop the running game, flush the recording and leave fast-forward, then show their screens,
// settle a score, save the recording and notify the console. Each sets tavrin.gameEnded as its
// last step, the flag on which the replay loop in TavrinMain.cpp stops. gameOver can return early,
// on a repeated call or a survived wizard-mode death, and then leaves that flag alone. Both scores
// pass through taxedScore, which reads the flag set by enableEasyMode.
static constexpr displayGlyph GOLD_GLYPH = 135;
static constexpr displayGlyph AMULET_GLYPH = 201;
static constexpr int16_t VALUE_COLUMN = 81;
static constexpr int16_t LIST_COLUMN = 23;
static constexpr int16_t LAST_ROW = SCREEN_HEIGHT - 1;
static constexpr int16_t NUTRITION_AFTER_RECOVERY = 2150;

static constexpr const char *PRESS_SPACE_OR_INVENTORY_TEXT =
    " -- Press space or click to continue, or press 'i' to view inventory -- ";

// Integer division drops the remainder: in easy mode 1239 becomes 123, and a total below 10
// becomes 0.
int32_t taxedScore(int32_t total) {
    return tavrin.easyMode ? total / 10 : total;
}

static bool packHoldsAmulet() {
    return numberOfMatchingPackItems(AMULET, 0, 0, false) > 0;
}

// Both texts start from one phrase, so they agree on cause and depth. Killed by "goblin" on depth
// 3 with 250 gold gives "Killed by a goblin on depth 3." for the table and "Killed by a goblin on
// depth 3 with 250 gold." for the screen. The score is the gold alone; pack items add nothing,
// unlike in drawTreasureList.
void gameOverSummary(gameEndSummary *summary, const char *killedBy, bool useCustomPhrasing) {
    char phrase[300];
    if (useCustomPhrasing) {
        snprintf(phrase, sizeof(phrase), "%s on depth %i", killedBy, tavrin.currentDepth);
    } else {
        snprintf(phrase, sizeof(phrase), "Killed by a%s %s on depth %i",
                 isVowelish(killedBy) ? "n" : "", killedBy, tavrin.currentDepth);
    }
    summary->score = taxedScore(tavrin.gold);
    // The description holds the phrase and its full stop, the phrase cut to make room.
    copyText(summary->description, phrase, sizeof(summary->description) - 1);
    // Of the 80 bytes a long phrase gets 78 characters, which leaves one for the full stop and one
    // for the terminator.
    append(summary->description, ".", (int)sizeof(summary->description));

    copyText(summary->screenLine, phrase, sizeof(summary->screenLine));
    // The amount shown is the taxed one: 250 gold reads "with 25 gold" in easy mode, and a score
    // of 0 drops the clause.
    if (summary->score > 0) {
        char gold[40];
        snprintf(gold, sizeof(gold), " with %li gold", (long)summary->score);
        append(summary->screenLine, gold, (int)sizeof(summary->screenLine));
    }
    if (packHoldsAmulet()) {
        append(summary->screenLine, ", amulet in hand", (int)sizeof(summary->screenLine));
    }
    append(summary->screenLine, ".", (int)sizeof(summary->screenLine));
}

// A text centred on a screen row, kept on the screen.
static void printCentered(const char *text, int16_t y, const color *foreColor) {
    // Colour escapes take up bytes but no columns, so a plain strlen would push coloured text too
    // far left.
    const int16_t width = strLenWithoutEscapes(text);
    const int16_t x = width < SCREEN_WIDTH ? (int16_t)((SCREEN_WIDTH - width) / 2) : 0;
    printString(text, x, y, foreColor, &black, nullptr);
}

// The dead player's last look: space, escape or a click ends it; 'i' shows the pack, every item
// identified. Live input only, also in a playback.
static void waitAtDeath() {
    for (;;) {
        inputEvent event;
        nextVarnokEvent(&event, false, false, false);
        if (event.type == invalidEvent || event.type == leftButtonUpEvent) {
            return; // an invalid event: the console has no more input to give
        }
        // Other events, such as a right button release, are passed over without the reminder that
        // a wrong key brings up.
        if (event.type != keyPressEvent) {
            continue;
        }
        if (event.data1 == ' ' || event.data1 == KEY_ESCAPE) {
            return;
        }
        if (event.data1 == 'i') {
            // packItems is the list's head, so the first real item is its next. The items
            // themselves are changed, not a copy made for display.
            for (item *theItem = packItems->next; theItem != nullptr; theItem = theItem->next) {
                identify(theItem);
                theItem->flags &= ~ITEM_MAGIC_DETECTED;
            }
            displayInventory(ALL_ITEMS, 0, 0, true, false);
        } else {
            flashTemporaryAlert(PRESS_SPACE_OR_INVENTORY_TEXT, 1500);
        }
    }
}

// Clears tavrin.inPlayback for the length of the death screen and puts it back at the end. Wizard
// mode leaves the flag alone, so a replayed wizard-mode death skips waitAtDeath and the playback
// moves on.
static void showDeath() {
    const bool inPlayback = tavrin.inPlayback;
    if (!tavrin.wizardMode) {
        tavrin.inPlayback = false; // the end is shown and waited for in a playback too
    }
    char text[TEXT_ROW_LENGTH] = "You die...";
    // The colour escape goes in right after "You die...", and the returned position is where the
    // hint is copied. The hint thus turns gray while the words before it keep the colour given to
    // messageWithColor.
    const int position = encodeMessageColor(text, (int)strlen(text), &gray);
    copyText(text + position, " (press 'i' to view your inventory)", sizeof(text) - position);
    messageWithColor(text, &badMessageColor, 0);
    // Zeroed before the sidebar is redrawn, so that it shows a dead player whatever the cause. The
    // wizard-mode recovery in gameOver fills it again.
    player.health = 0;
    refreshSideBar(-1, -1, false);
    displayMoreSignWithoutWaitingForAcknowledgment();
    if (!tavrin.inPlayback) {
        waitAtDeath();
    }
    confirmMessages();
    // gameOver tests this flag again for the high score and the notification, so it must hold its
    // real value by then.
    tavrin.inPlayback = inPlayback;
}

// The screen copied and faded toward a colour, rippling from the player's cell.
static void fadeScreenFromPlayer(const color *toColor, int16_t steps) {
    auto copy = std::make_unique<screenPicture>();
    copyDisplayBuffer(&copy->cells, &displayBuffer);
    // The player's location is in map cells; the offsets turn it into the screen cell from which
    // the fade spreads.
    funkyFade(&copy->cells, toColor, nullptr, steps, (int16_t)(player.location.x + MAP_OFFSET_X),
              (int16_t)(player.location.y + MAP_OFFSET_Y), false);
}

// A feat as the end screens list it: "name: description".
static void featText(char *text, size_t capacity, int k) {
    copyText(text, featTable[k].name, capacity);
    append(text, ": ", (int)capacity);
    append(text, featTable[k].description, (int)capacity);
}

// A playback reports only that the recording ended, with score 0, so that watching an old game is
// not announced as a new death or victory.
static void notifyGameEnd(int16_t eventId, const gameEndSummary &summary, const char *fileName) {
    if (tavrin.inPlayback) {
        notifyEvent(GAME_EVENT_RECORDING_ENDED, 0, 0, "recording ended", "none");
    } else {
        notifyEvent(eventId, summary.score, 0, summary.description, fileName);
    }
}

void gameOver(const char *killedBy, bool useCustomPhrasing) {
    // A second call while the player is already dying returns at once, so the first cause of death
    // stands. Only the wizard-mode recovery below takes the mark off again.
    if (player.bookkeepingFlags & MARK_DYING) {
        return;
    }
    player.bookkeepingFlags |= MARK_DYING;
    tavrin.autopilotActive = false;
    tavrin.gameRunning = false;
    flushBufferToFile();
    // The level is redrawn on leaving fast-forward because the fade later copies whatever the
    // display buffer holds.
    if (tavrin.fastForwarding) {
        tavrin.fastForwarding = false;
        displayLevel();
    }

    if (tavrin.playerQuit) {
        if (tavrin.inPlayback) {
            // Playback is switched off around the message so that its acknowledgment comes from
            // the viewer, not from the recording.
            tavrin.inPlayback = false;
            message("(The player quit at this point.)", MSG_ACKNOWLEDGE);
            tavrin.inPlayback = true;
        }
    } else {
        showDeath();
    }
    tavrin.monsterFlashesPending = false;

    // Returns before any score, saving or tavrin.gameEnded, so play simply goes on. The dying mark
    // must come off here, or the next death would be ignored by the check at the top. A quit in
    // wizard mode does not come this way and ends the game.
    if (tavrin.wizardMode && !tavrin.playerQuit) {
        message("...but then you get better.", 0);
        player.health = player.typeData.maxHealth;
        // Without this a player who starved would come back with next to no nutrition left.
        if (player.status[STATUS_NUTRITION] <= 9) {
            player.status[STATUS_NUTRITION] = NUTRITION_AFTER_RECOVERY;
        }
        player.bookkeepingFlags &= ~MARK_DYING;
        tavrin.gameRunning = true;
        return;
    }

    // Keeps the summary, the score and the saving to one run per game, even if the dying mark has
    // been cleared.
    if (tavrin.gameEndProcessed) {
        return;
    }
    tavrin.gameEndProcessed = true;
    if (tavrin.playerQuit) {
        blackOutScreen();
    } else {
        fadeScreenFromPlayer(&black, 120);
    }

    gameEndSummary summary;
    gameOverSummary(&summary, killedBy, useCustomPhrasing);
    if (!tavrin.playerQuit) {
        printCentered(summary.screenLine, 17, &gray);
        int16_t row = 20;
        for (int k = 0; k < FEAT_COUNT && row <= LAST_ROW; k++) {
            // Feats that start out as held are left out, since a game cut short by death has not
            // earned them. victory lists them.
            if (tavrin.featStatus[k] && !featTable[k].initialValue) {
                char text[TEXT_ROW_LENGTH * 4];
                featText(text, sizeof(text), k);
                printCentered(text, row++, &advancementMessageColor);
            }
        }
        displayMoreSign();
    }

    // Replaying a recording must not enter its score a second time. The table is shown only when
    // the new score got into it.
    if (!tavrin.inPlayback) {
        highScoreEntry entry;
        entry.score = summary.score;
        copyText(entry.description, summary.description, sizeof(entry.description));
        if (saveHighScore(entry)) {
            printHighScores(true);
        }
    }
    blackOutScreen();
    char fileName[PATH_MAX_LENGTH];
    // Must come before the notification, which passes on the file name filled in here.
    saveRecording(fileName);
    notifyGameEnd(tavrin.playerQuit ? GAME_EVENT_QUIT : GAME_EVENT_DIED, summary, fileName);
    tavrin.gameEnded = true;
}

// ---------------------------------------------------------------------------------------------
// Victory

namespace {

// What sets the two endings apart in wording, fade and console event. The verb opens the
// high-score text, as in "Escaped the Dungeons of Vharn!".
struct victoryTexts {
    const char *arrival;
    const color *fadeColor;
    int16_t fadeSteps;
    const char *congratulations;
    const char *retirement;
    const char *verb;
    int16_t eventId;
};

const victoryTexts escapeTexts = {
    .arrival = "You are bathed in sunlight as you throw open the heavy doors.",
    .fadeColor = &white,
    .fadeSteps = 120,
    .congratulations = "Congratulations; you have escaped from the Dungeons of Vharn!     ",
    .retirement = "You sell your treasures and live out your days in fame and glory.",
    .verb = "Escaped",
    .eventId = GAME_EVENT_ESCAPED,
};

const victoryTexts transcendenceTexts = {
    .arrival = "Light streams through the portal, and you are teleported out of the dungeon.",
    .fadeColor = &superVictoryColor,
    .fadeSteps = 240,
    .congratulations =
        "Congratulations; you have transcended the Dungeons of Vharn!                 ",
    .retirement = "You retire in splendor, forever renowned for your remarkable triumph.     ",
    .verb = "Mastered",
    .eventId = GAME_EVENT_TRANSCENDED,
};

} // namespace

// A whole number in the value column of the treasure list.
static void printValue(int32_t value, int16_t y, const color *foreColor, screenBuffer *buffer) {
    char text[20];
    snprintf(text, sizeof(text), "%li", (long)value);
    printString(text, VALUE_COLUMN, y, foreColor, &black, buffer);
}

// Draws the treasure list into the buffer: the gold, then each pack item with its value, then
// the total. Returns the total; *lumenstones counts the gems.
static int32_t drawTreasureList(screenBuffer *buffer, bool superVictory, const char *retirement,
                                int16_t *lumenstones) {
    printString(retirement, MAP_OFFSET_X, MESSAGE_LINES - 1, &white, &black, buffer);
    plotCharToBuffer(GOLD_GLYPH, LIST_COLUMN, 4, &yellow, &black, buffer);
    printString("Gold", LIST_COLUMN + 2, 4, &white, &black, buffer);
    printValue(tavrin.gold, 4, &itemMessageColor, buffer);

    int32_t total = tavrin.gold;
    *lumenstones = 0;
    // row counts every item while y stops at the last screen row. Surplus items of a long pack are
    // drawn over one another there, yet their values still reach the total.
    int16_t row = 4;
    for (item *theItem = packItems->next; theItem != nullptr; theItem = theItem->next) {
        row++;
        const int16_t y = row < LAST_ROW ? row : LAST_ROW;
        int32_t value;
        // Only the greater victory doubles the amulet's value and gives it this title; an ordinary
        // escape lists it like any other item.
        if (superVictory && (theItem->category & AMULET)) {
            value = 2 * itemValue(theItem);
            plotCharToBuffer(AMULET_GLYPH, LIST_COLUMN, y, &yellow, &black, buffer);
            printString("The Birthright of Ildrim", LIST_COLUMN + 2, y, &itemMessageColor, &black,
                        buffer);
        } else {
            // Identified before it is named, so that the list can show what the item really is.
            identify(theItem);
            char name[TEXT_ROW_LENGTH * 3];
            itemName(theItem, name, true, true, &white);
            name[0] = upperCase(name[0]);
            plotCharToBuffer(theItem->glyph, LIST_COLUMN, y, &yellow, &black, buffer);
            printString(name, LIST_COLUMN + 2, y, &white, &black, buffer);
            value = itemValue(theItem);
        }
        // Counts pieces, not stacks: one stack of three adds 3.
        if (theItem->category & GEM) {
            *lumenstones = (int16_t)(*lumenstones + theItem->quantity);
        }
        // An item worth nothing keeps its line but shows no figure.
        if (value != 0) {
            printValue(value, y, &itemMessageColor, buffer);
            total += value;
        }
    }
    // Leaves one blank row above the total: three items fill rows 5 to 7 and the total goes on row
    // 9, unless the screen ends first.
    const int16_t totalRow = row + 2 < LAST_ROW ? (int16_t)(row + 2) : LAST_ROW;
    printString("TOTAL:", LIST_COLUMN, totalRow, &lightBlue, &black, buffer);
    printValue(total, totalRow, &lightBlue, buffer);
    // This sum is untaxed, so in easy mode the list shows more than the score that victory derives
    // from it.
    return total;
}

// Runs straight through with no early return. Wizard mode does not undo a victory as it does a
// death; it only keeps the score out of the table.
void victory(bool superVictory) {
    const victoryTexts &texts = superVictory ? transcendenceTexts : escapeTexts;
    tavrin.gameRunning = false;
    flushBufferToFile();
    if (tavrin.fastForwarding) {
        tavrin.fastForwarding = false;
        displayLevel();
    }

    message(texts.arrival, 0);
    fadeScreenFromPlayer(texts.fadeColor, texts.fadeSteps);
    displayMoreSign();
    // The spaces that end the text blank out the cells to its right on this row.
    printString(texts.congratulations, MAP_OFFSET_X, MESSAGE_LINES - 1, &black, &white, nullptr);
    displayMoreSign();
    deleteMessages();

    auto treasure = std::make_unique<screenPicture>();
    // drawTreasureList writes only the cells it needs, so the rest must be cleared first. The list
    // is composed off screen and then faded in from the centre.
    clearDisplayBuffer(&treasure->cells);
    int16_t lumenstones = 0;
    const int32_t total =
        drawTreasureList(&treasure->cells, superVictory, texts.retirement, &lumenstones);
    funkyFade(&treasure->cells, &white, nullptr, 120, SCREEN_WIDTH / 2, SCREEN_HEIGHT / 2, true);
    displayMoreSign();
    blackOutScreen();

    printString("Achievements", LIST_COLUMN, 4, &lightBlue, &black, nullptr);
    int16_t row = 6;
    for (int k = 0; k < FEAT_COUNT && row <= LAST_ROW; k++) {
        if (tavrin.featStatus[k]) {
            char text[TEXT_ROW_LENGTH * 4];
            featText(text, sizeof(text), k);
            printString(text, LIST_COLUMN, row++, &advancementMessageColor, &black, nullptr);
        }
    }

    gameEndSummary summary;
    // A total of 12345 scores 1234 in easy mode.
    summary.score = taxedScore(total);
    if (lumenstones == 0) {
        snprintf(summary.description, sizeof(summary.description), "%s the Dungeons of Vharn!",
                 texts.verb);
    } else if (lumenstones == 1) {
        snprintf(summary.description, sizeof(summary.description),
                 "%s the Dungeons of Vharn with a lumenstone!", texts.verb);
    } else {
        snprintf(summary.description, sizeof(summary.description),
                 "%s the Dungeons of Vharn with %i lumenstones!", texts.verb, lumenstones);
    }
    // Stays false in wizard mode and in a playback, where the table is still shown below but
    // without an entry from this game.
    bool stored = false;
    if (!tavrin.wizardMode && !tavrin.inPlayback) {
        highScoreEntry entry;
        entry.score = summary.score;
        copyText(entry.description, summary.description, sizeof(entry.description));
        stored = saveHighScore(entry);
    }
    char fileName[PATH_MAX_LENGTH];
    saveRecording(fileName);
    printHighScores(stored);
    notifyGameEnd(texts.eventId, summary, fileName);
    tavrin.gameEnded = true;
}

// ---------------------------------------------------------------------------------------------
// Easy mode

void enableEasyMode() {
    // Nothing here turns easy mode off again, so once taken the offer is closed for this game.
    // Declining it changes no state, and the command can be given again.
    if (tavrin.easyMode) {
        message("Alas, all hope of salvation is lost. You shed scalding tears at your plight.", 0);
        return;
    }
    message("A dark presence surrounds you, whispering promises of stolen power.", MSG_ACKNOWLEDGE);
    if (!confirm("Succumb to demonic temptation (i.e. enable Easy Mode)?", false)) {
        message("The evil dissipates, hissing, from the air around you.", 0);
        return;
    }
    // The command's key is recorded only now, when the offer is taken.
    recordKeystroke('&', false, true);
    message("An ancient and terrible evil burrows into your willing flesh!", MSG_ACKNOWLEDGE);
    // The new glyph appears on the map only once the player's cell is refreshed below.
    player.typeData.glyph = '&';
    // The tax falls on the whole total when the game ends, so gold gathered before this moment is
    // cut to a tenth as well.
    tavrin.easyMode = true;
    refreshDungeonCell(player.location.x, player.location.y);
    refreshSideBar(-1, -1, false);
    message("Wracked by spasms, your body contorts into an ALL-POWERFUL AMPERSAND!!!", 0);
    message("You have a feeling that you will take 20% as much damage from now on.", 0);
    message("But great power comes at a great price -- specifically, a 90% income tax rate.", 0);
}
