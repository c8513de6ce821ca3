// The collector behind listFiles, declared for its tests.
#pragma once

#include "Platform.h"

// Collects names while the directory is read. Until committed, each entry's path holds the
// offset of its name in the name block, so that the block may move when it grows.
struct filelist {
    fileEntry *files = nullptr;
    char *names = nullptr;
    int count = 0;
    int capacity = 0;      // entries allocated, 64 at creation
    int namesUsed = 0;     // bytes used in the name block
    int namesCapacity = 0; // bytes allocated, 4096 at creation
};

filelist *newFilelist();
// Appends a copy of name; null when memory runs out (the list is then unchanged).
fileEntry *addfile(filelist *list, const char *name);
// Turns the offsets into pointers and hands out the entry array and the name block.
fileEntry *commitFilelist(filelist *list, char **namesBlock);
// Releases the collector only; the blocks it handed out belong to the caller.
void freeFilelist(filelist *list);
