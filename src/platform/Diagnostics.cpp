// Diagnostic lines for the person running the program: written at once, or held back while a
// console draws the game's screen on the terminal, so that they never land inside the picture.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Platform.h"

namespace {

struct heldLine {
    FILE *stream;
    char *text;
};

bool holding = false;
heldLine *heldLines = nullptr;
int heldCount = 0;
int heldCapacity = 0;
bool writeAtExitRegistered = false;

// Held lines beyond this are counted, not kept: a run of diagnostics cannot fill the memory.
constexpr int MAXIMUM_HELD_LINES = 1000;
int droppedLines = 0;

bool keepLine(FILE *stream, const char *text) {
    if (heldCount >= MAXIMUM_HELD_LINES) {
        return false;
    }
    if (heldCount == heldCapacity) {
        const int capacity = heldCapacity == 0 ? 16 : heldCapacity * 2;
        heldLine *grown = (heldLine *)realloc(heldLines, sizeof(heldLine) * (size_t)capacity);
        if (grown == nullptr) {
            return false;
        }
        heldLines = grown;
        heldCapacity = capacity;
    }
    char *copy = strdup(text);
    if (copy == nullptr) {
        return false;
    }
    heldLines[heldCount++] = heldLine{stream, copy};
    return true;
}

void writeHeldLinesAtExit() {
    releaseDiagnostics();
}

} // namespace

void printDiagnostic(FILE *stream, const char *format, ...) {
    char text[1000];
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(text, sizeof(text), format, arguments);
    va_end(arguments);
    if (!holding) {
        fputs(text, stream);
        fflush(stream);
    } else if (!keepLine(stream, text)) {
        droppedLines++;
    }
}

void holdDiagnostics() {
    holding = true;
    if (!writeAtExitRegistered) {
        // A program that ends from inside the game still writes what it held.
        atexit(writeHeldLinesAtExit);
        writeAtExitRegistered = true;
    }
}

void releaseDiagnostics() {
    holding = false;
    for (int i = 0; i < heldCount; i++) {
        fputs(heldLines[i].text, heldLines[i].stream);
        fflush(heldLines[i].stream);
        free(heldLines[i].text);
    }
    if (droppedLines > 0) {
        fprintf(stderr, "(%i more diagnostic lines were not kept.)\n", droppedLines);
        droppedLines = 0;
    }
    free(heldLines);
    heldLines = nullptr;
    heldCount = 0;
    heldCapacity = 0;
}
