// What the terminal database says of the terminal type.
//
// The database header defines macros (columns, lines, ...) that clash with the layer's names, so
// it is included in this file only, after the layer's own header.
#include "Term_local.h"

#include <cstring>
#include <curses.h>
#include <term.h>
#include <unistd.h>

// Looked up before curses starts: curses itself loses memory when it is started on a terminal
// type it does not know.
bool termTypeIsKnown(const char *term) {
    int error = 0;
    if (setupterm(term, STDOUT_FILENO, &error) != OK) {
        return false;
    }
    del_curterm(cur_term);
    return true;
}

// Only the form that xterm and its likes use is written, so only that form is taken.
bool termDatabaseRepeats() {
    const char *repeat = tigetstr("rep");
    return repeat != nullptr && repeat != (char *)-1 &&
           strcmp(repeat, "%p1%c\033[%p2%{1}%-%db") == 0;
}

bool termDatabaseClearsInBackground() {
    const char *erase = tigetstr("ed");
    return tigetflag("bce") > 0 && erase != nullptr && erase != (char *)-1 &&
           strcmp(erase, "\033[J") == 0;
}

// Both moves scroll at the edge of the screen; the layer uses them only away from it.
bool termDatabaseMovesDownByLineFeed() {
    const char *down = tigetstr("cud1");
    return down != nullptr && down != (char *)-1 && strcmp(down, "\n") == 0;
}

bool termDatabaseMovesUpByReverseIndex() {
    const char *up = tigetstr("ri");
    return up != nullptr && up != (char *)-1 && strcmp(up, "\033M") == 0;
}
