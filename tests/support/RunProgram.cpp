// Runs a built program with arguments and captures its standard output, its standard error and
// its exit status.
#include "support/RunProgram.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

programResult runProgram(const std::string &program, const std::vector<std::string> &arguments) {
    programResult result;
    int outputEnds[2];
    int errorEnds[2];
    if (pipe(outputEnds) != 0) {
        return result;
    }
    if (pipe(errorEnds) != 0) {
        close(outputEnds[0]);
        close(outputEnds[1]);
        return result;
    }
    const pid_t child = fork();
    if (child == 0) {
        dup2(outputEnds[1], STDOUT_FILENO);
        dup2(errorEnds[1], STDERR_FILENO);
        close(outputEnds[0]);
        close(outputEnds[1]);
        close(errorEnds[0]);
        close(errorEnds[1]);
        std::vector<char *> argv;
        argv.push_back(const_cast<char *>(program.c_str()));
        for (const std::string &argument : arguments) {
            argv.push_back(const_cast<char *>(argument.c_str()));
        }
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    close(outputEnds[1]);
    close(errorEnds[1]);
    // Both pipes are read as they fill: a program that writes much to one of them while the
    // other is not read would otherwise block for ever.
    pollfd ends[2] = {{outputEnds[0], POLLIN, 0}, {errorEnds[0], POLLIN, 0}};
    std::string *texts[2] = {&result.output, &result.errors};
    int open = 2;
    while (open > 0 && poll(ends, 2, -1) > 0) {
        for (int i = 0; i < 2; i++) {
            if (ends[i].fd < 0 || !(ends[i].revents & (POLLIN | POLLHUP | POLLERR))) {
                continue;
            }
            char buffer[4096];
            const ssize_t got = read(ends[i].fd, buffer, sizeof(buffer));
            if (got > 0) {
                texts[i]->append(buffer, (size_t)got);
            } else {
                close(ends[i].fd);
                ends[i].fd = -1;
                open--;
            }
        }
    }
    for (const pollfd &end : ends) {
        if (end.fd >= 0) {
            close(end.fd);
        }
    }
    int status = 0;
    waitpid(child, &status, 0);
    result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}
