// The recording of a game: writing events through the buffer, reading them back, the header and
// its checks, and the random check that finds a replay gone out of step.
#include "Recordings.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "IO.h"
#include "MainMenu.h"
#include "Math.h"
#include "Platform.h"
#include "TavrinMain.h"
#include "Utilities.h"

unsigned char inputRecordBuffer[INPUT_RECORD_BUFFER_SIZE];
uint16_t locationInRecordingBuffer = 0;
uint32_t recordingLocation = 0;
uint32_t lengthOfPlaybackFile = 0;
uint32_t positionInPlaybackFile = 0;
uint32_t maxLevelChanges = 0;

// Where the last key event starts in the buffer while it is the last thing recorded and still
// in the buffer; -1 otherwise. Only that event may be cancelled.
static int cancellableKeyStart = -1;
// Set once the decoder has met the end of the data or a damaged event: everything after it is
// untrustworthy, so the decoder only hands out the end event from then on.
static bool playbackDataSpent = false;

// The special keys that have a key byte of their own, 128 + their index.
static constexpr int32_t keystrokeTable[] = {
    ARROW_UP, ARROW_LEFT, ARROW_DOWN, ARROW_RIGHT, KEY_ESCAPE, KEY_RETURN, KEY_DELETE, KEY_TAB, '0',
    '1',      '2',        '3',        '4',         '5',        '6',        '7',        '8',     '9',
};
static constexpr int KEYSTROKE_TABLE_COUNT = sizeof(keystrokeTable) / sizeof(keystrokeTable[0]);
static_assert(KEYSTROKE_TABLE_COUNT == 18);

unsigned char compressKeystroke(int32_t keyCode) {
    for (int i = 0; i < KEYSTROKE_TABLE_COUNT; i++) {
        if (keystrokeTable[i] == keyCode) {
            return (unsigned char)(128 + i);
        }
    }
    if (keyCode >= 0 && keyCode < 256) {
        return (unsigned char)keyCode;
    }
    return UNRECORDABLE_KEY;
}

int32_t uncompressKeystroke(unsigned char keyByte) {
    if (keyByte >= 128 && keyByte < 128 + KEYSTROKE_TABLE_COUNT) {
        return keystrokeTable[keyByte - 128];
    }
    return keyByte;
}

static unsigned char modifierByte(bool controlKey, bool shiftKey) {
    return (unsigned char)((controlKey ? RECORDED_CONTROL : 0) | (shiftKey ? RECORDED_SHIFT : 0));
}

static bool recording() {
    return tavrin.recordingActive && !tavrin.inPlayback;
}

// Makes room for byteCount more bytes, flushing the buffer first when they would not fit, so
// that no event is ever split across the end of the buffer. False when there is no room.
static bool makeRoomInBuffer(int byteCount) {
    if (locationInRecordingBuffer + byteCount <= INPUT_RECORD_BUFFER_SIZE) {
        return true;
    }
    flushBufferToFile();
    return locationInRecordingBuffer + byteCount <= INPUT_RECORD_BUFFER_SIZE;
}

static void appendBytes(const unsigned char *bytes, int byteCount) {
    memcpy(inputRecordBuffer + locationInRecordingBuffer, bytes, (size_t)byteCount);
    locationInRecordingBuffer = (uint16_t)(locationInRecordingBuffer + byteCount);
    recordingLocation += (uint32_t)byteCount;
}

void recordChar(unsigned char c) {
    if (!recording() || !makeRoomInBuffer(1)) {
        return;
    }
    cancellableKeyStart = -1;
    appendBytes(&c, 1);
}

void numberToString(uint64_t number, int16_t byteCount, unsigned char *output) {
    for (int i = 0; i < byteCount; i++) {
        output[i] = (unsigned char)(number >> (8 * (byteCount - 1 - i)));
    }
}

void recordNumber(uint64_t number, int16_t byteCount) {
    if (byteCount < 1 || byteCount > 8 || !recording() || !makeRoomInBuffer(byteCount)) {
        return;
    }
    unsigned char bytes[8];
    numberToString(number, byteCount, bytes);
    cancellableKeyStart = -1;
    appendBytes(bytes, byteCount);
}

// The encoder behind every record operation: a key is 3 bytes, a mouse event 4. A key without a
// key byte is not recorded at all.
static void encodeEvent(const inputEvent *event) {
    if (!recording()) {
        return;
    }
    unsigned char bytes[4];
    int byteCount;
    if (event->type == keyPressEvent) {
        const unsigned char keyByte = compressKeystroke(event->data1);
        if (keyByte == UNRECORDABLE_KEY) {
            return;
        }
        bytes[0] = keyPressEvent;
        bytes[1] = keyByte;
        bytes[2] = modifierByte(event->ctrlHeld, event->shiftHeld);
        byteCount = 3;
    } else if (event->type >= leftButtonUpEvent && event->type <= pointerEnteredCellEvent) {
        bytes[0] = (unsigned char)event->type;
        bytes[1] = (unsigned char)event->data1;
        bytes[2] = (unsigned char)event->data2;
        bytes[3] = modifierByte(event->ctrlHeld, event->shiftHeld);
        byteCount = 4;
    } else {
        return; // random checks and marks are written by their own code; the rest never
    }
    if (!makeRoomInBuffer(byteCount)) {
        return;
    }
    const int start = locationInRecordingBuffer;
    appendBytes(bytes, byteCount);
    cancellableKeyStart = event->type == keyPressEvent ? start : -1;
}

void recordEvent(const inputEvent *event) {
    encodeEvent(event);
}

void recordKeystroke(int32_t keystroke, bool controlKey, bool shiftKey) {
    inputEvent event;
    event.type = keyPressEvent;
    event.data1 = keystroke;
    event.ctrlHeld = controlKey;
    event.shiftHeld = shiftKey;
    encodeEvent(&event);
}

void recordKeystrokeSequence(const char *keystrokeSequence) {
    for (const char *c = keystrokeSequence; *c; c++) {
        recordKeystroke((unsigned char)*c, false, false);
    }
}

void recordMouseClick(int16_t x, int16_t y, bool controlKey, bool shiftKey) {
    inputEvent event;
    event.type = leftButtonUpEvent;
    event.data1 = x;
    event.data2 = y;
    event.ctrlHeld = controlKey;
    event.shiftHeld = shiftKey;
    encodeEvent(&event);
}

void cancelKeystroke() {
    if (!recording() || cancellableKeyStart < 0 ||
        locationInRecordingBuffer != cancellableKeyStart + 3) {
        return;
    }
    locationInRecordingBuffer = (uint16_t)cancellableKeyStart;
    recordingLocation -= 3;
    cancellableKeyStart = -1;
}

// ---------------------------------------------------------------------------------------------
// Writing the file

static void reportWriteFailure(const char *path) {
    printDiagnostic(stderr, "Varnok could not write the recording \"%s\".\n", path);
    if (tavrin.gameRunning && !tavrin.gameEnded) {
        char text[PATH_MAX_LENGTH + 60];
        snprintf(text, sizeof(text), "the recording \"%s\" could not be written.", path);
        messageWithColor(text, &badMessageColor, 0);
    }
}

static void headerBytes(unsigned char header[RECORDING_HEADER_LENGTH]) {
    memset(header, 0, RECORDING_HEADER_LENGTH);
    for (int i = 0; i < RECORDING_VERSION_BYTES && tavrin.versionText[i]; i++) {
        header[i] = (unsigned char)tavrin.versionText[i];
    }
    header[15] = tavrin.wizardMode ? 1 : 0;
    numberToString(tavrin.gameSeed, 8, header + 16);
    numberToString(tavrin.playerTurnCount, 4, header + 24);
    numberToString((uint32_t)(int32_t)tavrin.deepestDepth, 4, header + 28);
    numberToString(lengthOfPlaybackFile, 4, header + 32);
}

// Opens an existing file for update, or creates it.
static FILE *openForUpdate(const char *path) {
    FILE *file = fopen(path, "r+b");
    if (file == nullptr) {
        file = fopen(path, "w+b");
    }
    return file;
}

bool writeHeaderInfo(const char *path) {
    unsigned char header[RECORDING_HEADER_LENGTH];
    headerBytes(header);
    bool written = false;
    FILE *file = openForUpdate(path);
    if (file != nullptr) {
        written = fseek(file, 0, SEEK_SET) == 0 &&
                  fwrite(header, 1, RECORDING_HEADER_LENGTH, file) == RECORDING_HEADER_LENGTH;
        written = (fclose(file) == 0) && written;
    }
    if (lengthOfPlaybackFile < RECORDING_HEADER_LENGTH) {
        lengthOfPlaybackFile = RECORDING_HEADER_LENGTH;
    }
    return written;
}

// The events go first, at the file's known end, and the header that counts them after, so the
// header never claims bytes the file does not hold.
bool flushBufferToFile() {
    if (!recording()) {
        return true;
    }
    const uint32_t eventsStart = lengthOfPlaybackFile < RECORDING_HEADER_LENGTH
                                     ? RECORDING_HEADER_LENGTH
                                     : lengthOfPlaybackFile;
    if (locationInRecordingBuffer > 0) {
        FILE *file = openForUpdate(currentFilePath);
        bool written = false;
        if (file != nullptr) {
            written = fseek(file, (long)eventsStart, SEEK_SET) == 0 &&
                      fwrite(inputRecordBuffer, 1, locationInRecordingBuffer, file) ==
                          locationInRecordingBuffer;
            written = (fclose(file) == 0) && written;
        }
        if (!written) {
            reportWriteFailure(currentFilePath);
            return false;
        }
    }
    lengthOfPlaybackFile += locationInRecordingBuffer;
    locationInRecordingBuffer = 0;
    cancellableKeyStart = -1;
    if (!writeHeaderInfo(currentFilePath)) {
        reportWriteFailure(currentFilePath);
        return false;
    }
    return true;
}

void considerFlushingBufferToFile() {
    if (locationInRecordingBuffer >= RECORDING_FLUSH_THRESHOLD) {
        flushBufferToFile();
    }
}

// ---------------------------------------------------------------------------------------------
// Reading the file

void fillBufferFromFile() {
    size_t bytesRead = 0;
    FILE *file = fopen(currentFilePath, "rb");
    if (file != nullptr) {
        if (fseek(file, (long)positionInPlaybackFile, SEEK_SET) == 0) {
            bytesRead = fread(inputRecordBuffer, 1, RECORDING_FLUSH_THRESHOLD, file);
        }
        fclose(file);
    }
    positionInPlaybackFile += (uint32_t)bytesRead;
    locationInRecordingBuffer = 0;
    if (bytesRead < RECORDING_FLUSH_THRESHOLD) {
        // The file ended (or could not be read) before the length the header claims: nothing
        // past what was read exists.
        const uint32_t end = positionInPlaybackFile;
        if (lengthOfPlaybackFile > end) {
            lengthOfPlaybackFile = end;
        }
    }
}

int recallChar() {
    if (recordingLocation >= lengthOfPlaybackFile) {
        return endOfRecordingEvent;
    }
    const unsigned char c = inputRecordBuffer[locationInRecordingBuffer++];
    recordingLocation++;
    if (locationInRecordingBuffer >= RECORDING_FLUSH_THRESHOLD) {
        fillBufferFromFile();
    }
    return c;
}

// The next byte in *c; false, consuming nothing, when the data is exhausted.
static bool recallByte(unsigned char *c) {
    if (recordingLocation >= lengthOfPlaybackFile) {
        return false;
    }
    *c = (unsigned char)recallChar();
    return true;
}

uint64_t recallNumber(int16_t byteCount) {
    uint64_t number = 0;
    for (int i = 0; i < byteCount; i++) {
        number = (number << 8) | (uint64_t)(recallChar() & 0xFF);
    }
    return number;
}

// Ends the readable data with one report: the message, the console line and the out-of-sync
// mark. The event handed back is the end event.
static void giveUpOnEvents(inputEvent *event, const char *text, int kind) {
    playbackDataSpent = true;
    message(text, MSG_ACKNOWLEDGE);
    printDiagnostic(stdout, "Unrecognized event type in playback: event ID %i\n", kind);
    playbackPanic();
    *event = inputEvent{};
    event->type = endOfRecordingEvent;
}

void recallEvent(inputEvent *event) {
    *event = inputEvent{};
    event->type = endOfRecordingEvent;
    if (playbackDataSpent) {
        return;
    }
    bool markShown = false;
    for (;;) {
        unsigned char kind;
        if (!recallByte(&kind)) {
            giveUpOnEvents(event, "Unrecognized event type in playback.", endOfRecordingEvent);
            return;
        }
        event->type = kind;
        unsigned char bytes[3];
        if (kind == keyPressEvent) {
            if (!recallByte(&bytes[0]) || !recallByte(&bytes[1])) {
                giveUpOnEvents(event, "Unrecognized event type in playback.", endOfRecordingEvent);
                return;
            }
            event->data1 = uncompressKeystroke(bytes[0]);
            event->data2 = 0;
            event->ctrlHeld = (bytes[1] & RECORDED_CONTROL) != 0;
            event->shiftHeld = (bytes[1] & RECORDED_SHIFT) != 0;
            return;
        }
        if (kind >= leftButtonUpEvent && kind <= pointerEnteredCellEvent) {
            if (!recallByte(&bytes[0]) || !recallByte(&bytes[1]) || !recallByte(&bytes[2])) {
                giveUpOnEvents(event, "Unrecognized event type in playback.", endOfRecordingEvent);
                return;
            }
            if (bytes[0] >= SCREEN_WIDTH || bytes[1] >= SCREEN_HEIGHT) {
                giveUpOnEvents(event, "Recorded mouse event outside the screen in playback.", kind);
                return;
            }
            event->data1 = bytes[0];
            event->data2 = bytes[1];
            event->ctrlHeld = (bytes[2] & RECORDED_CONTROL) != 0;
            event->shiftHeld = (bytes[2] & RECORDED_SHIFT) != 0;
            return;
        }
        if (kind == savedGameLoadedMark) {
            // A run of marks (a game saved and loaded again and again at the same place) is
            // one flash.
            if (!markShown) {
                flashTemporaryAlert(" Saved game loaded ", 1000);
                markShown = true;
            }
            if (tavrin.gameEnded) {
                return; // the mark is a single byte: nothing more belongs to it
            }
            continue;
        }
        giveUpOnEvents(event, "Unrecognized event type in playback.", kind);
        return;
    }
}

// ---------------------------------------------------------------------------------------------
// The random check

void RNGCheck() {
    const int16_t oldStream = tavrin.currentRandomStream;
    tavrin.currentRandomStream = RNG_GAMEPLAY;
    const uint32_t value = (uint32_t)rand_range(0, 255);
    OOSCheck(value, 1);
    tavrin.currentRandomStream = oldStream;
}

void RNGLog() {}

void OOSCheck(uint32_t value, int16_t byteCount) {
    if (tavrin.inPlayback) {
        if (playbackDataSpent) {
            playbackPanic();
            return;
        }
        const int kind = recallChar();
        const uint64_t recorded = recallNumber(byteCount);
        if (kind == randomCheckEvent) {
            if (recorded != value) {
                printDiagnostic(stdout, "Expected RNG output of %li; got %i.\n", (long)recorded,
                                (int)value);
                playbackPanic();
            }
        } else {
            printDiagnostic(stdout, "Event type mismatch in RNG check.\n");
            playbackPanic();
        }
        return;
    }
    if (!recording() || !makeRoomInBuffer(1 + byteCount)) {
        return;
    }
    recordChar(randomCheckEvent);
    recordNumber(value, byteCount);
    considerFlushingBufferToFile();
}

void playbackPanic() {
    if (tavrin.playbackOutOfSync) {
        return;
    }
    tavrin.playbackIsPaused = true;
    tavrin.playbackOutOfSync = true;
    tavrin.fastForwarding = false;
    tavrin.monsterFlashesPending = false;
    printDiagnostic(stdout, "Playback panic at location %li! Turn number %li.\n",
                    (long)recordingLocation - 1, (long)tavrin.playerTurnCount);
}

// ---------------------------------------------------------------------------------------------
// Starting a recording or a replay

// The file's version text is "QZ 1.11." followed by a patch number of zeros only: written as "0"
// or with more zeros. Anything else, trailing bytes included, is another version.
static bool versionIsPlayable(const char *text) {
    static constexpr const char *prefix = "QZ 1.11.";
    const size_t prefixLength = strlen(prefix);
    if (strncmp(text, prefix, prefixLength) != 0) {
        return false;
    }
    const char *digits = text + prefixLength;
    if (*digits == '\0') {
        return false;
    }
    for (const char *c = digits; *c; c++) {
        if (*c != '0') {
            return false;
        }
    }
    return true;
}

void printableVersion(char *out, const char *text) {
    int i = 0;
    for (; text[i] && i < RECORDING_VERSION_BYTES; i++) {
        const unsigned char c = (unsigned char)text[i];
        out[i] = (c >= 32 && c <= 126) ? (char)c : '?';
    }
    out[i] = '\0';
}

// Shows why the file cannot be played and marks the playback as over. The alert waits for the
// player's own input, so playback is off while it is shown, and a second alert about the same
// file is drawn although the first one has ended the playback already.
static void refusePlayback(const char *text) {
    tavrin.inPlayback = false;
    tavrin.fastForwarding = false;
    tavrin.gameEnded = false;
    dialogAlert(text);
    tavrin.inPlayback = true;
    tavrin.playbackIsPaused = true;
    tavrin.gameEnded = true;
    tavrin.fastForwarding = false;
    tavrin.playbackOutOfSync = false;
}

static constexpr const char *DAMAGED_FILE_TEXT =
    "This file is damaged or is not a recording, and cannot be opened.";

static void startReadingRecording() {
    tavrin.playbackTurnDelay = 50;
    tavrin.currentTurnDelay = 50;
    tavrin.playbackIsPaused = false;
    const uint32_t fileSize = sizeOfFile(currentFilePath);
    lengthOfPlaybackFile = fileSize;
    fillBufferFromFile();
    if (lengthOfPlaybackFile < RECORDING_HEADER_LENGTH) {
        // Refused like every other file: the streams are seeded all the same.
        lengthOfPlaybackFile = 0;
        playbackDataSpent = true;
        refusePlayback(DAMAGED_FILE_TEXT);
        tavrin.gameSeed = 0;
        seedRandomGenerator(tavrin.gameSeed);
        tavrin.annotationTurn = -1;
        return;
    }

    for (int i = 0; i < RECORDING_VERSION_BYTES; i++) {
        tavrin.versionText[i] = (char)recallChar();
    }
    tavrin.versionText[RECORDING_VERSION_BYTES] = '\0';
    const int wizardByte = recallChar();
    tavrin.gameSeed = recallNumber(8);
    tavrin.recordedTurns = (uint32_t)recallNumber(4);
    maxLevelChanges = (uint32_t)recallNumber(4);
    const uint32_t headerLength = (uint32_t)recallNumber(4);
    // The header's length never reaches past the real end of the file.
    lengthOfPlaybackFile =
        headerLength < lengthOfPlaybackFile ? headerLength : lengthOfPlaybackFile;

    bool refused = false;
    if (!versionIsPlayable(tavrin.versionText)) {
        char shown[RECORDING_VERSION_BYTES + 1];
        printableVersion(shown, tavrin.versionText);
        char text[200];
        snprintf(text, sizeof(text),
                 "This file is from version %s and cannot be opened in version %s.", shown,
                 VARNOK_VERSION);
        refusePlayback(text);
        refused = true;
    }
    if (wizardByte == 0 || wizardByte == 1) {
        if ((wizardByte == 1) != tavrin.wizardMode) {
            refusePlayback(wizardByte == 1 ? "This game was played in wizard mode. You must start "
                                             "Varnok in wizard mode to replay it."
                                           : "To play this regular recording, please restart "
                                             "Varnok without the wizard mode option.");
            refused = true;
        }
    } else if (!refused) {
        refusePlayback(DAMAGED_FILE_TEXT);
        refused = true;
    }
    if (!refused && (tavrin.gameSeed == 0 || headerLength < RECORDING_HEADER_LENGTH)) {
        refusePlayback(DAMAGED_FILE_TEXT);
        refused = true;
    }
    if (refused) {
        playbackDataSpent = true;
    }

    seedRandomGenerator(tavrin.gameSeed);
    previousGameSeed = tavrin.gameSeed;
    if (!refused && fileExists(annotationPathname)) {
        loadNextAnnotation();
    } else {
        tavrin.annotationTurn = -1;
    }
}

void initRecording() {
    locationInRecordingBuffer = 0;
    positionInPlaybackFile = 0;
    recordingLocation = 0;
    maxLevelChanges = 0;
    cancellableKeyStart = -1;
    playbackDataSpent = false;
    tavrin.playbackOutOfSync = false;
    tavrin.omniscientView = false;
    tavrin.annotationTurn = 0;
    tavrin.annotationText[0] = '\0';
    tavrin.annotationFileOffset = 0;

    if (tavrin.inPlayback) {
        startReadingRecording();
        return;
    }
    copyText(tavrin.versionText, VARNOK_VERSION, sizeof(tavrin.versionText));
    lengthOfPlaybackFile = 1;
    remove(currentFilePath);
    FILE *file = fopen(currentFilePath, "wb");
    if (file == nullptr || fclose(file) != 0) {
        reportWriteFailure(currentFilePath);
    }
    tavrin.recordingActive = true;
    flushBufferToFile();
}
