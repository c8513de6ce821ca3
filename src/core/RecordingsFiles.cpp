// The life of a game's file: its default names, saving it as a saved game, keeping it as a
// recording when the game ends, loading a saved game by replaying it, and describing a recording
// event by event. A game's file is never deleted to make room for its new name: it is renamed
// over the old file in one step, so that at every moment one complete copy of the game exists.
#include <sys/stat.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "IO.h"
#include "Math.h"
#include "Platform.h"
#include "Recordings.h"
#include "TavrinMain.h"
#include "Utilities.h"

static constexpr const char *OVERWRITE_QUESTION = "File of that name already exists. Overwrite?";
static constexpr const char *LAST_RECORDING_NAME = "LastRecording";
static constexpr const char *NEW_GAME_NAME = "LastGame";
// A seed text longer than this is shortened in default names.
static constexpr size_t LONGEST_SEED_TEXT = 11;
static constexpr int COPY_PIECE_BYTES = 1000;

bool characterForbiddenInFilename(char theChar) {
    return theChar == '/' || theChar == '\\' || theChar == ':';
}

void getAvailableFilePath(char *returnPath, const char *defaultPath, const char *suffix) {
    copyText(returnPath, defaultPath, PATH_MAX_LENGTH);
    for (int n = 2;; n++) {
        char candidate[PATH_MAX_LENGTH * 2];
        snprintf(candidate, sizeof(candidate), "%s%s", returnPath, suffix);
        if (!nameIsTaken(candidate)) {
            return;
        }
        snprintf(candidate, sizeof(candidate), "%s (%i)", defaultPath, n);
        copyText(returnPath, candidate, PATH_MAX_LENGTH);
    }
}

void getDefaultFilePath(char *defaultPath, bool gameOver) {
    char digits[32];
    char seed[32];
    snprintf(digits, sizeof(digits), "%" PRIu64, tavrin.gameSeed);
    if (strlen(digits) > LONGEST_SEED_TEXT) {
        snprintf(seed, sizeof(seed), "%.3s...%05lu", digits,
                 (unsigned long)(tavrin.gameSeed % 100000));
    } else {
        copyText(seed, digits, sizeof(seed));
    }
    char name[PATH_MAX_LENGTH];
    if (!gameOver) {
        snprintf(name, sizeof(name), "Saved #%s at depth %d", seed, tavrin.currentDepth);
    } else if (tavrin.playerQuit) {
        snprintf(name, sizeof(name), "#%s Quit at depth %d", seed, tavrin.currentDepth);
    } else if (player.bookkeepingFlags & MARK_DYING) {
        snprintf(name, sizeof(name), "#%s Died at depth %d", seed, tavrin.currentDepth);
    } else if (tavrin.currentDepth > AMULET_LEVEL) {
        snprintf(name, sizeof(name), "#%s Mastered the dungeons", seed);
    } else {
        snprintf(name, sizeof(name), "#%s Escaped the dungeons", seed);
    }
    if (tavrin.wizardMode) {
        append(name, " (wizard)", PATH_MAX_LENGTH);
    } else if (tavrin.easyMode) {
        append(name, " (easy)", PATH_MAX_LENGTH);
    }
    copyText(defaultPath, name, PATH_MAX_LENGTH);
}

// ---------------------------------------------------------------------------------------------
// Giving the game's file its new name

// The same file under two names: the same text, or the same file on disk.
static bool sameFile(const char *a, const char *b) {
    if (strcmp(a, b) == 0) {
        return true;
    }
    struct stat first;
    struct stat second;
    return stat(a, &first) == 0 && stat(b, &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

bool isLiveGameFile(const char *path) {
    return tavrin.recordingActive && !tavrin.inPlayback && sameFile(path, currentFilePath);
}

// Tells of a file that could not be kept: to the player in a game's prompts, else as a
// diagnostic.
static void reportKeepingFailure(const char *text, bool tellPlayer) {
    if (tellPlayer) {
        messageWithColor(text, &badMessageColor, MSG_ACKNOWLEDGE);
    } else {
        printDiagnostic(stderr, "Varnok: %s\n", text);
    }
}

// Writes out the game's file and gives it the name path, replacing whatever file bore that name
// in one step. Under its own name the file is only written out. False, with the failure
// reported, when the file could not be written or renamed: it then stays, complete up to its
// last write, under its old name, which currentFilePath still holds.
static bool keepGameFileAs(const char *path, const char *what, bool tellPlayer) {
    if (!flushBufferToFile()) {
        // The recording has told what could not be written.
        char text[100];
        snprintf(text, sizeof(text), "%s was not saved.", what);
        reportKeepingFailure(text, tellPlayer);
        return false;
    }
    if (sameFile(currentFilePath, path)) {
        return true;
    }
    if (rename(currentFilePath, path) != 0) {
        const int error = errno;
        char text[PATH_MAX_LENGTH * 2 + 160];
        snprintf(text, sizeof(text), "%s could not be saved as \"%s\" (%s); it is kept as \"%s\".",
                 what, path, strerror(error), currentFilePath);
        reportKeepingFailure(text, tellPlayer);
        return false;
    }
    copyText(currentFilePath, path, PATH_MAX_LENGTH);
    return true;
}

// The name with the suffix; false when the two would not fit one path component.
static bool nameWithSuffix(char *path, const char *name, const char *suffix) {
    if (strlen(name) + strlen(suffix) > (size_t)FILE_NAME_COMPONENT_BYTES) {
        return false;
    }
    const size_t nameLength = strlen(name);
    memcpy(path, name, nameLength);
    copyText(path + nameLength, suffix, PATH_MAX_LENGTH - nameLength);
    return true;
}

// The longest name the player may type for a file with the suffix.
static int16_t typedNameLimit(const char *suffix) {
    return (int16_t)(FILE_NAME_COMPONENT_BYTES - (int)strlen(suffix));
}

// Asks on the message line for the name to keep the game's file under, the proposed name as the
// default, until the answer is free or the player agrees to replace what bears it. False when
// the player cancels.
static bool askForFileName(char *path, const char *prompt, const char *proposed,
                           const char *suffix) {
    for (;;) {
        char answer[FILE_NAME_COMPONENT_BYTES + 1] = "";
        if (!getInputTextString(answer, prompt, typedNameLimit(suffix), proposed, suffix,
                                TEXT_FILENAME, false)) {
            return false;
        }
        nameWithSuffix(path, answer, suffix);
        if (!nameIsTaken(path) || confirm(OVERWRITE_QUESTION, false)) {
            return true;
        }
    }
}

// The first free variant of the default name, without the suffix.
static void availableDefaultName(char *name, bool gameOver, const char *suffix) {
    char defaultName[PATH_MAX_LENGTH];
    getDefaultFilePath(defaultName, gameOver);
    getAvailableFilePath(name, defaultName, suffix);
}

// The same with the suffix.
static void availableDefaultPath(char *path, bool gameOver, const char *suffix) {
    char available[PATH_MAX_LENGTH];
    availableDefaultName(available, gameOver, suffix);
    if (!nameWithSuffix(path, available, suffix)) {
        copyText(path, currentFilePath, PATH_MAX_LENGTH); // cannot occur: names stay short
    }
}

void saveGame() {
    if (tavrin.inPlayback) {
        return;
    }
    char proposed[PATH_MAX_LENGTH];
    availableDefaultName(proposed, false, GAME_SUFFIX);
    deleteMessages();
    char path[PATH_MAX_LENGTH];
    if (!askForFileName(path, "Save game as (<esc> to cancel): ", proposed, GAME_SUFFIX)) {
        displayRecentMessages();
        return;
    }
    if (!keepGameFileAs(path, "The game", true)) {
        displayRecentMessages();
        return; // the game goes on, its file whole under its old name
    }
    tavrin.recordingActive = false;
    message("Saved.", MSG_ACKNOWLEDGE);
    tavrin.gameEnded = true;
    displayRecentMessages();
}

void saveGameNoPrompt() {
    if (tavrin.inPlayback || !tavrin.recordingActive) {
        return;
    }
    char path[PATH_MAX_LENGTH];
    availableDefaultPath(path, false, GAME_SUFFIX);
    keepGameFileAs(path, "The game", false);
    tavrin.gameEnded = true;
    tavrin.recordingActive = false;
}

void saveRecording(char *filePath) {
    copyText(filePath, currentFilePath, PATH_MAX_LENGTH);
    if (tavrin.inPlayback) {
        return;
    }
    char proposed[PATH_MAX_LENGTH];
    availableDefaultName(proposed, true, RECORDING_SUFFIX);
    deleteMessages();
    char path[PATH_MAX_LENGTH];
    if (!askForFileName(path, "Save recording as (<esc> to cancel): ", proposed,
                        RECORDING_SUFFIX)) {
        nameWithSuffix(path, LAST_RECORDING_NAME, RECORDING_SUFFIX);
    }
    keepGameFileAs(path, "The recording", true);
    copyText(filePath, currentFilePath, PATH_MAX_LENGTH);
    tavrin.recordingActive = false;
    deleteMessages();
}

void saveRecordingNoPrompt(char *filePath) {
    copyText(filePath, currentFilePath, PATH_MAX_LENGTH);
    if (tavrin.inPlayback || !tavrin.recordingActive) {
        return;
    }
    char path[PATH_MAX_LENGTH];
    availableDefaultPath(path, true, RECORDING_SUFFIX);
    keepGameFileAs(path, "The recording", false);
    copyText(filePath, currentFilePath, PATH_MAX_LENGTH);
    tavrin.recordingActive = false;
}

// ---------------------------------------------------------------------------------------------
// Loading a saved game

bool copyFile(const char *fromFilePath, const char *toFilePath, uint32_t fromFileLength) {
    FILE *from = fopen(fromFilePath, "rb");
    if (from == nullptr) {
        return false;
    }
    FILE *to = fopen(toFilePath, "wb");
    if (to == nullptr) {
        fclose(from);
        return false;
    }
    unsigned char piece[COPY_PIECE_BYTES];
    bool copied = true;
    for (uint32_t left = fromFileLength; left > 0 && copied;) {
        const size_t size = left < (uint32_t)COPY_PIECE_BYTES ? left : (size_t)COPY_PIECE_BYTES;
        copied = fread(piece, 1, size, from) == size && fwrite(piece, 1, size, to) == size;
        left -= (uint32_t)size;
    }
    fclose(from);
    copied = (fclose(to) == 0) && copied;
    if (!copied) {
        remove(toFilePath);
    }
    return copied;
}

void switchToPlaying() {
    char base[PATH_MAX_LENGTH];
    char name[PATH_MAX_LENGTH];
    getAvailableFilePath(base, NEW_GAME_NAME, GAME_SUFFIX);
    nameWithSuffix(name, base, GAME_SUFFIX);

    tavrin.fastForwarding = false;
    tavrin.omniscientView = false;
    tavrin.inPlayback = false;
    tavrin.recordingActive = true;
    locationInRecordingBuffer = 0;
    // The new file holds the header and exactly the events replayed; whatever the saved game
    // held after the last completed turn is dropped.
    lengthOfPlaybackFile = recordingLocation;

    // The saved game goes only once its copy is whole: copied, its header rewritten to the
    // copied length, and its size checked on disk.
    if (copyFile(currentFilePath, name, recordingLocation) && writeHeaderInfo(name) &&
        sizeOfFile(name) == recordingLocation) {
        if (remove(currentFilePath) != 0) {
            printDiagnostic(stderr, "Varnok could not remove the loaded saved game \"%s\".\n",
                            currentFilePath);
        }
        copyText(currentFilePath, name, PATH_MAX_LENGTH);
    } else {
        // The game goes on in the saved game's own file, which holds the same header and events;
        // the next write puts its header right.
        remove(name);
        char text[PATH_MAX_LENGTH * 2 + 100];
        snprintf(text, sizeof(text),
                 "the saved game could not be copied to \"%s\"; the game goes on in \"%s\".", name,
                 currentFilePath);
        messageWithColor(text, &badMessageColor, 0);
    }

    blackOutScreen();
    refreshSideBar(-1, -1, false);
    updateMessageDisplay();
    displayLevel();
}

void drawLoadingBox() {
    auto box = std::make_unique<screenPicture>();
    clearDisplayBuffer(&box->cells);
    rectangularShading(40, 17, 20, 1, &black, 95, &box->cells);
    overlayDisplayBuffer(&box->cells, nullptr);
    commitDraws();
}

// Redraws the loading bar and takes the input that waits meanwhile; false when the player
// pressed escape to abandon the load.
static bool showLoadingProgress() {
    tavrin.fastForwarding = false;
    printProgressBar(40, 17, "[     Loading...   ]", (int32_t)recordingLocation,
                     (int32_t)lengthOfPlaybackFile, &darkPurple, false);
    bool goOn = true;
    while (goOn && pauseVarnok(0)) {
        inputEvent event;
        nextVarnokEvent(&event, false, false, true);
        if (event.type == invalidEvent) {
            break; // the console has no more input to give
        }
        goOn = !(event.type == keyPressEvent && event.data1 == KEY_ESCAPE);
    }
    tavrin.fastForwarding = true;
    return goOn;
}

bool loadSavedGame() {
    randomNumbersGenerated = 0;
    tavrin.inPlayback = true;
    tavrin.fastForwarding = true;
    initializeTavrin(0);
    if (tavrin.gameEnded) {
        return true; // the file was refused; the top-level loop frees what was set up
    }
    blackOutScreen();
    startLevel(tavrin.currentDepth, 1);

    if (tavrin.recordedTurns > 0) {
        drawLoadingBox();
        const uint32_t step = lengthOfPlaybackFile <= 99 ? 1 : lengthOfPlaybackFile / 100;
        uint32_t shownStep = recordingLocation / step;
        while (recordingLocation < lengthOfPlaybackFile &&
               tavrin.playerTurnCount < tavrin.recordedTurns && !tavrin.gameEnded &&
               !tavrin.playbackOutOfSync) {
            inputEvent event;
            {
                displayStreamScope displayStream;
                nextVarnokEvent(&event, false, false, false);
            }
            executeEvent(&event);
            if (recordingLocation / step != shownStep && !tavrin.playbackOutOfSync &&
                !tavrin.gameEnded) {
                shownStep = recordingLocation / step;
                if (!showLoadingProgress()) {
                    return false; // abandoned: the saved game stays as it is
                }
            }
        }
    }
    if (tavrin.gameEnded || tavrin.playbackOutOfSync) {
        return true;
    }
    switchToPlaying();
    recordChar(savedGameLoadedMark);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Choosing a file by name

bool chooseFile(char *path, const char *prompt, const char *defaultName, const char *suffix) {
    const int room = PATH_MAX_LENGTH - (int)strlen(suffix);
    char answer[PATH_MAX_LENGTH] = "";
    if (!getInputTextString(answer, prompt, (int16_t)(room < 54 ? room : 54), defaultName, "",
                            TEXT_FILENAME, false) ||
        answer[0] == '\0') {
        return false;
    }
    snprintf(path, PATH_MAX_LENGTH, "%s%s", answer, suffix);
    return true;
}

bool selectFile(const char *prompt, const char *defaultName, const char *suffix) {
    char path[PATH_MAX_LENGTH];
    if (!chooseFile(path, prompt, defaultName, suffix)) {
        return false;
    }
    if (!openFile(path)) {
        message("File not found.", 0);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// The description of a recording

namespace {

struct keyDescription {
    int32_t key;
    const char *text;
};

// The first entry for a key describes it.
constexpr keyDescription keyDescriptionTable[] = {
    {'k', "up"},
    {'j', "down"},
    {'h', "left"},
    {'l', "right"},
    {ARROW_UP, "up arrow"},
    {ARROW_LEFT, "left arrow"},
    {ARROW_DOWN, "down arrow"},
    {ARROW_RIGHT, "right arrow"},
    {'y', "upleft"},
    {'u', "upright"},
    {'b', "downleft"},
    {'n', "downright"},
    {'>', "descend"},
    {'<', "ascend"},
    {'z', "rest"},
    {'Z', "auto rest"},
    {'s', "search"},
    {'i', "inventory"},
    {' ', "acknowledge"},
    {'e', "equip"},
    {'r', "unequip"},
    {'a', "apply"},
    {'t', "throw"},
    {'R', "relabel"},
    {'d', "drop"},
    {'c', "call"},
    {'?', "help"},
    {'D', "discoveries"},
    {KEY_RETURN, "repeat travel"},
    {'x', "explore"},
    {'A', "autoplay"},
    {'~', "seed"},
    {'&', "easy mode"},
    {KEY_ESCAPE, "escape"},
    {KEY_RETURN, "return"},
    {KEY_DELETE, "delete"},
    {KEY_TAB, "tab"},
    {'.', "period"},
    {'V', "open file"},
    {'0', "numpad 0"},
    {'1', "numpad 1"},
    {'2', "numpad 2"},
    {'3', "numpad 3"},
    {'4', "numpad 4"},
    {'5', "numpad 5"},
    {'6', "numpad 6"},
    {'7', "numpad 7"},
    {'8', "numpad 8"},
    {'9', "numpad 9"},
    {UNRECORDABLE_KEY, "unknown"},
};
static_assert(sizeof(keyDescriptionTable) / sizeof(keyDescriptionTable[0]) == 50);

const char *describeKeystroke(int32_t key) {
    for (const keyDescription &entry : keyDescriptionTable) {
        if (entry.key == key) {
            return entry.text;
        }
    }
    return "ERROR";
}

void appendModifierKeyDescription(char *text, size_t capacity, unsigned char modifiers) {
    if (modifiers & RECORDED_CONTROL) {
        copyText(text + strlen(text), " + CTRL", capacity - strlen(text));
    }
    if (modifiers & RECORDED_SHIFT) {
        copyText(text + strlen(text), " + SHIFT", capacity - strlen(text));
    }
}

uint64_t bigEndianNumber(const unsigned char *bytes, int count) {
    uint64_t number = 0;
    for (int i = 0; i < count; i++) {
        number = (number << 8) | bytes[i];
    }
    return number;
}

// Writes the description of the recording's bytes; false when the file could not be written.
bool describeRecording(FILE *out, const char *name, const unsigned char *bytes, uint32_t length) {
    char version[RECORDING_VERSION_BYTES + 1];
    printableVersion(version, (const char *)bytes);
    const uint32_t claimed = (uint32_t)bigEndianNumber(bytes + 32, 4);
    const uint32_t end = claimed < length ? claimed : length;
    bool written =
        fprintf(out,
                "Parsed file \"%s\":\n\tVersion: %s\n\tSeed: %" PRIu64
                "\n\tNumber of turns: %li\n\tNumber of depth changes: %li\n\tFile "
                "length: %li\n",
                name, version, bigEndianNumber(bytes + 16, 8), (long)bigEndianNumber(bytes + 24, 4),
                (long)bigEndianNumber(bytes + 28, 4), (long)claimed) >= 0;
    long eventNumber = 0;
    for (uint32_t at = RECORDING_HEADER_LENGTH; at < end && written; eventNumber++) {
        const unsigned char kind = bytes[at];
        uint32_t size = 1;
        char first[200] = "";
        char second[100] = "";
        if (kind == keyPressEvent && at + 3 <= end) {
            size = 3;
            const int32_t key = uncompressKeystroke(bytes[at + 1]);
            if (key >= 32 && key <= 126) {
                snprintf(first, sizeof(first), "Key: %c\t(%s)", (char)key, describeKeystroke(key));
            } else {
                snprintf(first, sizeof(first), "Key: %i\t(%s)", (int)key, describeKeystroke(key));
            }
            appendModifierKeyDescription(second, sizeof(second), bytes[at + 2]);
        } else if (kind >= leftButtonUpEvent && kind <= pointerEnteredCellEvent && at + 4 <= end) {
            size = 4;
            snprintf(first, sizeof(first), "Mouse click: (%i, %i)", bytes[at + 1], bytes[at + 2]);
            appendModifierKeyDescription(second, sizeof(second), bytes[at + 3]);
        } else if (kind == randomCheckEvent && at + 2 <= end) {
            size = 2;
            snprintf(first, sizeof(first), "\tRNG check: %i", bytes[at + 1]);
        } else {
            snprintf(first, sizeof(first), "UNKNOWN EVENT TYPE: %i", kind);
        }
        written = fprintf(out, "\nEvent %li, loc %li, length %li:%s\t%s", eventNumber, (long)at,
                          (long)size, first, second) >= 0;
        at += size;
    }
    return written;
}

} // namespace

void parseFile() {
    if (!selectFile("Parse recording: ", "Recording.varnokrec", "")) {
        return;
    }
    const uint32_t length = sizeOfFile(currentFilePath);
    if (length < (uint32_t)RECORDING_HEADER_LENGTH) {
        message("That file is too short to be a recording.", 0);
        return;
    }
    std::unique_ptr<unsigned char[]> bytes(new (std::nothrow) unsigned char[length]);
    FILE *in = bytes ? fopen(currentFilePath, "rb") : nullptr;
    const bool read = in != nullptr && fread(bytes.get(), 1, length, in) == length;
    if (in != nullptr) {
        fclose(in);
    }
    if (!read) {
        message("That recording could not be read.", 0);
        return;
    }
    FILE *out = fopen("Recording Description.txt", "w");
    if (out == nullptr) {
        message("The description could not be written.", 0);
        return;
    }
    bool written = describeRecording(out, currentFilePath, bytes.get(), length);
    written = (fclose(out) == 0) && written;
    message(written ? "File parsed." : "The description could not be written.", 0);
}
