// The terminal layer's picture: the cells as drawn, the cells as the terminal shows them, and the
// escape sequences that bring the terminal from the one to the other with as few bytes as will
// do. Curses' own screen is not used for the picture; curses only starts and ends the terminal,
// reads the keys and draws the minimum-size screen.
#include <cstdio>
#include <string>

#include "Term_local.h"

termCell *cell_buffer = nullptr;
termCell *shown_buffer = nullptr;

namespace {

// What the terminal has in force between flushes; unknown after a start, a resize or curses'
// own drawing.
struct outputState {
    bool known = false; // the colours in force are known
    termShade fore = 0; // TERM_ANY_SHADE: the terminal's default foreground
    termShade back = 0; // TERM_ANY_SHADE: the terminal's default background
    labColor foreLab;   // what the colours in force look like
    labColor backLab;
    bool bold = false; // 16 colours: the bright half of the foregrounds
    int cursorX = -1;  // -1: the cursor's place is not known
    int cursorY = -1;
} out;

void forgetTerminalState() {
    out = {};
    if (shown_buffer != nullptr) {
        for (int i = 0; i < bufferColumns * bufferRows; i++) {
            shown_buffer[i] = termCell{};
            shown_buffer[i].ch = -1; // differs from every cell that can be drawn
        }
    }
}

int printableCharacter(int ch) {
    // Characters that take exactly one cell; anything else is shown as a space (the terminal
    // would draw a control character as two cells, or not at all).
    return (ch >= 32 && ch <= 126) ? ch : ' ';
}

float clampComponent(float c) {
    return c < 0 ? 0 : (c > 1 ? 1 : c);
}

termColor clampColor(termColor c) {
    return {clampComponent(c.red), clampComponent(c.green), clampComponent(c.blue)};
}

int componentByte(float c) {
    return (int)(255 * c + 0.5f);
}

termShade trueColorShade(termColor c) {
    return (componentByte(c.red) << 16) | (componentByte(c.green) << 8) | componentByte(c.blue);
}

void appendNumber(std::string &text, int n) {
    char digits[12];
    snprintf(digits, sizeof(digits), "%d", n);
    text += digits;
}

// The parameters of a colour in force, after the separator.
void appendShade(std::string &text, bool foreground, termShade shade) {
    switch (colormode) {
    case TERM_COLORS_16:
        text += foreground ? '3' : '4';
        text += (char)('0' + shade % 8);
        break;
    case TERM_COLORS_256:
        text += foreground ? "38;5;" : "48;5;";
        appendNumber(text, shade);
        break;
    default:
        text += foreground ? "38;2;" : "48;2;";
        appendNumber(text, (shade >> 16) & 0xFF);
        text += ';';
        appendNumber(text, (shade >> 8) & 0xFF);
        text += ';';
        appendNumber(text, shade & 0xFF);
        break;
    }
}

// Puts the shown cell's colours in force, in one escape sequence, sending only those that
// differ.
void setColors(std::string &text, const termCell &cell) {
    const bool foreNeeded = cell.fore != TERM_ANY_SHADE && (!out.known || cell.fore != out.fore);
    const bool backNeeded = !out.known || cell.back != out.back;
    if (!foreNeeded && !backNeeded) {
        return;
    }
    text += "\033[";
    bool first = true;
    auto separate = [&] {
        if (!first) {
            text += ';';
        }
        first = false;
    };
    if (!out.known) {
        // From the terminal's defaults: bold off, and whichever colours the cell needs.
        separate();
        text += '0';
        out.known = true;
        out.fore = TERM_ANY_SHADE;
        out.back = TERM_ANY_SHADE;
        out.bold = false;
    }
    if (foreNeeded) {
        // With 16 colours a bright foreground is its basic colour in bold: either may be the
        // only part that changes.
        const bool basic = colormode == TERM_COLORS_16;
        if (basic && (cell.fore >= 8) != out.bold) {
            separate();
            text += cell.fore >= 8 ? "1" : "22";
            out.bold = cell.fore >= 8;
        }
        if (!basic || out.fore == TERM_ANY_SHADE || out.fore % 8 != cell.fore % 8) {
            separate();
            appendShade(text, true, cell.fore);
        }
        out.fore = cell.fore;
        out.foreLab = cell.foreLab;
    }
    if (backNeeded) {
        separate();
        appendShade(text, false, cell.back);
        out.back = cell.back;
        out.backLab = cell.backLab;
    }
    text += 'm';
}

// What a shade of the colour mode looks like.
labColor labOfShade(termShade shade) {
    if (colormode == TERM_COLORS_256) {
        return labOf256(shade);
    }
    return labOf({(float)((shade >> 16) & 0xFF) / 255, (float)((shade >> 8) & 0xFF) / 255,
                  (float)(shade & 0xFF) / 255});
}

// Whether a shade that looks like shownLab shows the colour wanted (whose nearest shade misses
// it by miss) as well as the eye can tell. With 16 colours only the chosen colour will do.
bool looksTheSame(termShade shade, labColor shownLab, termShade wanted, labColor wantedLab,
                  float miss) {
    return shade == wanted ||
           (colormode != TERM_COLORS_16 && shade != TERM_ANY_SHADE && wanted != TERM_ANY_SHADE &&
            labDistance(shownLab, wantedLab) <= miss + TERM_UNSEEN_CHANGE);
}

// Whether the terminal already shows the drawn cell as well as the eye can tell.
bool showsAlready(const termCell &shown, const termCell &drawn) {
    if (shown.ch != drawn.ch) {
        return false;
    }
    if (!looksTheSame(shown.back, shown.backLab, drawn.back, drawn.backLab, drawn.backMiss)) {
        return false;
    }
    return drawn.ch == ' ' ||
           looksTheSame(shown.fore, shown.foreLab, drawn.fore, drawn.foreLab, drawn.foreMiss);
}

// The cell to show for a drawn one: its character, and the colours in force where they look
// the same as the nearest (so that no colour need be sent), else the nearest.
termCell cellToShow(const termCell &drawn) {
    termCell cell;
    cell.ch = drawn.ch;
    cell.fore = drawn.fore;
    cell.back = drawn.back;
    if (out.known &&
        looksTheSame(out.back, out.backLab, drawn.back, drawn.backLab, drawn.backMiss)) {
        cell.back = out.back;
    }
    if (drawn.ch != ' ' && out.known &&
        looksTheSame(out.fore, out.foreLab, drawn.fore, drawn.foreLab, drawn.foreMiss)) {
        cell.fore = out.fore;
    }
    if (colormode != TERM_COLORS_16) {
        cell.backLab = cell.back == out.back && out.known ? out.backLab : labOfShade(cell.back);
        if (cell.fore != TERM_ANY_SHADE) {
            cell.foreLab = cell.fore == out.fore && out.known ? out.foreLab : labOfShade(cell.fore);
        }
    }
    return cell;
}

// A relative move: ESC [ n and the letter, n left out when it is 1.
std::string relativeMove(int n, char letter) {
    std::string text = "\033[";
    if (n != 1) {
        appendNumber(text, n);
    }
    text += letter;
    return text;
}

// The shortest sequence that takes the cursor to column x, row y.
std::string cursorMove(int x, int y) {
    std::string best = "\033[";
    if (x != 0 || y != 0) {
        appendNumber(best, y + 1);
        if (x != 0) {
            best += ';';
            appendNumber(best, x + 1);
        }
    }
    best += 'H';
    if (out.cursorX < 0 || out.cursorY < 0) {
        return best;
    }
    auto consider = [&best](const std::string &candidate) {
        if (candidate.size() < best.size()) {
            best = candidate;
        }
    };
    const int dx = x - out.cursorX;
    const int dy = y - out.cursorY;
    if (dy == 0) {
        if (dx > 0) {
            consider(relativeMove(dx, 'C'));
        } else {
            consider(std::string((size_t)-dx, '\b'));
            consider(relativeMove(-dx, 'D'));
        }
        std::string column = "\033[";
        appendNumber(column, x + 1);
        column += 'G';
        consider(column);
        std::string fromTheLeft = "\r";
        if (x != 0) {
            fromTheLeft += relativeMove(x, 'C');
        }
        consider(fromTheLeft);
    } else if (dx == 0) {
        consider(relativeMove(dy > 0 ? dy : -dy, dy > 0 ? 'B' : 'A'));
    } else if (x == 0) {
        std::string fromTheLeft = "\r";
        fromTheLeft += relativeMove(dy > 0 ? dy : -dy, dy > 0 ? 'B' : 'A');
        consider(fromTheLeft);
    }
    return best;
}

// Whether the unchanged cells from the cursor up to column x can be written again with the
// colours in force, and that takes fewer bytes than moving over them.
bool rewriteIsShorter(int x, int y, size_t moveBytes) {
    if (!out.known || out.cursorY != y || out.cursorX >= x ||
        (size_t)(x - out.cursorX) > moveBytes) {
        return false;
    }
    for (int column = out.cursorX; column < x; column++) {
        const termCell &cell = shown_buffer[y * bufferColumns + column];
        if (cell.back != out.back || (cell.fore != TERM_ANY_SHADE && cell.fore != out.fore)) {
            return false;
        }
    }
    return true;
}

} // namespace

void termAllocateCells(int columns, int rows) {
    termReleaseCells();
    if (columns <= 0 || rows <= 0) {
        return;
    }
    bufferColumns = columns;
    bufferRows = rows;
    const size_t cells = (size_t)columns * (size_t)rows;
    cell_buffer = new termCell[cells];
    shown_buffer = new termCell[cells];
    const termCell blank = termShownCell(' ', {0, 0, 0}, {0, 0, 0});
    for (size_t i = 0; i < cells; i++) {
        cell_buffer[i] = blank;
    }
    forgetTerminalState();
}

void termReleaseCells() {
    delete[] cell_buffer;
    delete[] shown_buffer;
    cell_buffer = nullptr;
    shown_buffer = nullptr;
}

// Whether a character in fore on back can be seen: not when their colours are this close, nor
// when both are this close to black (where the colour difference overstates what the eye tells
// apart: the ghost of a bright green glyph under an overlay is as black as its background).
static bool visibleAgainst(labColor fore, labColor back) {
    return labDistance(fore, back) > TERM_INVISIBLE_CONTRAST &&
           (fore.L > TERM_INVISIBLE_CONTRAST || back.L > TERM_INVISIBLE_CONTRAST);
}

termCell termShownCell(int ch, termColor fore, termColor back) {
    fore = clampColor(fore);
    back = clampColor(back);
    termCell cell;
    cell.ch = printableCharacter(ch);
    cell.backLab = labOf(back);
    if (cell.ch != ' ') {
        cell.foreLab = labOf(fore);
        if (!visibleAgainst(cell.foreLab, cell.backLab)) {
            // So that copied text holds no characters that nobody could see.
            cell.ch = ' ';
        }
    }
    switch (colormode) {
    case TERM_COLORS_16: {
        const basicColorPair pair = choose16ColorPair(fore, back);
        cell.fore = pair.fore;
        cell.back = pair.back;
        break;
    }
    case TERM_COLORS_256:
        cell.back = rgbTo256Color(back);
        cell.backMiss = labDistance(cell.backLab, labOf256(cell.back));
        if (cell.ch != ' ') {
            cell.fore = rgbTo256Color(fore);
            cell.foreMiss = labDistance(cell.foreLab, labOf256(cell.fore));
            // As the palette shows them the two may come closer still.
            if (!visibleAgainst(labOf256(cell.fore), labOf256(cell.back))) {
                cell.ch = ' ';
            }
        }
        break;
    default:
        cell.back = trueColorShade(back);
        cell.fore = trueColorShade(fore);
        break;
    }
    if (cell.ch == ' ' || cell.fore == cell.back) {
        cell.ch = ' ';
        cell.fore = TERM_ANY_SHADE;
    }
    return cell;
}

void termDrawCell(int x, int y, int ch, termColor fore, termColor back) {
    if (cell_buffer == nullptr || x < 0 || y < 0 || x >= bufferColumns || y >= bufferRows) {
        return;
    }
    cell_buffer[y * bufferColumns + x] = termShownCell(ch, fore, back);
}

std::string termFlushText() {
    std::string text;
    if (cell_buffer == nullptr) {
        termResized = 0;
        return text;
    }
    if (termResized) {
        forgetTerminalState();
        termResized = 0;
    }
    // After the last column of the terminal the cursor waits to wrap; where it then is, is
    // best not assumed.
    const int terminalColumns = Term.columns > 0 ? Term.columns : bufferColumns;
    for (int y = 0; y < bufferRows; y++) {
        for (int x = 0; x < bufferColumns; x++) {
            const termCell &drawn = cell_buffer[y * bufferColumns + x];
            termCell &shown = shown_buffer[y * bufferColumns + x];
            if (drawn == shown || showsAlready(shown, drawn)) {
                continue;
            }
            const std::string move = cursorMove(x, y);
            if (rewriteIsShorter(x, y, move.size())) {
                for (int column = out.cursorX; column < x; column++) {
                    text += (char)shown_buffer[y * bufferColumns + column].ch;
                }
            } else if (out.cursorX != x || out.cursorY != y) {
                text += move;
            }
            shown = cellToShow(drawn);
            setColors(text, shown);
            text += (char)shown.ch;
            out.cursorX = x + 1 < terminalColumns ? x + 1 : -1;
            out.cursorY = out.cursorX < 0 ? -1 : y;
        }
    }
    return text;
}

std::string termHandOverText() {
    // Curses last left the cursor at the top left (it cleared the screen) and the colours at
    // the defaults.
    std::string text;
    if (out.known) {
        text += "\033[0m";
    }
    if (out.cursorX != 0 || out.cursorY != 0) {
        text += "\033[H";
    }
    forgetTerminalState();
    return text;
}

void termFlush() {
    if (!termInitialized) {
        return;
    }
    const std::string text = termFlushText();
    if (!text.empty()) {
        fwrite(text.data(), 1, text.size(), stdout);
        fflush(stdout);
    }
}
