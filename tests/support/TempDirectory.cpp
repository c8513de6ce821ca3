// Runs a test inside a fresh scratch directory that is removed afterwards.
#include "support/TempDirectory.h"

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

// Moves the whole process into a new directory from mkdtemp, so relative paths in a test land
// there. If mkdtemp fails, /tmp itself is used.
scratchDirectory::scratchDirectory() {
    char previous[PATH_MAX];
    if (getcwd(previous, sizeof(previous)) != nullptr) {
        previousDirectory = previous;
    }
    char pattern[] = "/tmp/varnok-test-XXXXXX";
    const char *made = mkdtemp(pattern);
    directory = made ? made : "/tmp";
    if (chdir(directory.c_str()) != 0) {
        // Keeps path() in step with where the process still is.
        directory = previousDirectory;
    }
}

scratchDirectory::~scratchDirectory() {
    // Leaves the directory before deleting it. The prefix test keeps the recursive delete away
    // from the constructor's two fallbacks, /tmp and the previous directory.
    if (!previousDirectory.empty() && chdir(previousDirectory.c_str()) == 0 &&
        directory.rfind("/tmp/varnok-test-", 0) == 0) {
        std::error_code ignored;
        // Gives the owner's rights back in case a test took them away, which would block the
        // removal.
        std::filesystem::permissions(directory, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(directory, ignored);
    }
}

std::string readWholeFile(const std::string &path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream contents;
    contents << file.rdbuf();
    return contents.str();
}

void writeWholeFile(const std::string &path, const std::string &contents) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << contents;
}
