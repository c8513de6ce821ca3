// Buttons: their look in each state, button groups following the mouse and the hotkeys, and the
// input loop of a group.
#include "Buttons.h"

#include <cmath>
#include <memory>
#include <numbers>

#include "IO.h"
#include "Math.h"

// Draws text buttons and runs groups of them until one is chosen. A group must first pass through
// initializeButtonState, which saves the screen, draws the buttons into the group's own picture
// and marks the cells they cover. Mouse and key events then update focused, depressed and chosen
// (-1 for none) and redraw single buttons into that picture. buttonInputLoop shows the picture,
// waits for an event, hands it to processButtonInput and lays the saved screen back, round after
// round.
void initializeButton(button *theButton) {
    *theButton = button{};
    theButton->flags =
        BUTTON_DRAWN | BUTTON_ENABLED | BUTTON_GRADIENT | BUTTON_HOVER_TINT | BUTTON_KEY_FLASH;
    theButton->buttonColor = interfaceButtonColor;
    theButton->opacity = 100;
}

// Rises from 0 at the first character to 100 in the middle and falls back to 0 at the last; the
// cast drops the fraction. A label of five characters has max 4 and gives 0, 70, 100, 70, 0.
int16_t smoothHiliteGradient(int16_t i, int16_t max) {
    if (max == 0) {
        return 0;
    }
    // Only what is shown depends on this, so floating point is fine here.
    return (int16_t)(100 * std::sin(std::numbers::pi * i / max));
}

// The luma-weighted squared difference of two colours, times 10,000 (weights 0.2126, 0.7152 and
// 0.0722), exact in integers.
static int64_t scaledLumaDifference(const color *a, const color *b) {
    const int64_t dr = a->red - b->red;
    const int64_t dg = a->green - b->green;
    const int64_t db = a->blue - b->blue;
    return 2126 * dr * dr + 7152 * dg * dg + 722 * db * db;
}

void drawButton(const button *theButton, buttonLook look, screenBuffer *buffer) {
    if (!(theButton->flags & BUTTON_DRAWN)) {
        return;
    }
    displayStreamScope stream;
    const int16_t width = strLenWithoutEscapes(theButton->text);

    color textColor = (theButton->flags & BUTTON_ENABLED) ? white : gray;
    // With BUTTON_GRADIENT the label runs from edge at both ends to mid in the middle. edge is
    // fixed before the hover and pressed changes, so those show towards the middle and leave the
    // ends alone.
    color mid = theButton->buttonColor;
    color edge = mid;
    applyColorAverage(&edge, &black, 50);

    if (look == BUTTON_STATE_HOVER && (theButton->flags & BUTTON_HOVER_TINT)) {
        applyColorAverage(&textColor, &buttonHoverColor, 25);
        applyColorAverage(&mid, &buttonHoverColor, 25);
    }
    if (look == BUTTON_STATE_PRESSED) {
        applyColorAverage(&mid, &black, 75);
        // Too dark a colour would hardly change when pressed: it lights up instead.
        if (scaledLumaDifference(&mid, &theButton->buttonColor) < 50 * 10000) {
            // The test works on values scaled by 10,000: a change of 8 in green alone gives 7152 x
            // 64 = 457,728, below 500,000, so the button lights up, while a change of 9 gives
            // 579,312 and the darker colour stays.
            mid = theButton->buttonColor;
            applyColorAverage(&mid, &buttonHoverColor, 50);
        }
    }
    // Hovered and pressed buttons are shown more solid: opacity 50 gives 50 x -50 / 100 + 100 =
    // 75, and 80 gives 84. At 100 the look makes no difference.
    const int opacity = theButton->opacity;
    const int16_t shownOpacity =
        (int16_t)(look == BUTTON_STATE_NORMAL ? opacity : opacity * (opacity - 100) / 100 + 100);

    int symbolIndex = 0;
    int j = 0; // visible characters so far
    // i walks the bytes and j the visible characters, since colour escapes take bytes but no cell.
    // Cells left of column 0 are not plotted but still counted, so the rest of the label keeps its
    // place.
    for (int i = 0; theButton->text[i] && theButton->x + j < SCREEN_WIDTH;) {
        if (theButton->text[i] == COLOR_ESCAPE) {
            i = decodeMessageColor(theButton->text, i, &textColor);
            continue;
        }
        color back = mid;
        if (theButton->flags & BUTTON_GRADIENT) {
            back = edge;
            applyColorAverage(&back, &mid, smoothHiliteGradient((int16_t)j, (int16_t)(width - 1)));
        }
        color fore = textColor;
        if (look == BUTTON_STATE_PRESSED) {
            applyColorAverage(&fore, &back, 30);
        }
        if (theButton->opacity < 100) {
            applyColorAverage(&fore, &back, (int16_t)(100 - shownOpacity));
        }
        bakeColor(&fore);
        bakeColor(&back);
        separateColors(&fore, &back);

        const unsigned char byte = (unsigned char)theButton->text[i];
        displayGlyph glyph = byte > 127 ? (displayGlyph)'?' : (displayGlyph)byte;
        // Asterisks take the entries of symbols in order. An entry of 0 leaves the asterisk in
        // place but is used up all the same, and asterisks beyond BUTTON_SYMBOL_COUNT stay as they
        // are.
        if (glyph == '*') {
            if (symbolIndex < BUTTON_SYMBOL_COUNT && theButton->symbols[symbolIndex] != 0) {
                glyph = (displayGlyph)theButton->symbols[symbolIndex];
            }
            symbolIndex++;
        }
        const int16_t x = (int16_t)(theButton->x + j);
        const int16_t y = theButton->y;
        if (x >= 0 && y >= 0 && y < SCREEN_HEIGHT) {
            if (buffer) {
                plotCharToBuffer(glyph, x, y, &fore, &back, buffer);
                (*buffer)[x][y].opacity = (uint8_t)(shownOpacity < 0 ? 0 : shownOpacity);
            } else {
                plotCharWithColor(glyph, x, y, &fore, &back);
            }
        }
        j++;
        i++;
    }
}

void drawButtonsInState(buttonState *state) {
    for (int i = 0; i < state->count; i++) {
        if (state->buttons[i].flags & BUTTON_DRAWN) {
            drawButton(&state->buttons[i], BUTTON_STATE_NORMAL, &state->drawingBuffer);
        }
    }
}

void initializeButtonState(buttonState *state, const button *buttons, int16_t count, int16_t winX,
                           int16_t winY, int16_t winWidth, int16_t winHeight) {
    if (count < 0) {
        count = 0;
    }
    if (count > MAX_BUTTON_COUNT) {
        count = MAX_BUTTON_COUNT;
    }
    state->focused = state->depressed = state->chosen = -1;
    state->count = count;
    for (int i = 0; i < count; i++) {
        state->buttons[i] = buttons[i];
    }
    state->winX = winX;
    state->winY = winY;
    state->winWidth = winWidth;
    state->winHeight = winHeight;

    // The drawing picture is cleared before the buttons go in, because the loop below takes a cell
    // with any opacity, which drawButton sets, as covered by a button.
    copyDisplayBuffer(&state->restoreBuffer, &displayBuffer);
    clearDisplayBuffer(&state->drawingBuffer);
    drawButtonsInState(state);
    // The restore picture is opaque exactly where buttons are drawn, so laying it over the
    // screen puts back only what they cover.
    for (int x = 0; x < SCREEN_WIDTH; x++) {
        for (int y = 0; y < SCREEN_HEIGHT; y++) {
            state->restoreBuffer[x][y].opacity = state->drawingBuffer[x][y].opacity ? 100 : 0;
        }
    }
}

// The first drawn and enabled button whose label covers the cell, or -1.
static int16_t buttonAt(const buttonState *state, int x, int y) {
    for (int16_t i = 0; i < state->count; i++) {
        const button &b = state->buttons[i];
        if (!(b.flags & BUTTON_DRAWN) || !(b.flags & BUTTON_ENABLED)) {
            continue;
        }
        const bool rowMatches =
            y == b.y || ((b.flags & BUTTON_TALL_CLICK) && (y == b.y - 1 || y == b.y + 1));
        // A label of five visible characters at x 10 covers columns 10 to 14. Colour escapes are
        // left out of the width, as in drawButton, so the clickable columns match the drawn ones.
        if (rowMatches && x >= b.x && x < b.x + strLenWithoutEscapes(b.text)) {
            return i;
        }
    }
    return -1;
}

static void redrawButton(buttonState *state, int16_t index, buttonLook look) {
    drawButton(&state->buttons[index], look, &state->drawingBuffer);
}

static int16_t processMouseEvent(buttonState *state, bool *canceled, const inputEvent *event) {
    // The last highlight is dropped before the new cell is looked up, so a button the pointer
    // leaves, even a pressed one, looks normal again. depressed is kept, so dragging back onto
    // that button shows it pressed.
    if (state->focused >= 0) {
        redrawButton(state, state->focused, BUTTON_STATE_NORMAL);
        state->focused = -1;
    }
    const int x = event->data1;
    const int y = event->data2;
    const int16_t under = buttonAt(state, x, y);
    if (under >= 0) {
        state->focused = under;
        if (event->type == leftButtonDownEvent) {
            state->depressed = under;
        }
    }

    if (event->type == leftButtonDownEvent) {
        if (under >= 0) {
            redrawButton(state, under, BUTTON_STATE_PRESSED);
        }
        return -1;
    }
    if (event->type == pointerEnteredCellEvent) {
        if (under >= 0 && state->depressed < 0) {
            redrawButton(state, under, BUTTON_STATE_HOVER);
        } else if (under >= 0 && under == state->depressed) {
            redrawButton(state, under, BUTTON_STATE_PRESSED);
        }
        return -1;
    }

    // A release: it chooses the button it was pressed on, and nothing elsewhere.
    if (under >= 0 && under == state->depressed) {
        state->chosen = state->depressed;
        return state->chosen;
    }
    // Noted before depressed is cleared: a press on a button that is dragged out of the window and
    // released lets go of the button without cancelling the group.
    const bool nothingPressed = state->depressed < 0;
    if (state->depressed >= 0) {
        redrawButton(state, state->depressed, BUTTON_STATE_NORMAL);
    }
    if (state->focused >= 0) {
        redrawButton(state, state->focused, BUTTON_STATE_NORMAL);
    }
    state->depressed = -1;
    const bool insideWindow = x >= state->winX && x < state->winX + state->winWidth &&
                              y >= state->winY && y < state->winY + state->winHeight;
    if (nothingPressed && !insideWindow && canceled) {
        *canceled = true;
    }
    return -1;
}

static bool isHotkeyOf(const button &b, int32_t key) {
    for (int k = 0; k < BUTTON_HOTKEY_COUNT && b.hotkeys[k]; k++) {
        if (b.hotkeys[k] == key) {
            return true;
        }
    }
    return false;
}

static int16_t processKey(buttonState *state, bool *canceled, int32_t key) {
    // The first button with the key wins. Hotkeys are tried before escape and space, so a button
    // that has one of those as its hotkey is chosen and the group is not cancelled.
    for (int16_t i = 0; i < state->count; i++) {
        const button &b = state->buttons[i];
        if (!isHotkeyOf(b, key)) {
            continue;
        }
        // A button that is not drawn can still be chosen by its hotkey; only the redraws and the
        // flash are skipped.
        if (b.flags & BUTTON_DRAWN) {
            if (state->depressed >= 0) {
                redrawButton(state, state->depressed, BUTTON_STATE_NORMAL);
            }
            if (state->focused >= 0) {
                redrawButton(state, state->focused, BUTTON_STATE_NORMAL);
            }
            if (b.flags & BUTTON_KEY_FLASH) {
                redrawButton(state, i, BUTTON_STATE_PRESSED);
                // The saved screen goes down first, so a partly transparent button blends with
                // what was under it and not with its own former look. The pause then holds the
                // pressed look before the choice is returned.
                overlayDisplayBuffer(&state->restoreBuffer, nullptr);
                overlayDisplayBuffer(&state->drawingBuffer, nullptr);
                if (tavrin.inPlayback && !tavrin.playbackIsPaused) {
                    pauseAnimation(1000);
                } else {
                    pauseVarnok(50);
                }
            }
        }
        state->chosen = i;
        return i;
    }
    if ((key == KEY_ESCAPE || key == ' ') && canceled) {
        *canceled = true;
    }
    return -1;
}

int16_t processButtonInput(buttonState *state, bool *canceled, const inputEvent *event) {
    switch (event->type) {
    case leftButtonDownEvent:
    case leftButtonUpEvent:
    case pointerEnteredCellEvent:
        return processMouseEvent(state, canceled, event);
    case keyPressEvent:
        return processKey(state, canceled, event->data1);
    default:
        return -1;
    }
}

int16_t buttonInputLoop(const button *buttons, int16_t count, int16_t winX, int16_t winY,
                        int16_t winWidth, int16_t winHeight, inputEvent *returnedEvent) {
    displayStreamScope stream;
    auto state = std::make_unique<buttonState>();
    initializeButtonState(state.get(), buttons, count, winX, winY, winWidth, winHeight);

    inputEvent event;
    int16_t chosen = -1;
    bool canceled = false;
    do {
        overlayDisplayBuffer(&state->drawingBuffer, nullptr);
        nextVarnokEvent(&event, true, false, false);
        chosen = processButtonInput(state.get(), &canceled, &event);
        // Done after every event, so partly transparent buttons do not build up from round to
        // round and the buttons are gone from the screen when the loop ends.
        overlayDisplayBuffer(&state->restoreBuffer, nullptr);
        if (event.type == invalidEvent) {
            canceled = true; // the console has no more input to give
        }
    } while (chosen == -1 && !canceled);

    if (returnedEvent) {
        *returnedEvent = event;
    }
    return chosen;
}
