// Small text and flag utilities.
#pragma once

#include <cstddef>
#include <cstdint>

// True when text ends with suffix exactly (case counts); an empty suffix always matches.
bool endswith(const char *text, const char *suffix);
// Appends source to destination only if the whole of it fits within capacity characters,
// terminator included; otherwise destination is left unchanged.
void append(char *destination, const char *source, int capacity);
bool stringsExactlyMatch(const char *a, const char *b);
// The number of the highest set bit of flag, 0 to 31; -1 for 0.
int unflag(uint32_t flag);
// Copies source into a destination of capacity characters, cutting it to fit; the result is
// always terminated.
void copyText(char *destination, const char *source, size_t capacity);
