/*
 * Keeps a grid of cells, row after row, and updates it from a stream of terminal output. Text
 * enters through feed, which handles plain control characters itself, hands escapes to control and
 * sends the rest to print; colour sequences go on from control to colors. The cursor, the colours
 * in force and the pending wrap persist from one feed to the next, so output may come in several
 * pieces, as long as no escape is split between them. Sequences that cannot be followed become
 * test failures, many of them only in strict mode.
 */
#include "support/TerminalEmulator.h"

#include <algorithm>
#include <gtest/gtest.h>

#include "Term_local.h"

namespace {

int rgbOf(termColor c) {
    // Rounds to the nearest byte: 0.5 gives 127.5 + 0.5 = 128, and 1.0 gives 255.
    auto byte = [](float component) { return (int)(255 * component + 0.5f); };
    return (byte(c.red) << 16) | (byte(c.green) << 8) | byte(c.blue);
}

// The colour of a 256-colour palette entry.
int paletteColor(int entry) {
    // The first 16 entries keep their number instead of an RGB value, so entry 9 compares equal to
    // the bright colour that SGR 91 sets.
    if (entry < 16) {
        return emulatedTerminal::BASIC_COLOR + entry;
    }
    return rgbOf(color256(entry));
}

} // namespace

emulatedTerminal::emulatedTerminal(int columns, int rows, bool strict)
    : columns(columns), rows(rows), strict(strict), cells((size_t)(columns * rows)) {}

// Both ends are included, and the range runs on through whole rows between them, as text does.
// With 80 columns, (5, 2) to (79, 2) covers cells 165 to 239.
void emulatedTerminal::erase(int fromX, int fromY, int toX, int toY) {
    // Erased cells take the background in force, as on terminals that erase in it.
    for (int i = fromY * columns + fromX; i <= toY * columns + toX; i++) {
        cells[(size_t)i] = {' ', DEFAULT_COLOR, back};
    }
}

void emulatedTerminal::print(char c) {
    // A character in the last column leaves the cursor on it, and only the next character moves to
    // a new row. The bottom right cell can therefore be filled without scrolling the screen.
    if (wrapPending) {
        wrapPending = false;
        x = 0;
        if (y + 1 < rows) {
            y++;
        } else {
            // Scrolls up one row: the rotation brings the old top row to the bottom, where it is
            // then erased.
            std::rotate(cells.begin(), cells.begin() + columns, cells.end());
            erase(0, rows - 1, columns - 1, rows - 1);
        }
    }
    // Bold is applied here and not when it is set, so "1;31" and "31;1" both show basic colour 1 +
    // 8 = 9. A foreground from the palette, from 24-bit colour or from codes 90 to 97 is not
    // changed by it.
    const int shownFore = foreBasic >= 0 ? BASIC_COLOR + foreBasic + (bold ? 8 : 0) : fore;
    cells[(size_t)(y * columns + x)] = {c, shownFore, back};
    last = c;
    if (x + 1 < columns) {
        x++;
    } else {
        wrapPending = true;
    }
}

void emulatedTerminal::colors(const std::vector<int> &p) {
    for (size_t k = 0; k < p.size(); k++) {
        const int code = p[k];
        if (code == 0) {
            fore = back = DEFAULT_COLOR;
            foreBasic = -1;
            bold = false;
        } else if (code == 1) {
            bold = true;
        } else if (code == 22) {
            bold = false;
        } else if (code >= 30 && code <= 37) {
            // Leaves fore alone, since print prefers foreBasic while it is not negative. The other
            // codes that set a foreground must put foreBasic back to -1, or their colour would
            // stay hidden.
            foreBasic = code - 30;
        } else if (code >= 90 && code <= 97) {
            foreBasic = -1;
            fore = BASIC_COLOR + code - 90 + 8;
        } else if (code == 39) {
            foreBasic = -1;
            fore = DEFAULT_COLOR;
        } else if (code >= 40 && code <= 47) {
            back = BASIC_COLOR + code - 40;
        } else if (code >= 100 && code <= 107) {
            back = BASIC_COLOR + code - 100 + 8;
        } else if (code == 49) {
            back = DEFAULT_COLOR;
        } else if (code == 38 || code == 48) {
            int color = DEFAULT_COLOR;
            // Steps k over the colour's own parameters, two for the palette form and four for
            // 24-bit colour. Without that, the last 1 of "38;5;1" would be read again as bold.
            if (k + 2 < p.size() && p[k + 1] == 5) {
                color = paletteColor(p[k + 2]);
                k += 2;
            } else if (k + 4 < p.size() && p[k + 1] == 2) {
                color = (p[k + 2] << 16) | (p[k + 3] << 8) | p[k + 4];
                k += 4;
            } else {
                ADD_FAILURE() << "a colour without its parameters";
                // What follows cannot be told apart from the missing parameters, so the rest of
                // the sequence is dropped.
                return;
            }
            if (code == 38) {
                foreBasic = -1;
                fore = color;
            } else {
                back = color;
            }
        } else if (strict) {
            ADD_FAILURE() << "unexpected colour parameter " << code;
        }
    }
}

// An escape sequence starting at text[*i]; *i is left on its last byte.
void emulatedTerminal::control(const std::string &text, size_t *i) {
    const size_t start = *i;
    if (start + 1 >= text.size()) {
        ADD_FAILURE() << "an escape at the end of the text";
        return;
    }
    const char kind = text[start + 1];
    if (kind == 'M') {
        // Reverse index: up a row. On the top row a terminal scrolls the screen down, which the
        // layer never means to.
        if (y > 0) {
            y--;
        } else if (strict) {
            ADD_FAILURE() << "ESC M on the top row scrolls the screen";
        }
        wrapPending = false;
        *i = start + 1;
        return;
    }
    if (kind != '[') {
        if (strict) {
            ADD_FAILURE() << "unexpected escape " << text.substr(start + 1, 2);
        }
        if (kind == ']') {
            // An operating system command, up to BEL or ESC backslash.
            size_t end = start + 2;
            // When no terminator comes, end reaches the end of the text and feed stops there.
            while (end < text.size() && text[end] != '\007' &&
                   !(text[end] == '\033' && end + 1 < text.size() && text[end + 1] == '\\')) {
                end++;
            }
            *i = end < text.size() && text[end] == '\033' ? end + 1 : end;
        } else {
            // ESC ( B and its likes take one byte more.
            *i = start + ((kind == '(' || kind == ')') ? 2 : 1);
        }
        return;
    }
    size_t end = start + 2;
    const bool privateMode = end < text.size() && (text[end] == '?' || text[end] == '>');
    if (privateMode) {
        end++;
    }
    std::vector<int> parameters;
    int number = -1;
    while (end < text.size() && (isdigit((unsigned char)text[end]) || text[end] == ';')) {
        if (text[end] == ';') {
            // An empty parameter counts as 0, so ";5" gives 0 and 5.
            parameters.push_back(number < 0 ? 0 : number);
            number = -1;
        } else {
            number = (number < 0 ? 0 : 10 * number) + (text[end] - '0');
        }
        end++;
    }
    // Stores the number that no semicolon followed; "5;" gives 5 and 0. With neither digits nor
    // semicolons the list stays empty.
    if (number >= 0 || !parameters.empty()) {
        parameters.push_back(number < 0 ? 0 : number);
    }
    *i = end;
    if (end >= text.size()) {
        ADD_FAILURE() << "an unfinished escape";
        return;
    }
    if (privateMode) {
        if (strict) {
            ADD_FAILURE() << "unexpected private escape " << text.substr(start + 1, end - start);
        }
        return;
    }
    // A parameter that is missing or 0 takes the fallback. ESC [ H thus goes to row 1, column 1,
    // which is (0, 0) here, and ESC [ 0 A still moves up by one.
    auto parameter = [&](size_t k, int fallback) {
        return k < parameters.size() && parameters[k] != 0 ? parameters[k] : fallback;
    };
    const char final = text[end];
    if (final == 'm') {
        // A bare ESC [ m means reset, the same as code 0.
        colors(parameters.empty() ? std::vector<int>{0} : parameters);
        return;
    }
    switch (final) {
    case 'H':
    case 'f':
        y = parameter(0, 1) - 1;
        x = parameter(1, 1) - 1;
        break;
    case 'A':
        y -= parameter(0, 1);
        break;
    case 'B':
        y += parameter(0, 1);
        break;
    case 'C':
        x += parameter(0, 1);
        break;
    case 'D':
        x -= parameter(0, 1);
        break;
    case 'G':
        x = parameter(0, 1) - 1;
        break;
    case 'd':
        y = parameter(0, 1) - 1;
        break;
    case 'J':
        if (parameter(0, 0) == 2) {
            erase(0, 0, columns - 1, rows - 1);
        } else if (parameter(0, 0) == 0) {
            erase(x, y, columns - 1, rows - 1);
        }
        return; // the cursor stays, waiting to wrap or not
    case 'K':
        erase(x, y, columns - 1, y);
        return;
    case 'b':
        // Goes through print, so repeats wrap, scroll and take the colours in force like typed
        // characters.
        for (int n = parameter(0, 1); n > 0; n--) {
            print(last);
        }
        return;
    default:
        if (strict) {
            ADD_FAILURE() << "unexpected escape " << text.substr(start + 1, end - start);
        }
        return;
    }
    // Reached by the cursor moves only. A move cancels the pending wrap, and one that goes too far
    // stops at the edge: ESC [ 99 C on 80 columns ends in column 79.
    wrapPending = false;
    x = std::clamp(x, 0, columns - 1);
    y = std::clamp(y, 0, rows - 1);
}

void emulatedTerminal::feed(const std::string &text) {
    for (size_t i = 0; i < text.size(); i++) {
        const char c = text[i];
        if (c == '\033') {
            // control leaves i on the last byte of the escape, and the loop's own step then passes
            // it.
            control(text, &i);
        } else if (c == '\r') {
            x = 0;
            wrapPending = false;
        } else if (c == '\b') {
            x = x > 0 ? x - 1 : 0;
            wrapPending = false;
        } else if (c == '\n') {
            // Down a row in the same column (the driver adds no carriage return). On the last
            // row a terminal scrolls the screen up, which the layer never means to.
            if (y + 1 < rows) {
                y++;
            } else if (strict) {
                ADD_FAILURE() << "a line feed on the last row scrolls the screen";
            }
            wrapPending = false;
        } else if ((unsigned char)c < 32 || c == 127) {
            if (strict) {
                ADD_FAILURE() << "unexpected control character " << (int)(unsigned char)c;
            }
        } else {
            // Bytes from 128 up come here too, one cell for each byte, so a UTF-8 character of
            // several bytes takes several cells.
            print(c);
        }
    }
}
