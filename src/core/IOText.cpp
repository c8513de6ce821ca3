// Text shaping: lengths without colour escapes, escape-safe copies, capitals, wrapping and
// splitting into lines.
#include <cstring>
#include <string>
#include <vector>

#include "IO.h"
#include "Utilities.h"

// True when the byte at i opens a colour escape whose three value bytes are all there.
static bool wholeEscapeAt(const char *text, size_t i) {
    return text[i] == COLOR_ESCAPE && text[i + 1] && text[i + 2] && text[i + 3];
}

int16_t strLenWithoutEscapes(const char *text) {
    int length = 0;
    for (size_t i = 0; text[i] && length < INT16_MAX;) {
        if (text[i] == COLOR_ESCAPE) {
            if (!wholeEscapeAt(text, i)) {
                break;
            }
            i += COLOR_ESCAPE_LENGTH;
        } else {
            length++;
            i++;
        }
    }
    return (int16_t)length;
}

// The text fits up to its end or the capacity's last byte, which leaves room for the terminator.
// An escape is whole and has room exactly when its three value bytes lie within that length, so
// the copy stops before the first escape that does not; a value byte may equal the escape byte,
// so the search for the next escape starts after the values.
void copyTextWithoutSplittingEscapes(char *destination, const char *source, size_t capacity) {
    if (capacity == 0) {
        return;
    }
    const size_t length = strnlen(source, capacity - 1);
    size_t copied = 0;
    while (copied < length) {
        const void *escape = memchr(source + copied, COLOR_ESCAPE, length - copied);
        if (!escape) {
            copied = length;
            break;
        }
        const size_t at = (size_t)((const char *)escape - source);
        if (at + COLOR_ESCAPE_LENGTH > length) {
            copied = at;
            break;
        }
        copied = at + COLOR_ESCAPE_LENGTH;
    }
    memcpy(destination, source, copied);
    destination[copied] = '\0';
}

void appendTextWithoutSplittingEscapes(char *destination, const char *source, size_t capacity) {
    const size_t length = strnlen(destination, capacity);
    if (length + 1 >= capacity) {
        return;
    }
    copyTextWithoutSplittingEscapes(destination + length, source, capacity - length);
}

char upperCase(char letter) {
    return (letter >= 'a' && letter <= 'z') ? (char)(letter - 'a' + 'A') : letter;
}

void capitalizeAndPunctuateSentences(char *text, int16_t length) {
    bool lineStart = true;
    for (int i = 0; i < length && text[i];) {
        if (text[i] == COLOR_ESCAPE) {
            if (!wholeEscapeAt(text, i)) {
                return;
            }
            i += COLOR_ESCAPE_LENGTH;
            continue;
        }
        if (lineStart) {
            text[i] = upperCase(text[i]);
            lineStart = false;
        }
        if (text[i] == '"' && i + 1 < length && (text[i + 1] == ',' || text[i + 1] == '.')) {
            text[i] = text[i + 1];
            text[i + 1] = '"';
            i += 2;
            continue;
        }
        if (text[i] == '\n') {
            lineStart = true;
        }
        i++;
    }
}

void breakUpLongWordsIn(char *text, int16_t width, bool useHyphens, size_t capacity) {
    if (width < 1 || capacity == 0) {
        return;
    }
    if (width < 2) {
        useHyphens = false; // no room for a letter and its hyphen
    }
    std::string broken;
    broken.reserve(strlen(text) + 16); // grown once, with room for a few breaks
    int wordWidth = 0;
    for (size_t i = 0; text[i];) {
        if (text[i] == COLOR_ESCAPE) {
            if (!wholeEscapeAt(text, i)) {
                break;
            }
            broken.append(text + i, COLOR_ESCAPE_LENGTH);
            i += COLOR_ESCAPE_LENGTH;
            continue;
        }
        if (text[i] == ' ' || text[i] == '\n') {
            wordWidth = 0;
            broken += text[i++];
            continue;
        }
        if (!useHyphens && wordWidth >= width) {
            broken += '\n';
            wordWidth = 0;
        } else if (useHyphens && wordWidth >= width - 1) {
            // Break only when the word goes on after this character.
            size_t next = i + 1;
            while (wholeEscapeAt(text, next)) {
                next += COLOR_ESCAPE_LENGTH;
            }
            if (text[next] && text[next] != ' ' && text[next] != '\n' &&
                text[next] != COLOR_ESCAPE) {
                broken += "-\n";
                wordWidth = 0;
            }
        }
        broken += text[i++];
        wordWidth++;
    }
    copyTextWithoutSplittingEscapes(text, broken.c_str(), capacity);
}

// The visible width of the word that starts at i, and in *end the index of the space, newline or
// terminator after it. An escape cut short ends the text there.
static int wordWidthFrom(char *text, size_t i, size_t *end) {
    int width = 0;
    while (text[i] && text[i] != ' ' && text[i] != '\n') {
        if (text[i] == COLOR_ESCAPE) {
            if (!wholeEscapeAt(text, i)) {
                text[i] = '\0';
                break;
            }
            i += COLOR_ESCAPE_LENGTH;
        } else {
            width++;
            i++;
        }
    }
    *end = i;
    return width;
}

int16_t wrapText(char *out, const char *sourceText, int16_t width, size_t capacity) {
    if (capacity == 0) {
        return 0;
    }
    std::vector<char> work(capacity);
    copyTextWithoutSplittingEscapes(work.data(), sourceText, capacity);
    breakUpLongWordsIn(work.data(), width, true, capacity);
    char *text = work.data();

    int lines = 1;
    size_t i = 0;
    int column = wordWidthFrom(text, 0, &i);
    while (text[i] == ' ' || text[i] == '\n') {
        size_t end = 0;
        const int nextWidth = wordWidthFrom(text, i + 1, &end);
        if (text[i] == '\n') {
            lines++;
            column = nextWidth;
        } else if (column + 1 + nextWidth > width) {
            text[i] = '\n';
            lines++;
            column = nextWidth;
        } else {
            column += 1 + nextWidth;
        }
        i = end;
    }
    copyText(out, text, capacity);
    return (int16_t)lines;
}

// A line is put together up to the row's last byte only: a copy into the row reads no further.
void splitLines(int16_t lineCount, const char *text, char lines[][TEXT_ROW_LENGTH],
                int16_t bottomLine) {
    char lastEscape[COLOR_ESCAPE_LENGTH + 1] = "";
    const char *cursor = text;
    for (int k = 0; k < lineCount; k++) {
        char line[TEXT_ROW_LENGTH];
        size_t length = 0;
        const auto add = [&](const char *bytes, size_t count) {
            for (size_t i = 0; i < count && length < TEXT_ROW_LENGTH - 1; i++) {
                line[length++] = bytes[i];
            }
        };
        add(lastEscape, strlen(lastEscape));
        while (*cursor && *cursor != '\n') {
            if (*cursor == COLOR_ESCAPE) {
                if (!wholeEscapeAt(cursor, 0)) {
                    cursor += strlen(cursor); // decoding stops here
                    break;
                }
                memcpy(lastEscape, cursor, COLOR_ESCAPE_LENGTH);
                add(cursor, COLOR_ESCAPE_LENGTH);
                cursor += COLOR_ESCAPE_LENGTH;
            } else {
                add(cursor++, 1);
            }
        }
        line[length] = '\0';
        if (*cursor == '\n') {
            cursor++;
        }
        const int row = bottomLine - (lineCount - 1) + k;
        if (row >= 0) {
            copyTextWithoutSplittingEscapes(lines[row], line, TEXT_ROW_LENGTH);
        }
    }
}
