// The recording of a game: the file header, the byte form of events, the buffer through which
// events are written and read, the start of recording or reading, and the random check.
#pragma once

#include <cstdint>

#include "Varnok.h"

// File layout: a 36-byte header, then the events. Every number is big-endian.
constexpr int RECORDING_HEADER_LENGTH = 36;
constexpr int RECORDING_VERSION_BYTES = 15; // bytes 0..14: the version text, zero padded
// The buffer holds the events not yet written, or a window of the played file.
constexpr int INPUT_RECORD_BUFFER_SIZE = 1104;
// A recording is flushed once the buffer holds this much; playback reads windows of this size.
constexpr int RECORDING_FLUSH_THRESHOLD = 1000;
// The key byte of a key code that has none.
constexpr unsigned char UNRECORDABLE_KEY = 147;
// Modifier byte bits.
constexpr unsigned char RECORDED_CONTROL = 2;
constexpr unsigned char RECORDED_SHIFT = 4;

extern unsigned char inputRecordBuffer[INPUT_RECORD_BUFFER_SIZE];
extern uint16_t locationInRecordingBuffer; // next index in the buffer
// Recording: bytes of events written so far, the header not counted. Playback: the file offset
// of the next byte, the header counted.
extern uint32_t recordingLocation;
// Recording: the file length as of the last flush. Playback: the length to read, which is the
// header's length bounded by the file's real size.
extern uint32_t lengthOfPlaybackFile;
extern uint32_t positionInPlaybackFile; // playback: file offset of the next window
extern uint32_t maxLevelChanges;        // playback: the deepest depth from the header

// Starts writing a new file at currentFilePath, or in playback reads and checks the header of
// the file to play; a refused file leaves tavrin.gameEnded set.
void initRecording();

// Recording events. None of these does anything during playback or while nothing is recorded.
void recordKeystroke(int32_t keystroke, bool controlKey, bool shiftKey);
void recordKeystrokeSequence(const char *keystrokeSequence);
void recordMouseClick(int16_t x, int16_t y, bool controlKey, bool shiftKey);
// Records a key or mouse event; other kinds are never recorded.
void recordEvent(const inputEvent *event);
// Takes the last key event back out of the buffer if it is the last thing recorded and has not
// been written to the file yet.
void cancelKeystroke();
void recordChar(unsigned char c);
// Appends the low `byteCount` bytes of the number, most significant first.
void recordNumber(uint64_t number, int16_t byteCount);
void numberToString(uint64_t number, int16_t byteCount, unsigned char *output);

// Draws one value from the gameplay stream and records it, or in playback checks it against the
// recorded one.
void RNGCheck();
void RNGLog();
void OOSCheck(uint32_t value, int16_t byteCount);

// Writes the buffered events after the file's known length and then the header. False, with the
// failure reported and the buffer kept, when the file cannot be written.
bool flushBufferToFile();
void considerFlushingBufferToFile();
bool writeHeaderInfo(const char *path);

// Reading the played file.
void fillBufferFromFile();
// The next byte, or endOfRecordingEvent (8) without consuming anything when the data is
// exhausted.
int recallChar();
uint64_t recallNumber(int16_t byteCount);
// The next recorded event. A damaged event or the end of the data gives one
// endOfRecordingEvent with a message and marks the playback out of sync; from then on the
// decoder gives endOfRecordingEvent silently.
void recallEvent(inputEvent *event);

unsigned char compressKeystroke(int32_t keyCode);
int32_t uncompressKeystroke(unsigned char keyByte);

// ---------------------------------------------------------------------------------------------
// Playback and its controls (RecordingsPlayback.cpp).

// One input of the viewer during playback; true when it was used. False outside playback.
bool executePlaybackInput(inputEvent *recordingInput);
// The paused state: a main input loop in which the viewer looks around, until it is left.
void pausePlayback();
// Replays up to the turn (or the depth, byDepth): forward by fast-forwarding, backward by
// replaying from the start of the file. Stops early when the game ends or goes out of sync.
void seekPlayback(int32_t target, bool byDepth);
// Asks for a turn number, the typed digit as the default, and seeks there.
void promptToAdvanceToLocation(int32_t keystroke);
void printPlaybackHelpScreen();
// Tells the viewer that the replay left its recorded course and hands over a paused playback.
void declareOutOfSync();
// The next annotation of the file beside the played one, unless there is none left.
void loadNextAnnotation();
void scanAnnotationFile();
// Shows the annotation due at this turn of a playback and reads the next one.
void displayAnnotation();
// The delays per turn of the faster and slower keys.
int16_t fasterPlaybackDelay(int16_t delay);
int16_t slowerPlaybackDelay(int16_t delay);

// The version text as it can be shown, out holding RECORDING_VERSION_BYTES + 1: up to its end
// or RECORDING_VERSION_BYTES bytes, every byte outside printable ASCII a '?'.
void printableVersion(char *out, const char *text);

// Marks a replay that has left its recorded course: it pauses, stops fast-forwarding and never
// reads on. The viewer is told by the top-level replay loop, outside the turn that found it.
void playbackPanic();

// ---------------------------------------------------------------------------------------------
// Saved games, recordings and their names (RecordingsFiles.cpp). A saved game is the recording
// of the game so far; loading it replays it and continues in a new file.

// A name and its suffix together fit one path component of this many bytes.
constexpr int FILE_NAME_COMPONENT_BYTES = 255;

// File names: the first of base, "base (2)", "base (3)", ... under which nothing at all exists
// with the suffix added, without the suffix.
void getAvailableFilePath(char *returnPath, const char *defaultPath, const char *suffix);
// The characters a typed file name may not hold: '/', '\\' and ':'.
bool characterForbiddenInFilename(char theChar);
// The default name of the game's file, without suffix: the saved-game name while the game goes
// on, or the recording name once it has ended.
void getDefaultFilePath(char *defaultPath, bool gameOver);

// The save command: asks for a name and ends the game as a saved game. Nothing in playback.
void saveGame();
// Keeps the game as a saved game under its default name without asking (the program is told
// to stop). Nothing in playback or once the game's file is no longer written.
void saveGameNoPrompt();
// Asks for the name of the ended game's recording; "LastRecording" when the player declines.
// filePath receives the name the recording has now. Nothing in playback.
void saveRecording(char *filePath);
// Keeps the ended game's recording under its default name without asking; the callers have
// flushed it. Nothing in playback or once the game's file is no longer written.
void saveRecordingNoPrompt(char *filePath);
// True for the file that the running game is being recorded in.
bool isLiveGameFile(const char *path);
// Replays the opened saved game and makes it a live game; false if the player cancelled.
bool loadSavedGame();
// The loading bar's box, laid over the screen, under the bar of a saved game's load or a seek.
void drawLoadingBox();
// Turns the replayed game into a live one that goes on in a new file.
void switchToPlaying();
// Copies the first fromFileLength bytes of a file into a new one; false, with whatever was
// written removed, unless every byte was read, written and closed.
bool copyFile(const char *fromFilePath, const char *toFilePath, uint32_t fromFileLength);
// Asks on the message line for a file name; true with the suffix appended when one was given.
bool chooseFile(char *path, const char *prompt, const char *defaultName, const char *suffix);
// chooseFile, then openFile; "File not found." when the file cannot be opened.
bool selectFile(const char *prompt, const char *defaultName, const char *suffix);
// Writes a description of a chosen recording, event by event, to "Recording Description.txt".
void parseFile();
