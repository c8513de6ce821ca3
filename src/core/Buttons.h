// Buttons and button groups: drawing them, following the mouse and the hotkeys, and the loop
// that waits until one is chosen.
#pragma once

#include "Varnok.h"

// All zero, then drawn, enabled, shaded, tinted on hover and flashed on its hotkey, in
// interfaceButtonColor at full opacity.
void initializeButton(button *theButton);
// Sets up a group: copies the buttons (at most 50) and the window, keeps the screen under them
// and draws them into the group's drawing picture.
void initializeButtonState(buttonState *state, const button *buttons, int16_t count, int16_t winX,
                           int16_t winY, int16_t winWidth, int16_t winHeight);
// Draws a button into buffer, or on the screen when buffer is null; nothing unless BUTTON_DRAWN.
void drawButton(const button *theButton, buttonLook look, screenBuffer *buffer);
void drawButtonsInState(buttonState *state);
// Handles one event for a group; returns the index of the button chosen, or -1. Sets *canceled
// for escape, space, or a release outside the window with nothing pressed.
int16_t processButtonInput(buttonState *state, bool *canceled, const inputEvent *event);
// Shows the buttons and waits until one is chosen (its index) or the group is cancelled (-1).
// The last event is copied to returnedEvent when it is given.
int16_t buttonInputLoop(const button *buttons, int16_t count, int16_t winX, int16_t winY,
                        int16_t winWidth, int16_t winHeight, inputEvent *returnedEvent);
// 100 x sin(pi x i / max), as a whole number; 0 when max is 0.
int16_t smoothHiliteGradient(int16_t i, int16_t max);
