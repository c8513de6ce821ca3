// Whole games for tests.
#include "support/GameFixture.h"

#include "IO.h"
#include "NullConsole.h"
#include "TavrinMain.h"
#include "Utilities.h"
#include "support/InterfaceFixture.h"

// Sets up, inspects and replays whole games through the game's global state. A new game gets its
// wizard flag and file path after resetInterface and before initializeTavrin, and enters its level
// only after that. The message functions read the shared archive, which viewRecordingInStep also
// searches for a sign that the replay lost step.
void startTestGame(uint64_t seed, bool enterFirstLevel, bool wizardMode) {
    resetInterface(seed);
    tavrin.wizardMode = wizardMode;
    copyText(currentFilePath, "TestGame.varnoksave", PATH_MAX_LENGTH);
    initializeTavrin(seed);
    if (enterFirstLevel) {
        startLevel(tavrin.currentDepth, 1);
    }
}

// The most significant byte goes first: 36 in 4 bytes becomes 0, 0, 0, 36.
static void appendNumber(std::string &out, uint64_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; i--) {
        out.push_back((char)(uint8_t)(value >> (8 * i)));
    }
}

std::string headerBytes(const recordingHeader &header, size_t eventBytes) {
    // Cut or padded with zeros to exactly 15 bytes, so that with the wizard byte, 8 bytes of seed
    // and three 4-byte numbers the header takes 36.
    std::string out = header.version.substr(0, 15);
    out.resize(15, '\0');
    out.push_back((char)header.wizardByte);
    appendNumber(out, header.seed, 8);
    appendNumber(out, header.turns, 4);
    appendNumber(out, header.deepestDepth, 4);
    // With length 0 and 10 bytes of events this writes 46.
    appendNumber(out, header.length != 0 ? header.length : 36 + eventBytes, 4);
    return out;
}

std::vector<std::string> archivedMessages() {
    std::vector<std::string> texts;
    for (int n = MESSAGE_ARCHIVE_ENTRIES; n >= 1; n--) {
        const archivedMessage *entry = getArchivedMessage(n);
        if (entry->text[0] != '\0') {
            texts.emplace_back(entry->text);
        }
    }
    return texts;
}

int messagesContaining(const std::string &text) {
    int count = 0;
    for (int n = 1; n <= MESSAGE_ARCHIVE_ENTRIES; n++) {
        const archivedMessage *entry = getArchivedMessage(n);
        if (entry->text[0] != '\0' && std::string(entry->text).find(text) != std::string::npos) {
            // An entry with count 3 adds 3; a count of 0 still stands for one posting.
            count += entry->count > 0 ? entry->count : 1;
        }
    }
    return count;
}

bool viewRecordingInStep(const std::string &path, bool wizardMode) {
    resetInterface(99); // other streams: the recording alone decides what happens
    tavrin.wizardMode = wizardMode;
    currentConsole = nullConsole;
    setNullConsoleScript(nullptr, 0);
    tavrin.requestedGame = NEXT_GAME_VIEW_RECORDING;
    copyText(tavrin.requestedGamePath, path.c_str(), PATH_MAX_LENGTH);
    mainVarnokJunction();
    return !tavrin.playbackOutOfSync && messagesContaining("out of sync") == 0;
}
