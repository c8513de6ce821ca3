// The terminal layer over ncurses: start and end, keys and mouse reports, waiting for input,
// noticing that the terminal went away, and the minimum-size screen.
#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <curses.h>
#include <deque>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "Term_local.h"

static_assert(KEY_UP == 259 && KEY_DOWN == 258 && KEY_LEFT == 260 && KEY_RIGHT == 261);
static_assert(KEY_BACKSPACE == 263 && KEY_DC == 330 && KEY_F(12) == 276);
static_assert(KEY_HOME == 262 && KEY_END == 360 && KEY_PPAGE == 339 && KEY_NPAGE == 338);
static_assert(KEY_B2 == 350 && KEY_BTAB == 353);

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
    .waitForInput = termWaitForInput,
};

int is_xterm = 0;
int colormode = TERM_COLORS_16;
int termInitialized = 0;
int termResized = 0;
int termRepeats = 0;
int termClearsInBackground = 0;
int termLineFeedMovesDown = 0;
int termReverseIndexMovesUp = 0;
int bufferColumns = 0;
int bufferRows = 0;

static SCREEN *termScreen = nullptr;
// Any-event mouse tracking was switched on (and must be switched off at the end).
static bool pointerMotionReported = false;

// ---------------------------------------------------------------------------------------------
// Signals and the end of the input.
//
// Control-C arrives as the key 3 in raw mode. The interrupt, hang-up and termination signals
// are caught (the console then restores the terminal and keeps the game), and so is the end of
// the terminal's input. Every wait polls a pipe as well as the terminal; the signal handlers
// write to it, so that a signal ends any wait at once, even one that had not begun yet.

static volatile sig_atomic_t stopSignalled = 0;
static bool inputEnded = false;
static int wakePipe[2] = {-1, -1};

struct caughtSignal {
    int number;
    bool keepIgnored; // left alone when the program was started with it ignored (nohup)
    struct sigaction previous;
};
static caughtSignal stopSignals[] = {
    {SIGINT, false, {}},
    {SIGTERM, false, {}},
    {SIGHUP, true, {}},
};
static struct sigaction previousResizeAction;

static void wakeWaits() {
    if (wakePipe[1] >= 0) {
        const int savedErrno = errno;
        const char byte = 0;
        if (write(wakePipe[1], &byte, 1) < 0) {
            // The pipe is full: the waits will wake anyway.
        }
        errno = savedErrno;
    }
}

static void noteStopSignal(int) {
    stopSignalled = 1;
    wakeWaits();
}

// Curses' own handler notes the new size; the waits must wake to read it.
static void noteResizeSignal(int number) {
    if (previousResizeAction.sa_flags & SA_SIGINFO) {
        if (previousResizeAction.sa_sigaction != nullptr) {
            previousResizeAction.sa_sigaction(number, nullptr, nullptr);
        }
    } else if (previousResizeAction.sa_handler != SIG_DFL &&
               previousResizeAction.sa_handler != SIG_IGN) {
        previousResizeAction.sa_handler(number);
    }
    wakeWaits();
}

static bool stopPending() {
    if (stopSignalled || inputEnded) {
        Term.interrupted = 1;
    }
    return Term.interrupted != 0;
}

static void openWakePipe() {
    if (wakePipe[0] < 0 && pipe(wakePipe) == 0) {
        for (const int end : wakePipe) {
            fcntl(end, F_SETFL, fcntl(end, F_GETFL) | O_NONBLOCK);
            fcntl(end, F_SETFD, FD_CLOEXEC);
        }
    }
}

static void closeWakePipe() {
    for (int &end : wakePipe) {
        if (end >= 0) {
            close(end);
            end = -1;
        }
    }
}

static void catchStopSignals() {
    stopSignalled = 0;
    inputEnded = false;
    Term.interrupted = 0;
    struct sigaction action = {};
    action.sa_handler = noteStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0; // no restart: a waiting read returns at once
    for (caughtSignal &caught : stopSignals) {
        sigaction(caught.number, nullptr, &caught.previous);
        if (!(caught.keepIgnored && caught.previous.sa_handler == SIG_IGN)) {
            sigaction(caught.number, &action, nullptr);
        }
    }
}

static void releaseStopSignals() {
    for (caughtSignal &caught : stopSignals) {
        sigaction(caught.number, &caught.previous, nullptr);
    }
}

// Waits until the terminal has input, a signal arrives or timeoutMs pass (-1: no limit). True
// when there is input to read. A terminal that hung up, or whose input ended, is noted.
static bool pollTerminal(int timeoutMs) {
    struct pollfd polled[2] = {{STDIN_FILENO, POLLIN, 0}, {wakePipe[0], POLLIN, 0}};
    const int ready = poll(polled, wakePipe[0] >= 0 ? 2 : 1, timeoutMs);
    if (ready <= 0) {
        return false; // the time passed, or a signal came
    }
    if (polled[1].revents & POLLIN) {
        char drained[64];
        while (read(wakePipe[0], drained, sizeof(drained)) > 0) {
        }
    }
    const short events = polled[0].revents;
    if (events & (POLLERR | POLLNVAL)) {
        inputEnded = true;
        return false;
    }
    if (events & POLLIN) {
        // Readable with nothing to read is the end of the input.
        int available = 0;
        if (ioctl(STDIN_FILENO, FIONREAD, &available) == 0 && available > 0) {
            return true;
        }
        inputEnded = true;
        return false;
    }
    if (events & POLLHUP) {
        inputEnded = true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------

static bool beginsWith(const char *text, const char *prefix) {
    return strncmp(text, prefix, strlen(prefix)) == 0;
}

static void readScreenSize() {
    Term.columns = stdscr ? getmaxx(stdscr) : -1;
    Term.rows = stdscr ? getmaxy(stdscr) : -1;
}

static void writeToTerminal(const std::string &text) {
    if (!text.empty()) {
        fwrite(text.data(), 1, text.size(), stdout);
        fflush(stdout);
    }
}

// Curses is about to draw: colours and cursor are as curses left them.
static void handOverToCurses() {
    writeToTerminal(termHandOverText());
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
    termRepeats = termDatabaseRepeats();
    termClearsInBackground = termDatabaseClearsInBackground();
    termLineFeedMovesDown = termDatabaseMovesDownByLineFeed();
    termReverseIndexMovesUp = termDatabaseMovesUpByReverseIndex();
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

    // The signals that stop the program are ours from now on. Caught before curses starts, so
    // that curses installs no handlers of its own for them.
    openWakePipe();
    catchStopSignals();

    char reason[200] = "";
    if (!startCurses(term, reason, sizeof(reason))) {
        releaseStopSignals();
        closeWakePipe();
        if (is_xterm) {
            fputs("\033[23;2t", stdout); // the title saved above
            fflush(stdout);
        }
        fputs(reason, stderr);
        return TERM_OPEN_FAILED;
    }
    struct sigaction resizeAction = {};
    resizeAction.sa_handler = noteResizeSignal;
    sigemptyset(&resizeAction.sa_mask);
    sigaction(SIGWINCH, &resizeAction, &previousResizeAction);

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
    } else if (COLORS > 255) {
        colormode = TERM_COLORS_256;
    } else {
        colormode = TERM_COLORS_16;
    }

    raw();
    noecho();
    nonl();
    // A line feed moves straight down only where the terminal driver sends it as it is.
    struct termios output = {};
    if (tcgetattr(STDOUT_FILENO, &output) != 0 ||
        ((output.c_oflag & OPOST) && (output.c_oflag & (ONLCR | ONLRET)))) {
        termLineFeedMovesDown = 0;
    }
    nodelay(stdscr, TRUE);
    meta(stdscr, TRUE);
    keypad(stdscr, TRUE);
    // An escape that no other byte follows within 25 ms is the Escape key.
    set_escdelay(25);
    termTeachKeySequences();
    mousemask(BUTTON1_PRESSED | BUTTON1_RELEASED | REPORT_MOUSE_POSITION | BUTTON_SHIFT |
                  BUTTON_CTRL,
              nullptr);
    mouseinterval(0);
    refresh();
    // Curses asks for reports of presses and releases only; terminals that report the mouse as
    // xterm does are asked for every motion too (any-event tracking), after curses' request.
    pointerMotionReported = has_mouse();
    if (pointerMotionReported) {
        writeToTerminal("\033[?1003h");
    }
    termInitialized = 1;
    readScreenSize();

    termComputePalette();
    termResized = 1;
    return TERM_OPEN_STARTED;
}

void termClose() {
    if (is_xterm) {
        termSetTitle("Terminal");
        fputs("\033[23;2t", stdout); // restore the saved title
        fflush(stdout);
    }
    if (termInitialized) {
        handOverToCurses();
        if (pointerMotionReported) {
            writeToTerminal("\033[?1003l");
            pointerMotionReported = false;
        }
        clear();
        refresh();
        endwin();
        delscreen(termScreen);
        termScreen = nullptr;
        termInitialized = 0;
        sigaction(SIGWINCH, &previousResizeAction, nullptr);
        releaseStopSignals();
        closeWakePipe();
    }
    termReleaseCells();
}

void termSetTitle(const char *text) {
    if (is_xterm) {
        printf("\033]2;%s\007", text);
        fflush(stdout);
    }
}

// Shows the minimum-size screen until the terminal holds the buffer, or the program is to stop.
static void termEnsureMinimumSize() {
    readScreenSize();
    if (Term.rows >= bufferRows && Term.columns >= bufferColumns) {
        return;
    }
    handOverToCurses();
    while ((Term.rows < bufferRows || Term.columns < bufferColumns) && !stopPending()) {
        clear();
        attrset(COLOR_PAIR(8 < COLOR_PAIRS ? 8 : 0));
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
        // Any key or a resize; the wait blocks until something arrives.
        for (;;) {
            const int key = getch();
            if (key == 3) {
                Term.interrupted = 1;
            }
            if (key == KEY_MOUSE) {
                MEVENT ignored;
                getmouse(&ignored);
            }
            if (key != ERR || stopPending()) {
                break;
            }
            pollTerminal(-1);
        }
        readScreenSize();
    }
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
    termResized = 1;
}

// ---------------------------------------------------------------------------------------------
// Reading input.
//
// What is read ahead (by termKeyWaiting, which must look past pointer motions to find a key)
// waits in a queue, in the order it came, until termReadKey hands it out.

namespace {

struct termInput {
    int key = 0; // as termReadKey returns it
    int keyShift = 0;
    int keyCtrl = 0;
    int mouseX = 0;
    int mouseY = 0;
    int pressed = 0;
    int released = 0;
    int moved = 0;
    int shift = 0;
    int ctrl = 0;

    bool isMotion() const { return key == TERM_MOUSE && moved; }
};

std::deque<termInput> readAhead;

// Reads one key or mouse report from curses without waiting; false when there is none.
bool readInput(termInput *input) {
    *input = {};
    int key = getch();
    while (key == KEY_RESIZE) {
        termEnsureMinimumSize();
        termResized = 1;
        if (stopPending()) {
            return false;
        }
        key = getch();
    }
    if (key == 3) {
        Term.interrupted = 1;
    }
    if (key == ERR || stopPending()) {
        return false;
    }
    if (key == KEY_MOUSE) {
        input->key = TERM_MOUSE;
        MEVENT event;
        if (getmouse(&event) == OK) {
            input->mouseX = event.x;
            input->mouseY = event.y;
            input->shift = (event.bstate & BUTTON_SHIFT) != 0;
            input->ctrl = (event.bstate & BUTTON_CTRL) != 0;
            if (event.bstate & REPORT_MOUSE_POSITION) {
                input->moved = 1;
            } else if (event.bstate & BUTTON1_PRESSED) {
                input->pressed = 1;
                Term.buttonDown = 1;
            } else if ((event.bstate & BUTTON1_RELEASED) && Term.buttonDown) {
                // A release that follows no press (the press happened before the program
                // started, or was lost) is nothing.
                input->released = 1;
                Term.buttonDown = 0;
            }
        }
        return true;
    }
    if (key == KEY_ENTER) {
        key = 13;
    }
    input->key = key;
    termTaughtKey(key, &input->key, &input->keyShift, &input->keyCtrl);
    return true;
}

// Queues what was read ahead; of several pointer motions in a row only the last is kept.
void keepReadAhead(const termInput &input) {
    if (input.isMotion() && !readAhead.empty() && readAhead.back().isMotion()) {
        readAhead.back() = input;
    } else {
        readAhead.push_back(input);
    }
}

} // namespace

int termReadKey() {
    Term.pressed = 0;
    Term.released = 0;
    Term.moved = 0;
    Term.keyShift = 0;
    Term.keyCtrl = 0;
    if (stopPending()) {
        return TERM_INTERRUPT;
    }
    termInput input;
    if (!readAhead.empty()) {
        input = readAhead.front();
        readAhead.pop_front();
    } else if (!readInput(&input)) {
        return stopPending() ? TERM_INTERRUPT : 0;
    }
    Term.keyShift = input.keyShift;
    Term.keyCtrl = input.keyCtrl;
    if (input.key == TERM_MOUSE) {
        Term.mouseX = input.mouseX;
        Term.mouseY = input.mouseY;
        Term.shift = input.shift;
        Term.ctrl = input.ctrl;
        Term.pressed = input.pressed;
        Term.released = input.released;
        Term.moved = input.moved;
    }
    return input.key;
}

int termKeyWaiting() {
    if (stopPending()) {
        return 1;
    }
    for (const termInput &input : readAhead) {
        if (!input.isMotion()) {
            return 1;
        }
    }
    termInput input;
    while (readInput(&input)) {
        keepReadAhead(input);
        if (!input.isMotion()) {
            return 1;
        }
    }
    return stopPending() ? 1 : 0;
}

void termWaitForInput(int ms) {
    if (stopPending() || !readAhead.empty()) {
        return;
    }
    pollTerminal(ms);
    stopPending();
}

void termSleep(int ms) {
    using namespace std::chrono;
    const auto deadline = steady_clock::now() + milliseconds(ms);
    while (!termKeyWaiting()) {
        const long long left = duration_cast<milliseconds>(deadline - steady_clock::now()).count();
        if (left <= 0) {
            return;
        }
        pollTerminal((int)left);
    }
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
