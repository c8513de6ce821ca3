// The terminal console's key map, glyph characters and input translation, shared with its tests.
#pragma once

#include "CursesConsole.h"

// One key map pair; the list is newest first, so the last line of the file wins.
struct keyRemapNode {
    int from = 0;
    int to = 0;
    keyRemapNode *next = nullptr;
};

extern keyRemapNode *keyRemapList;

// The printable character that the terminal shows for a display glyph.
char cursesGlyphCharacter(displayGlyph glyph);

// What one read of the terminal layer amounts to.
enum cursesInputOutcome {
    CURSES_NO_EVENT, // nothing, or nothing the game is told of
    CURSES_EVENT,    // the event was filled in
    CURSES_QUIT,     // control-C or F12: the program ends
};

// Turns what termReadKey returned (a mouse report is read from Term's fields) into an event.
cursesInputOutcome cursesTranslateInput(int termKey, bool textInput, inputEvent *event);
