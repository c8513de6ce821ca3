// A terminal that follows what the terminal layer sends: cursor moves, colours, characters,
// repeats and erasing, with the pending wrap of the last column. It tells what a real terminal
// would show, colours included, so a test can compare that with what the layer believes.
#pragma once

#include <string>
#include <vector>

class emulatedTerminal {
public:
    // A colour as the terminal shows it: 0xRRGGBB for the 256-colour palette's entries and
    // 24-bit colour, BASIC_COLOR + n for the basic colour n (0..15, 8..15 being bold), and
    // DEFAULT_COLOR before any colour was set.
    static constexpr int BASIC_COLOR = 0x1000000;
    static constexpr int DEFAULT_COLOR = -1;

    struct cell {
        char ch = ' ';
        int fore = DEFAULT_COLOR;
        int back = DEFAULT_COLOR;
    };

    // strict: anything but what the terminal layer itself sends is a test failure; otherwise
    // what curses sends besides (modes, titles, character sets) is passed over.
    emulatedTerminal(int columns, int rows, bool strict);

    void feed(const std::string &text);
    const cell &at(int x, int y) const { return cells[(size_t)(y * columns + x)]; }

private:
    void control(const std::string &text, size_t *i);
    void colors(const std::vector<int> &parameters);
    void erase(int fromX, int fromY, int toX, int toY);
    void print(char c);

    int columns;
    int rows;
    bool strict;
    std::vector<cell> cells;
    int x = 0;
    int y = 0;
    bool wrapPending = false;
    int fore = DEFAULT_COLOR;
    int back = DEFAULT_COLOR;
    bool bold = false;
    int foreBasic = -1; // the basic foreground (0..7) in force, which bold brightens
    char last = ' ';    // the last character printed, which a repeat repeats
};
