// The files of the working directory with their modification times, for the file chooser.
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>

#include "DirectoryListing.h"

// The entry count is handed out as a 16-bit number.
static const int maximumListedFiles = 32767;

// Collects the entries of the working directory in two growing blocks, one for the records and one
// for the names packed end to end. listFiles drives the steps: create the collector, add each
// entry with its time, commit, read the count, free the collector. Names are held as offsets until
// commitFilelist turns them into pointers, which must happen once, after the last addfile.
filelist *newFilelist() {
    filelist *list = (filelist *)calloc(1, sizeof(filelist));
    if (list == nullptr) {
        return nullptr;
    }
    list->capacity = 64;
    list->namesCapacity = 4096;
    list->files = (fileEntry *)malloc(sizeof(fileEntry) * (size_t)list->capacity);
    list->names = (char *)malloc((size_t)list->namesCapacity);
    if (list->files == nullptr || list->names == nullptr) {
        free(list->files);
        free(list->names);
        free(list);
        return nullptr;
    }
    return list;
}

fileEntry *addfile(filelist *list, const char *name) {
    const size_t length = strlen(name);
    if (list->count >= maximumListedFiles || length > (size_t)(INT32_MAX / 4)) {
        return nullptr;
    }
    // The name needs length + 1 bytes, so equality already calls for growth: with 4090 of 4096
    // bytes used, 5 characters fit, while 6 raise the capacity to 2 * (4096 + 6) = 8204.
    if ((size_t)list->namesUsed + length >= (size_t)list->namesCapacity) {
        const size_t newCapacity = 2 * ((size_t)list->namesCapacity + length);
        char *grown = (char *)realloc(list->names, newCapacity);
        if (grown == nullptr) {
            return nullptr;
        }
        list->names = grown;
        list->namesCapacity = (int)newCapacity;
    }
    if (list->count == list->capacity) {
        fileEntry *grown =
            (fileEntry *)realloc(list->files, sizeof(fileEntry) * (size_t)list->capacity * 2);
        if (grown == nullptr) {
            return nullptr;
        }
        list->files = grown;
        list->capacity *= 2;
    }
    // This pointer holds until the next addfile, whose realloc may move the array.
    fileEntry *entry = &list->files[list->count];
    entry->path = (char *)(intptr_t)list->namesUsed;
    memset(&entry->date, 0, sizeof(entry->date));
    memcpy(list->names + list->namesUsed, name, length + 1);
    list->namesUsed += (int)length + 1;
    list->count++;
    return entry;
}

fileEntry *commitFilelist(filelist *list, char **namesBlock) {
    for (int i = 0; i < list->count; i++) {
        list->files[i].path = list->names + (intptr_t)list->files[i].path;
    }
    *namesBlock = list->names;
    return list->files;
}

void freeFilelist(filelist *list) {
    free(list);
}

fileEntry *listFiles(int16_t *count, char **namesBlock) {
    *count = 0;
    *namesBlock = nullptr;
    filelist *list = newFilelist();
    if (list == nullptr) {
        return nullptr;
    }
    DIR *directory = opendir("./");
    if (directory == nullptr) {
        // freeFilelist releases just the collector, so the two blocks have to be freed first.
        free(list->files);
        free(list->names);
        freeFilelist(list);
        return nullptr;
    }
    for (struct dirent *entry = readdir(directory); entry != nullptr; entry = readdir(directory)) {
        struct stat status;
        if (stat(entry->d_name, &status) != 0) {
            continue;
        }
        fileEntry *added = addfile(list, entry->d_name);
        // An entry that could not be added is skipped; a time that cannot be converted leaves a
        // zeroed date.
        if (added != nullptr && localtime_r(&status.st_mtime, &added->date) == nullptr) {
            memset(&added->date, 0, sizeof(added->date));
        }
    }
    closedir(directory);
    fileEntry *files = commitFilelist(list, namesBlock);
    *count = (int16_t)list->count;
    // The count lives in the collector, so it has to be read before this call.
    freeFilelist(list);
    return files;
}
