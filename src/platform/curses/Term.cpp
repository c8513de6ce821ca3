// The terminal layer over ncurses: start and end, the cell buffer in 16, 256 or 24-bit colour,
// keys and mouse reports, and the minimum-size screen.
#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <curses.h>
#include <unistd.h>

#include "Term_local.h"

static_assert(KEY_UP == 259 && KEY_DOWN == 258 && KEY_LEFT == 260 && KEY_RIGHT == 261);
static_assert(KEY_BACKSPACE == 263 && KEY_DC == 330 && KEY_F(12) == 276);

terminalLayer Term = {
    .start = termOpen,
    .end = termClose,
    .put = termDrawCell,
    .refresh = termFlush,
    .getkey = termReadKey,
    .wait = termSleep,
    .hasKey = termKeyWaiting,
    .title = termSetTitle,
    .resize = termSetSize,
    .keycodeByName = term_keycodeByName,
    .unctrl = termSplitControlKey,
};

int is_xterm = 0;
int colormode = TERM_COLORS_16;
int termInitialized = 0;
int termResized = 0;
int bufferColumns = 0;
int bufferRows = 0;
termCell *cell_buffer = nullptr;
colorPair prs[COLOR_PAIR_ENTRIES];

static SCREEN *termScreen = nullptr;

// Control-C: in raw mode it arrives as the key 3; sent as a signal (kill -INT) it is caught here
// instead of ending the program, so that the console can restore the terminal and save first.
static volatile sig_atomic_t interruptSignalled = 0;
static struct sigaction previousInterruptAction;

static void noteInterruptSignal(int) {
    interruptSignalled = 1;
}

static bool interruptPending() {
    if (interruptSignalled) {
        Term.interrupted = 1;
    }
    return Term.interrupted != 0;
}

// Characters that take exactly one cell; anything else is shown as a space (the terminal would
// draw a control character as two cells, or not at all).
static int printableCharacter(int ch) {
    return (ch >= 32 && ch <= 126) ? ch : ' ';
}

static bool beginsWith(const char *text, const char *prefix) {
    return strncmp(text, prefix, strlen(prefix)) == 0;
}

// The curses attributes of 16-colour mode's pair for a foreground 0..15 on a background 0..7.
// Terminals with fewer than 65 pairs lack some of them; those cells fall back to the terminal's
// default colours.
static attr_t basicPairAttributes(int fore, int back) {
    const int pair = 1 + 8 * back + (fore % 8);
    const attr_t bold = fore >= 8 ? A_BOLD : A_NORMAL;
    return pair < COLOR_PAIRS ? (COLOR_PAIR(pair) | bold) : bold;
}

static void readScreenSize() {
    Term.columns = stdscr ? getmaxx(stdscr) : -1;
    Term.rows = stdscr ? getmaxy(stdscr) : -1;
}

static void resetColorPairLists() {
    prs[0].next = FIRST_CUBE_PAIR;
    prs[1].next = 0;
    for (int i = FIRST_CUBE_PAIR; i < COLOR_PAIR_ENTRIES; i++) {
        prs[i].next = i + 1 < COLOR_PAIR_ENTRIES ? i + 1 : 0;
    }
}

// Starts curses on the standard screen; false, with the reason, when no terminal display is
// possible.
static bool startCurses(const char *term, char *reason, size_t reasonSize) {
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        snprintf(reason, reasonSize, "Cannot start the terminal: %s is not a terminal.\n",
                 isatty(STDIN_FILENO) ? "standard output" : "standard input");
        return false;
    }
    if (term == nullptr || term[0] == '\0') {
        snprintf(reason, reasonSize, "Cannot start the terminal: TERM is not set.\n");
        return false;
    }
    if (!termTypeIsKnown(term) || (termScreen = newterm(nullptr, stdout, stdin)) == nullptr) {
        snprintf(reason, reasonSize,
                 "Cannot start the terminal: the terminal type \"%.100s\" is unknown.\n", term);
        return false;
    }
    set_term(termScreen);
    if (!has_colors()) {
        endwin();
        delscreen(termScreen);
        termScreen = nullptr;
        snprintf(reason, reasonSize, "Your terminal has no color support.\n");
        return false;
    }
    return true;
}

int termOpen() {
    const char *term = getenv("TERM");
    is_xterm =
        term && (beginsWith(term, "xterm") || beginsWith(term, "gnome") || beginsWith(term, "st"));
    if (is_xterm) {
        fputs("\033[22;2t" // save the window title
              "\033[?30l", // hide the scroll bar
              stdout);
        fflush(stdout);
    }
    if (termInitialized) {
        return TERM_OPEN_ALREADY;
    }

    // Control-C is ours from now on. Installed before curses starts, so that curses installs
    // no interrupt handler of its own.
    struct sigaction interruptAction = {};
    interruptAction.sa_handler = noteInterruptSignal;
    sigemptyset(&interruptAction.sa_mask);
    interruptAction.sa_flags = 0; // no restart: a waiting read returns at once
    sigaction(SIGINT, &interruptAction, &previousInterruptAction);
    interruptSignalled = 0;
    Term.interrupted = 0;

    char reason[200] = "";
    if (!startCurses(term, reason, sizeof(reason))) {
        sigaction(SIGINT, &previousInterruptAction, nullptr);
        if (is_xterm) {
            fputs("\033[23;2t", stdout); // the title saved above
            fflush(stdout);
        }
        fputs(reason, stderr);
        return TERM_OPEN_FAILED;
    }

    start_color();
    clear();
    curs_set(0);
    refresh();
    leaveok(stdscr, TRUE);
    for (int back = 0; back < 8; back++) {
        for (int fore = 0; fore < 8; fore++) {
            if (1 + 8 * back + fore < COLOR_PAIRS) {
                init_pair(1 + 8 * back + fore, fore, back);
            }
        }
    }

    const char *colorTerm = getenv("COLORTERM");
    if (colorTerm && (beginsWith(colorTerm, "truecolor") || beginsWith(colorTerm, "24bit"))) {
        colormode = TERM_COLORS_24;
    } else if (COLORS > 255 && COLOR_PAIRS >= COLOR_PAIR_ENTRIES) {
        colormode = TERM_COLORS_256;
    } else {
        colormode = TERM_COLORS_16;
    }

    raw();
    noecho();
    nonl();
    nodelay(stdscr, TRUE);
    meta(stdscr, TRUE);
    keypad(stdscr, TRUE);
    // In keypad transmit mode the numeric keypad sends ESC O and a letter, which terminfo names
    // only for its corners and centre: the digits are taught to ncurses here.
    for (char digit = '0'; digit <= '9'; digit++) {
        const char sequence[] = {'\033', 'O', (char)('p' + (digit - '0')), '\0'};
        define_key(sequence, digit);
    }
    mousemask(BUTTON1_PRESSED | BUTTON1_RELEASED | REPORT_MOUSE_POSITION | BUTTON_SHIFT |
                  BUTTON_CTRL,
              nullptr);
    mouseinterval(0);
    termInitialized = 1;
    readScreenSize();

    termComputePalette();
    if (colormode == TERM_COLORS_256) {
        resetColorPairLists();
    }
    return TERM_OPEN_STARTED;
}

void termClose() {
    if (is_xterm) {
        termSetTitle("Terminal");
        fputs("\033[23;2t", stdout); // restore the saved title
        fflush(stdout);
    }
    if (termInitialized) {
        clear();
        refresh();
        endwin();
        delscreen(termScreen);
        termScreen = nullptr;
        termInitialized = 0;
        sigaction(SIGINT, &previousInterruptAction, nullptr);
    }
    termReleaseCells();
}

void termSetTitle(const char *text) {
    if (is_xterm) {
        printf("\033]2;%s\007", text);
        fflush(stdout);
    }
}

void termAllocateCells(int columns, int rows) {
    termReleaseCells();
    if (columns <= 0 || rows <= 0) {
        return;
    }
    bufferColumns = columns;
    bufferRows = rows;
    cell_buffer = new termCell[(size_t)columns * (size_t)rows];
}

void termReleaseCells() {
    delete[] cell_buffer;
    cell_buffer = nullptr;
}

// Shows the minimum-size screen until the terminal holds the buffer, or control-C is pressed.
static void termEnsureMinimumSize() {
    readScreenSize();
    if (Term.rows >= bufferRows && Term.columns >= bufferColumns) {
        return;
    }
    // Waiting blocks, waking now and then only to notice the interrupt signal.
    wtimeout(stdscr, 200);
    while ((Term.rows < bufferRows || Term.columns < bufferColumns) && !interruptPending()) {
        clear();
        attrset(basicPairAttributes(7, 0));
        mvprintw(1, 0, "Varnok needs a terminal window that is at least [%d x %d]", bufferColumns,
                 bufferRows);
        attron(A_BOLD);
        mvprintw(2, 0, "If your terminal can be resized, resize it now.\n");
        attroff(A_BOLD);
        mvprintw(3, 0, "Press ctrl-c at any time to quit.\n");
        printw("Width:  %d/%d\n", Term.columns, bufferColumns);
        printw("Height: %d/%d\n", Term.rows, bufferRows);
        mvprintw(10, 0, "Colors (pairs): %d (%d)\n", COLORS, COLOR_PAIRS);
        refresh();
        for (;;) {
            const int key = getch();
            if (key == 3) {
                Term.interrupted = 1;
            }
            if (key == KEY_MOUSE) {
                MEVENT ignored;
                getmouse(&ignored);
            }
            if (key != ERR || interruptPending()) {
                break;
            }
        }
        readScreenSize();
    }
    nodelay(stdscr, TRUE);
    attrset(A_NORMAL);
    clear();
    refresh();
}

void termSetSize(int columns, int rows) {
    bufferColumns = columns;
    bufferRows = rows;
    if (is_xterm) {
        printf("\033[%dt", rows > 24 ? rows : 24); // that many lines
        printf("\033[8;%d;%dt", rows, columns);    // a text area of that size
        fflush(stdout);
    }
    refresh();
    termEnsureMinimumSize();
    termAllocateCells(columns, rows);
}

static void drawBasicCell(int x, int y, const termCell &cell) {
    int ch = printableCharacter(cell.ch);
    attr_t attributes = basicPairAttributes(cell.foreIndex, cell.backIndex);
    if (1 + 8 * cell.backIndex + cell.foreIndex % 8 >= COLOR_PAIRS &&
        cell.foreIndex == cell.backIndex && 1 + 8 * cell.backIndex < COLOR_PAIRS) {
        // An invisible character on a background without its pair: a space on that
        // background looks the same.
        attributes = COLOR_PAIR(1 + 8 * cell.backIndex);
        ch = ' ';
    }
    attrset(attributes);
    mvaddch(y, x, (chtype)ch);
}

static int componentByte(float c) {
    const int value = (int)(255 * c + 0.5f);
    return value < 0 ? 0 : (value > 255 ? 255 : value);
}

void termDrawCell(int x, int y, int ch, termColor fore, termColor back) {
    if (cell_buffer == nullptr || x < 0 || y < 0 || x >= bufferColumns || y >= bufferRows) {
        return;
    }
    termCell &cell = cell_buffer[y * bufferColumns + x];
    cell.ch = ch;
    switch (colormode) {
    case TERM_COLORS_16: {
        const basicColorPair pair = choose16ColorPair(fore, back);
        cell.foreIndex = pair.fore;
        cell.backIndex = pair.back;
        drawBasicCell(x, y, cell);
        break;
    }
    case TERM_COLORS_256: {
        cubeColor foreCube, backCube;
        rgbToCubeColor(fore, &foreCube);
        rgbToCubeColor(back, &backCube);
        cell.foreRed = foreCube.red;
        cell.foreGreen = foreCube.green;
        cell.foreBlue = foreCube.blue;
        cell.foreIndex = foreCube.index;
        cell.backRed = backCube.red;
        cell.backGreen = backCube.green;
        cell.backBlue = backCube.blue;
        cell.backIndex = backCube.index;
        break;
    }
    default:
        cell.foreRed = componentByte(fore.red);
        cell.foreGreen = componentByte(fore.green);
        cell.foreBlue = componentByte(fore.blue);
        cell.foreIndex = 0;
        cell.backRed = componentByte(back.red);
        cell.backGreen = componentByte(back.green);
        cell.backBlue = componentByte(back.blue);
        cell.backIndex = 0;
        cell.mark = 1;
        break;
    }
}

std::string termTrueColorFlushText() {
    std::string text;
    if (cell_buffer == nullptr) {
        termResized = 0;
        return text;
    }
    char escape[40];
    bool backSent = false, foreSent = false;
    int back[3] = {0, 0, 0}, fore[3] = {0, 0, 0};
    int lastRow = -1, lastColumn = -1;
    for (int y = 0; y < bufferRows; y++) {
        for (int x = 0; x < bufferColumns; x++) {
            termCell &cell = cell_buffer[y * bufferColumns + x];
            if (!cell.mark && !termResized) {
                continue;
            }
            cell.mark = 0;
            const int ch = printableCharacter(cell.ch);
            if (!backSent || cell.backRed != back[0] || cell.backGreen != back[1] ||
                cell.backBlue != back[2]) {
                back[0] = cell.backRed;
                back[1] = cell.backGreen;
                back[2] = cell.backBlue;
                snprintf(escape, sizeof(escape), "\033[48;2;%d;%d;%dm", back[0], back[1], back[2]);
                text += escape;
                backSent = true;
            }
            if (ch != ' ' && (!foreSent || cell.foreRed != fore[0] || cell.foreGreen != fore[1] ||
                              cell.foreBlue != fore[2])) {
                fore[0] = cell.foreRed;
                fore[1] = cell.foreGreen;
                fore[2] = cell.foreBlue;
                snprintf(escape, sizeof(escape), "\033[38;2;%d;%d;%dm", fore[0], fore[1], fore[2]);
                text += escape;
                foreSent = true;
            }
            if (y != lastRow || x != lastColumn + 1) {
                snprintf(escape, sizeof(escape), "\033[%d;%df", y + 1, x + 1);
                text += escape;
            }
            text += (char)ch;
            lastRow = y;
            lastColumn = x;
        }
    }
    // Curses draws the minimum-size screen and clears on exit with the attributes it believes
    // are set; leaving ours behind would colour those.
    if (!text.empty()) {
        text += "\033[0m";
    }
    termResized = 0;
    return text;
}

void termAssignColorPairs() {
    resetColorPairLists();
    if (cell_buffer == nullptr) {
        return;
    }
    for (int i = bufferColumns * bufferRows - 1; i >= 0; i--) {
        termCell &cell = cell_buffer[i];
        int pair = prs[1].next;
        while (pair != 0 &&
               (prs[pair].foreIndex != cell.foreIndex || prs[pair].backIndex != cell.backIndex)) {
            pair = prs[pair].next;
        }
        if (pair == 0 && prs[0].next != 0) {
            pair = prs[0].next;
            prs[0].next = prs[pair].next;
            prs[pair] = {.foreRed = cell.foreRed,
                         .foreGreen = cell.foreGreen,
                         .foreBlue = cell.foreBlue,
                         .foreIndex = cell.foreIndex,
                         .backRed = cell.backRed,
                         .backGreen = cell.backGreen,
                         .backBlue = cell.backBlue,
                         .backIndex = cell.backIndex,
                         .useCount = 0,
                         .next = prs[1].next};
            prs[1].next = pair;
        } else if (pair == 0) {
            // Out of pairs: the nearest pair in use, the first of equally near ones.
            int bestDistance = 0x7fffffff;
            for (int p = prs[1].next; p != 0; p = prs[p].next) {
                auto square = [](int d) { return d * d; };
                const int distance = square(prs[p].foreRed - cell.foreRed) +
                                     square(prs[p].foreGreen - cell.foreGreen) +
                                     square(prs[p].foreBlue - cell.foreBlue) +
                                     square(prs[p].backRed - cell.backRed) +
                                     square(prs[p].backGreen - cell.backGreen) +
                                     square(prs[p].backBlue - cell.backBlue);
                if (distance < bestDistance) {
                    bestDistance = distance;
                    pair = p;
                }
            }
        }
        prs[pair].useCount++;
        cell.mark = pair;
    }
}

void termFlush() {
    if (!termInitialized) {
        return;
    }
    switch (colormode) {
    case TERM_COLORS_16:
        // Curses keeps what was drawn, but a resize cleared it.
        if (termResized && cell_buffer != nullptr) {
            for (int y = 0; y < bufferRows; y++) {
                for (int x = 0; x < bufferColumns; x++) {
                    drawBasicCell(x, y, cell_buffer[y * bufferColumns + x]);
                }
            }
        }
        termResized = 0;
        refresh();
        break;
    case TERM_COLORS_256:
        termAssignColorPairs();
        for (int pair = prs[1].next; pair != 0; pair = prs[pair].next) {
            init_pair(pair, prs[pair].foreIndex, prs[pair].backIndex);
        }
        if (cell_buffer != nullptr) {
            for (int y = 0; y < bufferRows; y++) {
                for (int x = 0; x < bufferColumns; x++) {
                    const termCell &cell = cell_buffer[y * bufferColumns + x];
                    attrset(COLOR_PAIR(cell.mark));
                    mvaddch(y, x, (chtype)printableCharacter(cell.ch));
                }
            }
        }
        termResized = 0;
        refresh();
        break;
    default: {
        const std::string text = termTrueColorFlushText();
        fwrite(text.data(), 1, text.size(), stdout);
        fflush(stdout);
        break;
    }
    }
}

int termReadKey() {
    Term.pressed = 0;
    Term.released = 0;
    Term.moved = 0;
    if (interruptPending()) {
        return TERM_INTERRUPT;
    }
    int key = getch();
    while (key == KEY_RESIZE) {
        termEnsureMinimumSize();
        termResized = 1;
        if (interruptPending()) {
            return TERM_INTERRUPT;
        }
        key = getch();
    }
    if (key == 3) {
        Term.interrupted = 1;
    }
    if (interruptPending()) {
        return TERM_INTERRUPT;
    }
    if (key == ERR) {
        return 0;
    }
    if (key == KEY_MOUSE) {
        MEVENT event;
        if (getmouse(&event) == OK) {
            Term.mouseX = event.x;
            Term.mouseY = event.y;
            Term.shift = (event.bstate & BUTTON_SHIFT) != 0;
            Term.ctrl = (event.bstate & BUTTON_CTRL) != 0;
            if (event.bstate & BUTTON1_PRESSED) {
                Term.pressed = 1;
                Term.buttonDown = 1;
            } else if (event.bstate & BUTTON1_RELEASED) {
                // A release that follows no press (the press happened before the program
                // started, or was lost) is nothing.
                if (Term.buttonDown) {
                    Term.released = 1;
                    Term.buttonDown = 0;
                }
            } else {
                Term.moved = 1;
            }
        }
        return TERM_MOUSE;
    }
    if (key == KEY_ENTER) {
        return 13;
    }
    return key;
}

void termSleep(int ms) {
    napms(ms);
}

int termKeyWaiting() {
    if (interruptPending()) {
        return 1;
    }
    const int key = getch();
    if (key == ERR) {
        return 0;
    }
    ungetch(key);
    return 1;
}

int termSplitControlKey(int *key) {
    if (*key == 13) {
        *key = 10;
        return 0;
    }
    if (*key == 9) {
        return 0;
    }
    const char *name = keyname(*key);
    if (name != nullptr && name[0] == '^' && name[1] >= 'A' && name[1] <= 'Z' && name[2] == '\0') {
        *key = name[1] == 'A' ? 'A' : tolower((unsigned char)name[1]);
        return 1;
    }
    return 0;
}
