// Small text and flag utilities.
#include "Utilities.h"

#include <cstring>

// Stateless helpers for terminated strings and flag words; when text does not fit, append writes
// nothing, while copyText cuts it.
bool endswith(const char *text, const char *suffix) {
    const size_t textLength = strlen(text);
    const size_t suffixLength = strlen(suffix);
    return textLength >= suffixLength &&
           memcmp(text + textLength - suffixLength, suffix, suffixLength) == 0;
}

void append(char *destination, const char *source, int capacity) {
    const size_t destinationLength = strlen(destination);
    const size_t sourceLength = strlen(source);
    // A negative capacity would turn huge as size_t, so its sign is tested first.
    if (capacity > 0 && destinationLength + sourceLength < (size_t)capacity) {
        memcpy(destination + destinationLength, source, sourceLength + 1);
    }
}

bool stringsExactlyMatch(const char *a, const char *b) {
    return strcmp(a, b) == 0;
}

int unflag(uint32_t flag) {
    for (int i = 31; i >= 0; i--) {
        // Scanning down from bit 31, the first nonzero shift is the highest set bit: 0x14 gives 4.
        if (flag >> i) {
            return i;
        }
    }
    return -1;
}

void copyText(char *destination, const char *source, size_t capacity) {
    // Without this return, capacity - 1 below would wrap around to the largest size_t.
    if (capacity == 0) {
        return;
    }
    const size_t length = strnlen(source, capacity - 1);
    memcpy(destination, source, length);
    destination[length] = '\0';
}
