// Runs a command in a tmux pane on a tmux server of its own.
#include "support/TmuxSession.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// Runs a program found on the PATH; its standard output and exit status.
std::string runCommand(const std::vector<std::string> &arguments, int *status) {
    // When no pipe can be made, *status is left as it was, which is why callers start it at -1.
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        return "";
    }
    const pid_t child = fork();
    if (child == 0) {
        dup2(pipeEnds[1], STDOUT_FILENO);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        // A test run from inside tmux must not talk to that tmux.
        unsetenv("TMUX");
        std::vector<char *> argv;
        for (const std::string &argument : arguments) {
            argv.push_back(const_cast<char *>(argument.c_str()));
        }
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        // 127 is what a shell gives for a command it cannot find. _exit keeps the forked copy from
        // running the test program's exit handlers or flushing its buffers a second time.
        _exit(127);
    }
    // The parent must give up its write end, or the read below would never see the end of the
    // output.
    close(pipeEnds[1]);
    std::string output;
    char buffer[4096];
    ssize_t got;
    // Reads everything before waiting. Waiting first could hang for good once the child filled the
    // pipe and blocked.
    while ((got = read(pipeEnds[0], buffer, sizeof(buffer))) > 0) {
        output.append(buffer, (size_t)got);
    }
    close(pipeEnds[0]);
    int waited = 0;
    waitpid(child, &waited, 0);
    // A child ended by a signal has no exit status and is reported as -1.
    if (status) {
        *status = WIFEXITED(waited) ? WEXITSTATUS(waited) : -1;
    }
    return output;
}

// A file that cannot be opened reads as empty, which waitForExit takes as "not finished yet".
std::string readText(const std::string &path) {
    std::string text;
    FILE *file = fopen(path.c_str(), "r");
    if (file == nullptr) {
        return text;
    }
    char buffer[256];
    size_t got;
    while ((got = fread(buffer, 1, sizeof(buffer), file)) > 0) {
        text.append(buffer, got);
    }
    fclose(file);
    return text;
}

void sleepMilliseconds(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

} // namespace

// Asking for the version needs no server, and a missing program shows up as status 127.
bool tmuxAvailable() {
    int status = -1;
    runCommand({"tmux", "-V"}, &status);
    return status == 0;
}

tmuxSession::tmuxSession(const std::string &command, int columns, int rows,
                         const std::string &terminalType) {
    // The process id separates test programs running at the same time, the counter the sessions
    // within one: process 4242 names its first server "varnok-test-4242-0".
    static std::atomic<int> sessionsMade{0};
    serverName = "varnok-test-" + std::to_string(getpid()) + "-" + std::to_string(sessionsMade++);
    configPath = "/tmp/" + serverName + ".conf";
    statusPath = "/tmp/" + serverName + ".status";
    FILE *config = fopen(configPath.c_str(), "w");
    if (config == nullptr) {
        // Leaves running false, so started() tells the test that there is no session.
        return;
    }
    // A finished command leaves its pane, so that its last screen can still be read.
    fprintf(config, "set -g remain-on-exit on\nset -g default-terminal %s\n", terminalType.c_str());
    fclose(config);
    int status = -1;
    // The command and the echo travel as one argument, which the pane's shell runs as one line.
    // The echo comes right after the command, so $? is still the command's status.
    tmux({"new-session", "-d", "-s", "test", "-x", std::to_string(columns), "-y",
          std::to_string(rows), command + "; echo $? > " + statusPath},
         &status);
    running = status == 0;
}

tmuxSession::~tmuxSession() {
    // The server goes first, while the configuration file named on tmux's command line still
    // exists.
    tmux({"kill-server"});
    remove(configPath.c_str());
    remove(statusPath.c_str());
    // A killed server can leave its socket behind; every session has a server of its own.
    const char *socketDirectory = getenv("TMUX_TMPDIR");
    // tmux keeps the socket of a server named with -L in a directory for each user, under
    // TMUX_TMPDIR or else /tmp.
    const std::string socketPath = std::string(socketDirectory ? socketDirectory : "/tmp") +
                                   "/tmux-" + std::to_string(getuid()) + "/" + serverName;
    remove(socketPath.c_str());
}

std::string tmuxSession::tmux(const std::vector<std::string> &arguments, int *status) const {
    // Every call names the server again, because each one is a separate tmux process. These
    // options have to stand before the tmux command.
    std::vector<std::string> line = {"tmux", "-L", serverName, "-f", configPath};
    line.insert(line.end(), arguments.begin(), arguments.end());
    return runCommand(line, status);
}

std::string tmuxSession::screen(bool withEscapes) const {
    if (withEscapes) {
        return tmux({"capture-pane", "-p", "-e", "-t", "test"});
    }
    return tmux({"capture-pane", "-p", "-t", "test"});
}

std::string tmuxSession::screenAndHistory() const {
    return tmux({"capture-pane", "-p", "-S", "-", "-t", "test"});
}

bool tmuxSession::waitForScreen(const std::string &text, int timeoutMs) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // The screen is read before the clock is checked, so even a timeout of 0 looks once.
    while (screen().find(text) == std::string::npos) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        sleepMilliseconds(20);
    }
    return true;
}

void tmuxSession::sendKeys(const std::vector<std::string> &keys) const {
    std::vector<std::string> arguments = {"send-keys", "-t", "test"};
    arguments.insert(arguments.end(), keys.begin(), keys.end());
    tmux(arguments);
}

// Each byte goes as two hex digits, ESC as "1b", so tmux does not take any of them for a key name.
void tmuxSession::sendBytes(const std::string &bytes) const {
    std::vector<std::string> arguments = {"send-keys", "-t", "test", "-H"};
    for (const unsigned char byte : bytes) {
        char hex[4];
        snprintf(hex, sizeof(hex), "%02x", byte);
        arguments.push_back(hex);
    }
    tmux(arguments);
}

void tmuxSession::resize(int columns, int rows) const {
    tmux(
        {"resize-window", "-t", "test", "-x", std::to_string(columns), "-y", std::to_string(rows)});
}

// The pane's own process is the shell, which stays to run the echo; the command is the first child
// that Linux lists for it. The result is 0 when there is no child, and a caller must check for
// that, since signalling process 0 reaches its own process group.
int tmuxSession::commandPid() const {
    const std::string shell = tmux({"display-message", "-p", "-t", "test", "#{pane_pid}"});
    const int shellPid = atoi(shell.c_str());
    const std::string children = readText("/proc/" + std::to_string(shellPid) + "/task/" +
                                          std::to_string(shellPid) + "/children");
    return atoi(children.c_str());
}

int tmuxSession::waitForExit(int timeoutMs) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const std::string status = readText(statusPath);
        // The shell creates the file before echo writes to it, so an empty file is not an answer
        // yet. The closing newline shows that the number is complete.
        if (!status.empty() && status.back() == '\n') {
            return atoi(status.c_str());
        }
        if (std::chrono::steady_clock::now() > deadline) {
            return -1;
        }
        sleepMilliseconds(20);
    }
}
