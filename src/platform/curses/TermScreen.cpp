// The terminal layer's picture: the cells as drawn, the cells as the terminal shows them, and the
// escape sequences that bring the terminal from the one to the other with as few bytes as will
// do. Curses' own screen is not used for the picture; curses only starts and ends the terminal,
// reads the keys and draws the minimum-size screen.
#include <cstdio>
#include <string>
#include <vector>

#include "Term_local.h"

termCell *cell_buffer = nullptr;
termCell *shown_buffer = nullptr;

namespace {

// Beyond this many cells to send (a new screen), they are sent in reading order: finding a
// cheaper order takes time that grows with the square of their number.
constexpr size_t CHEAPEST_ORDER_LIMIT = 160;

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

int digits(int n) {
    int count = 1;
    while (n >= 10) {
        n /= 10;
        count++;
    }
    return count;
}

// The ways of moving the cursor, in the order they are tried; the first of the shortest wins.
enum cursorMoveKind {
    MOVE_NONE,
    MOVE_ABSOLUTE,         // ESC [ row ; column H
    MOVE_FORWARD,          // ESC [ n C
    MOVE_BACKSPACES,       // n backspaces
    MOVE_BACK,             // ESC [ n D
    MOVE_COLUMN,           // ESC [ column G
    MOVE_FROM_THE_LEFT,    // carriage return, then ESC [ n C
    MOVE_VERTICAL,         // ESC [ n A or B
    MOVE_VERTICAL_AT_LEFT, // carriage return, then ESC [ n A or B
};

struct cursorMove {
    cursorMoveKind kind = MOVE_NONE;
    int length = 0;
};

// ESC [ n and a letter, n left out when it is 1.
int relativeLength(int n) {
    return n == 1 ? 3 : 3 + digits(n);
}

void appendRelative(std::string &text, int n, char letter) {
    text += "\033[";
    if (n != 1) {
        appendNumber(text, n);
    }
    text += letter;
}

// The shortest way to take the cursor to column x, row y.
cursorMove shortestMove(int x, int y) {
    if (out.cursorX == x && out.cursorY == y) {
        return {};
    }
    cursorMove best = {MOVE_ABSOLUTE, x == 0 ? (y == 0 ? 3 : 3 + digits(y + 1))
                                             : 4 + digits(y + 1) + digits(x + 1)};
    if (out.cursorX < 0 || out.cursorY < 0) {
        return best;
    }
    auto consider = [&best](cursorMoveKind kind, int length) {
        if (length < best.length) {
            best = {kind, length};
        }
    };
    const int dx = x - out.cursorX;
    const int dy = y - out.cursorY;
    if (dy == 0) {
        if (dx > 0) {
            consider(MOVE_FORWARD, relativeLength(dx));
        } else {
            consider(MOVE_BACKSPACES, -dx);
            consider(MOVE_BACK, relativeLength(-dx));
        }
        consider(MOVE_COLUMN, 3 + digits(x + 1));
        consider(MOVE_FROM_THE_LEFT, x == 0 ? 1 : 1 + relativeLength(x));
    } else if (dx == 0) {
        consider(MOVE_VERTICAL, relativeLength(dy > 0 ? dy : -dy));
    } else if (x == 0) {
        consider(MOVE_VERTICAL_AT_LEFT, 1 + relativeLength(dy > 0 ? dy : -dy));
    }
    return best;
}

void appendMove(std::string &text, cursorMove move, int x, int y) {
    const int dx = x - out.cursorX;
    const int dy = y - out.cursorY;
    switch (move.kind) {
    case MOVE_NONE:
        break;
    case MOVE_ABSOLUTE:
        text += "\033[";
        if (x != 0 || y != 0) {
            appendNumber(text, y + 1);
            if (x != 0) {
                text += ';';
                appendNumber(text, x + 1);
            }
        }
        text += 'H';
        break;
    case MOVE_FORWARD:
        appendRelative(text, dx, 'C');
        break;
    case MOVE_BACKSPACES:
        text.append((size_t)-dx, '\b');
        break;
    case MOVE_BACK:
        appendRelative(text, -dx, 'D');
        break;
    case MOVE_COLUMN:
        text += "\033[";
        appendNumber(text, x + 1);
        text += 'G';
        break;
    case MOVE_FROM_THE_LEFT:
        text += '\r';
        if (x != 0) {
            appendRelative(text, x, 'C');
        }
        break;
    case MOVE_VERTICAL:
    case MOVE_VERTICAL_AT_LEFT:
        if (move.kind == MOVE_VERTICAL_AT_LEFT) {
            text += '\r';
        }
        appendRelative(text, dy > 0 ? dy : -dy, dy > 0 ? 'B' : 'A');
        break;
    }
}

// Whether the unchanged cells from the cursor up to column x can be written again with the
// colours in force, and that takes fewer bytes than moving over them.
bool rewriteIsShorter(int x, int y, int moveBytes) {
    if (!out.known || out.cursorY != y || out.cursorX >= x || x - out.cursorX > moveBytes) {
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

// The bytes it takes from here to write the drawn cell at index i: the move (or the cells
// written again on the way) and the colours to put in force.
int costOfWriting(int i) {
    const int x = i % bufferColumns;
    const int y = i / bufferColumns;
    const cursorMove move = shortestMove(x, y);
    const int moveBytes = rewriteIsShorter(x, y, move.length) ? x - out.cursorX : move.length;
    static std::string colors;
    colors.clear();
    const outputState saved = out;
    setColors(colors, cellToShow(cell_buffer[i]));
    out = saved;
    return moveBytes + (int)colors.size() + 1;
}

// Writes the drawn cell at index i, and takes the terminal to show it.
void writeCell(std::string &text, int i, int terminalColumns) {
    const int x = i % bufferColumns;
    const int y = i / bufferColumns;
    const cursorMove move = shortestMove(x, y);
    if (rewriteIsShorter(x, y, move.length)) {
        for (int column = out.cursorX; column < x; column++) {
            text += (char)shown_buffer[y * bufferColumns + column].ch;
        }
    } else {
        appendMove(text, move, x, y);
    }
    termCell &shown = shown_buffer[i];
    shown = cellToShow(cell_buffer[i]);
    setColors(text, shown);
    text += (char)shown.ch;
    // After the last column of the terminal the cursor waits to wrap; where it then is, is
    // best not assumed.
    out.cursorX = x + 1 < terminalColumns ? x + 1 : -1;
    out.cursorY = out.cursorX < 0 ? -1 : y;
}

// Writes the cells in the order given.
std::string writeCells(const std::vector<int> &order, int terminalColumns) {
    std::string text;
    for (const int i : order) {
        writeCell(text, i, terminalColumns);
    }
    return text;
}

// What the terminal shows of some cells, and what it has in force, kept to try an order of
// writing them and go back.
struct keptTerminal {
    explicit keptTerminal(const std::vector<int> &cells) : cells(cells), state(out) {
        for (const int i : cells) {
            shown.push_back(shown_buffer[i]);
        }
    }
    void restore() const {
        out = state;
        for (size_t k = 0; k < cells.size(); k++) {
            shown_buffer[cells[k]] = shown[k];
        }
    }

    const std::vector<int> &cells;
    outputState state;
    std::vector<termCell> shown;
};

// The cells in the order that each next one costs the fewest bytes from the one before (the
// first in reading order of equally cheap ones): cells of one colour are written together,
// and a cell beside the cursor comes next. The terminal is left as it was.
std::vector<int> cheapestOrder(const std::vector<int> &cells, int terminalColumns) {
    const keptTerminal kept(cells);
    std::vector<int> left = cells;
    std::vector<int> order;
    std::string scratch;
    while (!left.empty()) {
        size_t best = 0;
        int bestCost = 1 << 30;
        for (size_t k = 0; k < left.size(); k++) {
            const int cost = costOfWriting(left[k]);
            if (cost < bestCost) {
                bestCost = cost;
                best = k;
            }
        }
        order.push_back(left[best]);
        scratch.clear();
        writeCell(scratch, left[best], terminalColumns);
        left.erase(left.begin() + (long)best);
    }
    kept.restore();
    return order;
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
    if (cell_buffer == nullptr) {
        termResized = 0;
        return "";
    }
    if (termResized) {
        forgetTerminalState();
        termResized = 0;
    }
    std::vector<int> changed;
    for (int i = 0; i < bufferColumns * bufferRows; i++) {
        if (!(cell_buffer[i] == shown_buffer[i]) &&
            !showsAlready(shown_buffer[i], cell_buffer[i])) {
            changed.push_back(i);
        }
    }
    const int terminalColumns = Term.columns > 0 ? Term.columns : bufferColumns;
    if (changed.size() > CHEAPEST_ORDER_LIMIT) {
        return writeCells(changed, terminalColumns);
    }
    // Reading order, or the cheapest order where that is shorter.
    const std::vector<int> cheapest = cheapestOrder(changed, terminalColumns);
    const keptTerminal kept(changed);
    const std::string inReadingOrder = writeCells(changed, terminalColumns);
    kept.restore();
    const std::string inCheapestOrder = writeCells(cheapest, terminalColumns);
    if (inCheapestOrder.size() <= inReadingOrder.size()) {
        return inCheapestOrder;
    }
    kept.restore();
    return writeCells(changed, terminalColumns);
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
