// The top-level loop that serves the next-game requests, and the requests' helpers: handing an
// event to the commands, opening a file, quitting when the window closes.
#include "TavrinMain.h"

#include <sys/stat.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "CommandLine.h"
#include "IO.h"
#include "MainMenu.h"
#include "Math.h"
#include "Platform.h"
#include "Recordings.h"
#include "Utilities.h"

char currentFilePath[PATH_MAX_LENGTH];
char annotationPathname[PATH_MAX_LENGTH];

static constexpr int SEED_ANSWER_LENGTH = 20;

void tavrinMain() {
    previousGameSeed = 0;
    mainVarnokJunction();
}

// Keys of commands that never record themselves and act outside the game itself (a screenshot,
// a new game, the display switches): a recording holds them only if it is damaged, and
// replaying them would act on the viewer's program rather than on the replayed game.
bool keyIgnoredInReplay(int32_t key) {
    return key == ',' || key == 'N' || key == 'G' || key == ']' || key == '\\';
}

void executeEvent(inputEvent *theEvent) {
    tavrin.replayBetweenTurns = false;
    if (tavrin.inPlayback && theEvent->type == keyPressEvent &&
        keyIgnoredInReplay(theEvent->data1)) {
        return;
    }
    if (theEvent->type == keyPressEvent) {
        executeKeystroke(theEvent->data1, theEvent->ctrlHeld, theEvent->shiftHeld);
    } else if (theEvent->type == leftButtonUpEvent || theEvent->type == rightButtonUpEvent) {
        executeMouseClick(theEvent);
    }
}

bool fileExists(const char *pathname) {
    struct stat status;
    if (pathname == nullptr || pathname[0] == '\0' || stat(pathname, &status) != 0 ||
        !S_ISREG(status.st_mode)) {
        return false;
    }
    FILE *file = fopen(pathname, "rb");
    if (file == nullptr) {
        return false;
    }
    fclose(file);
    return true;
}

bool nameIsTaken(const char *pathname) {
    struct stat status;
    return pathname != nullptr && pathname[0] != '\0' && lstat(pathname, &status) == 0;
}

uint32_t sizeOfFile(const char *pathname) {
    struct stat status;
    if (stat(pathname, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size < 0) {
        return 0;
    }
    return status.st_size > (off_t)UINT32_MAX ? UINT32_MAX : (uint32_t)status.st_size;
}

bool openFile(const char *path) {
    // A path that does not fit would be cut into the name of some other file.
    if (!fileExists(path) || strlen(path) >= PATH_MAX_LENGTH) {
        return false;
    }
    if (path != currentFilePath) {
        copyText(currentFilePath, path, sizeof(currentFilePath));
    }
    annotationPathname[0] = '\0';
    // The annotation file's name replaces the extension of the last path component only: a dot
    // in a directory's name is not an extension.
    const char *lastSlash = strrchr(currentFilePath, '/');
    const char *lastDot = strrchr(lastSlash ? lastSlash + 1 : currentFilePath, '.');
    if (lastDot != nullptr) {
        const size_t stem = (size_t)(lastDot - currentFilePath);
        if (stem < 256) {
            memcpy(annotationPathname, currentFilePath, stem);
            copyText(annotationPathname + stem, ".txt", sizeof(annotationPathname) - stem);
        }
    }
    return true;
}

void quitImmediately() {
    if (tavrin.recordingActive) {
        flushBufferToFile();
        if (tavrin.gameRunning && !tavrin.playerQuit && !tavrin.gameEnded) {
            saveGameNoPrompt();
        } else {
            char path[PATH_MAX_LENGTH];
            saveRecordingNoPrompt(path);
        }
    }
    exit(0);
}

bool seedFromPromptAnswer(const char *answer, uint64_t *seed) {
    return tryParseUint64(answer, seed);
}

// The game's file: "LastGame", or the first free numbered variant of it.
static void chooseNewGameFile() {
    char name[PATH_MAX_LENGTH];
    getAvailableFilePath(name, "LastGame", GAME_SUFFIX);
    char path[PATH_MAX_LENGTH * 2];
    snprintf(path, sizeof(path), "%s%s", name, GAME_SUFFIX);
    copyText(currentFilePath, path, sizeof(currentFilePath));
}

// Asks for a seed until the answer is a number; false when the player cancels or answers
// nothing. An answer that is not a plain number is asked again rather than turned into some
// other seed.
static bool askForSeed(uint64_t *seed) {
    char defaultAnswer[SEED_ANSWER_LENGTH + 1] = "";
    if (previousGameSeed != 0) {
        snprintf(defaultAnswer, sizeof(defaultAnswer), "%" PRIu64, previousGameSeed);
    }
    for (;;) {
        char answer[SEED_ANSWER_LENGTH + 1] = "";
        if (!getInputTextString(answer, "Generate dungeon with seed number:", SEED_ANSWER_LENGTH,
                                defaultAnswer, "", TEXT_DIGITS, true) ||
            answer[0] == '\0') {
            return false;
        }
        if (seedFromPromptAnswer(answer, seed)) {
            return true;
        }
        copyText(defaultAnswer, answer, sizeof(defaultAnswer));
    }
}

static void serveNewGame() {
    randomNumbersGenerated = 0;
    tavrin.replayBetweenTurns = false;
    uint64_t seed = 0;
    if (tavrin.requestedGame == NEXT_GAME_NEW) {
        tavrin.requestedGameSeed = 0;
    } else if (tavrin.requestedGameSeed != 0) {
        seed = tavrin.requestedGameSeed;
    } else if (askForSeed(&tavrin.requestedGameSeed)) {
        seed = tavrin.requestedGameSeed;
    } else {
        tavrin.requestedGame = NEXT_GAME_NONE;
        tavrin.gameEnded = false;
        tavrin.fastForwarding = false;
        tavrin.inPlayback = false;
        titleMenu();
        return;
    }
    chooseNewGameFile();
    tavrin.requestedGame = NEXT_GAME_NONE;
    initializeTavrin(seed);
    startLevel(tavrin.currentDepth, 1);
    mainInputLoop();
    freeEverything();
}

// The path of an open or view request: the one requested, which is used up, or the player's
// choice. Empty when nothing was chosen.
static void requestedOrChosenPath(char *path, const char *suffix, const char *prompt) {
    if (tavrin.requestedGamePath[0] != '\0') {
        copyText(path, tavrin.requestedGamePath, PATH_MAX_LENGTH);
        tavrin.requestedGamePath[0] = '\0';
    } else if (!dialogChooseFile(path, suffix, prompt)) {
        path[0] = '\0';
    }
}

void explainUnopenableFile(const char *path) {
    char shown[PATH_MAX_LENGTH];
    size_t i = 0;
    for (; path[i] != '\0' && i < sizeof(shown) - 1; i++) {
        const unsigned char c = (unsigned char)path[i];
        shown[i] = (c >= 32 && c <= 126) ? (char)c : '?'; // no escapes from a file name
    }
    shown[i] = '\0';
    char text[PATH_MAX_LENGTH + 100];
    struct stat status;
    if (stat(path, &status) != 0) {
        if (errno == ENOENT) {
            snprintf(text, sizeof(text), "There is no file named \"%s\".", shown);
        } else {
            snprintf(text, sizeof(text), "\"%s\" cannot be opened: %s.", shown, strerror(errno));
        }
    } else if (S_ISDIR(status.st_mode)) {
        snprintf(text, sizeof(text), "\"%s\" is a directory, not a file.", shown);
    } else if (!S_ISREG(status.st_mode)) {
        snprintf(text, sizeof(text), "\"%s\" is not a regular file.", shown);
    } else {
        snprintf(text, sizeof(text), "The file \"%s\" cannot be read.", shown);
    }
    dialogAlert(text);
}

// Opens the file of an open or view request. A file asked for by name (from the command line)
// that cannot be opened is explained before the title menu returns; a cancelled choice is not.
static bool openRequestedFile(const char *suffix, const char *prompt) {
    const bool named = tavrin.requestedGamePath[0] != '\0';
    char path[PATH_MAX_LENGTH];
    requestedOrChosenPath(path, suffix, prompt);
    if (openFile(path)) {
        return true;
    }
    if (named || path[0] != '\0') {
        explainUnopenableFile(path);
    }
    return false;
}

static void serveOpenSavedGame() {
    tavrin.requestedGame = NEXT_GAME_NONE;
    if (openRequestedFile(GAME_SUFFIX, "Open saved game:")) {
        if (loadSavedGame()) {
            // A replay gone out of sync is no game to play on: the viewer is told and keeps it
            // as a paused playback; the saved game stays on disk.
            if (tavrin.playbackOutOfSync && !tavrin.gameEnded) {
                declareOutOfSync();
            } else {
                mainInputLoop();
            }
        }
        freeEverything();
    }
    tavrin.inPlayback = false;
    tavrin.playbackOutOfSync = false;
}

// Replays the opened recording event by event. A replay gone out of sync is declared here,
// between events, never inside the turn that found it (the viewer may rebuild the game from
// there), and once: from then on the replay waits for the viewer until a seek back sets it
// right.
static void replayRecording() {
    bool outOfSyncDeclared = false;
    while (!tavrin.gameEnded && tavrin.inPlayback) {
        if (tavrin.playbackOutOfSync) {
            if (!outOfSyncDeclared) {
                outOfSyncDeclared = true;
                declareOutOfSync();
                continue;
            }
        } else {
            outOfSyncDeclared = false;
            if (tavrin.playbackIsPaused) {
                tavrin.playbackIsPaused = false;
                pausePlayback();
                if (tavrin.gameEnded || !tavrin.inPlayback) {
                    break;
                }
            }
        }
        inputEvent theEvent;
        {
            displayStreamScope displayStream;
            tavrin.replayBetweenTurns = true;
            nextVarnokEvent(&theEvent, false, true, false);
        }
        if (theEvent.type == invalidEvent && !tavrin.playbackOutOfSync && !tavrin.gameEnded) {
            playbackPanic(); // the data ran out before the game did
        }
        executeEvent(&theEvent);
    }
}

static void serveViewRecording() {
    tavrin.requestedGame = NEXT_GAME_NONE;
    if (openRequestedFile(RECORDING_SUFFIX, "View recording:")) {
        randomNumbersGenerated = 0;
        tavrin.inPlayback = true;
        initializeTavrin(0);
        if (!tavrin.gameEnded) {
            startLevel(tavrin.currentDepth, 1);
            tavrin.playbackIsPaused = true;
            displayAnnotation();
            replayRecording();
        }
        freeEverything();
    }
    tavrin.inPlayback = false;
    tavrin.playbackOutOfSync = false;
}

void mainVarnokJunction() {
    for (int16_t x = 0; x < SCREEN_WIDTH; x++) {
        for (int16_t y = 0; y < SCREEN_HEIGHT; y++) {
            displayBuffer[x][y] = screenCell{.glyph = 0, .opacity = 100};
            noteScreenCellWritten(x, y);
            plotCharWithColor(' ', x, y, &black, &black);
        }
    }
    initializeLaunchArguments(&tavrin.requestedGame, tavrin.requestedGamePath,
                              &tavrin.requestedGameSeed);

    while (tavrin.requestedGame != NEXT_GAME_QUIT) {
        tavrin.gameEnded = false;
        tavrin.fastForwarding = false;
        tavrin.inPlayback = false;
        switch (tavrin.requestedGame) {
        case NEXT_GAME_NONE:
            titleMenu();
            break;
        case NEXT_GAME_NEW:
        case NEXT_GAME_NEW_WITH_SEED:
            serveNewGame();
            break;
        case NEXT_GAME_OPEN_SAVED:
            serveOpenSavedGame();
            break;
        case NEXT_GAME_VIEW_RECORDING:
            serveViewRecording();
            break;
        case NEXT_GAME_HIGH_SCORES:
            tavrin.requestedGame = NEXT_GAME_NONE;
            printHighScores(false);
            break;
        default:
            tavrin.requestedGame = NEXT_GAME_NONE; // never set; shows the title menu
            break;
        }
    }
}
