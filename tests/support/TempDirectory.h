// Runs a test inside a fresh scratch directory that is removed afterwards.
#pragma once

#include <string>

class scratchDirectory {
public:
    scratchDirectory();
    ~scratchDirectory();
    scratchDirectory(const scratchDirectory &) = delete;
    scratchDirectory &operator=(const scratchDirectory &) = delete;

    const std::string &path() const { return directory; }

private:
    std::string directory;
    std::string previousDirectory;
};

// The whole contents of a file; empty when it cannot be read.
std::string readWholeFile(const std::string &path);
void writeWholeFile(const std::string &path, const std::string &contents);
