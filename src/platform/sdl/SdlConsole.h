// The graphical console: an SDL2 window showing the screen as text, tiles or both.
#pragma once

#include "Platform.h"

extern const consoleDriver sdlConsole;

extern int windowWidth; // initial window width in pixels; -1: none chosen
extern bool fullScreen;
extern bool softwareRendering;
