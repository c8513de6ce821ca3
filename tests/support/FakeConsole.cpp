// A console for tests that records what it is sent and hands out scripted input.
#include "FakeConsole.h"

#include <deque>

// Stands in for a display and keyboard, with all its state in the variables below. Drawing,
// pausing and asking for events write to the logs and the shown screen and take from two queues;
// the functions that tests call fill those queues and read the logs. Each request for an event
// also copies the shown screen, so a test can look back at what stood there when the core asked.
// The state outlives a single test, so installFakeConsole must run before one that needs a clean
// start.
static std::vector<sentCell> sent;
static sentCell shown[SCREEN_WIDTH][SCREEN_HEIGHT];
static std::deque<inputEvent> script;
static std::deque<bool> pauseAnswers;
static std::vector<int> pauses;
static int eventRequests = 0;
static bool lastTextInput = false;
static std::vector<std::vector<sentCell>> screensAtRequests; // row by row
static bool quitsWhenIdle = false;
static bool controlKeyDown = false;
static std::vector<fakeNotification> notifications;

static bool fakePauseForMilliseconds(int16_t ms) {
    pauses.push_back(ms);
    // A scripted answer returns first, so such a pause neither looks at the events nor asks to
    // quit.
    if (!pauseAnswers.empty()) {
        const bool answer = pauseAnswers.front();
        pauseAnswers.pop_front();
        return answer;
    }
    if (script.empty() && quitsWhenIdle) {
        tavrin.requestedGame = NEXT_GAME_QUIT;
    }
    return !script.empty();
}

static void fakeNextKeyOrMouseEvent(inputEvent *returnEvent, bool textInput, bool) {
    eventRequests++;
    lastTextInput = textInput;
    std::vector<sentCell> picture;
    // Stored row by row although shown is indexed by column first, so cell (x, y) lies at y *
    // SCREEN_WIDTH + x. The copy is made before the script is looked at, so a request that finds
    // it empty has a picture too and request n keeps index n.
    for (int y = 0; y < SCREEN_HEIGHT; y++) {
        for (int x = 0; x < SCREEN_WIDTH; x++) {
            picture.push_back(shown[x][y]);
        }
    }
    screensAtRequests.push_back(picture);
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
    // Cells off the screen stay in the log, where a test can find them, but must not index shown.
    if (x >= 0 && x < SCREEN_WIDTH && y >= 0 && y < SCREEN_HEIGHT) {
        shown[x][y] = cell;
    }
}

static void fakeRemapKey(const char *, const char *) {}

static bool fakeModifierKeyDown(int which) {
    return which == 1 && controlKeyDown;
}

static void fakeNotifyEvent(int16_t eventId, int32_t data1, int32_t data2, const char *text1,
                            const char *text2) {
    // The texts are copied into strings, so the caller may reuse its buffers afterwards.
    notifications.push_back(fakeNotification{eventId, data1, data2, text1, text2});
}

const consoleDriver fakeConsole = {
    .runGame = nullptr,
    .pauseForMilliseconds = fakePauseForMilliseconds,
    .nextKeyOrMouseEvent = fakeNextKeyOrMouseEvent,
    .plotChar = fakePlotChar,
    .remapKey = fakeRemapKey,
    .modifierKeyDown = fakeModifierKeyDown,
    .notifyEvent = fakeNotifyEvent,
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
    screensAtRequests.clear();
    quitsWhenIdle = false;
    controlKeyDown = false;
    notifications.clear();
    for (auto &column : shown) {
        for (auto &cell : column) {
            cell = sentCell{};
        }
    }
}

// The reference is to the live log, so later drawing and clearing change what the caller sees.
const std::vector<sentCell> &fakeConsoleSent() {
    return sent;
}

// Only the log is emptied; the shown screen stays.
void clearFakeConsoleSent() {
    sent.clear();
}

const sentCell &fakeConsoleCell(int x, int y) {
    return shown[x][y];
}

// Glyph 0 is what a cell holds before anything is drawn there, so it reads as a space; 65 gives
// 'A', while 10 and 127 give '#'.
static char shownCharacter(displayGlyph glyph) {
    return (glyph >= 32 && glyph < 127) ? (char)glyph : (glyph == 0 ? ' ' : '#');
}

std::string fakeConsoleRow(int y, int fromX, int toX) {
    std::string row;
    for (int x = fromX; x <= toX; x++) {
        row += shownCharacter(shown[x][y].glyph);
    }
    return row;
}

// Replaces what is left of an earlier script instead of adding to it.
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

// An n that no request has reached gives blank rows of full size.
std::vector<std::string> fakeConsoleScreenAtRequest(int n) {
    std::vector<std::string> rows(SCREEN_HEIGHT, std::string(SCREEN_WIDTH, ' '));
    if (n >= 0 && n < (int)screensAtRequests.size()) {
        for (int y = 0; y < SCREEN_HEIGHT; y++) {
            for (int x = 0; x < SCREEN_WIDTH; x++) {
                rows[y][x] = shownCharacter(screensAtRequests[n][y * SCREEN_WIDTH + x].glyph);
            }
        }
    }
    return rows;
}

sentCell fakeConsoleCellAtRequest(int n, int x, int y) {
    if (n < 0 || n >= (int)screensAtRequests.size()) {
        return sentCell{};
    }
    return screensAtRequests[n][y * SCREEN_WIDTH + x];
}

const std::vector<int> &fakeConsolePauses() {
    return pauses;
}

void scriptFakeConsolePauses(const std::vector<bool> &answers) {
    pauseAnswers.assign(answers.begin(), answers.end());
}

void fakeConsoleQuitsWhenIdle(bool quits) {
    quitsWhenIdle = quits;
}

void holdFakeControlKey(bool down) {
    controlKeyDown = down;
}

const std::vector<fakeNotification> &fakeConsoleNotifications() {
    return notifications;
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
