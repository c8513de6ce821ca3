// The key map file: pairs of words handed to the console's remapKey.
#include <cctype>
#include <cstdio>

#include "Platform.h"

// Reads keymap.txt line by line, cuts each line into words in place and passes the first two to
// the current console, which must be installed beforehand. Without the file, nothing is remapped.
void loadKeymap() {
    FILE *file = fopen("keymap.txt", "r");
    if (file == nullptr) {
        return;
    }
    char buffer[512];
    while (fgets(buffer, sizeof(buffer), file) != nullptr) {
        char *words[2] = {nullptr, nullptr};
        int wordCount = 0;
        bool betweenWords = true;
        for (char *c = buffer; *c != '\0'; c++) {
            // The cast is needed because isspace is undefined for negative char values.
            if (isspace((unsigned char)*c)) {
                *c = '\0';
                betweenWords = true;
            } else if (betweenWords) {
                // Words after the second are ignored.
                if (wordCount < 2) {
                    words[wordCount] = c;
                }
                wordCount++;
                betweenWords = false;
            }
        }
        if (words[0] && words[1] && words[0][0] != '#' && currentConsole.remapKey) {
            currentConsole.remapKey(words[0], words[1]);
        }
    }
    fclose(file);
}
