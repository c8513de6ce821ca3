// Watching a recording: the viewer's keys, the paused state, seeking by turn and by depth (back
// by replaying from the start, forward by fast-forwarding without drawing), the playback help,
// the out-of-sync stop and the annotations shown at their turns.
//
// Everything the viewer does between recorded events only changes what is shown, except a seek,
// which replays the recorded events themselves: the replayed game draws from the gameplay
// stream exactly as the recorded one did.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "IO.h"
#include "Items.h"
#include "MainMenu.h"
#include "Math.h"
#include "Platform.h"
#include "Recordings.h"
#include "TavrinMain.h"
#include "Utilities.h"

// Input reaches executePlaybackInput, which maps keys and clicks to commands, and the movement
// commands end in seekPlayback. That function sets the target, replays or runs on through
// executeEvent until it arrives, and then redraws. State is shared through the global tavrin:
// inPlayback decides whether input counts as playback commands, fastForwarding suppresses drawing,
// and playbackOutOfSync stops seeks and bars forward ones. Annotations are read one ahead from a
// remembered file offset, and displayAnnotation either shows the loaded one or holds it for the
// end of a seek.
static constexpr int16_t DEFAULT_PLAYBACK_DELAY = 50;
static constexpr int16_t SLOWEST_PLAYBACK_DELAY = 3000;
static constexpr int16_t TURN_PROMPT_DIGITS = 9;
static constexpr const char *OUT_OF_SYNC_FLASH = " Out of sync ";
static constexpr const char *AT_END_FLASH = " Already at end of recording ";

// Runs a screen that waits for the viewer's own input: the recording is not read meanwhile.
template <typename screen>
static void withViewerInput(screen show) {
    // With inPlayback off, executePlaybackInput returns false at once, so keys typed in the screen
    // are not taken as playback commands. The previous value is put back rather than plain true,
    // so nested calls and calls made outside playback leave the flag as they found it.
    const bool inPlayback = tavrin.inPlayback;
    tavrin.inPlayback = false;
    show();
    tavrin.inPlayback = inPlayback;
}

// ---------------------------------------------------------------------------------------------
// Speed

int16_t fasterPlaybackDelay(int16_t delay) {
    // A third is cut off, but at least 1, and the result stays at 1 or more. From 50 the delays
    // run 33, 22, 14, 9, 6, 4, 2, 1; at 1 both candidates are 0 and the last line lifts the result
    // back to 1.
    const int16_t twoThirds = (int16_t)(2 * delay / 3);
    const int16_t faster = twoThirds < delay - 1 ? twoThirds : (int16_t)(delay - 1);
    return faster > 1 ? faster : 1;
}

// Adds half, but at least 1, because integer division would otherwise leave a delay of 1 stuck at
// 3 / 2 = 1; it becomes 2 instead. The sum is held in 32 bits until it is capped, so 2500 gives
// 3750 and then 3000.
int16_t slowerPlaybackDelay(int16_t delay) {
    const int32_t threeHalves = 3 * delay / 2;
    const int32_t slower = threeHalves > delay + 1 ? threeHalves : delay + 1;
    return (int16_t)(slower < SLOWEST_PLAYBACK_DELAY ? slower : SLOWEST_PLAYBACK_DELAY);
}

// At either limit the new delay equals the old one, so nothing flashes. Both delays are set:
// playbackTurnDelay is the viewer's chosen speed, from which the next key press computes, and
// currentTurnDelay makes the change count for the turn now being played.
static void changePlaybackDelay(int16_t delay, const char *flash) {
    if (delay != tavrin.playbackTurnDelay) {
        flashTemporaryAlert(flash, 300);
    }
    tavrin.playbackTurnDelay = delay;
    tavrin.currentTurnDelay = delay;
}

// ---------------------------------------------------------------------------------------------
// Annotations

// The text of a taken line: the line end removed, every character outside 32..126 a space, at
// most ANNOTATION_TEXT_LENGTH - 1 characters.
static void keepAnnotationText(const char *text) {
    // Without a line end, as on a last line, strcspn gives the whole length. The cap leaves room
    // for the terminator.
    size_t length = strcspn(text, "\r\n");
    if (length > (size_t)ANNOTATION_TEXT_LENGTH - 1) {
        length = (size_t)ANNOTATION_TEXT_LENGTH - 1;
    }
    for (size_t i = 0; i < length; i++) {
        // As a plain char, a byte above 127 could be negative. Each byte is replaced by itself, so
        // a two-byte UTF-8 letter becomes two spaces.
        const unsigned char c = (unsigned char)text[i];
        tavrin.annotationText[i] = (c >= 32 && c <= 126) ? (char)c : ' ';
    }
    tavrin.annotationText[length] = '\0';
}

// The turn number that opens a line, in decimal; false when there is none.
static bool annotationLineTurn(const char *line, int32_t *turn, const char **text) {
    char *end = nullptr;
    // strtol sets errno on overflow but never clears it, so an older ERANGE would make a good line
    // look bad. The explicit bounds are needed where long is 64 bits wide: 3000000000 parses there
    // but does not fit the turn.
    errno = 0;
    const long value = strtol(line, &end, 10);
    if (end == line || errno == ERANGE || value < INT32_MIN || value > INT32_MAX) {
        return false;
    }
    while (*end == ' ' || *end == '\t') {
        end++;
    }
    *turn = (int32_t)value;
    *text = end;
    return true;
}

// Loads the next annotation that is still due, starting at annotationFileOffset, and moves the
// offset past the line it takes. On failure or at the end of the file the turn stays -1. Lines
// passed over are not read again from the new offset, so the file must be in ascending turn order:
// at turn 10, with lines for 30 and then 20, the line for 30 is taken, and the one for 20 is
// skipped once 30 has been reached.
void scanAnnotationFile() {
    tavrin.annotationText[0] = '\0';
    tavrin.annotationTurn = -1;
    FILE *file = fopen(annotationPathname, "r");
    if (file == nullptr) {
        return;
    }
    if (fseek(file, (long)tavrin.annotationFileOffset, SEEK_SET) != 0) {
        fclose(file);
        return;
    }
    // getline allocates this buffer and grows it as needed, reusing it for each line, so it is
    // freed once after the loop, even when no line was read.
    char *line = nullptr;
    size_t capacity = 0;
    // Whole lines, however long: a long line is one annotation.
    while (getline(&line, &capacity, file) != -1) {
        int32_t turn = 0;
        const char *text = nullptr;
        if (!annotationLineTurn(line, &turn, &text)) {
            continue;
        }
        const int64_t now = tavrin.playerTurnCount;
        // Normally only later turns qualify, so a second line for turn 50 is dropped when the scan
        // runs at turn 50. Turns 0 and 1 are let through on their own turn, so that annotations at
        // the very start, even several of them, can still be loaded when play is already there.
        if (turn > now || (turn == now && turn <= 1)) {
            keepAnnotationText(text);
            tavrin.annotationTurn = turn;
            const long offset = ftell(file);
            tavrin.annotationFileOffset = offset > 0 ? (uint32_t)offset : 0;
            break;
        }
    }
    free(line);
    fclose(file);
}

void loadNextAnnotation() {
    // A turn of -1 means the last scan found nothing, so the file is not opened again after each
    // turn.
    if (tavrin.annotationTurn != -1) {
        scanAnnotationFile();
    }
}

// The annotation that came due while fast-forwarding, shown if the seek ends at its turn.
static char heldAnnotation[ANNOTATION_TEXT_LENGTH];
static int32_t heldAnnotationTurn = -1;

// The text box stores the cells it covers in savedScreen, and the overlay puts them back after the
// viewer has answered. The display stream scope keeps random draws made for this screen out of the
// gameplay stream, which must advance exactly as it did when recorded.
static void showAnnotation(const char *text) {
    refreshSideBar(-1, -1, false);
    displayStreamScope displayStream;
    auto savedScreen = std::make_unique<screenPicture>();
    printTextBox(text, player.location.x, 0, 0, &black, &white, &savedScreen->cells, nullptr, 0);
    withViewerInput([] { displayMoreSign(); });
    overlayDisplayBuffer(&savedScreen->cells, nullptr);
}

void displayAnnotation() {
    // The loaded turn is compared as unsigned, where -1 would become 4294967295, so the separate
    // test for a negative turn rules out the "none loaded" value.
    if (!tavrin.inPlayback || tavrin.playerTurnCount != (uint32_t)tavrin.annotationTurn ||
        tavrin.annotationTurn < 0) {
        return;
    }
    if (tavrin.fastForwarding) {
        // The text must be copied before loadNextAnnotation runs, because the scan overwrites
        // annotationText. A later annotation in the same seek replaces the held one.
        copyText(heldAnnotation, tavrin.annotationText, sizeof(heldAnnotation));
        heldAnnotationTurn = tavrin.annotationTurn;
    } else {
        showAnnotation(tavrin.annotationText);
    }
    loadNextAnnotation();
}

// ---------------------------------------------------------------------------------------------
// Seeking

// Replays the recording from its start, keeping the viewer's display switches. False when the
// file is refused now.
static bool restartPlayback() {
    // The switches are read before the old game is freed and written back after initializeTavrin
    // has set up the new one, so a rewind does not change what the viewer had turned on.
    const bool omniscientView = tavrin.omniscientView;
    const bool colorEffectsDisabled = tavrin.colorEffectsDisabled;
    const bool displayStealthRange = tavrin.displayStealthRange;
    freeEverything();
    randomNumbersGenerated = 0;
    tavrin.inPlayback = true;
    initializeTavrin(0);
    tavrin.omniscientView = omniscientView;
    tavrin.colorEffectsDisabled = colorEffectsDisabled;
    tavrin.displayStealthRange = displayStealthRange;
    if (tavrin.gameEnded) {
        return false;
    }
    const bool fastForwarding = tavrin.fastForwarding;
    // Drawing is suppressed while fast-forwarding, so the flag is lifted just long enough to clear
    // the old picture. startLevel then runs with the caller's setting again.
    tavrin.fastForwarding = false;
    blackOutScreen();
    tavrin.fastForwarding = fastForwarding;
    startLevel(tavrin.currentDepth, 1);
    return true;
}

// Redraws the bar and swallows what the viewer typed meanwhile.
static void showSeekProgress(int32_t done, int32_t span) {
    tavrin.fastForwarding = false;
    printProgressBar(40, 17, "[     Loading...   ]", done, span, &darkPurple, false);
    // pauseVarnok(0) waits for no time and tells whether input is pending, so the loop empties the
    // queue; otherwise keys typed during the seek would act after it. Reading an event can end the
    // game, hence the check on every pass.
    while (!tavrin.gameEnded && pauseVarnok(0)) {
        inputEvent ignored;
        nextVarnokEvent(&ignored, false, false, true);
        if (ignored.type == invalidEvent) {
            break; // the console has no more input to give
        }
    }
    tavrin.fastForwarding = true;
}

// Reaches a turn, or the first arrival at a depth. A turn earlier than now, or a depth not below
// the current one, is reached by replaying from the start; anything else runs on from here. The
// caller must keep the target within the recording, as the loop otherwise ends only when the game
// ends or falls out of sync.
void seekPlayback(int32_t target, bool byDepth) {
    const bool wasPaused = tavrin.playbackIsPaused;
    const int32_t startTurn = (int32_t)tavrin.playerTurnCount;
    bool restart;
    int32_t span;
    int32_t reference;
    if (!byDepth) {
        restart = target < startTurn;
        span = restart ? target : target - startTurn;
        reference = target;
    } else {
        // The turn on which a depth is reached is unknown, so the bar uses the average per level.
        // With 9000 turns and 6 levels that is 1500: going back to depth 2 estimates 3000 turns,
        // and going one deeper from turn 4000 gives a span of 1500 and a reference of 5500.
        const int32_t perLevel =
            maxLevelChanges > 0 ? (int32_t)(tavrin.recordedTurns / maxLevelChanges) : 1;
        restart = target <= tavrin.currentDepth;
        span = restart ? perLevel * target : perLevel;
        reference = restart ? perLevel * target : perLevel + startTurn;
    }
    // A short seek shows no bar, including a step of exactly 100. The interval limits redraws to
    // about 500 over the reference: 5500 / 500 redraws every 11 turns, while up to 499 it is 1,
    // which also keeps the modulus below from dividing by zero.
    const bool bar = span > 100;
    const int32_t interval = reference <= 499 ? 1 : reference / 500;
    int32_t turnsBefore = startTurn;
    heldAnnotationTurn = -1;

    tavrin.fastForwarding = true;
    bool going = true;
    if (restart) {
        going = restartPlayback();
        turnsBefore = 0;
    }
    if (going && bar) {
        tavrin.fastForwarding = false;
        drawLoadingBox();
        tavrin.fastForwarding = true;
    }
    auto arrived = [&] {
        return byDepth ? tavrin.currentDepth == target : (int32_t)tavrin.playerTurnCount == target;
    };
    while (going && !tavrin.gameEnded && !tavrin.playbackOutOfSync && !arrived()) {
        if (bar && (int32_t)tavrin.playerTurnCount % interval == 0) {
            showSeekProgress((int32_t)tavrin.playerTurnCount - turnsBefore, span);
            if (tavrin.gameEnded) {
                break;
            }
        }
        inputEvent event;
        {
            // Only fetching the event happens inside the display stream. The block closes before
            // executeEvent, so the replayed event draws from the gameplay stream. The delay is
            // zeroed on each pass so that no turn waits.
            displayStreamScope displayStream;
            tavrin.currentTurnDelay = 0;
            nextVarnokEvent(&event, false, false, false);
        }
        executeEvent(&event);
    }

    tavrin.playbackIsPaused = wasPaused;
    tavrin.fastForwarding = false;
    if (tavrin.gameEnded) {
        return;
    }
    confirmMessages();
    updateMessageDisplay();
    refreshSideBar(-1, -1, false);
    displayLevel();
    // The annotation of the turn the seek ended on is shown, not skipped with the others.
    if (heldAnnotationTurn >= 0 && (uint32_t)heldAnnotationTurn == tavrin.playerTurnCount) {
        heldAnnotationTurn = -1;
        showAnnotation(heldAnnotation);
    }
}

void promptToAdvanceToLocation(int32_t keystroke) {
    if (!tavrin.playbackOutOfSync && tavrin.playbackIsPaused) {
        tavrin.playbackIsPaused = false;
    }
    char entry[TURN_PROMPT_DIGITS + 1] = "";
    // The digit that opened the prompt becomes its first character, so typing 350 works as
    // expected. A 0 starts with an empty field instead.
    char defaultEntry[2] = {keystroke != '0' ? (char)keystroke : '\0', '\0'};
    bool answered = false;
    withViewerInput([&] {
        answered = getInputTextString(entry, "Go to turn number: ", TURN_PROMPT_DIGITS,
                                      defaultEntry, "", TEXT_DIGITS, false);
    });
    confirmMessages();
    if (!answered || entry[0] == '\0') {
        return;
    }
    // At most nine digits are accepted, so the value always fits a signed 32-bit turn. Out of
    // sync, only earlier turns are allowed. A number past the end is cut to it: 9999 in a
    // recording of 4200 turns seeks to 4200.
    const unsigned long turn = strtoul(entry, nullptr, 10);
    if (tavrin.playbackOutOfSync && turn > tavrin.playerTurnCount) {
        flashTemporaryAlert(OUT_OF_SYNC_FLASH, 3000);
    } else if (turn == tavrin.playerTurnCount) {
        char text[60];
        snprintf(text, sizeof(text), " Already at turn %li ", (long)turn);
        flashTemporaryAlert(text, 1000);
    } else {
        const uint32_t capped = turn < tavrin.recordedTurns ? (uint32_t)turn : tavrin.recordedTurns;
        seekPlayback((int32_t)capped, false);
    }
    tavrin.playbackIsPaused = true;
    refreshSideBar(-1, -1, false);
}

// Out of sync, a seek forward has nothing to go by: it is refused and the playback pauses.
static bool refusedOutOfSync() {
    if (!tavrin.playbackOutOfSync) {
        return false;
    }
    flashTemporaryAlert(OUT_OF_SYNC_FLASH, 3000);
    tavrin.playbackIsPaused = true;
    return true;
}

// The steps of 'l' and 'h': 1 turn, 5 with shift, 20 with control, 100 with both.
static int32_t turnStep(bool controlKey, bool shiftKey) {
    if (controlKey && shiftKey) {
        return 100;
    }
    return controlKey ? 20 : (shiftKey ? 5 : 1);
}

static void stepForward(int32_t step) {
    if (refusedOutOfSync()) {
        return;
    }
    // The sum is formed in 64 bits and cut to the recording's end: turn 4195 plus 20 becomes 4200
    // when 4200 turns were recorded. Only when no turn is left is the step refused.
    int64_t target = (int64_t)tavrin.playerTurnCount + step;
    if (target > (int64_t)tavrin.recordedTurns) {
        target = tavrin.recordedTurns;
    }
    if (target == (int64_t)tavrin.playerTurnCount) {
        flashTemporaryAlert(AT_END_FLASH, 1000);
        return;
    }
    seekPlayback((int32_t)target, false);
}

static void stepBack(int32_t step) {
    // The signed 64-bit copy lets the subtraction go below zero, where an unsigned one would wrap;
    // turn 3 minus 5 becomes 0. Any step back replays everything from the start, so past turn 99
    // the viewer is asked first, however small the step.
    const int64_t now = tavrin.playerTurnCount;
    const int64_t target = now - step > 0 ? now - step : 0;
    if (target == now) {
        flashTemporaryAlert(AT_END_FLASH, 1000);
        return;
    }
    if (now > 99) {
        if (!confirm("Rewind?", true)) {
            return;
        }
    }
    seekPlayback((int32_t)target, false);
}

// ---------------------------------------------------------------------------------------------
// The playback help

static const char *const playbackHelpLines[] = {
    "Commands:",
    "",
    "         <space>: ****pause or unpause playback",
    "   k or up arrow: ****play back faster",
    " j or down arrow: ****play back slower",
    "               <: ****go to previous level",
    "               >: ****go to next level",
    "             0-9: ****skip to specified turn number",
    "l or right arrow: ****advance one turn (shift for 5 turns; control for 20)",
    "            L, H: ****advance or go back 5 turns",
    "",
    "           <tab>: ****enable or disable omniscience",
    "          return: ****examine surroundings",
    "               i: ****display inventory",
    "               D: ****display discovered items",
    "               V: ****view saved recording",
    "               O: ****open and resume saved game",
    "               N: ****begin a new game",
    "               Q: ****quit to title screen",
    "",
    "        -- press any key to continue --",
};

void printPlaybackHelpScreen() {
    withViewerInput([] {
        printHelpLines(playbackHelpLines,
                       (int16_t)(sizeof(playbackHelpLines) / sizeof(playbackHelpLines[0])), 26, 3,
                       SIDEBAR_WIDTH);
    });
}

// ---------------------------------------------------------------------------------------------
// The viewer's input

static bool onMessageArea(const inputEvent *event) {
    return event->data1 >= MAP_OFFSET_X && event->data1 < SCREEN_WIDTH && event->data2 >= 0 &&
           event->data2 < MESSAGE_LINES;
}

// Returns false when playback was already paused, which tells the caller that the key or click did
// nothing here.
static bool pauseIfPlaying() {
    if (tavrin.playbackIsPaused) {
        return false;
    }
    tavrin.playbackIsPaused = true;
    return true;
}

static void toggleOmniscience() {
    tavrin.omniscientView = !tavrin.omniscientView;
    displayLevel();
    refreshSideBar(-1, -1, false);
    messageWithColor(tavrin.omniscientView ? "Omniscience enabled." : "Omniscience disabled.",
                     &teal, 0);
}

static void endRecording() {
    tavrin.gameEnded = true;
    tavrin.playbackOutOfSync = false;
    tavrin.monsterFlashesPending = false;
    notifyEvent(GAME_EVENT_RECORDING_ENDED, 0, 0, "recording ended", "none");
}

// Returns true when the key was used up as a playback command and false when it had no effect
// here. Screens that read their own keys go through withViewerInput, while commands that only
// change a switch run directly.
static bool executePlaybackKey(int32_t key, bool controlKey, bool shiftKey) {
    // The capital N begins a new game, as the playback help says, before the capital movement
    // keys become their plain keys. The capitals L and H are the 5-turn steps themselves, also
    // where the console cannot tell that shift is held (a terminal) or tells it late.
    if (key == 'L' || key == 'H') {
        shiftKey = true;
    }
    if (key != 'N') {
        stripShiftFromMovementKeystroke(&key);
    }
    switch (key) {
    case ' ':
        // Once out of sync, a paused playback cannot be resumed with space, since the remaining
        // events no longer fit the game.
        if (tavrin.playbackOutOfSync && tavrin.playbackIsPaused) {
            flashTemporaryAlert(OUT_OF_SYNC_FLASH, 2000);
        } else {
            tavrin.playbackIsPaused = !tavrin.playbackIsPaused;
        }
        return true;
    case KEY_ESCAPE:
        return pauseIfPlaying();
    case 'M':
        withViewerInput([] { displayMessageArchive(); });
        return true;
    case 'i':
        withViewerInput([] { displayInventory(ALL_ITEMS, 0, 0, true, false); });
        return true;
    case 'k':
    case ARROW_UP:
        changePlaybackDelay(fasterPlaybackDelay(tavrin.playbackTurnDelay), " Faster ");
        return true;
    case 'j':
    case ARROW_DOWN:
        changePlaybackDelay(slowerPlaybackDelay(tavrin.playbackTurnDelay), " Slower ");
        return true;
    case 'l':
    case ARROW_RIGHT:
        stepForward(turnStep(controlKey, shiftKey));
        return true;
    case 'h':
    case ARROW_LEFT:
        stepBack(turnStep(controlKey, shiftKey));
        return true;
    case '<':
        // On depth 1 the target stays 1, which is not below the current depth, so the key restarts
        // the recording from its beginning.
        seekPlayback(tavrin.currentDepth > 1 ? tavrin.currentDepth - 1 : 1, true);
        return true;
    case '>':
        if (refusedOutOfSync()) {
            return true;
        }
        if ((uint32_t)tavrin.currentDepth == maxLevelChanges) {
            flashTemporaryAlert(" Already reached deepest depth explored ", 2000);
            return false;
        }
        seekPlayback(tavrin.currentDepth + 1, true);
        return true;
    case KEY_TAB:
        toggleOmniscience();
        return true;
    case '\\':
        toggleColorEffects();
        return true;
    case ']':
        toggleStealthRange();
        return true;
    case 'G':
        cycleGraphicsMode();
        return true;
    case 'D':
        withViewerInput([] { printDiscoveriesScreen(); });
        return true;
    case '?':
        printPlaybackHelpScreen();
        return true;
    case '~':
        printSeed();
        return true;
    case 'N':
        if (confirm("Close recording and begin a new game?", true)) {
            // The request is stored together with gameEnded: the flag stops the loops here that
            // test it, and requestedGame says what should follow.
            tavrin.requestedGame = NEXT_GAME_NEW;
            tavrin.gameEnded = true;
        }
        return true;
    case 'O':
    case 'V':
        confirmMessages();
        withViewerInput([key] {
            if (key == 'O') {
                requestChosenFile(GAME_SUFFIX, "Open saved game: ", NEXT_GAME_OPEN_SAVED);
            } else {
                requestChosenFile(RECORDING_SUFFIX, "View recording: ", NEXT_GAME_VIEW_RECORDING);
            }
        });
        return true;
    case 'Q':
        endRecording();
        return true;
    default:
        if (key >= '0' && key <= '9') {
            promptToAdvanceToLocation(key);
            return true;
        }
        return false;
    }
}

bool executePlaybackInput(inputEvent *recordingInput) {
    if (!tavrin.inPlayback) {
        return false;
    }
    switch (recordingInput->type) {
    case keyPressEvent:
        return executePlaybackKey(recordingInput->data1, recordingInput->ctrlHeld,
                                  recordingInput->shiftHeld);
    case leftButtonUpEvent:
        if (onMessageArea(recordingInput)) {
            withViewerInput([] { displayMessageArchive(); });
            return true;
        }
        return pauseIfPlaying();
    case rightButtonUpEvent:
        withViewerInput([] { displayInventory(ALL_ITEMS, 0, 0, true, false); });
        return true;
    default:
        return false;
    }
}

// ---------------------------------------------------------------------------------------------
// Pausing and the out-of-sync stop

void pausePlayback() {
    if (tavrin.playbackIsPaused) {
        return;
    }
    tavrin.playbackIsPaused = true;
    messageWithColor("recording paused. Press space to play.", &teal, 0);
    refreshSideBar(-1, -1, false);
    // The viewer's commands are handled inside this nested loop, so the code after it runs only
    // once the loop has ended. If that was because the game ended, no message or redraw follows.
    mainInputLoop();
    if (tavrin.gameEnded) {
        return;
    }
    messageWithColor("recording unpaused.", &teal, 0);
    tavrin.playbackIsPaused = false;
    refreshSideBar(-1, -1, false);
    tavrin.currentTurnDelay = DEFAULT_PLAYBACK_DELAY;
}

static constexpr const char *OUT_OF_SYNC_TEXT =
    "Playback of the recording has diverged from the originally recorded game.\n\nThis could be "
    "caused by recording or playing the file on a modified version of Varnok, or it could "
    "simply be the result of a bug.\n\nIf this is a different computer from the one on which the "
    "recording was saved, the recording might succeed on the original computer.";

void declareOutOfSync() {
    tavrin.playbackIsPaused = true;
    tavrin.playbackOutOfSync = true;
    // Divergence can be found in the middle of a seek, when drawing is suppressed, so this is
    // cleared before the screen is rebuilt. Setting playbackOutOfSync also makes the loop in
    // seekPlayback stop.
    tavrin.fastForwarding = false;
    tavrin.monsterFlashesPending = false;
    blackOutScreen();
    displayLevel();
    refreshSideBar(-1, -1, false);
    confirmMessages();
    message("Playback is out of sync.", 0);
    {
        displayStreamScope displayStream;
        auto savedScreen = std::make_unique<screenPicture>();
        printTextBox(OUT_OF_SYNC_TEXT, 0, 0, 60, &white, &black, &savedScreen->cells, nullptr, 0);
        withViewerInput([] { displayMoreSign(); });
        overlayDisplayBuffer(&savedScreen->cells, nullptr);
    }
    // The viewer keeps a paused playback: only going back can set it right.
    mainInputLoop();
}
