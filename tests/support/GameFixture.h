// Whole games for tests: a new game set up in a scratch directory, recordings built byte by
// byte, and played files opened for viewing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Varnok.h"
#include "support/TempDirectory.h"

// A new game with the given seed written to "TestGame.varnoksave" in the current directory:
// set up, and with enterFirstLevel also arrived on depth 1; with wizardMode a wizard's game with
// its kit. Free it with freeEverything.
void startTestGame(uint64_t seed, bool enterFirstLevel = true, bool wizardMode = false);

// The bytes of a recording header.
struct recordingHeader {
    std::string version = "QZ 1.11.0";
    uint8_t wizardByte = 0;
    uint64_t seed = 1;
    uint32_t turns = 0;
    uint32_t deepestDepth = 1;
    uint32_t length = 36; // 0: the length of the header and the events together
};
std::string headerBytes(const recordingHeader &header, size_t eventBytes = 0);

// Every message in the archive, oldest first, colour escapes left in.
std::vector<std::string> archivedMessages();
// How many times a message containing the text was posted, repeats counted.
int messagesContaining(const std::string &text);
// Views the recording at path as the top-level loop does when asked to, with no input from a
// viewer; true when the replay kept in step with it to its end.
bool viewRecordingInStep(const std::string &path, bool wizardMode = false);
