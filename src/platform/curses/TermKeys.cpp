// The key names of the terminal program's key map (words such as UP or F5 as curses key codes),
// and the key sequences that curses is taught beyond the terminal database.
#include <cstring>
#include <curses.h>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "Term_local.h"

struct cursesKeyName {
    const char *name = nullptr; // null ends the table
    int code = 0;
};

// Searched from the top; the first exact match wins. ENTER and RETURN are the line feed that an
// Enter key arrives as (the console turns a carriage return into it).
// clang-format off
static const cursesKeyName curses_keys[] = {
    {"NONE", 0},
    {"TAB", 9},
    {"ENTER", 10},
    {"RETURN", 10},
    {"SPACE", 32},
    {"ESC", 27},
    {"ESCAPE", 27},
    {"BREAK", KEY_BREAK},
    {"SRESET", KEY_SRESET},
    {"RESET", KEY_RESET},
    {"DOWN", KEY_DOWN},
    {"UP", KEY_UP},
    {"LEFT", KEY_LEFT},
    {"RIGHT", KEY_RIGHT},
    {"HOME", KEY_HOME},
    {"BACKSPACE", KEY_BACKSPACE},
    {"F1", KEY_F(1)},
    {"F2", KEY_F(2)},
    {"F3", KEY_F(3)},
    {"F4", KEY_F(4)},
    {"F5", KEY_F(5)},
    {"F6", KEY_F(6)},
    {"F7", KEY_F(7)},
    {"F8", KEY_F(8)},
    {"F9", KEY_F(9)},
    {"F10", KEY_F(10)},
    {"F11", KEY_F(11)},
    {"F12", KEY_F(12)},
    {"DL", KEY_DL},
    {"IL", KEY_IL},
    {"DC", KEY_DC},
    {"DEL", KEY_DC},
    {"DELETE", KEY_DC},
    {"IC", KEY_IC},
    {"EIC", KEY_EIC},
    {"CLEAR", KEY_CLEAR},
    {"EOS", KEY_EOS},
    {"EOL", KEY_EOL},
    {"SF", KEY_SF},
    {"SR", KEY_SR},
    {"PGUP", KEY_PPAGE},
    {"PGDN", KEY_NPAGE},
    {"PAGEDOWN", KEY_NPAGE},
    {"PAGEUP", KEY_PPAGE},
    {"NPAGE", KEY_NPAGE},
    {"PPAGE", KEY_PPAGE},
    {"STAB", KEY_STAB},
    {"CTAB", KEY_CTAB},
    {"CATAB", KEY_CATAB},
    {"PRINT", KEY_PRINT},
    {"LL", KEY_LL},
    {"A1", KEY_A1},
    {"A3", KEY_A3},
    {"B2", KEY_B2},
    {"C1", KEY_C1},
    {"C3", KEY_C3},
    {"BTAB", KEY_BTAB},
    {"BEG", KEY_BEG},
    {"CANCEL", KEY_CANCEL},
    {"CLOSE", KEY_CLOSE},
    {"COMMAND", KEY_COMMAND},
    {"COPY", KEY_COPY},
    {"CREATE", KEY_CREATE},
    {"END", KEY_END},
    {"EXIT", KEY_EXIT},
    {"FIND", KEY_FIND},
    {"HELP", KEY_HELP},
    {"MARK", KEY_MARK},
    {"MESSAGE", KEY_MESSAGE},
    {"MOVE", KEY_MOVE},
    {"NEXT", KEY_NEXT},
    {"OPEN", KEY_OPEN},
    {"OPTIONS", KEY_OPTIONS},
    {"PREVIOUS", KEY_PREVIOUS},
    {"REDO", KEY_REDO},
    {"REFERENCE", KEY_REFERENCE},
    {"REFRESH", KEY_REFRESH},
    {"REPLACE", KEY_REPLACE},
    {"RESTART", KEY_RESTART},
    {"RESUME", KEY_RESUME},
    {"SAVE", KEY_SAVE},
    {"SBEG", KEY_SBEG},
    {"SCANCEL", KEY_SCANCEL},
    {"SCOMMAND", KEY_SCOMMAND},
    {"SCOPY", KEY_SCOPY},
    {"SCREATE", KEY_SCREATE},
    {"SDC", KEY_SDC},
    {"SDL", KEY_SDL},
    {"SELECT", KEY_SELECT},
    {"SEND", KEY_SEND},
    {"SEOL", KEY_SEOL},
    {"SEXIT", KEY_SEXIT},
    {"SFIND", KEY_SFIND},
    {"SHELP", KEY_SHELP},
    {"SHOME", KEY_SHOME},
    {"SIC", KEY_SIC},
    {"SLEFT", KEY_SLEFT},
    {"SMESSAGE", KEY_SMESSAGE},
    {"SMOVE", KEY_SMOVE},
    {"SNEXT", KEY_SNEXT},
    {"SOPTIONS", KEY_SOPTIONS},
    {"SPREVIOUS", KEY_SPREVIOUS},
    {"SPRINT", KEY_SPRINT},
    {"SREDO", KEY_SREDO},
    {"SREPLACE", KEY_SREPLACE},
    {"SRIGHT", KEY_SRIGHT},
    {"SRSUME", KEY_SRSUME},
    {"SSAVE", KEY_SSAVE},
    {"SSUSPEND", KEY_SSUSPEND},
    {"SUNDO", KEY_SUNDO},
    {"SUSPEND", KEY_SUSPEND},
    {"UNDO", KEY_UNDO},
    {"MOUSE", KEY_MOUSE},
    {"RESIZE", KEY_RESIZE},
    {nullptr, 0},
};
// clang-format on
static_assert(std::size(curses_keys) == 114 + 1, "114 key names and the end of the table");

int term_keycodeByName(const char *name) {
    for (const cursesKeyName *key = curses_keys; key->name != nullptr; key++) {
        if (strcmp(key->name, name) == 0) {
            return key->code;
        }
    }
    return (signed char)name[0];
}

// Terminals send several forms of the same key: xterm sends Home as ESC [ H or ESC O H, tmux and
// screen as ESC [ 1 ~, rxvt as ESC [ 7 ~; modified keys come as ESC [ 1 ; m and the letter, or
// ESC [ n ; m ~, with m - 1 holding shift (1), alt (2) and control (4). The terminal database
// names only the forms of one terminal, and a program run with another's TERM (xterm-256color in
// tmux, say) would read the rest as an escape followed by letters. So every form is taught, to
// the curses key it stands for; a modified key gets a code of its own above every curses key,
// which termTaughtKey turns back into the key and its modifiers.

namespace {

struct taughtKey {
    std::string sequence;
    int key;
    int shift;
    int ctrl;
};

constexpr int TAUGHT_KEY_BASE = 0x4000;

// The bytes of a key sequence: ESC, then the pieces.
std::string escape(std::initializer_list<std::string_view> pieces) {
    std::string sequence = "\033";
    for (const std::string_view piece : pieces) {
        sequence += piece;
    }
    return sequence;
}

std::vector<taughtKey> taughtKeys() {
    std::vector<taughtKey> keys;
    auto teach = [&keys](const std::string &sequence, int key, int shift = 0, int ctrl = 0) {
        keys.push_back({sequence, key, shift, ctrl});
    };
    struct named {
        std::string_view name;
        int key;
    };
    // ESC [ letter and ESC O letter, and the modified forms ESC [ 1 ; m letter.
    const named letters[] = {{"A", KEY_UP},   {"B", KEY_DOWN}, {"C", KEY_RIGHT}, {"D", KEY_LEFT},
                             {"H", KEY_HOME}, {"F", KEY_END},  {"E", KEY_B2}};
    // ESC [ n ~ and the modified forms ESC [ n ; m ~.
    const named numbers[] = {{"1", KEY_HOME},  {"2", KEY_IC},    {"3", KEY_DC},   {"4", KEY_END},
                             {"5", KEY_PPAGE}, {"6", KEY_NPAGE}, {"7", KEY_HOME}, {"8", KEY_END}};
    for (const named &l : letters) {
        teach(escape({"[", l.name}), l.key);
        teach(escape({"O", l.name}), l.key);
    }
    for (const named &n : numbers) {
        teach(escape({"[", n.name, "~"}), n.key);
    }
    teach(escape({"[G"}), KEY_B2);   // the keypad's centre on the Linux console
    teach(escape({"[Z"}), KEY_BTAB); // Shift and Tab
    for (int m = 2; m <= 8; m++) {
        const int shift = (m - 1) & 1;
        const int ctrl = ((m - 1) & 4) != 0;
        const std::string modifier = std::to_string(m);
        for (const named &l : letters) {
            teach(escape({"[1;", modifier, l.name}), l.key, shift, ctrl);
        }
        for (const named &n : numbers) {
            teach(escape({"[", n.name, ";", modifier, "~"}), n.key, shift, ctrl);
        }
    }
    // rxvt: shifted arrows as ESC [ a to d, arrows with control as ESC O a to d.
    const named arrows[] = {{"a", KEY_UP}, {"b", KEY_DOWN}, {"c", KEY_RIGHT}, {"d", KEY_LEFT}};
    for (const named &a : arrows) {
        teach(escape({"[", a.name}), a.key, 1, 0);
        teach(escape({"O", a.name}), a.key, 0, 1);
    }
    // The numeric keypad in keypad transmit mode: ESC O and a letter, which the terminal
    // database names only for its corners and centre.
    const named keypad[] = {{"p", '0'}, {"q", '1'}, {"r", '2'}, {"s", '3'}, {"t", '4'}, {"u", '5'},
                            {"v", '6'}, {"w", '7'}, {"x", '8'}, {"y", '9'}, {"M", 13},  {"j", '*'},
                            {"k", '+'}, {"m", '-'}, {"n", '.'}, {"o", '/'}};
    for (const named &k : keypad) {
        teach(escape({"O", k.name}), k.key);
    }
    return keys;
}

const std::vector<taughtKey> &allTaughtKeys() {
    static const std::vector<taughtKey> keys = taughtKeys();
    return keys;
}

} // namespace

void termTeachKeySequences() {
    const std::vector<taughtKey> &keys = allTaughtKeys();
    for (size_t i = 0; i < keys.size(); i++) {
        const taughtKey &k = keys[i];
        const bool modified = k.shift || k.ctrl;
        // Whatever the terminal database bound the sequence to gives way.
        define_key(k.sequence.c_str(), 0);
        define_key(k.sequence.c_str(), modified ? TAUGHT_KEY_BASE + (int)i : k.key);
    }
}

bool termTaughtKey(int code, int *key, int *shift, int *ctrl) {
    const std::vector<taughtKey> &keys = allTaughtKeys();
    if (code < TAUGHT_KEY_BASE || code >= TAUGHT_KEY_BASE + (int)keys.size()) {
        return false;
    }
    const taughtKey &k = keys[(size_t)(code - TAUGHT_KEY_BASE)];
    *key = k.key;
    *shift = k.shift;
    *ctrl = k.ctrl;
    return true;
}
