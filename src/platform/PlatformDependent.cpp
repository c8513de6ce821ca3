// The console wrappers and the glyph table that both programs share.
#include "Platform.h"

// The wrappers below call through this table of function pointers, so it must hold a driver's
// functions before the first call. Only notifyEvent, takeScreenshot and setGraphicsMode are
// checked for null, as cursesConsole leaves these three null.
consoleDriver currentConsole;
int graphicsMode = DISPLAY_TEXT;
bool hasGraphics = false;
char dataDirectory[PATH_MAX_LENGTH] = ".";
bool isCsvFormat = false;

// Colour components are percentages: cursesPlotChar divides them by 100, so 100 becomes 1.0f.
void plotChar(displayGlyph glyph, int16_t x, int16_t y, int16_t foreRed, int16_t foreGreen,
              int16_t foreBlue, int16_t backRed, int16_t backGreen, int16_t backBlue) {
    currentConsole.plotChar(glyph, x, y, foreRed, foreGreen, foreBlue, backRed, backGreen,
                            backBlue);
}

// In the terminal, true means that input cut the pause short. That input stays queued for
// nextKeyOrMouseEvent, and pointer motion alone doesn't end the pause.
bool pauseForMilliseconds(int16_t milliseconds) {
    return currentConsole.pauseForMilliseconds(milliseconds);
}

// The terminal driver blocks here until it can fill in returnEvent. With textInput set it skips
// the key map, so typed letters arrive unmapped.
void nextKeyOrMouseEvent(inputEvent *returnEvent, bool textInput, bool colorsDance) {
    currentConsole.nextKeyOrMouseEvent(returnEvent, textInput, colorsDance);
}

bool shiftKeyIsDown() {
    // The argument selects the key: 0 for shift, 1 for control. The terminal driver answers false
    // to both and reports modifiers in each event instead.
    return currentConsole.modifierKeyDown(0);
}

bool controlKeyIsDown() {
    return currentConsole.modifierKeyDown(1);
}

void notifyEvent(int16_t eventId, int32_t data1, int32_t data2, const char *text1,
                 const char *text2) {
    if (currentConsole.notifyEvent) {
        currentConsole.notifyEvent(eventId, data1, data2, text1, text2);
    }
}

bool takeScreenshot() {
    return currentConsole.takeScreenshot && currentConsole.takeScreenshot();
}

int setGraphicsMode(int mode) {
    // Without a driver function the requested mode is ignored and the caller is told DISPLAY_TEXT.
    return currentConsole.setGraphicsMode ? currentConsole.setGraphicsMode(mode) : DISPLAY_TEXT;
}

bool isApplicationActive() {
    return true;
}

void pausingTimerStartsNow() {}

void initializeLaunchArguments(int32_t *, char *, uint64_t *) {}

// The characters of the named glyphs 128 to 257.
static const uint16_t namedGlyphCharacters[130] = {
    0x2191, 0x2193, 0x0021, 0x0022, 0x0023, 0x0026, 0x0027, 0x002A, 0x002B, 0x002C, // 128
    0x002D, 0x007E, 0x005C, 0x005C, 0x002F, 0x002F, 0x007C, 0x007C, 0x002D, 0x002D, // 138
    0x003B, 0x003C, 0x003D, 0x003E, 0x0040, 0x0042, 0x0043, 0x0044, 0x0046, 0x0047, // 148
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004E, 0x004F, 0x0050, 0x0052, 0x0053, // 158
    0x0054, 0x0055, 0x0056, 0x0057, 0x005A, 0x005B, 0x002F, 0x003A, 0x0061, 0x0062, // 168
    0x0063, 0x0064, 0x0065, 0x0066, 0x0067, 0x0069, 0x006A, 0x006B, 0x006D, 0x0070, // 178
    0x0072, 0x0073, 0x0074, 0x0076, 0x0077, 0x0050, 0x007C, 0x007E, 0x00B7, 0x2237, // 188
    0x25C7, 0x22CF, 0x2648, 0x2640, 0x266A, 0x26AA, 0x2191, 0x25CF, 0x26B2, 0x29F3, // 198
    0x29F2, 0x03A9, 0x03DF, 0x0023, 0x0064, 0x0064, 0x0067, 0x0067, 0x004F, 0x00DF, // 208
    0x00DF, 0x25CF, 0x0059, 0x0026, 0x004D, 0x002F, 0x005C, 0x2648, 0x00B7, 0x00DA, // 218
    0x25CF, 0x007E, 0x0023, 0x00B7, 0x002B, 0x0027, 0x0023, 0x0023, 0x0023, 0x0023, // 228
    0x00DF, 0x00DF, 0x0023, 0x007C, 0x007C, 0x002D, 0x002D, 0x2237, 0x003D, 0x002C, // 238
    0x00A4, 0x0027, 0x003D, 0x002A, 0x003A, 0x003A, 0x0022, 0x002B, 0x007C, 0x007C, // 248
};

uint32_t glyphToUnicode(displayGlyph glyph) {
    if (glyph < 128) {
        return glyph;
    }
    // Glyph 257 reads index 129, the table's last, so this bound and the array size must change
    // together. Glyph 130 reads index 2, 0x0021.
    if (glyph <= 257) {
        return namedGlyphCharacters[glyph - 128];
    }
    return '?';
}

// Works by exclusion: a glyph named neither here nor in the ranges below yields true, including
// those under 128 or above 257.
bool isEnvironmentGlyph(displayGlyph glyph) {
    switch (glyph) {
    case 130:
    case 133:
    case 135:
    case 138:
    case 148:
    case 210:
    case 227:
    case 228:
    case 229:
    case 250:
    case 251:
        return false;
    default:
        break;
    }
    // Both ends of each range are excluded. Glyph 175 falls between two ranges and yields true.
    return !((glyph >= 152 && glyph <= 174) || (glyph >= 176 && glyph <= 193) ||
             (glyph >= 201 && glyph <= 204) || (glyph >= 212 && glyph <= 222));
}
