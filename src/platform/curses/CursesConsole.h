// The terminal console: the screen drawn as text in a curses terminal.
#pragma once

#include "Platform.h"

extern const consoleDriver cursesConsole;
