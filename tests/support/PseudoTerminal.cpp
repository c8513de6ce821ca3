// Runs a built program on a pseudo-terminal of its own.
#include "support/PseudoTerminal.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// Forks a program onto a new pseudo-terminal and keeps the master end, through which the later
// calls read, type and resize. What is read is appended to one growing string, so a wait can
// search the output from a chosen byte and nothing read is lost. Reading happens only inside
// waitForOutput and finish, both through readSome. Once finish has reaped the child it sets ended,
// and from then on sendSignal and the destructor leave the process id alone.
pseudoTerminalProgram::pseudoTerminalProgram(
    const std::string &program,
    const std::vector<std::pair<std::string, const char *>> &environment, int columns, int rows,
    bool ignoreHangUp) {
    struct winsize size = {};
    size.ws_col = (unsigned short)columns;
    size.ws_row = (unsigned short)rows;
    child = forkpty(&master, nullptr, nullptr, &size);
    if (child == 0) {
        if (ignoreHangUp) {
            // An ignored signal stays ignored across exec, so setting it in the child before execl
            // is enough.
            signal(SIGHUP, SIG_IGN);
        }
        for (const auto &[name, value] : environment) {
            if (value != nullptr) {
                setenv(name.c_str(), value, 1);
            } else {
                unsetenv(name.c_str());
            }
        }
        execl(program.c_str(), program.c_str(), (char *)nullptr);
        // Reached only when execl fails; _exit skips the exit handlers inherited from the test
        // process, and finish then returns 127.
        _exit(127);
    }
}

pseudoTerminalProgram::~pseudoTerminalProgram() {
    if (child > 0 && !ended) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
    if (master >= 0) {
        close(master);
    }
}

bool pseudoTerminalProgram::readSome(int timeoutMs) {
    if (master < 0) {
        // Sleeping for the timeout keeps a caller that polls in a loop, such as finish, from
        // spinning once the terminal is closed.
        usleep((useconds_t)timeoutMs * 1000);
        return false;
    }
    struct pollfd poller = {master, POLLIN, 0};
    if (poll(&poller, 1, timeoutMs) <= 0) {
        // A quiet interval is not the end of the output, so the caller goes on until its own
        // deadline.
        return true;
    }
    char buffer[4096];
    const ssize_t got = read(master, buffer, sizeof(buffer));
    if (got <= 0) {
        return false; // EIO once the program and its terminal are gone
    }
    written.append(buffer, (size_t)got);
    return true;
}

bool pseudoTerminalProgram::waitForOutput(const std::string &text, int timeoutMs, size_t from) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (written.find(text, from) == std::string::npos) {
        if (master < 0 || std::chrono::steady_clock::now() > deadline || !readSome(20)) {
            return written.find(text, from) != std::string::npos;
        }
    }
    return true;
}

void pseudoTerminalProgram::type(const std::string &bytes) {
    if (master >= 0 && write(master, bytes.data(), bytes.size()) < 0) {
        return;
    }
}

void pseudoTerminalProgram::resize(int columns, int rows) {
    struct winsize size = {};
    size.ws_col = (unsigned short)columns;
    size.ws_row = (unsigned short)rows;
    ioctl(master, TIOCSWINSZ, &size);
}

void pseudoTerminalProgram::closeTerminal() {
    if (master >= 0) {
        close(master);
        master = -1;
    }
}

void pseudoTerminalProgram::sendSignal(int signal) {
    if (child > 0 && !ended) {
        kill(child, signal);
    }
}

int pseudoTerminalProgram::finish(int timeoutMs) {
    if (child <= 0) {
        return -1;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!ended) {
        // The output is drained while waiting: a program blocked on a full terminal buffer would
        // never get to exit.
        readSome(20);
        int status = 0;
        struct rusage usage = {};
        if (wait4(child, &status, WNOHANG, &usage) == child) {
            ended = true;
            exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            usedSeconds = (double)usage.ru_utime.tv_sec + (double)usage.ru_utime.tv_usec / 1e6 +
                          (double)usage.ru_stime.tv_sec + (double)usage.ru_stime.tv_usec / 1e6;
            break;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            return -1;
        }
    }
    // What the program wrote just before it ended.
    while (master >= 0) {
        struct pollfd poller = {master, POLLIN, 0};
        // readSome also returns true when nothing came, so poll has to end this loop.
        if (poll(&poller, 1, 0) <= 0 || !readSome(0)) {
            break;
        }
    }
    return exitStatus;
}
