// The title screen: five buttons over flames that rise from below the screen and from the cells
// of the title lettering; and the file chooser and the alert box of the game flow.
#include "MainMenu.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

#include "Buttons.h"
#include "IO.h"
#include "Math.h"
#include "Recordings.h"
#include "TavrinMain.h"
#include "Utilities.h"

// ---------------------------------------------------------------------------------------------
// The title lettering

constexpr char titleLettering[TITLE_LINES][TITLE_LINE_LENGTH + 1] = {
    " ###     ###    #####    ########    ####    ###     ###     ###     ###  ",
    " ###     ###    #####    ##########  ####    ###    #####    ###    ###   ",
    " ###     ###    #####    ###     ### #####   ###   ### ###   ###    ###   ",
    " ###     ###   ### ###   ###     ### #####   ###  ###   ###  ###   ###    ",
    "  ###   ###    ### ###   ###     ### #####   ###  ###   ###  ###  ###     ",
    "  ###   ###    ### ###   ###     ### ######  ###  ###   ###  ###  ###     ",
    "  ###   ###    ### ###   ###     ### ######  ### ###     ### ### ###      ",
    "  ###   ###    ### ###   ###     ### ######  ### ###     ### ######       ",
    "  ###   ###    ### ###   ##########  ### ### ### ###     ### ######       ",
    "   ### ###     ### ###   ########    ### ### ### ###     ### #####        ",
    "   ### ###    ###   ###  ######      ### ### ### ###     ### ######       ",
    "   ### ###    #########  ### ###     ###  ###### ###     ### ######       ",
    "   ### ###    #########  ### ###     ###  ###### ###     ### ### ###      ",
    "   ### ###    ###   ###  ###  ###    ###  ######  ###   ###  ###  ###     ",
    "   ### ###    ###   ###  ###   ###   ###   #####  ###   ###  ###  ###     ",
    "   ### ###   ###     ### ###   ###   ###   #####  ###   ###  ###   ###    ",
    "    #####    ###     ### ###    ###  ###   #####   ### ###   ###    ###   ",
    "    #####    ###     ### ###    ###  ###    ####    #####    ###    ###   ",
    "    #####    ###     ### ###     ### ###    ####     ###     ###     ###  ",
};

// Counted at compile time for the assertion below. The zero byte is left out as well as the space,
// so a row shorter than TITLE_LINE_LENGTH, which the compiler fills up with zeros, adds nothing
// for its missing end.
static constexpr int titleCellCount() {
    int count = 0;
    for (const auto &line : titleLettering) {
        for (int c = 0; c < TITLE_LINE_LENGTH; c++) {
            count += line[c] != ' ' && line[c] != '\0';
        }
    }
    return count;
}

// Each title cell and each of the bottom row's sources uses one jitter state per step.
static_assert(titleCellCount() + FLAME_COLUMNS <= COLOR_SOURCE_COUNT,
              "the title lettering has more cells than the flames have colour sources");
// initializeMenuFlames writes the lettering into the mask at these offsets without a bounds check,
// so moving or enlarging the title must keep both sums within the screen.
static_assert(TITLE_COLUMN + TITLE_LINE_LENGTH <= SCREEN_WIDTH &&
              TITLE_ROW + TITLE_LINES <= SCREEN_HEIGHT);

// ---------------------------------------------------------------------------------------------
// The flames

void antiAlias(uint8_t mask[SCREEN_WIDTH][SCREEN_HEIGHT]) {
    // Indexed by how many of the four neighbours looked at below belong to the lettering, 0 to 4.
    // Every entry stays below 100, the mark of a title cell: the mask is rewritten in place, and a
    // darkened cell must not be taken for lettering when its neighbours are counted later in the
    // scan.
    static constexpr uint8_t darkening[5] = {0, 0, 35, 50, 60};
    for (int x = 0; x < SCREEN_WIDTH; x++) {
        for (int y = 0; y < SCREEN_HEIGHT; y++) {
            // The lettering itself keeps its 100.
            if (mask[x][y] >= 100) {
                continue;
            }
            int titleNeighbours = 0;
            for (int dir = 0; dir < 4; dir++) {
                const int nx = x + nbDirs[dir][0];
                const int ny = y + nbDirs[dir][1];
                if (nx >= 0 && nx < SCREEN_WIDTH && ny >= 0 && ny < SCREEN_HEIGHT &&
                    mask[nx][ny] == 100) {
                    titleNeighbours++;
                }
            }
            mask[x][y] = darkening[titleNeighbours];
        }
    }
}

// One step of the flames. Rows are worked from the top down, so each row still reads the row below
// as the previous step left it, and heat climbs exactly one row per step. A cell keeps 10/17 of
// itself and takes 1/17 from each side and 5/17 from below, 17/17 together, and then loses 2
// percent. Where colors holds a source, its jittered colour is added after that.
void updateMenuFlames(const color *colors[FLAME_COLUMNS][FLAME_ROWS],
                      colorSourceState colorSources[COLOR_SOURCE_COUNT],
                      flameCell flames[FLAME_COLUMNS][FLAME_ROWS]) {
    // Numbers the sources in scan order. A source finds the same jitter state again at every step
    // only as long as the colors grid keeps its sources where they are.
    int k = 0;
    for (int r = 0; r < FLAME_ROWS; r++) {
        // The row as it was before this step: by the time a cell is worked out its left neighbour
        // has already been overwritten, and for the last column so has column 0, its right
        // neighbour. Reading those from flames would drag the heat to one side.
        flameCell before[FLAME_COLUMNS];
        for (int c = 0; c < FLAME_COLUMNS; c++) {
            memcpy(before[c], flames[c][r], sizeof(flameCell));
        }
        for (int c = 0; c < FLAME_COLUMNS; c++) {
            // The columns wrap around, so the flames have no cold edge at the left or right.
            const int left = c == 0 ? FLAME_COLUMNS - 1 : c - 1;
            const int right = c == FLAME_COLUMNS - 1 ? 0 : c + 1;
            for (int i = 0; i < 3; i++) {
                // With 1700 in the cell, both sides and the cell below, the terms are 1000, 100,
                // 100 and 500, and the 98 percent leaves 1666. Each term is truncated on its own,
                // so small values die out instead of lingering.
                int value = flames[c][r][i] * 10 / 17;
                value += before[left][i] / 17;
                value += before[right][i] / 17;
                // The bottom row has nothing below it to draw from: at 1700 all along the row it
                // would fall to 1200 and then 1176, so it depends on its own sources to keep
                // burning.
                if (r < FLAME_ROWS - 1) {
                    value += flames[c][r + 1][i] * 5 / 17;
                }
                flames[c][r][i] = (int16_t)(value * 98 / 100);
            }
            const color *source = colors[c][r];
            if (source == nullptr || k >= COLOR_SOURCE_COUNT) {
                continue;
            }
            int16_t *jitter = colorSources[k++];
            for (int i = 0; i < 4; i++) {
                // A random walk held within 0 to 1000: each step moves on from the last value, so
                // a source flickers around its recent colour rather than jumping to an unrelated
                // one.
                jitter[i] = (int16_t)std::clamp(jitter[i] + rand_range(-500, 500), 0, 1000);
            }
            // State 0 moves all three channels together, states 1 to 3 move red, green and blue
            // alone. A sharedJitter of 20 with state 0 at 500 adds 10 to every channel.
            const int shared = source->sharedJitter * jitter[0] / 1000;
            // Flames are held in tenths of a colour unit, so that the fractions above lose less to
            // truncation; drawMenuFlames divides by 10 again. A red of 20 with a redJitter of 10,
            // state 1 at 500 and no shared part gives 25 and adds 250.
            flames[c][r][0] =
                (int16_t)(flames[c][r][0] +
                          (source->red + source->redJitter * jitter[1] / 1000 + shared) * 10);
            flames[c][r][1] =
                (int16_t)(flames[c][r][1] +
                          (source->green + source->greenJitter * jitter[2] / 1000 + shared) * 10);
            flames[c][r][2] =
                (int16_t)(flames[c][r][2] +
                          (source->blue + source->blueJitter * jitter[3] / 1000 + shared) * 10);
        }
    }
}

// Sets up everything updateMenuFlames and drawMenuFlames read, then runs the flames in. colors
// receives pointers into colorStorage, so the storage must live, unmoved, as long as the grid is
// used. Without the title the mask stays 0 everywhere and only the bottom row burns.
void initializeMenuFlames(bool includeTitle, const color *colors[FLAME_COLUMNS][FLAME_ROWS],
                          color colorStorage[FLAME_COLUMNS],
                          colorSourceState colorSources[COLOR_SOURCE_COUNT],
                          flameCell flames[FLAME_COLUMNS][FLAME_ROWS],
                          uint8_t mask[SCREEN_WIDTH][SCREEN_HEIGHT]) {
    for (int x = 0; x < SCREEN_WIDTH; x++) {
        for (int y = 0; y < SCREEN_HEIGHT; y++) {
            mask[x][y] = 0;
        }
    }
    for (int x = 0; x < FLAME_COLUMNS; x++) {
        for (int y = 0; y < FLAME_ROWS; y++) {
            colors[x][y] = nullptr;
            flames[x][y][0] = flames[x][y][1] = flames[x][y][2] = 0;
        }
    }
    // Every state is drawn, with or without the title, so the sources start at unrelated points of
    // their walks instead of flickering in step.
    for (int i = 0; i < COLOR_SOURCE_COUNT; i++) {
        for (int j = 0; j < 4; j++) {
            colorSources[i][j] = (int16_t)rand_range(0, 1000);
        }
    }
    // The hidden bottom row burns brightest in the middle: there the weight turns negative and
    // pushes the colour away from the secondary one.
    for (int i = 0; i < FLAME_COLUMNS; i++) {
        colorStorage[i] = flameSourceColor;
        applyColorAverage(&colorStorage[i], &flameSourceColorSecondary,
                          (int16_t)(75 - smoothHiliteGradient((int16_t)i, FLAME_COLUMNS - 1)));
        colors[i][FLAME_ROWS - 1] = &colorStorage[i];
    }
    if (includeTitle) {
        for (int r = 0; r < TITLE_LINES; r++) {
            for (int c = 0; c < TITLE_LINE_LENGTH; c++) {
                // Anything but a space becomes a burning cell, so the rows of the lettering have
                // to be padded with spaces to their full length.
                if (titleLettering[r][c] != ' ') {
                    // All title cells share this one colour, but each gets its own jitter state in
                    // updateMenuFlames and so flickers by itself.
                    colors[TITLE_COLUMN + c][TITLE_ROW + r] = &flameTitleColor;
                    mask[TITLE_COLUMN + c][TITLE_ROW + r] = 100;
                }
            }
        }
        // Only once the whole lettering is marked: it counts neighbours at 100, and cells marked
        // later would be missed.
        antiAlias(mask);
    }
    // The flames start out black and rise one row per step, so they are run in here and the first
    // frame drawn already shows them burning.
    for (int i = 0; i < 100; i++) {
        updateMenuFlames(colors, colorSources, flames);
    }
}

// Draws every cell of the screen from the flames and the mask: 0 shows the flame, 100 plain black,
// and a value between mixes the flame with black at that weight. The version stands right-aligned
// in the bottom line: five characters would fill the last five columns.
void drawMenuFlames(flameCell flames[FLAME_COLUMNS][FLAME_ROWS],
                    uint8_t mask[SCREEN_WIDTH][SCREEN_HEIGHT]) {
    const int versionLength = (int)strlen(VARNOK_VERSION);
    for (int y = 0; y < SCREEN_HEIGHT; y++) {
        for (int x = 0; x < SCREEN_WIDTH; x++) {
            displayGlyph character = ' ';
            if (y == SCREEN_HEIGHT - 1 && x >= SCREEN_WIDTH - versionLength) {
                // Through unsigned char, so that a byte above 127 does not turn into a huge glyph
                // number by sign extension.
                character = (unsigned char)VARNOK_VERSION[x - (SCREEN_WIDTH - versionLength)];
            }
            // Stays black inside the lettering: the letters show as dark shapes against the flames
            // that they themselves feed.
            color back = black;
            if (mask[x][y] != 100) {
                back = color{.red = (int16_t)(flames[x][y][0] / 10),
                             .green = (int16_t)(flames[x][y][1] / 10),
                             .blue = (int16_t)(flames[x][y][2] / 10)};
                if (mask[x][y] != 0) {
                    applyColorAverage(&back, &black, mask[x][y]);
                }
            }
            plotCharWithColor(character, (int16_t)x, (int16_t)y, &veryDarkGray, &back);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The title menu

static constexpr int TITLE_BUTTON_COUNT = 5;
static constexpr int16_t TITLE_BUTTON_COLUMN = 77;
// The two escapes take no room on the screen: six spaces, the eight letters of the name and six
// spaces make the 20 columns that titleMenu gives the buttons.
static constexpr const char *NEW_GAME_LABEL = "      %sN%sew Game      ";
static constexpr const char *CUSTOM_GAME_LABEL = " %sN%sew Game (custom) ";

// A label format with the hotkey letter's colour escape and the white one after it.
static void labelButton(button *theButton, const char *format) {
    // Filled with zeros to the end, so the text ends right after the escape that is written at its
    // start.
    char hotkeyEscape[COLOR_ESCAPE_LENGTH + 1] = "";
    char whiteEscape[COLOR_ESCAPE_LENGTH + 1] = "";
    encodeMessageColor(hotkeyEscape, 0, &itemMessageColor);
    encodeMessageColor(whiteEscape, 0, &white);
    // The format must hold exactly two %s, the hotkey colour before the letter and white after it;
    // a label too long for the button is cut.
    snprintf(theButton->text, BUTTON_TEXT_LENGTH, format, hotkeyEscape, whiteEscape);
}

// The order of the rows is a contract with titleMenu: the index of the chosen button picks the
// entry of its commands array, so a row moved here must be moved there too.
static void buildTitleButtons(button buttons[TITLE_BUTTON_COUNT]) {
    static const struct {
        const char *label;
        char hotkey;
    } rows[TITLE_BUTTON_COUNT] = {
        {NEW_GAME_LABEL, 'n'},
        {"     %sO%spen Game      ", 'o'},
        {"   %sV%siew Recording   ", 'v'},
        {"    %sH%sigh Scores     ", 'h'},
        {"        %sQ%suit        ", 'q'},
    };
    for (int i = 0; i < TITLE_BUTTON_COUNT; i++) {
        button &b = buttons[i];
        initializeButton(&b);
        labelButton(&b, rows[i].label);
        b.hotkeys[0] = rows[i].hotkey;
        // The capital of the same letter, 'n' giving 'N', so the key works with shift or caps
        // lock; this needs the table's hotkeys to be lower-case letters.
        b.hotkeys[1] = rows[i].hotkey - 'a' + 'A';
        b.x = TITLE_BUTTON_COLUMN;
        // Every second row, from 23 to 31: the nine rows that titleMenu passes as the height of
        // the button area.
        b.y = (int16_t)(23 + 2 * i);
        b.buttonColor = titleButtonColor;
        b.flags |= BUTTON_TALL_CLICK;
    }
}

// The first button's label and meaning while control is held, or not.
static void showCustomGameButton(buttonState *state, int32_t commands[], bool custom) {
    // Label, drawing and command change together, so that a click does what the button says at
    // that moment. The redrawn buttons reach the screen when titleMenu next lays the drawing
    // buffer over the flames.
    labelButton(&state->buttons[0], custom ? CUSTOM_GAME_LABEL : NEW_GAME_LABEL);
    drawButtonsInState(state);
    commands[0] = custom ? NEXT_GAME_NEW_WITH_SEED : NEXT_GAME_NEW;
}

// Animates the menu until a button is chosen or the input ends, and leaves the answer in
// tavrin.requestedGame. The path and seed of an earlier request are cleared first. If a request is
// already set on entry, the loop does not run at all.
void titleMenu() {
    seedRandomGenerator(0);
    tavrin.requestedGamePath[0] = '\0';
    tavrin.requestedGameSeed = 0;

    int32_t commands[TITLE_BUTTON_COUNT] = {NEXT_GAME_NEW, NEXT_GAME_OPEN_SAVED,
                                            NEXT_GAME_VIEW_RECORDING, NEXT_GAME_HIGH_SCORES,
                                            NEXT_GAME_QUIT};
    button buttons[TITLE_BUTTON_COUNT];
    buildTitleButtons(buttons);

    blackOutScreen();
    // A darkened patch behind the buttons, worked out once and laid over each new frame of flames
    // to keep the labels readable.
    auto shadow = std::make_unique<screenPicture>();
    clearDisplayBuffer(&shadow->cells);
    auto state = std::make_unique<buttonState>();
    initializeButtonState(state.get(), buttons, TITLE_BUTTON_COUNT, TITLE_BUTTON_COLUMN, 23, 20, 9);
    rectangularShading(TITLE_BUTTON_COLUMN, 23, 20, 9, &black, 95, &shadow->cells);
    drawButtonsInState(state.get());

    auto menu = std::make_unique<menuFlames>();
    initializeMenuFlames(true, menu->colors, menu->colorStorage, menu->colorSources, menu->flames,
                         menu->mask);
    tavrin.monsterFlashesPending = false;

    bool controlWasDown = false;
    while (tavrin.requestedGame == NEXT_GAME_NONE) {
        // While the application is inactive the flames stand still and no input is read.
        if (!isApplicationActive()) {
            pauseVarnok(64);
            continue;
        }
        overlayDisplayBuffer(&state->restoreBuffer, nullptr);
        const bool controlDown = controlKeyIsDown();
        // Only a change of the key relabels the button, not every frame.
        if (controlDown != controlWasDown) {
            showCustomGameButton(state.get(), commands, controlDown);
            controlWasDown = controlDown;
        }
        // Later layers cover earlier ones: the flames fill the whole screen, then comes the
        // shading, then the buttons. Another order would bury the buttons.
        updateMenuFlames(menu->colors, menu->colorSources, menu->flames);
        drawMenuFlames(menu->flames, menu->mask);
        overlayDisplayBuffer(&shadow->cells, nullptr);
        overlayDisplayBuffer(&state->drawingBuffer, nullptr);

        // Also sets the pace of the animation: when no input turns up during the pause, the next
        // frame follows.
        if (pauseVarnok(50)) {
            inputEvent event;
            nextVarnokEvent(&event, true, false, true);
            if (event.type == invalidEvent) {
                // The console has no more input to give: nothing can be chosen any more.
                tavrin.requestedGame = NEXT_GAME_QUIT;
                break;
            }
            // A negative result means that the event chose no button, and the menu goes on.
            const int16_t chosen = processButtonInput(state.get(), nullptr, &event);
            if (chosen >= 0) {
                // Drawn once more without shading and buttons, so the menu is gone from the
                // picture when the next part of the game takes over.
                drawMenuFlames(menu->flames, menu->mask);
                // A control key held with the first button's key asks for a seed, also where
                // the console can tell only from the key itself (a terminal).
                const bool custom =
                    controlKeyIsDown() || (event.type == keyPressEvent && event.ctrlHeld);
                // commands[0] may still ask for a plain new game here, since it changes only at
                // the start of a frame and only by controlKeyIsDown; the event's own flag
                // therefore overrides it.
                tavrin.requestedGame =
                    (chosen == 0 && custom) ? (int32_t)NEXT_GAME_NEW_WITH_SEED : commands[chosen];
                return;
            }
        }
    }
    drawMenuFlames(menu->flames, menu->mask);
}

// ---------------------------------------------------------------------------------------------
// The file chooser

static constexpr int CHOOSER_PAGE = 26;
// A longer name widens the box no further than this; with the 10 columns of the date, names ask
// for at most 63 columns, though a longer prompt can make the box wider.
static constexpr int CHOOSER_NAME_ROOM = 53;
static constexpr displayGlyph UP_ARROW_GLYPH = 128;
static constexpr displayGlyph DOWN_ARROW_GLYPH = 129;
static constexpr int32_t PAGE_UP_KEY = 63276;
static constexpr int32_t PAGE_DOWN_KEY = 63277;

// Negative when a is the newer file, so sorting puts the newest first: with a five seconds later
// than b the result is -5. The dates are copied because mktime rewrites the structure it is given.
int fileEntryCompareDates(const fileEntry *a, const fileEntry *b) {
    struct tm first = a->date;
    struct tm second = b->date;
    return (int)(mktime(&second) - mktime(&first));
}

// Only the last characters of the name count, and a name shorter than the suffix never matches.
static bool endsWithSuffix(const char *name, const char *suffix) {
    const size_t nameLength = strlen(name);
    const size_t suffixLength = strlen(suffix);
    // The lengths are compared first: the subtraction is unsigned and would wrap for a name
    // shorter than the suffix.
    return nameLength >= suffixLength && strcmp(name + nameLength - suffixLength, suffix) == 0;
}

// Follows symbolic links, so a link to a regular file counts. A directory, or a name that cannot
// be looked up, gives false.
static bool isRegularFile(const char *name) {
    struct stat status;
    return stat(name, &status) == 0 && S_ISREG(status.st_mode);
}

// The file's button label: its letter, as much of its name as fits without the suffix, and its
// date at the right end of the box's width.
static void chooserLabel(char *label, int letter, const fileEntry &file, const char *suffix,
                         int width) {
    char text[BUTTON_TEXT_LENGTH];
    snprintf(text, sizeof(text), "%c) ", (char)letter);
    size_t length = strlen(text);
    for (int i = 0; i < CHOOSER_NAME_ROOM && file.path[i] != '\0'; i++) {
        const unsigned char c = (unsigned char)file.path[i];
        text[length++] = (c >= 32 && c <= 126) ? (char)c : '?'; // no escapes from a name
    }
    text[length] = '\0';
    const size_t suffixLength = strlen(suffix);
    length = length > suffixLength ? length - suffixLength : 0;
    text[length] = '\0';
    if (length > (size_t)CHOOSER_NAME_ROOM) {
        copyText(text + 50, "...", sizeof(text) - 50);
        length = 53;
    }
    // Pads up to 10 columns before the right edge, where the date goes; at a width of 40 the date
    // fills columns 30 to 39. The second bound leaves 12 bytes free, enough for the date and its
    // closing zero.
    while ((int)length < width - 10 && length < sizeof(text) - 12) {
        text[length++] = ' ';
    }
    text[length] = '\0';
    // Ten characters of year, month and day, and the closing zero.
    char date[11] = "";
    strftime(date, sizeof(date), "%Y-%m-%d", &file.date);
    snprintf(label, BUTTON_TEXT_LENGTH, "%s%s", text, date);
}

// An arrow that leads nowhere still takes its place in the button array, neither drawn nor enabled
// and without hotkeys. The indices n and n + 1 thus mean up and down on every page of
// dialogChooseFile. The label is 11 columns wide, the number that centres it there.
static void pageButton(button *theButton, displayGlyph arrow, int16_t x, int16_t y, bool shown,
                       int32_t arrowKey, int32_t digit, int32_t pageKey) {
    initializeButton(theButton);
    copyText(theButton->text, "     *     ", BUTTON_TEXT_LENGTH);
    theButton->symbols[0] = (int32_t)arrow;
    theButton->x = x;
    theButton->y = y;
    if (shown) {
        theButton->hotkeys[0] = arrowKey;
        theButton->hotkeys[1] = digit;
        theButton->hotkeys[2] = pageKey;
    } else {
        theButton->flags &= ~(BUTTON_DRAWN | BUTTON_ENABLED);
    }
}

// Lets the player pick one of the listed files with the suffix, newest first, in pages of 26. True
// with the name in path, which must have room for PATH_MAX_LENGTH bytes; false, with path
// untouched, when no file fits or the choice is called off.
bool dialogChooseFile(char *path, const char *suffix, const char *prompt) {
    int16_t count = 0;
    char *names = nullptr;
    fileEntry *files = listFiles(&count, &names);
    auto savedScreen = std::make_unique<screenPicture>();
    // The screen without the box: it is put back after every page, so a short page leaves no
    // remains of a longer one.
    copyDisplayBuffer(&savedScreen->cells, &displayBuffer);

    int width = strLenWithoutEscapes(prompt);
    std::vector<fileEntry> kept;
    for (int i = 0; i < count; i++) {
        const char *name = files[i].path;
        // The comparison of names comes first, so the file system is asked only about files with
        // the right suffix.
        if (endsWithSuffix(name, suffix) && isRegularFile(name) && !isLiveGameFile(name)) {
            kept.push_back(files[i]);
            const int length = (int)strlen(name);
            // Room for the name and the 10 columns of the date. The dropped suffix makes up for
            // the letter in front: with a suffix of four characters, a name of 8 asks for 18
            // columns, and its label is 3 + 4 characters, one space and the date.
            width = std::max(width, std::min(length, CHOOSER_NAME_ROOM) + 10);
        }
    }
    // Ties (files of the same second) keep their listed order.
    std::stable_sort(kept.begin(), kept.end(), [](const fileEntry &a, const fileEntry &b) {
        return fileEntryCompareDates(&a, &b) < 0;
    });
    // Every way out of the function has to call this once, after its last use of the listing.
    auto release = [&]() {
        free(files);
        free(names);
    };
    if (kept.empty()) {
        release();
        dialogAlert("No applicable files found.");
        return false;
    }

    const int keptCount = (int)kept.size();
    const int16_t x = (int16_t)((SCREEN_WIDTH - width) / 2);
    const int16_t pageButtonX = (int16_t)(x + (width - 11) / 2);
    int first = 0;
    // One round per page. first stays a multiple of CHOOSER_PAGE and below keptCount, because an
    // arrow is enabled only when there is a page in its direction.
    for (;;) {
        // The last page may be shorter: 60 files make pages of 26, 26 and 8.
        const int n = std::min(keptCount - first, CHOOSER_PAGE);
        // The n + 2 rows are the files with an arrow row above and below. They are centred when
        // more than 7 rows of the screen are left over, and otherwise start at row 4.
        const int16_t top =
            (int16_t)(SCREEN_HEIGHT - (n + 2) > 7 ? (SCREEN_HEIGHT - (n + 2)) / 2 : 4);
        button buttons[CHOOSER_PAGE + 2];
        for (int i = 0; i < n; i++) {
            button &b = buttons[i];
            initializeButton(&b);
            b.flags &= ~(BUTTON_GRADIENT | BUTTON_TALL_CLICK);
            b.buttonColor = interfaceBoxColor;
            chooserLabel(b.text, 'a' + i, kept[(size_t)(first + i)], suffix, width);
            b.hotkeys[0] = 'a' + i;
            b.hotkeys[1] = 'A' + i;
            b.x = x;
            b.y = (int16_t)(top + 1 + i);
        }
        int buttonCount = n;
        // With more than one page both arrows are in the array on every page, the first and the
        // last included.
        if (keptCount > CHOOSER_PAGE) {
            pageButton(&buttons[n], UP_ARROW_GLYPH, pageButtonX, top, first > 0, ARROW_UP, '8',
                       PAGE_UP_KEY);
            pageButton(&buttons[n + 1], DOWN_ARROW_GLYPH, pageButtonX, (int16_t)(top + n + 1),
                       first + CHOOSER_PAGE < keptCount, ARROW_DOWN, '2', PAGE_DOWN_KEY);
            buttonCount = n + 2;
        }

        auto box = std::make_unique<screenPicture>();
        clearDisplayBuffer(&box->cells);
        printString(prompt, x, (int16_t)(top - 1), &itemMessageColor, &interfaceBoxColor,
                    &box->cells);
        // From the prompt's row, one above top, down to the lower arrow's row: n + 3 rows, with
        // one column more on the left.
        rectangularShading((int16_t)(x - 1), (int16_t)(top - 1), (int16_t)(width + 1),
                           (int16_t)(n + 3), &interfaceBoxColor, 95, &box->cells);
        overlayDisplayBuffer(&box->cells, nullptr);
        const int16_t chosen = buttonInputLoop(buttons, (int16_t)buttonCount, x, top,
                                               (int16_t)width, (int16_t)(n + 2), nullptr);
        // Before the answer is looked at, so that the box is gone whichever way the round ends.
        overlayDisplayBuffer(&savedScreen->cells, nullptr);

        if (chosen >= 0 && chosen < n) {
            // Copied out before release frees the listing.
            copyText(path, kept[(size_t)(first + chosen)].path, PATH_MAX_LENGTH);
            release();
            return true;
        }
        // Without arrows there is no button n, and the test of buttonCount keeps such a value from
        // turning a page.
        if (chosen == n && buttonCount > n) {
            first -= CHOOSER_PAGE;
        } else if (chosen == n + 1 && buttonCount > n) {
            first += CHOOSER_PAGE;
        } else {
            // Any other result, such as a negative one, calls the choice off.
            release();
            return false;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The alert

void dialogAlert(const char *message) {
    displayStreamScope displayStream;
    button ok;
    initializeButton(&ok);
    copyText(ok.text, "     OK     ", BUTTON_TEXT_LENGTH);
    // Return or space answers the box as well as a click on the button.
    ok.hotkeys[0] = KEY_RETURN;
    ok.hotkeys[1] = ' ';
    auto savedScreen = std::make_unique<screenPicture>();
    // savedScreen is not filled here, unlike in dialogChooseFile: printTextBox is handed the
    // buffer, and what it holds afterwards is laid back over the screen to remove the box.
    printTextBox(message, 33, 11, 33, &white, &interfaceBoxColor, &savedScreen->cells, &ok, 1);
    overlayDisplayBuffer(&savedScreen->cells, nullptr);
}
