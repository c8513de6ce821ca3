// The terminal layer: curses started and ended, cells drawn in the best colours the terminal
// has, keys and mouse reports read, and a minimum terminal size insisted on.
//
// This is the only part of the terminal program that includes the curses headers; the console
// above it sees plain ints and floats.
#pragma once

constexpr int TERM_MOUSE = 100000; // termReadKey: a mouse report, read from Term's fields
// termReadKey: the program is to stop: control-C, the interrupt, hang-up or termination signal,
// or the terminal's input ended.
constexpr int TERM_INTERRUPT = 100001;

// A colour as the game hands it over: red, green and blue, 0 to 1.
struct termColor {
    float red = 0;
    float green = 0;
    float blue = 0;
};

// What termOpen reports.
enum termOpenResult : int {
    TERM_OPEN_FAILED = -1, // no terminal display is possible; the reason went to stderr
    TERM_OPEN_ALREADY = 0, // curses was already started; nothing changed
    TERM_OPEN_STARTED = 1, // curses started now
};

// The terminal layer's operations and what it last read from the terminal.
struct terminalLayer {
    // Starts curses and detects what the terminal can do (a termOpenResult).
    int (*start)() = nullptr;
    // Restores the window title, clears the screen and ends curses.
    void (*end)() = nullptr;
    // Draws one character at column x, row y; outside the buffer nothing happens.
    void (*put)(int x, int y, int ch, termColor fore, termColor back) = nullptr;
    // Sends what was drawn to the terminal.
    void (*refresh)() = nullptr;
    // Reads one key without waiting: 0 none, TERM_MOUSE, TERM_INTERRUPT, else a key code.
    int (*getkey)() = nullptr;
    // Sleeps ms milliseconds; a key (not a mere pointer motion) or a reason to stop ends the
    // sleep early.
    void (*wait)(int ms) = nullptr;
    // 1 when a key can be read now (a pointer motion alone is not one), else 0.
    int (*hasKey)() = nullptr;
    // Sets the window title on terminals that understand it.
    void (*title)(const char *text) = nullptr;
    // Sets the size of the cell buffer and waits until the terminal is at least that large.
    void (*resize)(int columns, int rows) = nullptr;
    // The key code of a key map word.
    int (*keycodeByName)(const char *name) = nullptr;
    // Splits a control-letter into its letter; 1 when it was one.
    int (*unctrl)(int *key) = nullptr;
    // Waits until there is input to read, the terminal was resized or the program is to stop,
    // for at most ms milliseconds; a negative ms waits without limit.
    void (*waitForInput)(int ms) = nullptr;

    // Key codes of the curses keys the console treats specially.
    int up = 259;
    int down = 258;
    int left = 260;
    int right = 261;
    int backspace = 263;
    int del = 330;
    int f12 = 276;
    // The keypad's keys without number lock: Home, End, Page Up, Page Down and the centre.
    int home = 262;
    int endKey = 360;
    int pageUp = 339;
    int pageDown = 338;
    int keypadCenter = 350;
    // Shift and Tab (back-tab).
    int backTab = 353;

    int columns = -1; // the terminal's size as last read; -1 when unknown
    int rows = -1;
    int mouseX = 0; // cell of the last mouse report
    int mouseY = 0;
    int buttonDown = 0; // the left button was reported pressed and not yet released
    int pressed = 0;    // flags of the last mouse report
    int released = 0;
    int moved = 0;
    int shift = 0; // modifiers of the last mouse report
    int ctrl = 0;
    int keyShift = 0; // modifiers of the last key, where the terminal reports them (arrows...)
    int keyCtrl = 0;
    // The program is to stop: control-C, the interrupt, hang-up or termination signal, or the
    // end of the terminal's input.
    int interrupted = 0;
};

extern terminalLayer Term;

int termOpen();
void termClose();
void termDrawCell(int x, int y, int ch, termColor fore, termColor back);
void termFlush();
int termReadKey();
void termSleep(int ms);
int termKeyWaiting();
void termSetTitle(const char *text);
void termSetSize(int columns, int rows);
int termSplitControlKey(int *key);
void termWaitForInput(int ms);

// The curses key code of a key map word: a key name such as UP or F5 gives that key's code,
// any other word its first character (0 for an empty word). Case matters.
int term_keycodeByName(const char *name);
