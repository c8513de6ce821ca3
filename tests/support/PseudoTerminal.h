// Runs a built program on a pseudo-terminal of its own: what it writes is read back raw, bytes
// are typed into it, and the window can be resized under it.
#pragma once

#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

class pseudoTerminalProgram {
public:
    // environment: variables to set (a value) or to remove (nullptr value), on top of the
    // test's own environment.
    pseudoTerminalProgram(const std::string &program,
                          const std::vector<std::pair<std::string, const char *>> &environment,
                          int columns, int rows);
    ~pseudoTerminalProgram();
    pseudoTerminalProgram(const pseudoTerminalProgram &) = delete;
    pseudoTerminalProgram &operator=(const pseudoTerminalProgram &) = delete;

    // Reads until the output holds text (after byte `from`); false after timeoutMs.
    bool waitForOutput(const std::string &text, int timeoutMs, size_t from = 0);
    // Reads until the program has written at least that many bytes; false after timeoutMs.
    bool waitForOutputLength(size_t bytes, int timeoutMs);
    void type(const std::string &bytes);
    // Resizes the window; the program gets SIGWINCH.
    void resize(int columns, int rows);
    void sendSignal(int signal);
    // Reads to the end and waits for the program; its exit status, or -1 when it did not end
    // normally within timeoutMs (it is then killed).
    int finish(int timeoutMs);

    const std::string &output() const { return written; }
    bool started() const { return child > 0; }

private:
    // Reads what is available within timeoutMs; false at the end of the output.
    bool readSome(int timeoutMs);

    pid_t child = -1;
    int master = -1;
    std::string written;
    int exitStatus = -1;
    bool ended = false;
};
