// Runs a built program as a child of the test, with its environment changed as asked and its
// standard output thrown away, for tests that drive it from outside (a window, a signal).
#pragma once

#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

class childProgram {
public:
    // arguments[0] is the program's path; its standard output goes to outputPath, or nowhere.
    childProgram(const std::vector<std::string> &arguments,
                 const std::vector<std::pair<std::string, std::string>> &environment,
                 const std::string &outputPath = "/dev/null");
    // A program still running is killed.
    ~childProgram();
    childProgram(const childProgram &) = delete;
    childProgram &operator=(const childProgram &) = delete;

    void sendSignal(int signal) const;
    // The exit status (128 + the signal for a program that a signal ended), or -1 while it
    // still runs after timeoutMs.
    int waitForExit(int timeoutMs);

private:
    pid_t pid = -1;
    int exitStatus = -1;
};

void sleepMilliseconds(int ms);
// Waits until a file of that name exists; false after timeoutMs.
bool waitForFile(const std::string &path, int timeoutMs);
