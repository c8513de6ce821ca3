// A console for tests: it records every cell and pause it is sent and hands out a script of
// input events, so tests can check what the core sends and drive its waits.
#pragma once

#include <string>
#include <vector>

#include "Platform.h"

// One call of the console's plotChar.
struct sentCell {
    displayGlyph glyph = 0;
    int x = 0;
    int y = 0;
    int fore[3] = {0, 0, 0};
    int back[3] = {0, 0, 0};
};

extern const consoleDriver fakeConsole;

// Makes fakeConsole the current console and forgets what was sent, scripted and asked before.
void installFakeConsole();

// Every cell sent since the console was installed or last cleared, in order.
const std::vector<sentCell> &fakeConsoleSent();
void clearFakeConsoleSent();
// What the console shows at a cell: the last thing sent there.
const sentCell &fakeConsoleCell(int x, int y);
// The characters the console shows on a row from column fromX to toX inclusive; glyphs beyond
// plain text show as '#'.
std::string fakeConsoleRow(int y, int fromX = 0, int toX = SCREEN_WIDTH - 1);

// The input events handed out in order; once they have run out every request gets an
// invalidEvent.
void scriptFakeConsole(const std::vector<inputEvent> &events);
int fakeConsoleEventsLeft();
// How many times the core asked for an event, and the textInput flag of the last request.
int fakeConsoleEventRequests();
bool fakeConsoleLastTextInput();
// The rows the console showed (as fakeConsoleRow gives them) when the core asked for event n,
// counting from 0.
std::vector<std::string> fakeConsoleScreenAtRequest(int n);
// What the console showed at a cell when the core asked for event n.
sentCell fakeConsoleCellAtRequest(int n, int x, int y);

// The length of every pause asked for, in order.
const std::vector<int> &fakeConsolePauses();
// The answers of the next pauses, in order; after them a pause answers whether scripted events
// are left.
void scriptFakeConsolePauses(const std::vector<bool> &answers);

// With quits set, a pause that finds nothing scripted asks the program to quit, as a console
// does whose window was closed: the request becomes NEXT_GAME_QUIT.
void fakeConsoleQuitsWhenIdle(bool quits);
// Whether the console reports the control key as held.
void holdFakeControlKey(bool down);

// One call of the console's notifyEvent.
struct fakeNotification {
    int16_t id = 0;
    int32_t data1 = 0;
    int32_t data2 = 0;
    std::string text1;
    std::string text2;
};
const std::vector<fakeNotification> &fakeConsoleNotifications();

inputEvent keyEvent(int32_t key, bool ctrlHeld = false, bool shiftHeld = false);
inputEvent mouseEvent(eventKind kind, int x, int y);
