// Whether the terminal database describes a terminal type.
//
// The database header defines macros (columns, lines, ...) that clash with the layer's names, so
// it is included in this file only, after the layer's own header.
#include "Term_local.h"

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
