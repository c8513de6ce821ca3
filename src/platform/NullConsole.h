// A console that shows nothing and takes its input from a script: tests, benchmarks and the
// seed catalog run the core headless with it.
#pragma once

#include "Platform.h"

extern const consoleDriver nullConsole;

// Replaces the script of input events that nextKeyOrMouseEvent hands out, in order. Once the
// script has run out, every request for input gets an invalidEvent.
void setNullConsoleScript(const inputEvent *events, int count);
// How many events of the script have not been handed out yet.
int nullConsoleEventsLeft();
