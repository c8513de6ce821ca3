// The graphical console: an SDL2 window showing the screen as text, tiles or both.
#pragma once

#include "Platform.h"

extern const consoleDriver sdlConsole;

// The window's size in window coordinates, kept by the window; -1 before it is chosen, when the
// window opens at its default size.
extern int windowWidth;
extern int windowHeight;
extern bool fullScreen;
extern bool softwareRendering;
