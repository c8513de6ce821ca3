// Text boxes, prompts and screens: the shaded box with buttons, yes or no, a line of typed text,
// and the help, discoveries and high-score screens.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Buttons.h"
#include "IO.h"
#include "Items.h"
#include "Math.h"
#include "Platform.h"
#include "Recordings.h"

static int16_t clampValue(int value, int low, int high) {
    return (int16_t)(value < low ? low : (value > high ? high : value));
}

// Makes the escape a string of its own, so that snprintf can put it into button text through %s.
static void colorEscape(char out[COLOR_ESCAPE_LENGTH + 1], const color *theColor) {
    out[0] = '\0';
    encodeMessageColor(out, 0, theColor);
}

// A text wrapped to a width, with room for the breaks that wrapping adds.
struct wrappedText {
    // The buffer is filled with zeros before wrapping, so whatever wrapText leaves unwritten reads
    // as the end of the text.
    std::vector<char> text;
    int16_t lines = 0;
};

static wrappedText wrapToWidth(const char *source, int16_t width) {
    wrappedText wrapped;
    const size_t length = strlen(source);
    // A source of 10 characters gets 46 bytes: three for each character and 16 to spare, which
    // also covers an empty source.
    wrapped.text.assign(length * 3 + 16, '\0');
    wrapped.lines =
        wrapText(wrapped.text.data(), source, width < 1 ? 1 : width, wrapped.text.size());
    return wrapped;
}

// Sets the back colour and opacity of every cell of the buffer, not just those of the box, and
// leaves the characters alone. Inside the box the opacity is the one given, up to 100; outside it
// fades with the distance in columns plus rows.
void rectangularShading(int16_t x, int16_t y, int16_t width, int16_t height, const color *backColor,
                        int16_t opacity, screenBuffer *buffer) {
    displayStreamScope stream;
    const int right = x + width - 1;
    const int bottom = y + height - 1;
    for (int i = 0; i < SCREEN_WIDTH; i++) {
        for (int j = 0; j < SCREEN_HEIGHT; j++) {
            screenCell &cell = (*buffer)[i][j];
            storeColorComponents(cell.backRgb, backColor);
            // Both distances are 0 inside the box; a cell two columns right of it and one row
            // below gets 2 and 1, so 3 in all.
            const int beyondX = i < x ? x - i : (i > right ? i - right : 0);
            const int beyondY = j < y ? y - j : (j > bottom ? j - bottom : 0);
            int shade;
            if (beyondX == 0 && beyondY == 0) {
                shade = opacity < 100 ? opacity : 100;
            } else {
                const int distance = beyondX + beyondY;
                // With opacity 95 the first cell outside gets 85, the second 42 and the 28th 3.
                // From the 29th on the quotient is below 3 and the shade drops to 0, so the halo
                // has an end.
                shade = (opacity - 10) / (distance > 1 ? distance : 1);
                if (shade < 3) {
                    shade = 0;
                }
            }
            cell.opacity = (uint8_t)clampValue(shade, 0, 100);
        }
    }
}

// Returns the row on which the text ended, even when that row lies below the screen. Characters
// outside the screen are skipped but still counted, so the rest of the text keeps its place.
int16_t printStringWithWrapping(const char *text, int16_t x, int16_t y, int16_t width,
                                const color *foreColor, const color *backColor,
                                screenBuffer *buffer) {
    const wrappedText wrapped = wrapToWidth(text, width);
    color fore = *foreColor;
    int column = x;
    int row = y;
    // Colour escapes carry over from one line to the next.
    for (size_t i = 0; wrapped.text[i];) {
        const char c = wrapped.text[i];
        if (c == COLOR_ESCAPE) {
            // An escape takes no column: the index jumps past it and the new colour holds for the
            // characters that follow.
            i = (size_t)decodeMessageColor(wrapped.text.data(), (int)i, &fore);
            continue;
        }
        if (c == '\n') {
            row++;
            column = x;
        } else {
            if (column >= 0 && column < SCREEN_WIDTH && row >= 0 && row < SCREEN_HEIGHT) {
                const unsigned char byte = (unsigned char)c;
                plotCharToBuffer(byte > 127 ? (displayGlyph)'?' : byte, (int16_t)column,
                                 (int16_t)row, &fore, backColor, buffer);
            }
            column++;
        }
        i++;
    }
    return (int16_t)row;
}

// Places the buttons under the wrapped text, draws the box and waits for a choice. Returns the
// index of the chosen button, or a negative number for none; without buttons it returns -1 at
// once. The box is left on the screen, so the caller must put savedScreen back itself. The
// buttons' x and y are overwritten.
int16_t printTextBox(const char *text, int16_t x, int16_t y, int16_t width, const color *foreColor,
                     const color *backColor, screenBuffer *savedScreen, button *buttons,
                     int16_t buttonCount) {
    if (width <= 0) {
        // Beside a map column: the box stands on the other half of the screen.
        if (x < 38) {
            // The right edge comes out at column 89 whatever x was: x 21 gives width 38 from
            // column 52, and x 25 gives width 34 from column 56.
            width = (int16_t)(59 - x);
            x = (int16_t)(x + 31);
        } else {
            width = (int16_t)(x - 20);
            x = 31;
        }
        if (width < 33) {
            // The missing columns are shared between both sides: x 30 gave width 29 from column
            // 61, which becomes width 33 from column 59.
            x = (int16_t)(x - (33 - width) / 2);
            width = 33;
        }
        y = 5;
    }
    if (width > SCREEN_WIDTH) {
        width = SCREEN_WIDTH;
    }
    wrappedText wrapped = wrapToWidth(text, width);
    // A box that reaches too low is made wider and wrapped again, one column at a time, until it
    // fits or is 95 wide. From row 5, 26 lines fit and 27 do not. Once the middle passes column 50
    // the box also moves left, which may take x below 0; the shift further down corrects that.
    while (wrapped.lines + y >= 32 && width <= 94) {
        width++;
        if (x + width / 2 > 50) {
            x--;
        }
        wrapped = wrapToWidth(text, width);
    }

    // Buttons from the right edge leftward, a new row two lower when a row is full.
    int16_t buttonRows = buttonCount > 0 ? 1 : 0;
    int16_t previousColumn = (int16_t)(x + width);
    for (int16_t i = 0; i < buttonCount; i++) {
        // A button that is not drawn takes no room here, but it still goes to buttonInputLoop with
        // its hotkeys.
        if (!(buttons[i].flags & BUTTON_DRAWN)) {
            continue;
        }
        const int16_t length = strLenWithoutEscapes(buttons[i].text);
        // For a box at x 30 with width 33, buttons of 11 characters land at columns 50 and 37. The
        // third would land at 24, left of the box, so it starts a new row at column 50 again.
        int16_t column = (int16_t)(previousColumn - length - 2);
        if (column < x) {
            buttonRows++;
            column = (int16_t)(x + width - 2 - length);
        }
        buttons[i].x = column;
        // With 4 lines of text from row 5, the text fills rows 5 to 8, row 9 stays blank and the
        // first buttons stand on row 10. The next button row would be 12.
        buttons[i].y = (int16_t)(y + wrapped.lines + 1 + 2 * (buttonRows - 1));
        previousColumn = column;
    }
    // Two rows for each row of buttons: the blank one above it and its own, so the last button row
    // is also the last row of the box.
    const int16_t height = (int16_t)(wrapped.lines + 2 * buttonRows);

    // The box stays on the screen; a text too long for it is cut at the bottom.
    const int16_t shiftX = (int16_t)(clampValue(x, 0, SCREEN_WIDTH - width) - x);
    // A box taller than the screen gets 0 as its upper bound too, since the difference would be
    // negative and push the top off the screen.
    const int16_t shiftY =
        (int16_t)(clampValue(y, 0, height > SCREEN_HEIGHT ? 0 : SCREEN_HEIGHT - height) - y);
    x = (int16_t)(x + shiftX);
    y = (int16_t)(y + shiftY);
    // The buttons were placed from the old x and y, so they must move by the same shift as the box
    // or they would no longer lie under the text.
    for (int16_t i = 0; i < buttonCount; i++) {
        if (buttons[i].flags & BUTTON_DRAWN) {
            buttons[i].x = (int16_t)(buttons[i].x + shiftX);
            buttons[i].y = (int16_t)(buttons[i].y + shiftY);
        }
    }

    auto overlay = std::make_unique<screenPicture>();
    clearDisplayBuffer(&overlay->cells);
    printStringWithWrapping(text, x, y, width, foreColor, backColor, &overlay->cells);
    // The shading follows the text because it sets the back colour and opacity of all cells,
    // including those just written.
    rectangularShading(x, y, width, height, backColor, 95, &overlay->cells);
    overlayDisplayBuffer(&overlay->cells, savedScreen);
    if (buttonCount <= 0) {
        return -1;
    }
    // The click window is the shaded box: a click just below it cancels.
    return buttonInputLoop(buttons, buttonCount, x, y, width, height, nullptr);
}

// Asks a yes or no question and puts the screen back afterwards. Under autopilot the answer is yes
// without asking, and so it is during playback unless alsoDuringPlayback is set.
bool confirm(const char *prompt, bool alsoDuringPlayback) {
    if (tavrin.autopilotActive || (tavrin.inPlayback && !alsoDuringPlayback)) {
        return true;
    }
    // During playback the question is the viewer's: it is answered live, not from the
    // recording.
    struct liveAnswer {
        // This initializer runs before the constructor body clears the flag, so it keeps the old
        // value. The destructor puts it back on return, after the question has been answered.
        bool inPlayback = tavrin.inPlayback;
        liveAnswer() { tavrin.inPlayback = false; }
        ~liveAnswer() { tavrin.inPlayback = inPlayback; }
    } answeredLive;
    displayStreamScope stream;
    char yellowEscape[COLOR_ESCAPE_LENGTH + 1];
    char whiteEscape[COLOR_ESCAPE_LENGTH + 1];
    colorEscape(yellowEscape, &yellow);
    colorEscape(whiteEscape, &white);

    button buttons[2];
    for (button &b : buttons) {
        initializeButton(&b);
        // The flags are added to those initializeButton has set; assigning them would lose the
        // others, such as BUTTON_DRAWN, which the layout tests.
        b.flags |= BUTTON_TALL_CLICK | BUTTON_KEY_FLASH;
    }
    snprintf(buttons[0].text, BUTTON_TEXT_LENGTH, "     %sY%ses     ", yellowEscape, whiteEscape);
    buttons[0].hotkeys[0] = 'y';
    buttons[0].hotkeys[1] = 'Y';
    // Return accepts, while space and Escape decline.
    buttons[0].hotkeys[2] = KEY_RETURN;
    snprintf(buttons[1].text, BUTTON_TEXT_LENGTH, "     %sN%so      ", yellowEscape, whiteEscape);
    buttons[1].hotkeys[0] = 'n';
    buttons[1].hotkeys[1] = 'N';
    buttons[1].hotkeys[2] = ' ';
    buttons[1].hotkeys[3] = KEY_ESCAPE;

    auto savedScreen = std::make_unique<screenPicture>();
    const int16_t chosen = printTextBox(prompt, 33, 11, 33, &white, &interfaceBoxColor,
                                        &savedScreen->cells, buttons, 2);
    overlayDisplayBuffer(&savedScreen->cells, nullptr);
    // Only button 0 means yes, so a cancelled box counts as no.
    return chosen == 0;
}

// Digits alone for TEXT_DIGITS, otherwise printable ASCII from space to tilde. Characters
// forbidden in a file name pass here and are turned into a dash by the caller.
static bool acceptsCharacter(int16_t textEntryType, unsigned char key) {
    if (textEntryType == TEXT_DIGITS) {
        return key >= '0' && key <= '9';
    }
    return key >= ' ' && key <= '~';
}

// Lets the player edit one line and returns true for Return, false for Escape. inputText is
// written in both cases, so after false it holds the abandoned text; it needs room for maxLength
// characters and the terminator.
bool getInputTextString(char *inputText, const char *prompt, int16_t maxLength,
                        const char *defaultEntry, const char *promptSuffix, int16_t textEntryType,
                        bool useDialogBox) {
    displayStreamScope stream;
    auto savedScreen = std::make_unique<screenPicture>();
    // The suffix must have at least one character: its first one is drawn as the cursor, and its
    // length tells which column to wipe after a deletion.
    const char *suffix = (promptSuffix && promptSuffix[0]) ? promptSuffix : " ";
    if (maxLength < 0) {
        maxLength = 0;
    }
    int16_t x;
    int16_t y;
    if (!useDialogBox) {
        // Older messages are dealt with first, then the prompt goes to the message area and typing
        // starts in the column right after it.
        confirmMessages();
        temporaryMessage(prompt, 0);
        x = clampValue(MAP_OFFSET_X + strLenWithoutEscapes(prompt), 0, SCREEN_WIDTH - 1);
        y = MESSAGE_LINES - 1;
    } else {
        const int16_t promptLength = strLenWithoutEscapes(prompt);
        // As wide as the longer of prompt and entry, less two columns of the screen that are kept
        // for the margin on either side.
        const int16_t width =
            clampValue(maxLength > promptLength ? maxLength : promptLength, 0, SCREEN_WIDTH - 2);
        x = (int16_t)((SCREEN_WIDTH - width) / 2);
        y = 16;
        auto overlay = std::make_unique<screenPicture>();
        clearDisplayBuffer(&overlay->cells);
        // The box covers rows 14 to 17, with the prompt on row 15 and the entry on row 16, and
        // reaches one column beyond them on each side.
        rectangularShading((int16_t)(x - 1), 14, (int16_t)(width + 2), 4, &interfaceBoxColor, 95,
                           &overlay->cells);
        overlayDisplayBuffer(&overlay->cells, &savedScreen->cells);
        printString(prompt, x, 15, &white, &interfaceBoxColor, nullptr);
        for (int16_t i = 0; i < maxLength && x + i < SCREEN_WIDTH; i++) {
            plotCharWithColor(' ', (int16_t)(x + i), y, &black, &black);
        }
    }
    // The room is cut to the columns right of x. This has to come before the text is allocated, as
    // its size and all later positions depend on maxLength.
    if (maxLength > SCREEN_WIDTH - x) {
        maxLength = (int16_t)(SCREEN_WIDTH - x);
    }

    // The text being typed, padded with spaces to maxLength; a default that is too long is cut.
    std::vector<char> text((size_t)maxLength + 1, ' ');
    int16_t position = 0;
    for (; defaultEntry && defaultEntry[position] && position < maxLength; position++) {
        text[(size_t)position] = defaultEntry[position];
    }
    text[(size_t)maxLength] = '\0';
    // Just the part before position is printed, through a copy, since the buffer goes on with
    // padding and has no terminator there.
    printString(std::string(text.begin(), text.begin() + position).c_str(), x, y, &white, &black,
                nullptr);

    unsigned char key = 0;
    do {
        // The suffix follows the text at each turn, and its first character is drawn again in
        // reversed colours as the cursor.
        printString(suffix, (int16_t)(x + position), y, &gray, &black, nullptr);
        plotCharWithColor((unsigned char)suffix[0], (int16_t)(x + position), y, &black, &white);
        key = nextKeyPress(true);
        if (key == KEY_DELETE && position > 0) {
            // The suffix moves one column left and its old last column is wiped. With position 3
            // and a suffix of 4 characters it stood at offsets 3 to 6; now it fills 2 to 5 and
            // offset 6 is blanked.
            printString(suffix, (int16_t)(x + position - 1), y, &gray, &black, nullptr);
            plotCharWithColor(' ', (int16_t)(x + position + (int16_t)strlen(suffix) - 1), y, &black,
                              &black);
            position--;
            text[(size_t)position] = ' ';
        } else if (maxLength > 0 && acceptsCharacter(textEntryType, key)) {
            char typed = (char)key;
            if (textEntryType == TEXT_FILENAME && characterForbiddenInFilename(typed)) {
                typed = '-';
            }
            // At the end of the room the last character is typed over.
            const int16_t at = position < maxLength ? position : (int16_t)(maxLength - 1);
            // This branch asks for maxLength above 0, so the index cannot be -1 when there is no
            // room to type.
            text[(size_t)at] = typed;
            plotCharWithColor((unsigned char)typed, (int16_t)(x + at), y, &white, &black);
            if (position < maxLength) {
                position++;
            }
        }
    } while (key != KEY_RETURN && key != KEY_ESCAPE);

    if (useDialogBox) {
        overlayDisplayBuffer(&savedScreen->cells, nullptr);
    }
    // Cuts off the padding. Position is at most maxLength, and the buffer has one byte more than
    // that.
    text[(size_t)position] = '\0';
    memcpy(inputText, text.data(), (size_t)position + 1);
    return key == KEY_RETURN;
}

// Shows the item's description and returns the first hotkey of the chosen button, or -1. The box
// stays on the screen; what it covered is in savedScreen for the caller.
int32_t printCarriedItemDetails(item *theItem, int16_t x, int16_t y, int16_t width,
                                bool includeButtons, screenBuffer *savedScreen) {
    auto text = std::make_unique<char[]>(10000);
    text[0] = '\0';
    itemDetails(text.get(), theItem);
    if (!includeButtons) {
        // Without buttons printTextBox does not wait, so the wait for a key or click is made here.
        printTextBox(text.get(), x, y, width, &white, &interfaceBoxColor, savedScreen, nullptr, 0);
        waitForKeystrokeOrMouseClick();
        return -1;
    }
    char yellowEscape[COLOR_ESCAPE_LENGTH + 1];
    char whiteEscape[COLOR_ESCAPE_LENGTH + 1];
    colorEscape(yellowEscape, &yellow);
    colorEscape(whiteEscape, &white);

    // At most eight are used: apply, equip or remove, drop, throw, call, relabel and the two that
    // are not drawn.
    button buttons[20];
    int16_t count = 0;
    // The format takes the yellow and then the white escape, around the highlighted letter. The
    // first hotkey must be the command's own letter, as it is what the caller gets back.
    auto addButton = [&](const char *format, std::initializer_list<int32_t> hotkeys) {
        button &b = buttons[count++];
        initializeButton(&b);
        b.flags |= BUTTON_TALL_CLICK;
        snprintf(b.text, BUTTON_TEXT_LENGTH, format, yellowEscape, whiteEscape);
        int k = 0;
        for (const int32_t key : hotkeys) {
            b.hotkeys[k++] = key;
        }
    };
    if (theItem->category & (FOOD | POTION | SCROLL | STAFF | WAND | CHARM)) {
        addButton("   %sa%spply   ", {'a'});
    }
    if (theItem->category & (WEAPON | ARMOR | RING)) {
        if (theItem->flags & ITEM_EQUIPPED) {
            addButton("  %sr%semove   ", {'r'});
        } else {
            addButton("   %se%squip   ", {'e'});
        }
    }
    addButton("   %sd%srop    ", {'d'});
    addButton("   %st%shrow   ", {'t'});
    if (itemCanBeCalled(theItem)) {
        addButton("   %sc%sall    ", {'c'});
    }
    addButton("  %sR%selabel  ", {'R'});
    // Not drawn, but they let the inventory move its selection while the box is shown.
    addButton("", {'k', '8', ARROW_UP});
    // addButton has already raised count, so the button just made is at count - 1.
    buttons[count - 1].flags &= ~BUTTON_DRAWN;
    addButton("", {'j', '2', ARROW_DOWN});
    buttons[count - 1].flags &= ~BUTTON_DRAWN;

    const int16_t chosen = printTextBox(text.get(), x, y, width, &white, &interfaceBoxColor,
                                        savedScreen, buttons, count);
    // The first hotkey stands for the whole button: pressing 8 or the up arrow gives k as well.
    return chosen >= 0 ? buttons[chosen].hotkeys[0] : -1;
}

// The help screen's 33 rows; "****" becomes the white escape before each explanation.
static const char *const helpLines[33] = {
    "",
    "",
    "          -- Commands --",
    "",
    "          mouse  ****move cursor (including to examine monsters and terrain)",
    "          click  ****travel",
    "  control-click  ****advance one space",
    "       <return>  ****enable keyboard cursor control",
    "    <space/esc>  ****disable keyboard cursor control",
    "hjklyubn, arrow keys, or numpad  ****move or attack (control or shift to run)",
    "",
    "a/e/r/t/d/c/R/w  ****apply/equip/remove/throw/drop/call/relabel/swap an item",
    "              T  ****re-throw last item at last monster",
    " i, right-click  ****view inventory",
    "              D  ****list discovered items",
    "",
    "              z  ****rest once",
    "              Z  ****rest for 100 turns or until something happens",
    "              s  ****search for secrets (control-s: long search)",
    "           <, >  ****travel to stairs",
    "              x  ****auto-explore (control-x: fast forward)",
    "              A  ****autopilot (control-A: fast forward)",
    "              M  ****display old messages",
    "              G  ****toggle graphical tiles (when available)",
    "",
    "              S  ****suspend game and quit",
    "              Q  ****quit to title screen",
    "",
    "              \\  ****disable/enable color effects",
    "              ]  ****display/hide stealth range",
    "    <space/esc>  ****clear message or cancel command",
    "",
    "        -- press space or click to continue --",
};

// Shows rows of text over the current screen until they are acknowledged, then puts the old screen
// back. Columns left of firstShadedColumn stay as they were.
void printHelpLines(const char *const *lines, int16_t lineCount, int16_t x, int16_t y,
                    int16_t firstShadedColumn) {
    displayStreamScope stream;
    char whiteEscape[COLOR_ESCAPE_LENGTH + 1];
    colorEscape(whiteEscape, &white);
    auto overlay = std::make_unique<screenPicture>();
    auto savedScreen = std::make_unique<screenPicture>();
    clearDisplayBuffer(&overlay->cells);
    for (int16_t row = 0; row < lineCount; row++) {
        char line[TEXT_ROW_LENGTH];
        // The rows are constant, so each is copied before its mark is replaced; a row too long for
        // the copy is cut.
        snprintf(line, sizeof(line), "%s", lines[row]);
        if (char *mark = strstr(line, "****")) {
            // The escape is written over the stars without moving the text behind them, so the
            // mark must be as long as COLOR_ESCAPE_LENGTH. Only the first mark of a row is
            // replaced.
            memcpy(mark, whiteEscape, COLOR_ESCAPE_LENGTH);
        }
        printString(line, x, (int16_t)(y + row), &itemMessageColor, &black, &overlay->cells);
    }
    for (int column = 0; column < SCREEN_WIDTH; column++) {
        for (int r = 0; r < SCREEN_HEIGHT; r++) {
            overlay->cells[column][r].opacity = column >= firstShadedColumn ? 95 : 0;
        }
    }
    overlayDisplayBuffer(&overlay->cells, &savedScreen->cells);
    waitForAcknowledgment();
    overlayDisplayBuffer(&savedScreen->cells, nullptr);
}

void printHelpScreen() {
    printHelpLines(helpLines, 33, 22, 0, MAP_OFFSET_X);
    updateFlavorText();
    updateMessageDisplay();
}

// Lists the first count kinds of a category, one per row from y. Identified kinds show their
// glyph; the others are grey, with a good or bad mark if one is known and their share of the
// remaining frequency. A category without a table draws nothing.
void printDiscoveries(uint16_t category, int16_t count, displayGlyph glyph, int16_t x, int16_t y,
                      screenBuffer *buffer) {
    const itemKind *table = tableForItemCategory(category);
    if (!table) {
        return;
    }
    int totalFrequency = 0;
    for (int16_t i = 0; i < count; i++) {
        if (!table[i].identified) {
            // Identified kinds are left out, so the shares are among the unknown ones alone:
            // frequencies 30 and 10 give 75% and 25%, and a kind with frequency 0 shows no share.
            // The division rounds down, so the shares may add up to less than 100.
            totalFrequency += table[i].frequency;
        }
    }
    for (int16_t i = 0; i < count; i++) {
        const itemKind &kind = table[i];
        const int16_t row = (int16_t)(y + i);
        color textColor = white;
        if (kind.identified) {
            plotCharToBuffer(glyph, x, row, &itemColor, &black, buffer);
        } else {
            textColor = darkGray;
            const int16_t mark = magicCharDiscoverySuffix(category, i);
            if (mark != 0) {
                color markColor = mark > 0 ? goodMessageColor : badMessageColor;
                // Mixing in half black dims the mark to suit the grey name beside it.
                applyColorAverage(&markColor, &black, 50);
                plotCharToBuffer(mark > 0 ? 207 : 208, x, row, &markColor, &black, buffer);
            }
        }
        char name[TEXT_ROW_LENGTH];
        snprintf(name, sizeof(name), "%s", kind.name);
        name[0] = upperCase(name[0]);
        if (!kind.identified && totalFrequency > 0 && kind.frequency > 0) {
            char share[16];
            snprintf(share, sizeof(share), " (%i%%)", kind.frequency * 100 / totalFrequency);
            appendTextWithoutSplittingEscapes(name, share, sizeof(name));
        }
        printString(name, (int16_t)(x + 2), row, &textColor, &black, buffer);
    }
}

// Each list starts one row below its heading. Scrolls have rows 5 to 19 before the rings' heading
// and staffs rows 5 to 17 before the wands', so more than 15 scroll or 13 staff kinds would run
// into the next list.
void printDiscoveriesScreen() {
    displayStreamScope stream;
    auto overlay = std::make_unique<screenPicture>();
    auto savedScreen = std::make_unique<screenPicture>();
    clearDisplayBuffer(&overlay->cells);
    screenBuffer *b = &overlay->cells;
    printString("-- SCROLLS --", 23, 4, &flavorTextColor, &black, b);
    printDiscoveries(SCROLL, NUMBER_SCROLL_KINDS, 202, 24, 5, b);
    printString("-- RINGS --", 23, 20, &flavorTextColor, &black, b);
    printDiscoveries(RING, NUMBER_RING_KINDS, 203, 24, 21, b);
    printString("-- POTIONS --", 50, 4, &flavorTextColor, &black, b);
    printDiscoveries(POTION, NUMBER_POTION_KINDS, 130, 51, 5, b);
    printString("-- STAFFS --", 74, 4, &flavorTextColor, &black, b);
    printDiscoveries(STAFF, NUMBER_STAFF_KINDS, 174, 75, 5, b);
    printString("-- WANDS --", 74, 18, &flavorTextColor, &black, b);
    printDiscoveries(WAND, NUMBER_WAND_KINDS, 229, 75, 19, b);
    printString("-- press any key to continue --", 41, 30, &itemMessageColor, &black, b);
    for (int x = 0; x < SCREEN_WIDTH; x++) {
        for (int y = 0; y < SCREEN_HEIGHT; y++) {
            (*b)[x][y].opacity = x < SIDEBAR_WIDTH ? 0 : 95;
        }
    }
    overlayDisplayBuffer(b, &savedScreen->cells);
    waitForKeystrokeOrMouseClick();
    overlayDisplayBuffer(&savedScreen->cells, nullptr);
}

// Draws straight to the screen after blacking it out and saves nothing, so the caller has to draw
// whatever comes next.
void printHighScores(bool hiliteMostRecent) {
    highScoreEntry list[HIGH_SCORE_COUNT];
    const int newest = getHighScoresList(list);
    blackOutScreen();
    int longest = 0;
    // The first entry with a score below 1 ends the list, here and in the drawing loop.
    for (int i = 0; i < HIGH_SCORE_COUNT && list[i].score >= 1; i++) {
        const int length = (int)strlen(list[i].description);
        longest = length > longest ? length : longest;
    }
    // The table moves left for long descriptions, but no further than the screen's edge;
    // whatever still does not fit is cut at the right edge.
    const int16_t left = clampValue(76 - longest < 20 ? 76 - longest : 20, 0, 20);
    printString("-- HIGH SCORES --", 42, 0, &itemMessageColor, &black, nullptr);
    for (int i = 0; i < HIGH_SCORE_COUNT && list[i].score >= 1; i++) {
        color textColor = itemMessageColor;
        if (!(hiliteMostRecent && i == newest)) {
            textColor = white;
            // The rows fade with rank: the first stays white, the 13th is mixed with 25 percent
            // black and the 25th with 50.
            applyColorAverage(&textColor, &black, (int16_t)(i * 50 / 24));
        }
        const int16_t row = (int16_t)(i + 2);
        char text[TEXT_ROW_LENGTH];
        snprintf(text, sizeof(text), "%s%i)", i + 1 < 10 ? " " : "", i + 1);
        printString(text, left, row, &textColor, &black, nullptr);
        snprintf(text, sizeof(text), "%li", (long)list[i].score);
        printString(text, (int16_t)(left + 5), row, &textColor, &black, nullptr);
        printString(list[i].date, (int16_t)(left + 12), row, &textColor, &black, nullptr);
        printString(list[i].description, (int16_t)(left + 23), row, &textColor, &black, nullptr);
    }
    const char *prompt = "Press space to continue.";
    printString(prompt, (int16_t)((SCREEN_WIDTH - strLenWithoutEscapes(prompt)) / 2),
                SCREEN_HEIGHT - 1, &goodMessageColor, &black, nullptr);
    commitDraws();
    waitForAcknowledgment();
}
