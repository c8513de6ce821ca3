// The terminal layer's picture: the cells as drawn, the cells as the terminal shows them, and the
// escape sequences that bring the terminal from the one to the other with as few bytes as will
// do. Curses' own screen is not used for the picture; curses only starts and ends the terminal,
// reads the keys and draws the minimum-size screen.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Term_local.h"

termCell *cell_buffer = nullptr;
termCell *shown_buffer = nullptr;

namespace {

// The cheapest order of writing runs of cells is looked for among this many at most (a band of
// rows of a new screen): it takes time that grows with the square of their number.
constexpr size_t CHEAPEST_ORDER_LIMIT = 400;
// How many cells of a run a new colour is chosen for at most.
constexpr int COLOR_LOOKAHEAD = 16;
// The order of writing runs of one colour is improved by moving runs about for this many runs at
// most (a step of the player changes a few dozen): the work grows with the square of their
// number.
constexpr size_t ORDER_SEARCH_LIMIT = 64;
// How many times the runs are all tried in other places at most.
constexpr int ORDER_SEARCH_PASSES = 8;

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

// The cells of this flush not yet written, by index; empty outside a flush.
std::vector<char> pending;
// Nothing of what the terminal shows is known: the next flush sends every cell.
bool pictureLost = true;

// A cell of shown_buffer and its place in pending, as they were before a change.
struct shownChange {
    int i;
    termCell shown;
    char pending;
};
// Where the changes are kept while an order of writing is tried, so that it can be undone.
std::vector<shownChange> *changeLog = nullptr;

// The terminal is taken to show cell at index i, which is then written.
void setShown(int i, const termCell &cell) {
    if (changeLog != nullptr) {
        changeLog->push_back({i, shown_buffer[i], pending[(size_t)i]});
    }
    shown_buffer[i] = cell;
    pending[(size_t)i] = 0;
}

void forgetTerminalState() {
    out = {};
    pictureLost = true;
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

termColor colorOfTrueColorShade(termShade shade) {
    return {(float)((shade >> 16) & 0xFF) / 255, (float)((shade >> 8) & 0xFF) / 255,
            (float)(shade & 0xFF) / 255};
}

int digits(int n) {
    // Rows, columns and colour components: nearly always below 1000.
    if (n < 1000) {
        return n < 10 ? 1 : (n < 100 ? 2 : 3);
    }
    int count = 1;
    while (n >= 10) {
        n /= 10;
        count++;
    }
    return count;
}

void appendNumber(std::string &text, int n) {
    char digitText[12];
    int at = 12;
    do {
        digitText[--at] = (char)('0' + n % 10);
        n /= 10;
    } while (n > 0);
    text.append(digitText + at, (size_t)(12 - at));
}

constexpr int CUBE_LEVELS[6] = {0, 95, 135, 175, 215, 255};

int cubeLevelOf(int component) {
    for (int level = 0; level < 6; level++) {
        if (CUBE_LEVELS[level] == component) {
            return level;
        }
    }
    return -1;
}

// The 256-colour palette entry (16..255) that shows exactly the 24-bit shade, or -1.
int paletteEntryOf(termShade shade) {
    const int red = (shade >> 16) & 0xFF;
    const int green = (shade >> 8) & 0xFF;
    const int blue = shade & 0xFF;
    const int r = cubeLevelOf(red);
    const int g = cubeLevelOf(green);
    const int b = cubeLevelOf(blue);
    if (r >= 0 && g >= 0 && b >= 0) {
        return 16 + 36 * r + 6 * g + b;
    }
    if (red == green && green == blue && red >= 8 && red <= 238 && (red - 8) % 10 == 0) {
        return 232 + (red - 8) / 10;
    }
    return -1;
}

// With 24-bit colour, a shade that is a palette entry is sent as the entry where that is shorter.
int trueColorEntry(termShade shade) {
    const int entry = paletteEntryOf(shade);
    if (entry < 0) {
        return -1;
    }
    const int asEntry = digits(entry);
    const int asComponents =
        digits((shade >> 16) & 0xFF) + digits((shade >> 8) & 0xFF) + digits(shade & 0xFF) + 2;
    return asEntry < asComponents ? entry : -1;
}

// The length of a colour's parameters (as appendShade writes them).
int shadeLength(termShade shade) {
    switch (colormode) {
    case TERM_COLORS_16:
        return 2;
    case TERM_COLORS_256:
        return 5 + digits(shade);
    default: {
        const int entry = trueColorEntry(shade);
        if (entry >= 0) {
            return 5 + digits(entry);
        }
        return 7 + digits((shade >> 16) & 0xFF) + digits((shade >> 8) & 0xFF) +
               digits(shade & 0xFF);
    }
    }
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
    default: {
        const int entry = trueColorEntry(shade);
        if (entry >= 0) {
            text += foreground ? "38;5;" : "48;5;";
            appendNumber(text, entry);
            break;
        }
        text += foreground ? "38;2;" : "48;2;";
        appendNumber(text, (shade >> 16) & 0xFF);
        text += ';';
        appendNumber(text, (shade >> 8) & 0xFF);
        text += ';';
        appendNumber(text, shade & 0xFF);
        break;
    }
    }
}

// What putting a shown cell's colours in force takes: its parts, in the order they are sent.
struct colorChange {
    bool any = false;      // anything at all
    bool reset = false;    // "0": from the terminal's defaults
    int bold = -1;         // 16 colours: 1 to switch bold on, 0 to switch it off, -1 neither
    bool foreCode = false; // the foreground's parameters
    bool backCode = false; // the background's parameters
};

colorChange colorsNeeded(const termCell &cell) {
    colorChange change;
    const bool foreNeeded = cell.fore != TERM_ANY_SHADE && (!out.known || cell.fore != out.fore);
    const bool backNeeded = !out.known || cell.back != out.back;
    if (!foreNeeded && !backNeeded) {
        return change;
    }
    change.any = true;
    change.reset = !out.known;
    // From the terminal's defaults bold is off and no colour is in force.
    const termShade foreNow = out.known ? out.fore : TERM_ANY_SHADE;
    const bool boldNow = out.known && out.bold;
    if (foreNeeded) {
        if (colormode == TERM_COLORS_16) {
            // A bright foreground is its basic colour in bold: either may be the only part
            // that changes.
            if ((cell.fore >= 8) != boldNow) {
                change.bold = cell.fore >= 8 ? 1 : 0;
            }
            change.foreCode = foreNow == TERM_ANY_SHADE || foreNow % 8 != cell.fore % 8;
        } else {
            change.foreCode = true;
        }
    }
    change.backCode = backNeeded;
    return change;
}

// The bytes that putting the shown cell's colours in force takes.
int colorsLength(const termCell &cell) {
    const colorChange change = colorsNeeded(cell);
    if (!change.any) {
        return 0;
    }
    int parameters = 0;
    int length = 3; // ESC [ ... m
    auto add = [&](int partLength) {
        length += partLength + (parameters > 0 ? 1 : 0);
        parameters++;
    };
    if (change.reset) {
        add(1);
    }
    if (change.bold >= 0) {
        add(change.bold ? 1 : 2);
    }
    if (change.foreCode) {
        add(shadeLength(cell.fore));
    }
    if (change.backCode) {
        add(shadeLength(cell.back));
    }
    return length;
}

// Puts the shown cell's colours in force, in one escape sequence, sending only those that
// differ.
void setColors(std::string &text, const termCell &cell) {
    const colorChange change = colorsNeeded(cell);
    if (!change.any) {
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
    if (change.reset) {
        separate();
        text += '0';
        out.known = true;
        out.fore = TERM_ANY_SHADE;
        out.back = TERM_ANY_SHADE;
        out.bold = false;
    }
    if (change.bold >= 0) {
        separate();
        text += change.bold ? "1" : "22";
        out.bold = change.bold != 0;
    }
    if (change.foreCode) {
        separate();
        appendShade(text, true, cell.fore);
    }
    if (cell.fore != TERM_ANY_SHADE && cell.fore != out.fore) {
        out.fore = cell.fore;
        out.foreLab = cell.foreLab;
    }
    if (change.backCode) {
        separate();
        appendShade(text, false, cell.back);
        out.back = cell.back;
        out.backLab = cell.backLab;
    }
    text += 'm';
}

// What a shade of the colour mode looks like. The 24-bit shades looked at lately are kept.
labColor labOfShade(termShade shade) {
    if (colormode == TERM_COLORS_256) {
        return labOf256(shade);
    }
    struct keptLab {
        termShade shade = TERM_ANY_SHADE;
        labColor lab;
    };
    static keptLab kept[1024];
    keptLab &entry = kept[(uint32_t)(shade * 2654435761u) >> 22];
    if (entry.shade != shade) {
        entry = {shade, labOf(colorOfTrueColorShade(shade))};
    }
    return entry.lab;
}

// Whether a shade that looks like shownLab shows the colour wanted (whose nearest shade misses
// it by miss) as well as the eye can tell. With 16 colours only the chosen colour will do. With
// 256 colours the shade must also lie close to the nearest one: a colour far from every palette
// entry has entries on all sides that miss it by about as much, and a cell keeping any of them
// would show it unlike its neighbours drawn afresh.
bool looksTheSame(termShade shade, labColor shownLab, termShade wanted, labColor wantedLab,
                  float miss) {
    return shade == wanted ||
           (colormode != TERM_COLORS_16 && shade != TERM_ANY_SHADE && wanted != TERM_ANY_SHADE &&
            termShadeDistance(wantedLab, shownLab) <= miss + TERM_UNSEEN_CHANGE &&
            (miss == 0 ||
             termShadeDistance(labOfShade(wanted), shownLab) <= TERM_KEPT_SHADE_REACH));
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

// One of a cell's two colours: what is wanted, or what is shown.
struct cellColor {
    termShade shade;
    labColor lab;
    float miss;
};

cellColor colorOf(const termCell &cell, bool foreground) {
    return foreground ? cellColor{cell.fore, cell.foreLab, cell.foreMiss}
                      : cellColor{cell.back, cell.backLab, cell.backMiss};
}

bool shows(termShade shade, labColor lab, const cellColor &wanted) {
    return looksTheSame(shade, lab, wanted.shade, wanted.lab, wanted.miss);
}

// With 24-bit colour, the shade of a palette entry near a shade: the cube's (each component at
// its nearest level) or the grey ramp's (nearest the components' mean).
termShade nearbyPaletteShade(termShade shade, bool grey) {
    const int components[3] = {(shade >> 16) & 0xFF, (shade >> 8) & 0xFF, shade & 0xFF};
    if (grey) {
        const int mean = (components[0] + components[1] + components[2]) / 3;
        int step = (mean - 8 + 5) / 10;
        step = step < 0 ? 0 : (step > 23 ? 23 : step);
        const int level = 8 + 10 * step;
        return (level << 16) | (level << 8) | level;
    }
    termShade result = 0;
    for (const int component : components) {
        int nearest = 0;
        for (int level = 1; level < 6; level++) {
            if (abs(CUBE_LEVELS[level] - component) < abs(CUBE_LEVELS[nearest] - component)) {
                nearest = level;
            }
        }
        result = (result << 8) | CUBE_LEVELS[nearest];
    }
    return result;
}

// With 24-bit colour, the shade with the fewest digits that shows the colour wanted as the eye
// sees it, among those whose components are the colour's own or, where that writes fewer digits,
// 99 or 9 instead; the colour's own shade where none is shorter. The shades found lately are kept
// (and taken again where they still show the colour).
termShade shadeOfFewerDigits(const cellColor &wanted) {
    struct keptShade {
        termShade wanted = TERM_ANY_SHADE;
        termShade fewer = TERM_ANY_SHADE;
    };
    static keptShade kept[1024];
    keptShade &entry = kept[(uint32_t)(wanted.shade * 2654435761u) >> 22];
    if (entry.wanted == wanted.shade && shows(entry.fewer, labOfShade(entry.fewer), wanted)) {
        return entry.fewer;
    }
    const int components[3] = {(wanted.shade >> 16) & 0xFF, (wanted.shade >> 8) & 0xFF,
                               wanted.shade & 0xFF};
    int options[3][3];
    int optionCount[3];
    for (int c = 0; c < 3; c++) {
        optionCount[c] = 0;
        options[c][optionCount[c]++] = components[c];
        for (const int fewer : {99, 9}) {
            if (components[c] > fewer) {
                options[c][optionCount[c]++] = fewer;
            }
        }
    }
    termShade best = wanted.shade;
    int bestDigits = digits(components[0]) + digits(components[1]) + digits(components[2]);
    for (int r = 0; r < optionCount[0]; r++) {
        for (int g = 0; g < optionCount[1]; g++) {
            for (int b = 0; b < optionCount[2]; b++) {
                const int count =
                    digits(options[0][r]) + digits(options[1][g]) + digits(options[2][b]);
                if (count >= bestDigits) {
                    continue;
                }
                const termShade shade =
                    (options[0][r] << 16) | (options[1][g] << 8) | options[2][b];
                if (shows(shade, labOfShade(shade), wanted)) {
                    best = shade;
                    bestDigits = count;
                }
            }
        }
    }
    entry = {wanted.shade, best};
    return best;
}

// The shade to put in force for one colour of the drawn cell at index i, which its run continues
// up to (not including) index end: of the shades nearest the colours of this cell and of the next
// ones, the one that shows the most of them in a row as the eye sees them (a blank needs no
// foreground), the shortest to send of equally good ones. With 24-bit colour the palette entries
// near the cell's colour, and its shade of fewer digits, are among them, as they may be sent
// shorter.
termShade sharedShade(int i, int end, bool foreground, labColor *lab) {
    const cellColor own = colorOf(cell_buffer[i], foreground);
    termShade candidates[COLOR_LOOKAHEAD + 3];
    int count = 0;
    const int last = i + COLOR_LOOKAHEAD < end ? i + COLOR_LOOKAHEAD : end;
    for (int j = i; j < last; j++) {
        const termShade shade = colorOf(cell_buffer[j], foreground).shade;
        if (shade != TERM_ANY_SHADE) {
            candidates[count++] = shade;
        }
    }
    if (colormode == TERM_COLORS_24) {
        candidates[count++] = nearbyPaletteShade(own.shade, false);
        candidates[count++] = nearbyPaletteShade(own.shade, true);
        candidates[count++] = shadeOfFewerDigits(own);
    }
    termShade best = own.shade;
    *lab = own.lab;
    int bestRun = 0;
    int bestLength = 0;
    for (int k = 0; k < count; k++) {
        const termShade shade = candidates[k];
        bool seen = false;
        for (int m = 0; m < k && !seen; m++) {
            seen = candidates[m] == shade;
        }
        if (seen) {
            continue;
        }
        const labColor shadeLab = labOfShade(shade);
        int run = 0;
        for (int j = i; j < end; j++) {
            const cellColor wanted = colorOf(cell_buffer[j], foreground);
            if (wanted.shade != TERM_ANY_SHADE && !shows(shade, shadeLab, wanted)) {
                break;
            }
            run++;
        }
        const int length = shadeLength(shade);
        if (run > bestRun || (run == bestRun && length < bestLength)) {
            best = shade;
            *lab = shadeLab;
            bestRun = run;
            bestLength = length;
        }
    }
    return best;
}

// The cell to show for the drawn cell at index i: its character, and each colour the one in force
// where that looks the same, else the nearest shade, or (with end beyond i: the cells up to end
// follow it) the shade that the most of them can share. Without labsNeeded the colours' L*a*b*
// values are left as they are wanted (enough to tell what sending them costs).
termCell cellToShow(int i, int end, bool labsNeeded = true) {
    const termCell &drawn = cell_buffer[i];
    termCell cell;
    cell.ch = drawn.ch;
    cell.fore = drawn.fore;
    cell.back = drawn.back;
    cell.foreLab = drawn.foreLab;
    cell.backLab = drawn.backLab;
    const bool shared = colormode != TERM_COLORS_16 && end > i;
    if (out.known &&
        looksTheSame(out.back, out.backLab, drawn.back, drawn.backLab, drawn.backMiss)) {
        cell.back = out.back;
        cell.backLab = out.backLab;
    } else if (shared) {
        cell.back = sharedShade(i, end, false, &cell.backLab);
    } else if (labsNeeded && colormode != TERM_COLORS_16) {
        cell.backLab = labOfShade(cell.back);
    }
    if (drawn.ch == ' ') {
        return cell;
    }
    if (out.known &&
        looksTheSame(out.fore, out.foreLab, drawn.fore, drawn.foreLab, drawn.foreMiss)) {
        cell.fore = out.fore;
        cell.foreLab = out.foreLab;
    } else if (shared) {
        cell.fore = sharedShade(i, end, true, &cell.foreLab);
    } else if (labsNeeded && colormode != TERM_COLORS_16) {
        cell.foreLab = labOfShade(cell.fore);
    }
    return cell;
}

// The ways of moving the cursor along its row, in the order they are tried; the first of the
// shortest wins.
enum rowMoveKind {
    ROW_STAY,
    ROW_FORWARD,       // ESC [ n C
    ROW_BACKSPACES,    // n backspaces
    ROW_BACK,          // ESC [ n D
    ROW_COLUMN,        // ESC [ column G
    ROW_FROM_THE_LEFT, // carriage return, then ESC [ n C
};

// The ways of moving the cursor up or down.
enum verticalMoveKind {
    VERTICAL_ESCAPE,        // ESC [ n A or B
    VERTICAL_LINE_FEEDS,    // n line feeds, down
    VERTICAL_REVERSE_INDEX, // n times ESC M, up
};

// A move of the cursor: ESC [ row ; column H, or from where it is, up or down and then along the
// row.
struct cursorMove {
    bool absolute = false;
    verticalMoveKind vertical = VERTICAL_ESCAPE;
    rowMoveKind along = ROW_STAY;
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

// The shortest way to take the cursor from column fromX, row fromY (-1: not known) to column x,
// row y. Line feeds and ESC M never start at the edge of the screen, where they would scroll:
// they only move towards row y, which is on it.
cursorMove shortestMoveFrom(int fromX, int fromY, int x, int y) {
    if (fromX == x && fromY == y) {
        return {};
    }
    cursorMove best = {true, VERTICAL_ESCAPE, ROW_STAY,
                       x == 0 ? (y == 0 ? 3 : 3 + digits(y + 1))
                              : 4 + digits(y + 1) + digits(x + 1)};
    if (fromX < 0 || fromY < 0) {
        return best;
    }
    const int dx = x - fromX;
    const int dy = y - fromY;
    verticalMoveKind vertical = VERTICAL_ESCAPE;
    int verticalLength = dy == 0 ? 0 : relativeLength(dy > 0 ? dy : -dy);
    if (dy > 0 && termLineFeedMovesDown && dy < verticalLength) {
        vertical = VERTICAL_LINE_FEEDS;
        verticalLength = dy;
    } else if (dy < 0 && termReverseIndexMovesUp && -2 * dy < verticalLength) {
        vertical = VERTICAL_REVERSE_INDEX;
        verticalLength = -2 * dy;
    }
    auto consider = [&](rowMoveKind along, int length) {
        if (verticalLength + length < best.length) {
            best = {false, vertical, along, verticalLength + length};
        }
    };
    if (dx == 0) {
        consider(ROW_STAY, 0);
    } else if (dx > 0) {
        consider(ROW_FORWARD, relativeLength(dx));
    } else {
        consider(ROW_BACKSPACES, -dx);
        consider(ROW_BACK, relativeLength(-dx));
    }
    consider(ROW_COLUMN, 3 + digits(x + 1));
    consider(ROW_FROM_THE_LEFT, x == 0 ? 1 : 1 + relativeLength(x));
    return best;
}

// The shortest way to take the cursor to column x, row y.
cursorMove shortestMove(int x, int y) {
    return shortestMoveFrom(out.cursorX, out.cursorY, x, y);
}

void appendMove(std::string &text, cursorMove move, int x, int y) {
    if (move.absolute) {
        text += "\033[";
        if (x != 0 || y != 0) {
            appendNumber(text, y + 1);
            if (x != 0) {
                text += ';';
                appendNumber(text, x + 1);
            }
        }
        text += 'H';
        return;
    }
    if (move.length == 0) {
        return;
    }
    const int dx = x - out.cursorX;
    const int dy = y - out.cursorY;
    if (dy != 0) {
        switch (move.vertical) {
        case VERTICAL_ESCAPE:
            appendRelative(text, dy > 0 ? dy : -dy, dy > 0 ? 'B' : 'A');
            break;
        case VERTICAL_LINE_FEEDS:
            text.append((size_t)dy, '\n');
            break;
        case VERTICAL_REVERSE_INDEX:
            for (int k = 0; k < -dy; k++) {
                text += "\033M";
            }
            break;
        }
    }
    switch (move.along) {
    case ROW_STAY:
        break;
    case ROW_FORWARD:
        appendRelative(text, dx, 'C');
        break;
    case ROW_BACKSPACES:
        text.append((size_t)-dx, '\b');
        break;
    case ROW_BACK:
        appendRelative(text, -dx, 'D');
        break;
    case ROW_COLUMN:
        text += "\033[";
        appendNumber(text, x + 1);
        text += 'G';
        break;
    case ROW_FROM_THE_LEFT:
        text += '\r';
        if (x != 0) {
            appendRelative(text, x, 'C');
        }
        break;
    }
}

// The drawn cell at index i written with the colours in force, where that shows it as well as the
// eye can tell.
bool rewrittenInForce(int i, termCell *rewritten) {
    const termCell &drawn = cell_buffer[i];
    termCell cell;
    cell.ch = drawn.ch;
    cell.back = out.back;
    cell.backLab = out.backLab;
    if (drawn.ch != ' ') {
        cell.fore = out.fore;
        cell.foreLab = out.foreLab;
    }
    if (!showsAlready(cell, drawn)) {
        return false;
    }
    *rewritten = cell;
    return true;
}

// Whether the terminal shows the cell at index i (perhaps one still to be sent) in the colours in
// force, so that it can be written again as it is.
bool shownInForce(int i) {
    const termCell &cell = shown_buffer[i];
    return cell.ch >= 0 && cell.back == out.back &&
           (cell.fore == TERM_ANY_SHADE || cell.fore == out.fore);
}

// Whether the cells from the cursor up to column x can be written with the colours in force (as
// drawn, or as the terminal shows them), and that takes fewer bytes than moving over them.
bool rewriteIsShorter(int x, int y, int moveBytes) {
    if (!out.known || out.cursorY != y || out.cursorX >= x || x - out.cursorX > moveBytes) {
        return false;
    }
    for (int column = out.cursorX; column < x; column++) {
        const int i = y * bufferColumns + column;
        termCell rewritten;
        if (!rewrittenInForce(i, &rewritten) && !shownInForce(i)) {
            return false;
        }
    }
    return true;
}

// Writes the cells from the cursor up to column x with the colours in force: those that then
// show as drawn are sent with that.
void rewriteUpTo(std::string &text, int x, int y) {
    for (int column = out.cursorX; column < x; column++) {
        const int i = y * bufferColumns + column;
        termCell rewritten;
        if (rewrittenInForce(i, &rewritten)) {
            setShown(i, rewritten);
        }
        text += (char)shown_buffer[i].ch;
    }
}

// The bytes it takes from here to take the cursor to the cell at index i: the move, or the cells
// written again on the way.
int costOfMovingTo(int i) {
    const int x = i % bufferColumns;
    const int y = i / bufferColumns;
    const cursorMove move = shortestMove(x, y);
    return rewriteIsShorter(x, y, move.length) ? x - out.cursorX : move.length;
}

// After a character written at column x, where the cursor is: after the last column of the
// terminal it waits to wrap, and where it then is, is best not assumed.
void advanceCursor(int x, int y, int terminalColumns) {
    out.cursorX = x + 1 < terminalColumns ? x + 1 : -1;
    out.cursorY = out.cursorX < 0 ? -1 : y;
}

// Writes the drawn cell at index i, and takes the terminal to show it; the cells after it up to
// end are to be written next. Where the next ones are to show the same character in the same
// colours, the terminal repeats it for them.
void writeCell(std::string &text, int i, int end, int terminalColumns) {
    const int x = i % bufferColumns;
    const int y = i / bufferColumns;
    const cursorMove move = shortestMove(x, y);
    if (rewriteIsShorter(x, y, move.length)) {
        rewriteUpTo(text, x, y);
    } else {
        appendMove(text, move, x, y);
    }
    const termCell shown = cellToShow(i, end);
    setShown(i, shown);
    setColors(text, shown);
    text += (char)shown.ch;
    // The repeat may pass over cells that already show the very same, up to the last cell to
    // send that it shows.
    int repeats = 0;
    if (termRepeats) {
        const int rowEnd =
            y * bufferColumns + (terminalColumns < bufferColumns ? terminalColumns : bufferColumns);
        for (int k = i + 1; k < rowEnd; k++) {
            if (pending[(size_t)k] ? !showsAlready(shown, cell_buffer[k])
                                   : !(shown_buffer[k] == shown)) {
                break;
            }
            if (pending[(size_t)k]) {
                repeats = k - i;
            }
        }
        if (repeats > 0 && relativeLength(repeats) >= repeats) {
            repeats = 0;
        }
    }
    if (repeats > 0) {
        appendRelative(text, repeats, 'b');
        for (int k = 1; k <= repeats; k++) {
            setShown(i + k, shown);
        }
    }
    advanceCursor(x + repeats, y, terminalColumns);
}

// Consecutive cells of one row to send, [first, end), which the cells up to runEnd follow.
struct cellRun {
    int first;
    int end;
    int runEnd;
};

void writeRun(std::string &text, const cellRun &run, int terminalColumns) {
    for (int i = run.first; i < run.end; i++) {
        if (pending[(size_t)i]) {
            writeCell(text, i, run.runEnd, terminalColumns);
        }
    }
}

// Writes the runs in the order given, each from left to right.
std::string writeRuns(const std::vector<cellRun> &runs, int terminalColumns) {
    std::string text;
    for (const cellRun &run : runs) {
        writeRun(text, run, terminalColumns);
    }
    return text;
}

// What writing the runs in one order sends, and what the terminal then shows and has in force.
struct writingTry {
    std::string text;
    outputState after;
    std::vector<shownChange> cells; // the cells it wrote, as it left them
};

// Writes runs as write does, and undoes it: the terminal is taken to show, and have in force,
// what it did before.
template <typename Write>
writingTry tryWriting(Write write) {
    const outputState before = out;
    std::vector<shownChange> log;
    changeLog = &log;
    writingTry result;
    result.text = write();
    changeLog = nullptr;
    result.after = out;
    for (const shownChange &change : log) {
        result.cells.push_back({change.i, shown_buffer[change.i], pending[(size_t)change.i]});
    }
    for (auto change = log.rbegin(); change != log.rend(); ++change) {
        shown_buffer[change->i] = change->shown;
        pending[(size_t)change->i] = change->pending;
    }
    out = before;
    return result;
}

// Takes the terminal to show, and have in force, what the try left.
void keepTry(const writingTry &done) {
    for (const shownChange &change : done.cells) {
        shown_buffer[change.i] = change.shown;
        pending[(size_t)change.i] = change.pending;
    }
    out = done.after;
}

// The runs split where the colours nearest those wanted change (a blank goes with any
// foreground).
std::vector<cellRun> colorSegments(const std::vector<cellRun> &runs) {
    std::vector<cellRun> segments;
    for (const cellRun &run : runs) {
        int first = run.first;
        termShade fore = TERM_ANY_SHADE;
        for (int i = run.first; i < run.end; i++) {
            const termCell &cell = cell_buffer[i];
            const bool foreDiffers =
                cell.fore != TERM_ANY_SHADE && fore != TERM_ANY_SHADE && cell.fore != fore;
            if (i > first && (cell.back != cell_buffer[i - 1].back || foreDiffers)) {
                segments.push_back({first, i, run.end});
                first = i;
                fore = TERM_ANY_SHADE;
            }
            if (cell.fore != TERM_ANY_SHADE) {
                fore = cell.fore;
            }
        }
        segments.push_back({first, run.end, run.end});
    }
    return segments;
}

// Writes the runs in the order that each next one costs the fewest bytes to start from where
// the one before ends (the first in reading order of equally cheap ones): runs that begin in the
// colours in force are written together, and a run beside the cursor comes next.
std::string writeCheapestFirst(const std::vector<cellRun> &runs, int terminalColumns) {
    // What putting each run's first colours in force costs, while the same colours are in force.
    struct candidate {
        cellRun run;
        bool known = false;
        termShade fore = 0;
        termShade back = 0;
        int colorBytes = 0;
    };
    std::vector<candidate> left;
    left.reserve(runs.size());
    for (const cellRun &run : runs) {
        left.push_back({.run = run});
    }
    std::string text;
    while (!left.empty()) {
        size_t best = 0;
        int bestCost = 1 << 30;
        for (size_t k = 0; k < left.size(); k++) {
            candidate &c = left[k];
            if (c.known != out.known || c.fore != out.fore || c.back != out.back) {
                c.known = out.known;
                c.fore = out.fore;
                c.back = out.back;
                c.colorBytes = colorsLength(cellToShow(c.run.first, c.run.first, false));
            }
            const int cost = costOfMovingTo(c.run.first) + c.colorBytes;
            if (cost < bestCost) {
                bestCost = cost;
                best = k;
            }
        }
        writeRun(text, left[best].run, terminalColumns);
        left.erase(left.begin() + (long)best);
    }
    return text;
}

// What the terminal is taken to have in force after the run from first to end (not including it)
// is written in the shades nearest those drawn: the cursor after its last cell, its last colours.
outputState stateAfterRun(int first, int end, int terminalColumns) {
    outputState state;
    state.known = true;
    state.fore = TERM_ANY_SHADE;
    for (int i = first; i < end; i++) {
        if (cell_buffer[i].fore != TERM_ANY_SHADE) {
            state.fore = cell_buffer[i].fore;
        }
    }
    state.back = cell_buffer[end - 1].back;
    if (colormode == TERM_COLORS_16) {
        state.bold = state.fore != TERM_ANY_SHADE && state.fore >= 8;
    } else {
        if (state.fore != TERM_ANY_SHADE) {
            state.foreLab = labOfShade(state.fore);
        }
        state.backLab = labOfShade(state.back);
    }
    const int x = (end - 1) % bufferColumns;
    state.cursorX = x + 1 < terminalColumns ? x + 1 : -1;
    state.cursorY = state.cursorX < 0 ? -1 : (end - 1) / bufferColumns;
    return state;
}

// Whether two drawn cells ask for the very same colours, so that putting them in force costs the
// same from any state.
bool sameColorsWanted(const termCell &a, const termCell &b) {
    auto sameLab = [](labColor x, labColor y) { return x.L == y.L && x.a == y.a && x.b == y.b; };
    return a.fore == b.fore && a.back == b.back && a.foreMiss == b.foreMiss &&
           a.backMiss == b.backMiss && sameLab(a.foreLab, b.foreLab) &&
           sameLab(a.backLab, b.backLab);
}

// An order of writing the runs that costs few bytes, by an estimate of what starting each run
// after each other costs (the cursor's move and the colours not already in force or looking the
// same): each next run the cheapest to start, then runs (and two or three in a row) moved to
// wherever they cost less, until no move helps. The runs' indices in that order.
std::vector<size_t> cheapOrder(const std::vector<cellRun> &runs, int terminalColumns) {
    const size_t n = runs.size();
    // The colours each run starts in, and those each leaves in force, told apart by kind: the
    // colour bytes are worked out once for each pair of kinds. The terminal as it is now is the
    // state of kind 0.
    std::vector<size_t> startKind(n);
    std::vector<int> startCells;
    std::vector<outputState> states = {out};
    std::vector<size_t> endKind(n);
    std::vector<outputState> afterRun(n);
    for (size_t k = 0; k < n; k++) {
        const termCell &first = cell_buffer[runs[k].first];
        size_t kind = 0;
        while (kind < startCells.size() &&
               !sameColorsWanted(cell_buffer[startCells[kind]], first)) {
            kind++;
        }
        if (kind == startCells.size()) {
            startCells.push_back(runs[k].first);
        }
        startKind[k] = kind;
        afterRun[k] = stateAfterRun(runs[k].first, runs[k].end, terminalColumns);
        const outputState &after = afterRun[k];
        kind = 1;
        while (kind < states.size() &&
               !(states[kind].fore == after.fore && states[kind].back == after.back)) {
            kind++;
        }
        if (kind == states.size()) {
            states.push_back(after);
        }
        endKind[k] = kind;
    }
    const outputState kept = out;
    std::vector<int> colorBytes(states.size() * startCells.size());
    for (size_t a = 0; a < states.size(); a++) {
        out = states[a];
        for (size_t b = 0; b < startCells.size(); b++) {
            colorBytes[a * startCells.size() + b] =
                colorsLength(cellToShow(startCells[b], startCells[b], false));
        }
    }
    out = kept;
    // costs[a * n + b]: starting run b after run a, or (a == n) from the terminal as it is.
    std::vector<int> costs((n + 1) * n);
    for (size_t a = 0; a <= n; a++) {
        const outputState &state = a == n ? out : afterRun[a];
        const size_t kind = a == n ? 0 : endKind[a];
        for (size_t b = 0; b < n; b++) {
            const int i = runs[b].first;
            costs[a * n + b] = a == b ? 0
                                      : shortestMoveFrom(state.cursorX, state.cursorY,
                                                         i % bufferColumns, i / bufferColumns)
                                                .length +
                                            colorBytes[kind * startCells.size() + startKind[b]];
        }
    }
    // Nothing follows the last run: going on to "run n" costs nothing.
    auto cost = [&](size_t a, size_t b) { return b == n ? 0 : costs[a * n + b]; };
    std::vector<size_t> order;
    std::vector<char> taken(n, 0);
    for (size_t from = n; order.size() < n;) {
        size_t best = n;
        for (size_t b = 0; b < n; b++) {
            if (!taken[b] && (best == n || cost(from, b) < cost(from, best))) {
                best = b;
            }
        }
        taken[best] = 1;
        order.push_back(best);
        from = best;
    }
    bool improved = true;
    for (int pass = 0; improved && pass < ORDER_SEARCH_PASSES; pass++) {
        improved = false;
        for (size_t length = 1; length <= 3 && length < n; length++) {
            for (size_t i = 0; i + length <= n; i++) {
                const size_t head = order[i];
                const size_t tail = order[i + length - 1];
                const size_t before = i > 0 ? order[i - 1] : n;
                const size_t after = i + length < n ? order[i + length] : n;
                const int saved = cost(before, head) + cost(tail, after) - cost(before, after);
                // The order without the moved runs, and where they go best in it: before its
                // k-th run (k == rest: at the end).
                const size_t rest = n - length;
                auto without = [&](size_t k) { return k < i ? order[k] : order[k + length]; };
                int bestGain = 0;
                size_t bestPlace = i;
                for (size_t k = 0; k <= rest; k++) {
                    if (k == i) {
                        continue;
                    }
                    const size_t u = k > 0 ? without(k - 1) : n;
                    const size_t v = k < rest ? without(k) : n;
                    const int gain = saved - (cost(u, head) + cost(tail, v) - cost(u, v));
                    if (gain > bestGain) {
                        bestGain = gain;
                        bestPlace = k;
                    }
                }
                if (bestPlace != i) {
                    const std::vector<size_t> moved(order.begin() + (long)i,
                                                    order.begin() + (long)(i + length));
                    order.erase(order.begin() + (long)i, order.begin() + (long)(i + length));
                    order.insert(order.begin() + (long)bestPlace, moved.begin(), moved.end());
                    improved = true;
                }
            }
        }
    }
    return order;
}

// Writes the runs of a band of rows in the shortest of these orders from where the terminal is:
// reading order, each next run the cheapest to start from where the one before ended, and (for
// few runs) the cheap order found by moving runs about. The segments are colorSegments(runs).
void writeBand(std::string &text, const std::vector<cellRun> &runs,
               const std::vector<cellRun> &segments, int terminalColumns) {
    writingTry best = tryWriting([&] { return writeCheapestFirst(segments, terminalColumns); });
    auto consider = [&](writingTry other) {
        if (other.text.size() < best.text.size()) {
            best = std::move(other);
        }
    };
    consider(tryWriting([&] { return writeRuns(runs, terminalColumns); }));
    if (segments.size() > 1 && segments.size() <= ORDER_SEARCH_LIMIT) {
        std::vector<cellRun> reordered;
        for (const size_t k : cheapOrder(segments, terminalColumns)) {
            reordered.push_back(segments[k]);
        }
        consider(tryWriting([&] { return writeRuns(reordered, terminalColumns); }));
    }
    keepTry(best);
    text += best.text;
}

// Clears the whole screen in the background most blanks are drawn in, which the terminal then
// shows in every cell.
void clearScreen(std::string &text) {
    const int cells = bufferColumns * bufferRows;
    std::vector<termShade> backs;
    std::vector<int> counts;
    int most = -1;
    for (int i = 0; i < cells; i++) {
        if (cell_buffer[i].ch != ' ') {
            continue;
        }
        size_t k = 0;
        while (k < backs.size() && backs[k] != cell_buffer[i].back) {
            k++;
        }
        if (k == backs.size()) {
            if (backs.size() >= 16) {
                continue; // the common backgrounds are among the first ones met
            }
            backs.push_back(cell_buffer[i].back);
            counts.push_back(0);
        }
        counts[k]++;
        if (most < 0 || counts[k] > counts[(size_t)most]) {
            most = (int)k;
        }
    }
    if (most < 0) {
        return;
    }
    termCell blank;
    blank.ch = ' ';
    blank.fore = TERM_ANY_SHADE;
    blank.back = backs[(size_t)most];
    blank.backLab = labOfShade(blank.back);
    setColors(text, blank);
    text += "\033[H\033[J";
    out.cursorX = 0;
    out.cursorY = 0;
    for (int i = 0; i < cells; i++) {
        shown_buffer[i] = blank;
    }
}

} // namespace

float termShadeDistance(labColor wanted, labColor shown) {
    return colormode == TERM_COLORS_256 ? paletteDistance(wanted, shown)
                                        : labDistance(wanted, shown);
}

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
        cell.backMiss = paletteDistance(cell.backLab, labOf256(cell.back));
        if (cell.ch != ' ') {
            cell.fore = rgbTo256Color(fore);
            cell.foreMiss = paletteDistance(cell.foreLab, labOf256(cell.fore));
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
    std::string text;
    if (termResized) {
        forgetTerminalState();
        termResized = 0;
    }
    if (pictureLost && termClearsInBackground) {
        clearScreen(text);
    }
    pictureLost = false;
    const int cells = bufferColumns * bufferRows;
    std::vector<cellRun> runs;
    for (int i = 0; i < cells; i++) {
        if (!(cell_buffer[i] == shown_buffer[i]) &&
            !showsAlready(shown_buffer[i], cell_buffer[i])) {
            if (!runs.empty() && runs.back().end == i && i % bufferColumns != 0) {
                runs.back().end++;
                runs.back().runEnd++;
            } else {
                runs.push_back({i, i + 1, i + 1});
            }
        }
    }
    if (runs.empty()) {
        return text;
    }
    pending.assign((size_t)cells, 0);
    for (const cellRun &run : runs) {
        for (int i = run.first; i < run.end; i++) {
            pending[(size_t)i] = 1;
        }
    }
    const int terminalColumns = Term.columns > 0 ? Term.columns : bufferColumns;
    // A band of rows at a time, as many as hold CHEAPEST_ORDER_LIMIT runs of one colour (or one
    // row).
    std::vector<cellRun> band;
    std::vector<cellRun> bandSegments;
    for (size_t k = 0; k < runs.size();) {
        const int row = runs[k].first / bufferColumns;
        size_t rowEnd = k;
        while (rowEnd < runs.size() && runs[rowEnd].first / bufferColumns == row) {
            rowEnd++;
        }
        const std::vector<cellRun> rowRuns(runs.begin() + (long)k, runs.begin() + (long)rowEnd);
        const std::vector<cellRun> rowSegments = colorSegments(rowRuns);
        if (!band.empty() && bandSegments.size() + rowSegments.size() > CHEAPEST_ORDER_LIMIT) {
            writeBand(text, band, bandSegments, terminalColumns);
            band.clear();
            bandSegments.clear();
        }
        band.insert(band.end(), rowRuns.begin(), rowRuns.end());
        bandSegments.insert(bandSegments.end(), rowSegments.begin(), rowSegments.end());
        k = rowEnd;
    }
    writeBand(text, band, bandSegments, terminalColumns);
    pending.clear();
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
