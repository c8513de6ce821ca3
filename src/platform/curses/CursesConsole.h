// The terminal console: the screen drawn as text in a curses terminal.
#pragma once

#include "Platform.h"

extern const consoleDriver cursesConsole;

// Opens the terminal at the screen's size (showing the minimum-size screen until it is large
// enough), runs play, and closes the terminal again. When no terminal display is possible it
// says why on standard error and ends the program with status 1.
void cursesRunInTerminal(void (*play)());
