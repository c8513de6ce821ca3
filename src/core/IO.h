// The interface core: the screen buffer and drawing, input events and waiting, colour
// arithmetic and escapes, messages and text shaping.
#pragma once

#include <cstddef>

#include "Varnok.h"

// ---------------------------------------------------------------------------------------------
// Screen buffer and drawing (IO.cpp). Positions outside the 100 by 34 screen, or outside the map
// for the map routines, draw nothing.

// The bytes of a screen cell that a plot writes: the glyph and the six colour components, before
// the opacity.
constexpr size_t PLOTTED_BYTES = offsetof(screenCell, opacity);

// Writes one cell of displayBuffer; random parts come from the display stream. Nothing happens
// while the game has ended or a playback fast-forwards.
void plotCharWithColor(displayGlyph glyph, int16_t x, int16_t y, const color *foreColor,
                       const color *backColor);
// Plots a space in black on black, the screen's blank, in row y from column fromX up to toX, but
// not where a cell already shows exactly that: the plot would draw nothing and leave it as it is.
void plotBlanks(int16_t y, int16_t fromX, int16_t toX);
// Writes one cell of an off-screen buffer (unclamped, opacity 100), or of the screen through
// plotCharWithColor when buffer is null.
void plotCharToBuffer(displayGlyph glyph, int16_t x, int16_t y, const color *foreColor,
                      const color *backColor, screenBuffer *buffer);
// Sends the cells that changed since the last commit to the console.
void commitDraws();
// Notes a cell of displayBuffer written by other means than the routines here: a commit looks
// only at the cells written since the last one.
void noteScreenCellWritten(int x, int y);
// Notes the cells of row y in the columns below 64 whose bits are set, as noteScreenCellWritten.
void noteScreenCellsWritten(int y, uint64_t columns);
// Sends every cell to the console: after it has lost its picture.
void refreshScreen();
void clearDisplayBuffer(screenBuffer *buffer);
void copyDisplayBuffer(screenBuffer *destination, const screenBuffer *source);
void blackOutScreen();
// Lays the cells of overlay with a non-zero opacity over the screen, first saving the screen into
// savedScreen when it is given.
void overlayDisplayBuffer(const screenBuffer *overlay, screenBuffer *savedScreen);
void hiliteCell(int16_t x, int16_t y, const color *hiliteColor, int16_t strength,
                bool distinctColors);
void colorBlendCell(int16_t x, int16_t y, const color *blendColor, int16_t percent);
// Draws a glyph in a colour over a map cell's own background.
void plotForegroundChar(displayGlyph glyph, int16_t x, int16_t y, const color *foreColor,
                        bool affectedByLighting);
// Brightens a screen cell in place; draws from the current stream.
void highlightScreenCell(int16_t x, int16_t y, const color *highlightColor, int16_t strength);
// Prints a text to the right from (x, y), into buffer or on the screen; colour escapes change the
// fore colour and take no cell; the text stops at the right edge.
void printString(const char *text, int16_t x, int16_t y, const color *foreColor,
                 const color *backColor, screenBuffer *buffer);
// Prints a text in teal on black, centred on row 17.
void displayCenteredAlert(const char *text);

// ---------------------------------------------------------------------------------------------
// Input events and waiting (IOInput.cpp).

// The one reader of input for game code. Keys whose recorded form would not replay as the same
// key are dropped here, and so are clicks released outside the screen.
void nextVarnokEvent(inputEvent *returnEvent, bool textInput, bool colorsDance,
                     bool realInputEvenInPlayback);
// The last event nextVarnokEvent handed out was invalid: the console has no more input to give.
// Questions that repeat until they are answered stop on it.
bool inputHasEnded();
// Commits the screen and waits; true when input arrived and cut the wait short.
bool pauseVarnok(int16_t milliseconds);
// pauseVarnok, scaled by the playback speed during an unpaused playback.
bool pauseAnimation(int16_t milliseconds);
// Waits for space, escape or a click.
void waitForAcknowledgment();
void waitForKeystrokeOrMouseClick();
// Waits for a key; its code cut to one byte. Escape when the console can give no more input.
unsigned char nextKeyPress(bool textInput);
// Reads one real event and drops it.
void dequeueEvent();
// Makes the capital movement keys HJKLYUBN lower case; leaves every other code alone.
void stripShiftFromMovementKeystroke(int32_t *keyCode);

// ---------------------------------------------------------------------------------------------
// Colours (IOColors.cpp). All arithmetic is on 16-bit components with division truncating
// toward zero.

// Whether resolving the colour draws: a random part of zero or less draws nothing.
inline bool colorHasRandomParts(const color *c) {
    return c->redJitter > 0 || c->greenJitter > 0 || c->blueJitter > 0 || c->sharedJitter > 0;
}

void applyColorMultiplier(color *base, const color *multiplier);
// Moves every component toward other's by weight percent; dances when either dances.
void applyColorAverage(color *base, const color *other, int16_t weight);
void applyColorAugment(color *base, const color *augment, int16_t percent);
void applyColorScalar(color *base, int16_t percent);
void applyColorBounds(color *base, int16_t lowerBound, int16_t upperBound);
void desaturate(color *base, int16_t percent);
void normColor(color *base, int16_t aggregate, int16_t translation);
// Moves red, green and blue each to a random value within percent of itself.
void randomizeColor(color *base, int16_t percent);
int16_t randomizeByPercent(int16_t value, int16_t percent);
void swapColors(color *a, color *b);
void colorFromComponents(color *out, const int8_t rgb[3]);
// Resolves the random parts from the current stream: shared, then red, green and blue.
void bakeColor(color *base);
// Writes red, green and blue clamped to 0..100, resolving the random parts from the current
// stream; each channel takes two to four draws.
void storeColorComponents(int8_t rgb[3], const color *base);
// Resolves both colours of a map cell from its terrainRandomValues and sets or clears the cell's
// CELL_COLORS_DANCE.
void bakeTerrainColors(color *foreColor, color *backColor, int16_t x, int16_t y);
// Re-rolls the random values of perceived cells whose colours dance (each with the given chance
// in percent), on the display stream; redraws them when refreshCells. While travel, resting or
// exploring runs, only every fifth turn.
void shuffleTerrainColors(int16_t percent, bool refreshCells);
// Whether shuffleTerrainColors would change what the screen shows: a perceived cell whose colours
// dance (unless colour effects are off), or, while the player hallucinates, a visible cell. Draws
// nothing from any stream.
bool terrainColorsDanceInView();
// Moves the fore colour away from the back colour until the two can be told apart; true when it
// had to.
bool separateColors(color *foreColor, const color *backColor);

// Writes the colour escape of a colour (baked on the display stream) at position and returns the
// position after it. The text needs room for five bytes from position: when the escape overwrote
// the terminator, a new one follows it.
int encodeMessageColor(char *text, int position, const color *theColor);
// Reads the escape at position into the colour and returns the position after it. An escape cut
// short by the end of the text returns the position of the terminator, leaving the colour alone.
int decodeMessageColor(const char *text, int position, color *returnColor);

// ---------------------------------------------------------------------------------------------
// Text shaping (IOText.cpp). Every routine that writes a text is given its capacity, terminator
// included; texts are cut to it at a character boundary, never inside a colour escape.

// The number of characters of a text, colour escapes not counted.
int16_t strLenWithoutEscapes(const char *text);
// Copies at most capacity - 1 bytes, dropping a colour escape that would not fit whole.
void copyTextWithoutSplittingEscapes(char *destination, const char *source, size_t capacity);
// Appends as much of source as fits whole into destination of the given capacity.
void appendTextWithoutSplittingEscapes(char *destination, const char *source, size_t capacity);
char upperCase(char letter);
// Capitals at the start of the text and after each newline; a quote before a comma or a period
// changes place with it.
void capitalizeAndPunctuateSentences(char *text, int16_t length);
// Breaks each word longer than width: after width - 1 characters with a hyphen and a newline, or
// without hyphens with a newline after width characters.
void breakUpLongWordsIn(char *text, int16_t width, bool useHyphens, size_t capacity);
// Wraps a text to width columns into out and returns its number of lines.
int16_t wrapText(char *out, const char *sourceText, int16_t width, size_t capacity);
// Puts the lineCount lines of a wrapped text into lines so that the last is on bottomLine; lines
// above row 0 are dropped. Each line opens with the last colour escape met before it.
void splitLines(int16_t lineCount, const char *text, char lines[][TEXT_ROW_LENGTH],
                int16_t bottomLine);

// ---------------------------------------------------------------------------------------------
// Messages (IOMessages.cpp).

// Archives a text (or counts a repeat), refolds the message lines and, with MSG_ACKNOWLEDGE,
// waits at "--MORE--". Nothing for a null or empty text.
void message(const char *text, uint32_t flags);
void messageWithColor(const char *text, const color *theColor, uint32_t flags);
void clearMessageArchive();
// The entry n places back from the archive position: 1 is the newest.
archivedMessage *getArchivedMessage(int n);
void formatCountedMessage(char *out, size_t capacity, const archivedMessage *entry);
// Formats the entry offset places before the newest, folded with its run of foldable messages of
// the same turn; returns how many entries it took (0 for an empty entry).
int16_t foldMessages(char out[MAX_FOLDED_MESSAGE_LENGTH], int16_t offset, uint32_t *turnOut);
// Fills lineCount lines from the bottom up with the newest messages.
void formatRecentMessages(char buffer[][TEXT_ROW_LENGTH], int16_t lineCount, int16_t *linesUsed,
                          int16_t *unconfirmed);
// Forgets the wrappings of folded runs kept for formatting the message lines, and the flavour
// line kept as last shown.
void forgetKeptMessageLines();
void displayRecentMessages();
// Formats the message lines that fast-forwarding left unformatted; every reader of
// displayedMessage or messagesUnconfirmed outside the message code calls it first.
void settleRecentMessages();
// Draws the three message lines, dimming those of earlier turns.
void updateMessageDisplay();
void deleteMessages();
// Everything shown becomes dimmed.
void confirmMessages();
void displayMoreSign();
void displayMoreSignWithoutWaitingForAcknowledgment();
// Shows a prompt in the message area without archiving it.
void temporaryMessage(const char *text, uint32_t flags);
// Shows a text on the description line under the map.
void flavorMessage(const char *text);
// The scrolling view of the whole archive.
void displayMessageArchive();
// Collects a combat message for the turn; a null colour is white.
void combatMessage(const char *text, const color *theColor);
// Posts the collected combat messages as foldable messages.
void displayCombatText();

// ---------------------------------------------------------------------------------------------
// Cell appearance (IOAppearance.cpp).

// How the map cell looks now: its glyph and its colours with their random parts resolved. Runs
// on the display stream. Remembers the cell's picture the first time it is drawn out of sight.
void getCellAppearance(int16_t x, int16_t y, displayGlyph *returnGlyph, color *returnForeColor,
                       color *returnBackColor);
// The same by the general rule for every cell, without the shortcut for seen terrain alone (a
// test compares the two).
void getCellAppearanceInFull(int16_t x, int16_t y, displayGlyph *returnGlyph,
                             color *returnForeColor, color *returnBackColor);
// Forgets what the appearance keeps of each cell's terrain (its picture and whether its colours
// dance), so that the next appearance of a cell works it out again from the cell.
void forgetKeptTerrainLooks();
// While false, map cells and the sidebar are not drawn at all: refreshDungeonCell, displayLevel
// and refreshSideBar return at once. A headless run that shows nothing (the seed catalog) skips
// the work. Drawing draws only on the display stream and changes nothing that play reads, so no
// gameplay draw or result changes.
extern bool mapDrawingEnabled;
// Redraws a map cell from its appearance.
void refreshDungeonCell(int16_t x, int16_t y);
// Redraws the whole map, each column from the bottom up (walls look at the cell below).
void displayLevel();
// A creature kind that is neither inanimate nor invulnerable, drawn from the current stream.
int16_t randomHallucinationMonsterKind();
// The light on a map cell as a colour multiplier: each channel its light value softened above
// 150 and with a random part as large as itself; the shared part is the softened mean.
void colorMultiplierFromDungeonLight(int16_t x, int16_t y, color *editColor);
// A light value as the multiplier uses it: negatives are 0, above 150 it grows as a square root.
int16_t adjustedLightValue(int16_t value);

// ---------------------------------------------------------------------------------------------
// Flashes and animations (IOFlashes.cpp). Each draws on the display stream, paces itself with
// pauseAnimation or pauseVarnok and ends early, with the screen as it should look, on input.

// A ring of colour spreading from (x, y) over the map cells within maxRadius that have one of
// the terrain flags and one of the cell flags (a flag word of 0 asks for nothing), fading out
// over the frames.
void colorFlash(const color *theColor, uint32_t requiredTerrainFlags, uint32_t requiredCellFlags,
                int16_t frames, int16_t maxRadius, int16_t x, int16_t y);
// A text that fades in over the screen at (x, y) and out again over the duration, leaving the
// screen as it was. Kept within the screen; nothing while fast-forwarding.
void flashMessage(const char *text, int16_t x, int16_t y, int16_t duration, const color *foreColor,
                  const color *backColor);
// flashMessage centred on row 17 in teal on black.
void flashTemporaryAlert(const char *text, int16_t milliseconds);
// The glyphs of the map cells flash toward their colours, by their strengths in percent, and
// fade back over the frames.
void flashForeground(const int16_t *xs, const int16_t *ys, const color *const *colors,
                     const int16_t *strengths, int16_t count, int16_t frames);
// Shows the pending flashes of the player and the monsters the player can see (at most 100, in
// list order) and clears every pending flash.
void displayMonsterFlashes(bool flashingEnabled);
void clearMonsterFlashes();
// A map cell blends from the colour back to its own look over the frames.
void flashCell(const color *theColor, int16_t frames, int16_t x, int16_t y);
// Fades the screen picture toward a colour in rings rippling from (x, y), the map near the
// player first; inverted, it fades back in. Input ends it, and the input is used up.
void funkyFade(const screenBuffer *screen, const color *startColor, const color *endColor,
               int16_t stepCount, int16_t x, int16_t y, bool invert);
// Blends one screen picture into another in a circle growing from (x, y), or shrinking toward
// it when outsideIn.
void irisFadeBetweenBuffers(const screenBuffer *fromScreen, const screenBuffer *toScreen, int16_t x,
                            int16_t y, int16_t frameCount, bool outsideIn);

// ---------------------------------------------------------------------------------------------
// The sidebar (IOSidebar.cpp): columns 0 to 19; entries on rows 0 to 32, the depth on row 33.

// Redraws the strip: the player, then what the player perceives, nearest first. With a focus
// (focusX 0 or more) the entity there is highlighted and the others dimmed; a focus that would
// not fit is listed right after the player. Each row's entity cell goes to
// tavrin.sidebarLocations. Nothing while the game has ended, a playback fast-forwards or map
// drawing is off.
void refreshSideBar(int16_t focusX, int16_t focusY, bool focusedEntityMustGoFirst);
// Forgets the strip's kept plots, bars and texts (one without random colour parts is skipped where
// the screen still shows what the same one wrote) and the listed terrain it keeps, so that all are
// made again.
void forgetKeptSidebarPlots();
// Each draws one entry from the row and returns the row after it and its blank row; a row past
// 33 means the entry did not fit. A row above 32 draws nothing and gives 33.
int16_t printMonsterInfo(creature *monst, int16_t row, bool dim, bool highlight);
int16_t printItemInfo(item *theItem, int16_t row, bool dim, bool highlight);
int16_t printTerrainInfo(int16_t x, int16_t y, int16_t row, const char *description, bool dim,
                         bool highlight);
// A 20-cell bar filled by amount of max, with its label centred; nothing below row 32.
void printProgressBar(int16_t x, int16_t y, const char *label, int32_t amount, int32_t max,
                      const color *fillColor, bool dim);
// The armor the sidebar guesses for unidentified worn armor.
int16_t estimatedArmorValue();
// The change of the creature's health since the start of the turn, in percent of its maximum.
int16_t creatureHealthChangePercent(const creature *monst);
// The name of a random unidentified item, drawn on the display stream, into text (300).
void describeHallucinatedItem(char *text);

// ---------------------------------------------------------------------------------------------
// The flavour line's description of the player's cell (TimeVision.cpp, declared in Time.h).
void updateFlavorText();
// The next event of the played file (Recordings.cpp).
void recallEvent(inputEvent *event);

// ---------------------------------------------------------------------------------------------
// Text boxes, prompts and screens (IOTextBoxes.cpp). Dialogs compose in a buffer of their own
// laid over the screen and are taken away by laying the saved screen back; every box is kept
// on the screen and what does not fit is cut.

// A screen picture of its own, for dialogs to compose in or to keep the screen behind them.
struct screenPicture {
    screenBuffer cells;
};

enum textInputKind : int16_t {
    TEXT_ANY = 0,      // characters space to '~'
    TEXT_FILENAME = 1, // the same; a character no file name may hold is typed as '-'
    TEXT_DIGITS = 2,   // '0' to '9'
};

// Shades the back colour of every cell of the buffer toward the rectangle: inside it at the
// opacity, fading with the distance outside. Draws on the display stream.
void rectangularShading(int16_t x, int16_t y, int16_t width, int16_t height, const color *backColor,
                        int16_t opacity, screenBuffer *buffer);
// Word-wraps the text to width and prints it from (x, y) down; returns the row of the last line.
int16_t printStringWithWrapping(const char *text, int16_t x, int16_t y, int16_t width,
                                const color *foreColor, const color *backColor,
                                screenBuffer *buffer);
// A shaded box with the text and the buttons; width 0 or less places it beside map column x.
// Returns the chosen button's index, or -1 (at once when there are no buttons: the box stays
// until the caller lays savedScreen back).
int16_t printTextBox(const char *text, int16_t x, int16_t y, int16_t width, const color *foreColor,
                     const color *backColor, screenBuffer *savedScreen, button *buttons,
                     int16_t buttonCount);
// Yes or no; true at once while autopiloting, and during playback unless alsoDuringPlayback.
bool confirm(const char *prompt, bool alsoDuringPlayback);
// Reads a line of at most maxLength characters into inputText (which holds maxLength + 1);
// true when it was ended with return, false with escape.
bool getInputTextString(char *inputText, const char *prompt, int16_t maxLength,
                        const char *defaultEntry, const char *promptSuffix, int16_t textEntryType,
                        bool useDialogBox);
// The description of a carried item with its action buttons; the first hotkey of the action
// chosen, or -1.
int32_t printCarriedItemDetails(item *theItem, int16_t x, int16_t y, int16_t width,
                                bool includeButtons, screenBuffer *savedScreen);
// Lays the lines over the screen from (x, y), each "****" turned into a white escape, the rest
// of the screen shaded from firstShadedColumn on; waits for acknowledgment, then lays the screen
// back.
void printHelpLines(const char *const *lines, int16_t lineCount, int16_t x, int16_t y,
                    int16_t firstShadedColumn);
void printHelpScreen();
void printDiscoveriesScreen();
// One line per kind of the category from row y: known kinds by name, the others with their
// good or bad mark and their share of what is left to find.
void printDiscoveries(uint16_t category, int16_t count, displayGlyph glyph, int16_t x, int16_t y,
                      screenBuffer *buffer);
void printHighScores(bool hiliteMostRecent);

// ---------------------------------------------------------------------------------------------
// The cursor (IOCursor.cpp).

// Turns one input event into a movement of the cursor or a command: true when the event is a
// command for the caller. The button group, when given, sees the event first.
bool moveCursor(bool *targetConfirmed, bool *canceled, bool *tabKey, position *targetLoc,
                inputEvent *returnEvent, buttonState *state, bool colorsDance, bool keysMoveCursor,
                bool targetCanLeaveMap);
// The next entity listed in the sidebar after (targetX, targetY) that qualifies, wrapping
// around; false when none does.
bool nextTargetAfter(int16_t *returnX, int16_t *returnY, int16_t targetX, int16_t targetY,
                     bool targetEnemies, bool targetAllies, bool targetItems, bool targetTerrain,
                     bool requireOpenPath, bool reverseDirection);

// ---------------------------------------------------------------------------------------------
// The main input loop (IOMainLoop.cpp).

// The capacity of the cursor's route.
constexpr int CURSOR_PATH_LENGTH = 1000;
constexpr int MENU_BUTTON_COUNT = 5;

// Runs until the game ends or, in a playback, until the viewer leaves it; on return
// tavrin.inPlayback tells whether a playback is (again) under way.
void mainInputLoop();
// The five buttons of the bottom row and their group.
void initializeMenuButtons(buttonState *state, button buttons[MENU_BUTTON_COUNT]);
// The pop-up menu of commands over the bottom of the screen at column x; the key of the
// command chosen, or -1.
int32_t actionMenu(int16_t x, bool playbackMode);
// The cells from (x, y) downhill on the distance map as the player would walk them, at most
// CURSOR_PATH_LENGTH - 1 so that the caller can add its target; returns their number.
int16_t getPlayerPathOnMap(position path[CURSOR_PATH_LENGTH], grid distanceMap, int16_t x,
                           int16_t y);
// The cell off the map's edge nearest (x, y) with a map value from 0 to 29,999; false, and
// (-1, -1), when there is none.
bool getClosestValidLocationOnMap(position *out, grid map, int16_t x, int16_t y);
// The player's distances, spread onto the cells drawn inverted under the cursor.
void processSnapMap(grid map);
void hilitePath(const position path[], int16_t count, bool unhilite);
// Clears the highlighted route from the whole map (not during playback).
void clearCursorPath();
void hideCursor();
// Puts the cursor on the player when it is off the map, and shows it.
void showCursor();
// The examine text of the creature, or the description of the floor item, in a box beside it.
void printMonsterDetails(creature *monst, screenBuffer *savedScreen);
void printFloorItemDetails(item *theItem, screenBuffer *savedScreen);

// ---------------------------------------------------------------------------------------------
// Keystroke dispatch (IOKeys.cpp).

// Performs one key: movement, a command, or nothing for a key without one.
void executeKeystroke(int32_t keystroke, bool controlKey, bool shiftKey);
// The display switches, which the playback controls share: each redraws and says what it did.
void toggleStealthRange();
void toggleColorEffects();
// The next graphics mode, when the console has graphics.
void cycleGraphicsMode();
// Lets the player choose a file with the suffix; one that exists becomes the next-game request
// and ends the game (its recording written out first); "File not found." otherwise.
void requestChosenFile(const char *suffix, const char *prompt, int32_t request);
// Performs one mouse click that the cursor loop did not use.
void executeMouseClick(inputEvent *theEvent);
// The explore command.
void exploreKey(bool controlKey);
// "Dungeon seed #%llu; turn #%lu; version %s" as a message.
void printSeed();
