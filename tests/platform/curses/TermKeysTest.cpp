// Key names of the terminal key map, and control keys split into their letters.
#include <gtest/gtest.h>
#include <string>

#include "Term.h"

namespace {

struct nameCase {
    std::string name;
    int code;
};

TEST(TermKeysTest, NamesGiveCursesCodes) {
    const nameCase cases[] = {
        {"UP", 259},
        {"up", 'u'},
        {"DOWN", 258},
        {"LEFT", 260},
        {"RIGHT", 261},
        {"F1", 265},
        {"F10", 274},
        {"F12", 276},
        {"ENTER", 10},
        {"RETURN", 10},
        {"TAB", 9},
        {"SPACE", 32},
        {"ESC", 27},
        {"ESCAPE", 27},
        {"NONE", 0},
        {"DEL", 330},
        {"DELETE", 330},
        {"DC", 330},
        {"BACKSPACE", 263},
        {"HOME", 262},
        {"END", 360},
        {"NPAGE", 338},
        {"PPAGE", 339},
        {"PAGEDOWN", 338},
        {"PAGEUP", 339},
        {"BTAB", 353},
        {"MOUSE", 409},
        {"RESIZE", 410},
        {"k", 'k'},
        {"kk", 'k'},
        {"Up", 'U'},
        {"F13", 'F'},
        {"#", '#'},
        {"", 0},
        {"\xc3\xa9", (signed char)0xc3},
    };
    for (const nameCase &c : cases) {
        EXPECT_EQ(term_keycodeByName(c.name.c_str()), c.code) << c.name;
    }
}

TEST(TermKeysTest, PageKeysAreNotSwapped) {
    // PGUP is the previous-page key, as PAGEUP is; PGDN the next-page key, as PAGEDOWN is.
    EXPECT_EQ(term_keycodeByName("PGUP"), term_keycodeByName("PAGEUP"));
    EXPECT_EQ(term_keycodeByName("PGUP"), 339);
    EXPECT_EQ(term_keycodeByName("PGDN"), term_keycodeByName("PAGEDOWN"));
    EXPECT_EQ(term_keycodeByName("PGDN"), 338);
}

struct controlCase {
    int key;
    int expectedKey;
    int expectedControl;
};

TEST(TermKeysTest, ControlLettersAreSplit) {
    const controlCase cases[] = {
        {1, 'A', 1},                // control-A keeps its capital
        {19, 's', 1},               // control-S
        {26, 'z', 1},               // control-Z
        {10, 'j', 1},               // a line feed typed as itself is control-J
        {13, 10, 0},                // a carriage return is the line feed, not control-M
        {9, 9, 0},                  // tab stays tab
        {'a', 'a', 0},              // plain letters
        {'A', 'A', 0}, {27, 27, 0}, // ^[ is no letter
        {127, 127, 0},              // ^? neither
        {0, 0, 0},                  // ^@ neither
        {259, 259, 0},              // curses keys have names of their own
        {276, 276, 0},
    };
    for (const controlCase &c : cases) {
        int key = c.key;
        EXPECT_EQ(termSplitControlKey(&key), c.expectedControl) << c.key;
        EXPECT_EQ(key, c.expectedKey) << c.key;
    }
}

} // namespace
