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
    // test's own environment. ignoreHangUp: the program starts with the hang-up signal ignored,
    // as under nohup.
    pseudoTerminalProgram(const std::string &program,
                          const std::vector<std::pair<std::string, const char *>> &environment,
                          int columns, int rows, bool ignoreHangUp = false);
    ~pseudoTerminalProgram();
    pseudoTerminalProgram(const pseudoTerminalProgram &) = delete;
    pseudoTerminalProgram &operator=(const pseudoTerminalProgram &) = delete;

    // Reads until the output holds text (after byte `from`); false after timeoutMs.
    bool waitForOutput(const std::string &text, int timeoutMs, size_t from = 0);
    void type(const std::string &bytes);
    // Resizes the window; the program gets SIGWINCH.
    void resize(int columns, int rows);
    void sendSignal(int signal);
    // Closes the terminal's far end, as a terminal window that is closed does: the program's
    // input ends (and, unless it ignores it, it gets the hang-up signal).
    void closeTerminal();
    // Reads to the end and waits for the program; its exit status, or -1 when it did not end
    // normally within timeoutMs (it is then killed).
    int finish(int timeoutMs);

    const std::string &output() const { return written; }
    bool started() const { return child > 0; }
    pid_t pid() const { return child; }
    // The processor time the program used in all, once finish has seen it end.
    double cpuSeconds() const { return usedSeconds; }

private:
    // Reads what is available within timeoutMs; false at the end of the output.
    bool readSome(int timeoutMs);

    pid_t child = -1;
    int master = -1;
    std::string written;
    int exitStatus = -1;
    bool ended = false;
    double usedSeconds = 0;
};
