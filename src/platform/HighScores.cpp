// The high-score file: 30 tab-separated rows of score, date and description.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sys/stat.h>

#include "Platform.h"
#include "Utilities.h"

// Keeps the score table in a text file and works on it through scoreBuffer, which the functions
// here share. saveHighScore and getHighScoresList both begin with loadScoreBuffer, which reads and
// sorts the rows and creates the file if it is missing, so changes made to the file between calls
// are picked up. saveHighScore then replaces one row and writes the whole table back, while
// dumpScores prints what getHighScoresList returns.
static const char *const highScoresFileName = "VarnokHighScores.txt";
static const char *const emptyEntryDescription = "(empty entry)";

struct scoreFileEntry {
    int32_t score = 0;
    int32_t date = 0;        // seconds since 1970-01-01 00:00 UTC
    char dateText[100] = ""; // "%Y-%m-%d" in local time, derived on every load
    char description[100] = "";
};

static scoreFileEntry scoreBuffer[HIGH_SCORE_COUNT];

// Set when the file exists but cannot be read: the table lives in memory only and the file is
// never rewritten, so an existing file is never lost.
static bool scoreFileUnreadable = false;

static void setDateText(scoreFileEntry *entry) {
    const time_t when = entry->date;
    struct tm local;
    // strftime returns 0 when the text does not fit and leaves the array's contents unspecified,
    // so both failures end in a fixed word.
    if (localtime_r(&when, &local) == nullptr ||
        strftime(entry->dateText, sizeof(entry->dateText), "%Y-%m-%d", &local) == 0) {
        strcpy(entry->dateText, "unknown");
    }
}

// Leaves dateText alone; loadScoreBuffer derives it for each row afterwards, empty ones included.
static void setEmptyEntry(scoreFileEntry *entry) {
    entry->score = 0;
    entry->date = 0;
    strcpy(entry->description, emptyEntryDescription);
}

static bool writeScoreRows(FILE *file) {
    for (int i = 0; i < HIGH_SCORE_COUNT; i++) {
        if (fprintf(file, "%d\t%d\t%s\n", (int)scoreBuffer[i].score, (int)scoreBuffer[i].date,
                    scoreBuffer[i].description) < 0) {
            return false;
        }
    }
    return true;
}

// Writes the table to a scratch file and renames it over the old one, so a failed write never
// leaves a truncated file behind.
static bool saveScoreBuffer() {
    if (scoreFileUnreadable) {
        return false;
    }
    char scratchName[64];
    snprintf(scratchName, sizeof(scratchName), "%s.new", highScoresFileName);
    FILE *file = fopen(scratchName, "w");
    if (file == nullptr) {
        return false;
    }
    const bool written = writeScoreRows(file);
    // fclose is tested first so that the file is closed even after a failed row, and because
    // buffered text may fail to be written only at that point. The rename is reached only if both
    // succeeded.
    if (fclose(file) != 0 || !written || rename(scratchName, highScoresFileName) != 0) {
        remove(scratchName);
        return false;
    }
    return true;
}

static void initScores() {
    for (int i = 0; i < HIGH_SCORE_COUNT; i++) {
        setEmptyEntry(&scoreBuffer[i]);
    }
    saveScoreBuffer();
}

// A decimal field of a row, range-checked to 32 bits; false for anything else.
static bool parseScoreField(const char *text, char **end, int32_t *value) {
    errno = 0;
    const long long parsed = strtoll(text, end, 10);
    // An end equal to text means that no digits were found. ERANGE catches numbers too large for
    // long long, the comparisons those beyond 32 bits, such as 2147483648.
    if (*end == text || errno == ERANGE || parsed < INT32_MIN || parsed > INT32_MAX) {
        return false;
    }
    *value = (int32_t)parsed;
    return true;
}

// Reads one whole line as a row: score, white space, date, white space, description. Anything
// malformed makes the row an empty one.
static void parseScoreRow(char *line, scoreFileEntry *entry) {
    char *cursor = line;
    char *end = nullptr;
    int32_t score = 0;
    int32_t date = 0;
    if (!parseScoreField(cursor, &end, &score) || (*end != '\t' && *end != ' ')) {
        setEmptyEntry(entry);
        return;
    }
    cursor = end;
    // cursor may still point at the separator, because strtoll skips leading white space.
    if (!parseScoreField(cursor, &end, &date)) {
        setEmptyEntry(entry);
        return;
    }
    cursor = end;
    // The newline is not skipped, so an empty description stays empty. "450\t86400\tEscaped\n"
    // gives score 450, date 86400 and a description of 7 characters.
    while (*cursor == '\t' || *cursor == ' ' || *cursor == '\r' || *cursor == '\v' ||
           *cursor == '\f') {
        cursor++;
    }
    entry->score = score;
    entry->date = date;
    const size_t length = strcspn(cursor, "\n");
    // Keeps at most 99 characters, which leaves one byte for the terminating zero.
    const size_t kept =
        length < sizeof(entry->description) - 1 ? length : sizeof(entry->description) - 1;
    memcpy(entry->description, cursor, kept);
    entry->description[kept] = '\0';
}

// Reads one line of any length; false at the end of the file.
static bool readWholeLine(FILE *file, char **line, size_t *capacity) {
    // getline enlarges the buffer as needed, so one buffer serves all rows and loadScoreBuffer
    // frees it once.
    return getline(line, capacity, file) != -1;
}

static int sortScoreBuffer() {
    scoreFileEntry sorted[HIGH_SCORE_COUNT];
    bool taken[HIGH_SCORE_COUNT] = {};
    for (int place = 0; place < HIGH_SCORE_COUNT; place++) {
        int best = -1;
        for (int i = 0; i < HIGH_SCORE_COUNT; i++) {
            // With >=, the later of two equal rows comes first: scores 50, 80, 80 in rows 0 to 2
            // are placed in the order 2, 1, 0.
            if (!taken[i] && (best < 0 || scoreBuffer[i].score >= scoreBuffer[best].score)) {
                best = i;
            }
        }
        sorted[place] = scoreBuffer[best];
        taken[best] = true;
    }
    int mostRecent = 0;
    int32_t mostRecentDate = 0;
    for (int i = 0; i < HIGH_SCORE_COUNT; i++) {
        scoreBuffer[i] = sorted[i];
        // The strict comparison reports the row nearest the top among equal dates, and row 0 if
        // all dates are 0.
        if (scoreBuffer[i].date > mostRecentDate) {
            mostRecentDate = scoreBuffer[i].date;
            mostRecent = i;
        }
    }
    return mostRecent;
}

static int loadScoreBuffer() {
    FILE *file = fopen(highScoresFileName, "r");
    if (file == nullptr) {
        struct stat status;
        // stat tells a missing file from one that exists but cannot be opened. The flag must be
        // set before initScores, whose save checks it.
        scoreFileUnreadable = stat(highScoresFileName, &status) == 0;
        initScores();
        file = scoreFileUnreadable ? nullptr : fopen(highScoresFileName, "r");
    } else {
        scoreFileUnreadable = false;
    }
    char *line = nullptr;
    size_t capacity = 0;
    for (int i = 0; i < HIGH_SCORE_COUNT; i++) {
        if (file != nullptr && readWholeLine(file, &line, &capacity)) {
            parseScoreRow(line, &scoreBuffer[i]);
        } else {
            // Also fills the table when the file has fewer than 30 rows.
            setEmptyEntry(&scoreBuffer[i]);
        }
        setDateText(&scoreBuffer[i]);
    }
    free(line);
    if (file != nullptr) {
        fclose(file);
    }
    return sortScoreBuffer();
}

bool saveHighScore(highScoreEntry theEntry) {
    loadScoreBuffer();
    int lowest = 0;
    for (int i = 1; i < HIGH_SCORE_COUNT; i++) {
        if (scoreBuffer[i].score < scoreBuffer[lowest].score) {
            lowest = i;
        }
    }
    // An equal score is let in, so a score of 0 can still take an empty row.
    if (theEntry.score < scoreBuffer[lowest].score) {
        return false;
    }
    // The row is replaced where it stands and saved unsorted; the next load puts it in order.
    scoreBuffer[lowest].score = theEntry.score;
    scoreBuffer[lowest].date = (int32_t)time(nullptr);
    copyText(scoreBuffer[lowest].description, theEntry.description,
             sizeof(scoreBuffer[lowest].description));
    return saveScoreBuffer();
}

int getHighScoresList(highScoreEntry returnList[HIGH_SCORE_COUNT]) {
    const int mostRecent = loadScoreBuffer();
    for (int i = 0; i < HIGH_SCORE_COUNT; i++) {
        returnList[i].score = scoreBuffer[i].score;
        copyText(returnList[i].date, scoreBuffer[i].dateText, sizeof(returnList[i].date));
        // The destination's size is passed because a description can have 99 characters in the
        // buffer but has 80 bytes in the returned entry.
        copyText(returnList[i].description, scoreBuffer[i].description,
                 sizeof(returnList[i].description));
    }
    return mostRecent;
}

void dumpScores() {
    highScoreEntry list[HIGH_SCORE_COUNT];
    getHighScoresList(list);
    for (int i = 0; i < HIGH_SCORE_COUNT; i++) {
        // Leaves out empty entries, whose score is 0.
        if (list[i].score > 0) {
            printf("%d\t%s\t%s\n", (int)list[i].score, list[i].date, list[i].description);
        }
    }
}
