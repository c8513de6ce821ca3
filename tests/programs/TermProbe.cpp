// A small program for the terminal tests: opens the terminal through the terminal console,
// draws a known picture through currentConsole and echoes every input event it reads, until
// the key q arrives. The key c recolours the title.
#include <cstdio>
#include <cstring>

#include "CursesConsole.h"
#include "Platform.h"

namespace {

int echoedEvents = 0;

void plotText(int x, int y, const char *text, int foreRed, int foreGreen, int foreBlue, int backRed,
              int backGreen, int backBlue) {
    for (int i = 0; text[i] != '\0'; i++) {
        plotChar((unsigned char)text[i], (int16_t)(x + i), (int16_t)y, (int16_t)foreRed,
                 (int16_t)foreGreen, (int16_t)foreBlue, (int16_t)backRed, (int16_t)backGreen,
                 (int16_t)backBlue);
    }
}

// Corners mark the whole screen; the glyph row shows the characters of a few glyphs; plots
// outside the screen must be dropped.
void drawPicture() {
    plotText(0, 0, "1", 100, 100, 100, 0, 0, 0);
    plotText(99, 0, "2", 100, 100, 100, 0, 0, 0);
    plotText(0, 33, "3", 100, 100, 100, 0, 0, 0);
    plotText(99, 33, "4", 100, 100, 100, 0, 0, 0);
    plotText(2, 1, "probe ready", 100, 100, 0, 0, 0, 60);
    const displayGlyph glyphs[] = {152, 196, 230, 200, 300, 127, 128, 0xFFFFFFFFu, 'A'};
    int x = 2;
    plotText(x, 2, "glyphs:", 100, 100, 100, 0, 0, 0);
    x += 8;
    for (const displayGlyph glyph : glyphs) {
        plotChar(glyph, (int16_t)x++, 2, 100, 100, 100, 0, 0, 0);
        plotChar(';', (int16_t)x++, 2, 100, 100, 100, 0, 0, 0);
    }
    // On grey: a grey letter, which no terminal can show, and a white one.
    plotText(2, 3, "G", 50, 50, 50, 50, 50, 50);
    plotText(4, 3, "W", 90, 90, 90, 50, 50, 50);
    plotChar('X', 100, 0, 100, 100, 100, 0, 0, 0);
    plotChar('X', 0, 34, 100, 100, 100, 0, 0, 0);
    plotChar('X', -1, 5, 100, 100, 100, 0, 0, 0);
    plotChar('X', 5, -1, 100, 100, 100, 0, 0, 0);
    plotChar('X', 32767, 32767, 100, 100, 100, 0, 0, 0);
}

void echoEvent(const inputEvent &event) {
    char line[80];
    if (event.type == keyPressEvent) {
        snprintf(line, sizeof(line), "event %d: key %d ctrl %d shift %d", echoedEvents,
                 (int)event.data1, event.ctrlHeld, event.shiftHeld);
    } else {
        snprintf(line, sizeof(line), "event %d: mouse %d at %d,%d ctrl %d shift %d", echoedEvents,
                 (int)event.type, (int)event.data1, (int)event.data2, event.ctrlHeld,
                 event.shiftHeld);
    }
    const int row = 4 + echoedEvents % 28;
    char blank[61];
    memset(blank, ' ', 60);
    blank[60] = '\0';
    plotText(2, row, blank, 100, 100, 100, 0, 0, 0);
    plotText(2, row, line, 100, 100, 100, 0, 0, 0);
    echoedEvents++;
}

void probeSession() {
    drawPicture();
    for (;;) {
        inputEvent event;
        nextKeyOrMouseEvent(&event, false, false);
        if (event.type == keyPressEvent && event.data1 == 'q') {
            return;
        }
        if (event.type == keyPressEvent && event.data1 == 'c') {
            // The same characters in new colours.
            plotText(2, 1, "probe ready", 100, 0, 0, 0, 100, 0);
        }
        echoEvent(event);
    }
}

} // namespace

int main() {
    currentConsole = cursesConsole;
    loadKeymap();
    cursesRunInTerminal(probeSession);
    return 0;
}
