// Messages: the archive with its repeat counts, folding into the three message lines, dimming,
// "--MORE--", prompts, the flavour line, the archive view and the combat text.
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>

#include "IO.h"
#include "Math.h"
#include "Utilities.h"

archivedMessage messageArchive[MESSAGE_ARCHIVE_ENTRIES];
int16_t messageArchivePosition = 0;
char displayedMessage[MESSAGE_LINES][TEXT_ROW_LENGTH];
int16_t messagesUnconfirmed = 0;
char combatText[TEXT_ROW_LENGTH];

static constexpr int MESSAGE_WRAP_WIDTH = MAP_WIDTH; // message lines wrap at the map's width
static constexpr int FOLDED_LINE_LIMIT = 77; // a folded line stays below this, its "." and "; "
static constexpr int MORE_SIGN_COLUMN = 92;
static constexpr int MORE_SIGN_ROOM = 71;            // visible characters that leave room for it
static constexpr int TEMPORARY_MESSAGE_LENGTH = 100; // about one screen row
static constexpr int FLAVOR_TEXT_LENGTH = 201;       // 200 characters and the terminator
static constexpr int MAX_DELAY_FOR_READING = 2000;   // ms a replay may pause on its messages
static constexpr const char *MORE_SIGN = "--MORE--";
static constexpr const char *PRESS_SPACE_TEXT = " -- Press space or click to continue -- ";
static constexpr int16_t ARCHIVE_SCROLL_STEP = MESSAGE_ARCHIVE_VIEW_LINES / 3;

void clearMessageArchive() {
    settleRecentMessages();
    messageArchivePosition = 0;
}

archivedMessage *getArchivedMessage(int n) {
    const int slot =
        ((messageArchivePosition - n) % MESSAGE_ARCHIVE_ENTRIES + MESSAGE_ARCHIVE_ENTRIES) %
        MESSAGE_ARCHIVE_ENTRIES;
    return &messageArchive[slot];
}

void formatCountedMessage(char *out, size_t capacity, const archivedMessage *entry) {
    if (entry->count <= 1) {
        copyTextWithoutSplittingEscapes(out, entry->text, capacity);
        return;
    }
    char counted[TEXT_ROW_LENGTH + 16];
    if (entry->count >= MESSAGE_REPEAT_LIMIT) {
        snprintf(counted, sizeof(counted), "%s (many)", entry->text);
    } else {
        snprintf(counted, sizeof(counted), "%s (x%d)", entry->text, entry->count);
    }
    copyTextWithoutSplittingEscapes(out, counted, capacity);
}

int16_t foldMessages(char out[MAX_FOLDED_MESSAGE_LENGTH], int16_t offset, uint32_t *turnOut) {
    out[0] = '\0';
    const archivedMessage *newest = getArchivedMessage(offset + 1);
    if (!newest->text[0]) {
        return 0;
    }
    *turnOut = newest->turn;
    if (!(newest->flags & MSG_COMBINE)) {
        formatCountedMessage(out, MAX_FOLDED_MESSAGE_LENGTH, newest);
        return 1;
    }

    // The run of foldable entries of the same turn, going back; it never reaches past the
    // oldest entry round into the newest ones.
    int run = 1;
    while (run < MESSAGE_ARCHIVE_ENTRIES - offset) {
        const archivedMessage *older = getArchivedMessage(offset + run + 1);
        if (!older->text[0] || !(older->flags & MSG_COMBINE) || older->turn != newest->turn) {
            break;
        }
        run++;
    }

    // Joined oldest first.
    int lineLength = 0;
    for (int i = run - 1; i >= 0; i--) {
        char counted[TEXT_ROW_LENGTH + 16];
        formatCountedMessage(counted, sizeof(counted), getArchivedMessage(offset + i + 1));
        const int countedLength = strLenWithoutEscapes(counted);
        if (i < run - 1) {
            if (lineLength + countedLength < FOLDED_LINE_LIMIT) {
                appendTextWithoutSplittingEscapes(out, "; ", MAX_FOLDED_MESSAGE_LENGTH);
                lineLength += 2;
            } else {
                appendTextWithoutSplittingEscapes(out, ".\n", MAX_FOLDED_MESSAGE_LENGTH);
                lineLength = 0;
            }
        }
        appendTextWithoutSplittingEscapes(out, counted, MAX_FOLDED_MESSAGE_LENGTH);
        lineLength += countedLength;
    }
    appendTextWithoutSplittingEscapes(out, ".", MAX_FOLDED_MESSAGE_LENGTH);
    return (int16_t)run;
}

// The lines a folded run wraps into depend on its text alone, and each showing of the message
// lines folds and wraps the newest runs anew, most of them as the showing before had them. The
// texts of the last runs wrapped are kept with their wrapping, when both are short enough: a text
// found among them is split from its kept wrapping instead of being wrapped again. A kept
// wrapping is never stale: it is found by the whole text it was made from.
namespace {

constexpr size_t KEPT_WRAPPING_LENGTH = 320; // a longer text or wrapping is not kept

struct wrappedRun {
    bool valid = false;
    int16_t lines = 0;
    char folded[KEPT_WRAPPING_LENGTH] = {};
    char wrapped[KEPT_WRAPPING_LENGTH] = {};
};

constexpr int KEPT_WRAPPINGS = 4;
wrappedRun keptWrappings[KEPT_WRAPPINGS];
int nextWrapping = 0;

// The wrapping of the folded text, with its number of lines in *lines: a kept one, or else the
// text capitalized and punctuated in place and wrapped anew into the wrapped buffer.
const char *wrappingOf(char folded[MAX_FOLDED_MESSAGE_LENGTH],
                       char wrapped[MAX_FOLDED_MESSAGE_LENGTH], int16_t *lines) {
    const size_t length = strlen(folded);
    wrappedRun *slot = nullptr;
    if (length < KEPT_WRAPPING_LENGTH) {
        for (const wrappedRun &kept : keptWrappings) {
            if (kept.valid && strcmp(kept.folded, folded) == 0) {
                *lines = kept.lines;
                return kept.wrapped;
            }
        }
        slot = &keptWrappings[nextWrapping];
        nextWrapping = (nextWrapping + 1) % KEPT_WRAPPINGS;
        memcpy(slot->folded, folded, length + 1);
        slot->valid = false;
    }
    capitalizeAndPunctuateSentences(folded, MAX_FOLDED_MESSAGE_LENGTH);
    *lines = wrapText(wrapped, folded, MESSAGE_WRAP_WIDTH, MAX_FOLDED_MESSAGE_LENGTH);
    if (slot && strlen(wrapped) < KEPT_WRAPPING_LENGTH) {
        copyText(slot->wrapped, wrapped, sizeof slot->wrapped);
        slot->lines = *lines;
        slot->valid = true;
    }
    return wrapped;
}

} // namespace

// The flavour line writes its row from the map's left edge to the screen's right edge in colours
// without random parts, so the row it leaves depends on its text alone. The text last shown is
// kept with the row it left: shown again while the row still holds that, it is left as it is.
namespace {

constexpr int FLAVOR_ROW_CELLS = SCREEN_WIDTH - MAP_OFFSET_X;

struct keptFlavorLine {
    bool valid = false;
    char text[FLAVOR_TEXT_LENGTH] = {};
    unsigned char row[FLAVOR_ROW_CELLS][PLOTTED_BYTES] = {};
};

keptFlavorLine keptFlavor;

bool flavorRowShows(const keptFlavorLine &kept) {
    for (int i = 0; i < FLAVOR_ROW_CELLS; i++) {
        if (memcmp(&displayBuffer[MAP_OFFSET_X + i][FLAVOR_TEXT_ROW], kept.row[i], PLOTTED_BYTES) !=
            0) {
            return false;
        }
    }
    return true;
}

} // namespace

void forgetKeptMessageLines() {
    for (wrappedRun &kept : keptWrappings) {
        kept.valid = false;
    }
    keptFlavor.valid = false;
}

// The newest messages folded and wrapped into lineCount lines, counting as unconfirmed the lines
// of the given turn.
static void formatMessagesOfTurn(char buffer[][TEXT_ROW_LENGTH], int16_t lineCount,
                                 int16_t *linesUsed, int16_t *unconfirmed, uint32_t currentTurn) {
    int currentTurnLines = 0;
    int bottom = lineCount - 1; // the line the next folded run ends on
    int entriesUsed = 0;
    while (bottom >= 0 && entriesUsed < MESSAGE_ARCHIVE_ENTRIES) {
        char folded[MAX_FOLDED_MESSAGE_LENGTH];
        uint32_t turn = 0;
        const int taken = foldMessages(folded, (int16_t)entriesUsed, &turn);
        if (taken == 0) {
            break;
        }
        entriesUsed += taken;
        char wrapped[MAX_FOLDED_MESSAGE_LENGTH];
        int16_t lines = 0;
        const char *wrapping = wrappingOf(folded, wrapped, &lines);
        splitLines(lines, wrapping, buffer, (int16_t)bottom);
        if (turn == currentTurn) {
            currentTurnLines += lines;
        }
        bottom -= lines;
    }
    *unconfirmed = (int16_t)(currentTurnLines > INT16_MAX ? INT16_MAX : currentTurnLines);
    *linesUsed = (int16_t)(lineCount - 1 - (bottom < -1 ? -1 : bottom));
    for (int i = bottom; i >= 0; i--) {
        buffer[i][0] = '\0';
    }
}

void formatRecentMessages(char buffer[][TEXT_ROW_LENGTH], int16_t lineCount, int16_t *linesUsed,
                          int16_t *unconfirmed) {
    formatMessagesOfTurn(buffer, lineCount, linesUsed, unconfirmed, tavrin.playerTurnCount);
}

// Fast-forwarding nothing is shown, so the message lines are only formatted when something reads
// them or writes over them: as of the turn of the newest message, which is what formatting them
// at once would have given, since every message formats all of them anew and nothing else
// changes the archive before they are settled.
static bool recentMessagesPending = false;
static uint32_t recentMessagesTurn = 0;

void settleRecentMessages() {
    if (!recentMessagesPending) {
        return;
    }
    recentMessagesPending = false;
    char lines[MESSAGE_LINES][TEXT_ROW_LENGTH];
    int16_t linesUsed = 0;
    formatMessagesOfTurn(lines, MESSAGE_LINES, &linesUsed, &messagesUnconfirmed,
                         recentMessagesTurn);
    for (int i = 0; i < MESSAGE_LINES; i++) {
        copyText(displayedMessage[i], lines[MESSAGE_LINES - 1 - i], TEXT_ROW_LENGTH);
    }
}

void displayRecentMessages() {
    recentMessagesPending = true;
    recentMessagesTurn = tavrin.playerTurnCount;
    if (tavrin.fastForwarding) {
        return; // updateMessageDisplay would plot nothing
    }
    updateMessageDisplay();
}

// Moves a line's colour toward black: lines of earlier turns fade, the oldest most.
static void dimMessageColor(color *c, int line) {
    applyColorAverage(c, &black, 50);
    applyColorAverage(c, &black, (int16_t)(25 * line));
}

void updateMessageDisplay() {
    settleRecentMessages();
    for (int i = 0; i < MESSAGE_LINES; i++) {
        const int16_t row = (int16_t)(MESSAGE_LINES - 1 - i);
        const bool dimmed = i >= messagesUnconfirmed;
        color fore = white;
        if (dimmed) {
            dimMessageColor(&fore, i);
        }
        const char *text = displayedMessage[i];
        int column = MAP_OFFSET_X;
        for (int j = 0; text[j] && column < SCREEN_WIDTH;) {
            if (text[j] == COLOR_ESCAPE) {
                j = decodeMessageColor(text, j, &fore);
                if (dimmed) {
                    dimMessageColor(&fore, i);
                }
                continue;
            }
            const unsigned char byte = (unsigned char)text[j];
            plotCharWithColor(byte > 127 ? (displayGlyph)'?' : byte, (int16_t)column, row, &fore,
                              &black);
            column++;
            j++;
        }
        plotBlanks(row, (int16_t)column, SCREEN_WIDTH);
    }
}

void deleteMessages() {
    recentMessagesPending = false; // every line is cleared and confirmed
    for (auto &line : displayedMessage) {
        line[0] = '\0';
    }
    confirmMessages();
}

void confirmMessages() {
    settleRecentMessages();
    messagesUnconfirmed = 0;
    updateMessageDisplay();
}

// "--MORE--" goes at the end of the newest line when there is room, or over the map below it.
static bool moreSignOnMessageLine() {
    settleRecentMessages();
    return strLenWithoutEscapes(displayedMessage[0]) < MORE_SIGN_ROOM || messagesUnconfirmed > 0;
}

void displayMoreSignWithoutWaitingForAcknowledgment() {
    const int16_t row = moreSignOnMessageLine() ? MESSAGE_LINES - 1 : MESSAGE_LINES;
    printString(MORE_SIGN, MORE_SIGN_COLUMN, row, &black, &white, nullptr);
}

void displayMoreSign() {
    if (tavrin.autopilotActive) {
        return;
    }
    if (moreSignOnMessageLine()) {
        printString(MORE_SIGN, MORE_SIGN_COLUMN, MESSAGE_LINES - 1, &black, &white, nullptr);
        waitForAcknowledgment();
        printString("        ", MORE_SIGN_COLUMN, MESSAGE_LINES - 1, &black, &black, nullptr);
    } else {
        printString(MORE_SIGN, MORE_SIGN_COLUMN, MESSAGE_LINES, &black, &white, nullptr);
        waitForAcknowledgment();
        for (int16_t x = MORE_SIGN_COLUMN - MAP_OFFSET_X; x < MAP_WIDTH; x++) {
            refreshDungeonCell(x, 0);
        }
    }
}

// Stores the message as the newest entry of the archive, or counts it as a repeat of one.
static void archiveMessage(const char *text, uint32_t flags) {
    char stored[TEXT_ROW_LENGTH];
    copyTextWithoutSplittingEscapes(stored, text, sizeof(stored));

    // A repeat: the newest entry when identical (any turn, unless foldable), or an identical
    // entry further back within the current turn.
    archivedMessage *repeat = nullptr;
    for (int i = 1; i < MESSAGE_ARCHIVE_ENTRIES; i++) {
        archivedMessage *entry = getArchivedMessage(i);
        const bool anyTurn = i == 1 && !(flags & MSG_COMBINE);
        if (!anyTurn && entry->turn != tavrin.playerTurnCount) {
            break;
        }
        if (strcmp(entry->text, stored) == 0) {
            repeat = entry;
            break;
        }
    }
    if (repeat) {
        repeat->turn = tavrin.playerTurnCount;
        if (repeat->count < MESSAGE_REPEAT_LIMIT) {
            repeat->count++;
        }
    } else {
        archivedMessage &slot = messageArchive[messageArchivePosition];
        copyText(slot.text, stored, sizeof(slot.text));
        slot.count = 1;
        slot.turn = tavrin.playerTurnCount;
        slot.flags = flags;
        messageArchivePosition = (int16_t)((messageArchivePosition + 1) % MESSAGE_ARCHIVE_ENTRIES);
    }
}

// During playback the replay lingers on each message, to give time to read it.
static void lingerOnMessage() {
    if (!tavrin.inPlayback) {
        return;
    }
    const int delay = tavrin.currentTurnDelay + 5 * tavrin.playbackTurnDelay;
    tavrin.currentTurnDelay =
        (int16_t)(delay > MAX_DELAY_FOR_READING ? MAX_DELAY_FOR_READING : delay);
}

void message(const char *text, uint32_t flags) {
    if (!text || !text[0]) {
        return;
    }
    displayStreamScope stream;
    tavrin.disturbed = true;
    if (flags & (MSG_ACKNOWLEDGE | MSG_REFRESH_SIDEBAR)) {
        refreshSideBar(-1, -1, false);
    }
    displayCombatText(); // archived before this message
    archiveMessage(text, flags);
    displayRecentMessages();
    if (flags & MSG_ACKNOWLEDGE) {
        displayMoreSign();
        settleRecentMessages();
        messagesUnconfirmed = 0;
        updateMessageDisplay();
    }
    lingerOnMessage();
}

void messageWithColor(const char *text, const color *theColor, uint32_t flags) {
    char colored[TEXT_ROW_LENGTH] = "";
    encodeMessageColor(colored, 0, theColor);
    appendTextWithoutSplittingEscapes(colored, text, sizeof(colored));
    message(colored, flags);
}

// Capitalizes the first character after any leading colour escapes.
static void capitalizeFirstVisible(char *text) {
    int i = 0;
    while (text[i] == COLOR_ESCAPE && text[i + 1] && text[i + 2] && text[i + 3]) {
        i += COLOR_ESCAPE_LENGTH;
    }
    if (text[i] != COLOR_ESCAPE) {
        text[i] = upperCase(text[i]);
    }
}

void temporaryMessage(const char *text, uint32_t flags) {
    displayStreamScope stream;
    char shown[TEMPORARY_MESSAGE_LENGTH];
    copyTextWithoutSplittingEscapes(shown, text, sizeof(shown));
    capitalizeFirstVisible(shown);
    if (flags & MSG_REFRESH_SIDEBAR) {
        refreshSideBar(-1, -1, false);
    }
    for (int16_t row = 0; row < MESSAGE_LINES; row++) {
        for (int16_t x = MAP_OFFSET_X; x < SCREEN_WIDTH; x++) {
            plotCharWithColor(' ', x, row, &black, &black);
        }
    }
    printString(shown, MAP_OFFSET_X, MESSAGE_LINES - 1, &white, &black, nullptr);
    if (flags & MSG_ACKNOWLEDGE) {
        waitForAcknowledgment();
        updateMessageDisplay();
    }
}

void flavorMessage(const char *text) {
    // Fast-forwarding or after the end nothing is plotted, and the line is all the routine
    // changes.
    if (tavrin.gameEnded || tavrin.fastForwarding) {
        return;
    }
    char shown[FLAVOR_TEXT_LENGTH];
    copyTextWithoutSplittingEscapes(shown, text, sizeof(shown));
    capitalizeFirstVisible(shown);
    keptFlavorLine &kept = keptFlavor;
    if (kept.valid && strcmp(kept.text, shown) == 0 && flavorRowShows(kept)) {
        return;
    }
    printString(shown, MAP_OFFSET_X, FLAVOR_TEXT_ROW, &flavorTextColor, &black, nullptr);
    const int length = strLenWithoutEscapes(shown);
    if (length <= MAP_WIDTH - 1) {
        plotBlanks(FLAVOR_TEXT_ROW, (int16_t)(MAP_OFFSET_X + length), SCREEN_WIDTH);
    }
    kept.valid = true;
    copyText(kept.text, shown, sizeof kept.text);
    for (int i = 0; i < FLAVOR_ROW_CELLS; i++) {
        memcpy(kept.row[i], &displayBuffer[MAP_OFFSET_X + i][FLAVOR_TEXT_ROW], PLOTTED_BYTES);
    }
}

// ---------------------------------------------------------------------------------------------
// The archive view

// A screen picture kept off the stack.
struct heldPicture {
    screenBuffer cells;
};

// The formatted archive: count lines, oldest first, at the bottom of the line buffer.
struct archiveLines {
    char lines[MESSAGE_ARCHIVE_LINES][TEXT_ROW_LENGTH];
    int16_t count = 0;
    const char *line(int index) const { return lines[MESSAGE_ARCHIVE_LINES - count + index]; }
};

// Draws height lines of the archive, ending offset lines above the newest, over the saved screen.
static void drawMessageArchive(const archiveLines &archive, int16_t offset, int16_t height,
                               const screenBuffer *savedScreen) {
    auto held = std::make_unique<heldPicture>();
    screenBuffer *overlay = &held->cells;
    clearDisplayBuffer(overlay);
    for (int16_t row = 0; row < height && row < SCREEN_HEIGHT; row++) {
        const int index = archive.count - offset - height + row;
        if (index < 0 || index >= archive.count) {
            continue;
        }
        printString(archive.line(index), MAP_OFFSET_X, row, &white, &black, overlay);
        // Older lines fade toward half brightness.
        const int brightness = index * 50 / archive.count + 50;
        for (int x = MAP_OFFSET_X; x < SCREEN_WIDTH; x++) {
            screenCell &cell = (*overlay)[x][row];
            cell.opacity = 95;
            if (cell.glyph != ' ') {
                for (int8_t &component : cell.foreRgb) {
                    component = (int8_t)(component * brightness / 100);
                }
            }
        }
    }
    overlayDisplayBuffer(savedScreen, nullptr);
    overlayDisplayBuffer(overlay, nullptr);
}

static int16_t openMessageArchive(const archiveLines &archive, int16_t height,
                                  const screenBuffer *savedScreen) {
    for (int16_t h = MESSAGE_LINES; h <= height; h++) {
        drawMessageArchive(archive, 0, h, savedScreen);
        if (h < height && pauseVarnok(2)) {
            dequeueEvent(); // the key that cut the slide short does nothing more
            drawMessageArchive(archive, 0, height, savedScreen);
            break;
        }
    }
    return height;
}

static void closeMessageArchive(const archiveLines &archive, int16_t offset, int16_t height,
                                const screenBuffer *savedScreen) {
    for (int16_t h = height; h >= MESSAGE_LINES; h--) {
        drawMessageArchive(archive, offset, h, savedScreen);
        if (pauseVarnok(1)) {
            break;
        }
    }
}

// Scrolls until the player closes the view; returns the offset it was left at.
static int16_t scrollMessageArchive(const archiveLines &archive, int16_t height,
                                    const screenBuffer *savedScreen) {
    const int16_t oldest = (int16_t)(archive.count - height);
    int16_t offset = 0;
    if (tavrin.autopilotActive || (tavrin.inPlayback && !tavrin.playbackOutOfSync)) {
        return offset;
    }
    for (;;) {
        inputEvent event;
        nextVarnokEvent(&event, false, false, false);
        int16_t wanted = offset;
        if (event.type == keyPressEvent) {
            int32_t key = event.data1;
            stripShiftFromMovementKeystroke(&key);
            if (key == 'k' || key == '8' || key == ARROW_UP) {
                wanted = event.ctrlHeld    ? oldest
                         : event.shiftHeld ? (int16_t)(offset + 1)
                                           : (int16_t)(offset + ARCHIVE_SCROLL_STEP);
            } else if (key == 'j' || key == '2' || key == ARROW_DOWN) {
                wanted = event.ctrlHeld    ? 0
                         : event.shiftHeld ? (int16_t)(offset - 1)
                                           : (int16_t)(offset - ARCHIVE_SCROLL_STEP);
            } else if (key == ' ' || key == KEY_ESCAPE) {
                return offset;
            } else {
                flashTemporaryAlert(PRESS_SPACE_TEXT, 500);
            }
        } else if (event.type == leftButtonUpEvent || event.type == invalidEvent) {
            return offset;
        }
        wanted = wanted < 0 ? 0 : (wanted > oldest ? oldest : wanted);
        if (wanted != offset) {
            offset = wanted;
            drawMessageArchive(archive, offset, height, savedScreen);
        }
    }
}

void displayMessageArchive() {
    auto archive = std::make_unique<archiveLines>();
    int16_t unconfirmed = 0;
    formatRecentMessages(archive->lines, MESSAGE_ARCHIVE_LINES, &archive->count, &unconfirmed);
    if (archive->count <= MESSAGE_LINES) {
        return;
    }
    auto held = std::make_unique<heldPicture>();
    screenBuffer *savedScreen = &held->cells;
    copyDisplayBuffer(savedScreen, &displayBuffer);
    const int16_t height =
        archive->count < MESSAGE_ARCHIVE_VIEW_LINES ? archive->count : MESSAGE_ARCHIVE_VIEW_LINES;

    openMessageArchive(*archive, height, savedScreen);
    const int16_t offset = scrollMessageArchive(*archive, height, savedScreen);
    closeMessageArchive(*archive, offset, height, savedScreen);

    overlayDisplayBuffer(savedScreen, nullptr);
    updateFlavorText();
    settleRecentMessages();
    messagesUnconfirmed = 0;
    updateMessageDisplay();
}

// ---------------------------------------------------------------------------------------------
// Combat text

static constexpr size_t COMBAT_LINE_LIMIT = 198; // bytes of a line, and of the buffer

void combatMessage(const char *text, const color *theColor) {
    char line[COMBAT_LINE_LIMIT + 1] = "";
    encodeMessageColor(line, 0, theColor ? theColor : &white);
    appendTextWithoutSplittingEscapes(line, text, sizeof(line));

    const size_t collected = strlen(combatText);
    if (collected + strlen(line) > COMBAT_LINE_LIMIT) {
        if (collected > 0) {
            displayCombatText();
        }
        copyText(combatText, line, sizeof(combatText));
    } else if (collected > 0) {
        appendTextWithoutSplittingEscapes(combatText, "\n", sizeof(combatText));
        appendTextWithoutSplittingEscapes(combatText, line, sizeof(combatText));
    } else {
        copyText(combatText, line, sizeof(combatText));
    }
}

void displayCombatText() {
    if (!combatText[0]) {
        return;
    }
    char collected[TEXT_ROW_LENGTH];
    copyText(collected, combatText, sizeof(collected));
    combatText[0] = '\0';
    // Each line is a foldable message. The message lines are shown once, after the last: every
    // showing formats and plots all of them anew from the archive, and draws nothing.
    bool anyPosted = false;
    char *line = collected;
    while (line) {
        char *end = strchr(line, '\n');
        if (end) {
            *end = '\0';
        }
        if (line[0]) {
            archiveMessage(line, MSG_COMBINE);
            lingerOnMessage();
            anyPosted = true;
        }
        line = end ? end + 1 : nullptr;
    }
    if (anyPosted) {
        tavrin.disturbed = true;
        displayRecentMessages();
    }
}
