// Runs a built program as a child of the test.
#include "support/ChildProgram.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Starts a program by fork and exec and follows it through its pid. The constructor returns in the
// parent at once, so callers learn how far the child has got through waitForFile or waitForExit.
// exitStatus stays -1 until waitForExit has reaped the child, and sendSignal and the destructor
// act only while it is negative, since the pid of a reaped child may be given to another process.
void sleepMilliseconds(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

bool waitForFile(const std::string &path, int timeoutMs) {
    for (int waited = 0; waited <= timeoutMs; waited += 50) {
        if (std::filesystem::exists(path)) {
            return true;
        }
        sleepMilliseconds(50);
    }
    return false;
}

childProgram::childProgram(const std::vector<std::string> &arguments,
                           const std::vector<std::pair<std::string, std::string>> &environment,
                           const std::string &outputPath) {
    pid = fork();
    if (pid == 0) {
        for (const auto &[name, value] : environment) {
            setenv(name.c_str(), value.c_str(), 1);
        }
        // Only standard output is redirected; error output still goes where the test's goes. _exit
        // skips the exit handlers and unwritten buffers inherited from the parent.
        if (freopen(outputPath.c_str(), "w", stdout) == nullptr) {
            _exit(126);
        }
        std::vector<char *> argv;
        for (const std::string &argument : arguments) {
            argv.push_back(const_cast<char *>(argument.c_str()));
        }
        // execv needs the closing null and does not search PATH.
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
}

childProgram::~childProgram() {
    if (pid > 0 && exitStatus < 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
}

void childProgram::sendSignal(int signal) const {
    if (pid > 0 && exitStatus < 0) {
        kill(pid, signal);
    }
}

int childProgram::waitForExit(int timeoutMs) {
    if (exitStatus >= 0) {
        return exitStatus;
    }
    for (int waited = 0; waited <= timeoutMs; waited += 10) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return exitStatus;
        }
        sleepMilliseconds(10);
    }
    return -1;
}
