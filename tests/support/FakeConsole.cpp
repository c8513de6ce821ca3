// A console for tests that records what it is sent and hands out scripted input.
#include "FakeConsole.h"

#include <deque>

static std::vector<sentCell> sent;
static sentCell shown[SCREEN_WIDTH][SCREEN_HEIGHT];
static std::deque<inputEvent> script;
static std::deque<bool> pauseAnswers;
static std::vector<int> pauses;
static int eventRequests = 0;
static bool lastTextInput = false;

static bool fakePauseForMilliseconds(int16_t ms) {
    pauses.push_back(ms);
    if (!pauseAnswers.empty()) {
        const bool answer = pauseAnswers.front();
        pauseAnswers.pop_front();
        return answer;
    }
    return !script.empty();
}

static void fakeNextKeyOrMouseEvent(inputEvent *returnEvent, bool textInput, bool) {
    eventRequests++;
    lastTextInput = textInput;
    if (script.empty()) {
        *returnEvent = inputEvent{};
        returnEvent->type = invalidEvent;
        return;
    }
    *returnEvent = script.front();
    script.pop_front();
}

static void fakePlotChar(displayGlyph glyph, int x, int y, int foreRed, int foreGreen, int foreBlue,
                         int backRed, int backGreen, int backBlue) {
    const sentCell cell = {
        glyph, x, y, {foreRed, foreGreen, foreBlue}, {backRed, backGreen, backBlue}};
    sent.push_back(cell);
    if (x >= 0 && x < SCREEN_WIDTH && y >= 0 && y < SCREEN_HEIGHT) {
        shown[x][y] = cell;
    }
}

static void fakeRemapKey(const char *, const char *) {}

static bool fakeModifierKeyDown(int) {
    return false;
}

const consoleDriver fakeConsole = {
    .runGame = nullptr,
    .pauseForMilliseconds = fakePauseForMilliseconds,
    .nextKeyOrMouseEvent = fakeNextKeyOrMouseEvent,
    .plotChar = fakePlotChar,
    .remapKey = fakeRemapKey,
    .modifierKeyDown = fakeModifierKeyDown,
    .notifyEvent = nullptr,
    .takeScreenshot = nullptr,
    .setGraphicsMode = nullptr,
};

void installFakeConsole() {
    currentConsole = fakeConsole;
    sent.clear();
    script.clear();
    pauseAnswers.clear();
    pauses.clear();
    eventRequests = 0;
    lastTextInput = false;
    for (auto &column : shown) {
        for (auto &cell : column) {
            cell = sentCell{};
        }
    }
}

const std::vector<sentCell> &fakeConsoleSent() {
    return sent;
}

void clearFakeConsoleSent() {
    sent.clear();
}

const sentCell &fakeConsoleCell(int x, int y) {
    return shown[x][y];
}

std::string fakeConsoleRow(int y, int fromX, int toX) {
    std::string row;
    for (int x = fromX; x <= toX; x++) {
        const displayGlyph glyph = shown[x][y].glyph;
        row += (glyph >= 32 && glyph < 127) ? (char)glyph : (glyph == 0 ? ' ' : '#');
    }
    return row;
}

void scriptFakeConsole(const std::vector<inputEvent> &events) {
    script.assign(events.begin(), events.end());
}

int fakeConsoleEventsLeft() {
    return (int)script.size();
}

int fakeConsoleEventRequests() {
    return eventRequests;
}

bool fakeConsoleLastTextInput() {
    return lastTextInput;
}

const std::vector<int> &fakeConsolePauses() {
    return pauses;
}

void scriptFakeConsolePauses(const std::vector<bool> &answers) {
    pauseAnswers.assign(answers.begin(), answers.end());
}

inputEvent keyEvent(int32_t key, bool ctrlHeld, bool shiftHeld) {
    return inputEvent{.type = keyPressEvent,
                      .data1 = key,
                      .data2 = 0,
                      .ctrlHeld = ctrlHeld,
                      .shiftHeld = shiftHeld};
}

inputEvent mouseEvent(eventKind kind, int x, int y) {
    return inputEvent{.type = kind, .data1 = x, .data2 = y};
}
