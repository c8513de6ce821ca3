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

// Whether the started terminal's entry has the string capability name, and it is exactly text.
static bool capabilityIs(const char *name, const char *text) {
    const char *value = tigetstr(name);
    return value != nullptr && value != (char *)-1 && strcmp(value, text) == 0;
}

// Only the form that xterm and its likes use is written, so only that form is taken.
bool termDatabaseRepeats() {
    return capabilityIs("rep", "%p1%c\033[%p2%{1}%-%db");
}

bool termDatabaseClearsInBackground() {
    return tigetflag("bce") > 0 && capabilityIs("ed", "\033[J");
}

// Both moves scroll at the edge of the screen; the layer uses them only away from it.
bool termDatabaseMovesDownByLineFeed() {
    return capabilityIs("cud1", "\n");
}

bool termDatabaseMovesUpByReverseIndex() {
    return capabilityIs("ri", "\033M");
}
