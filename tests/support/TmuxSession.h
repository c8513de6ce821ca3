// Runs a command in a tmux pane on a tmux server of its own, types keys into it and reads its
// screen back. The server is killed when the session ends.
#pragma once

#include <string>
#include <vector>

class tmuxSession {
public:
    // command: a shell command line; terminalType: the pane's TERM.
    tmuxSession(const std::string &command, int columns, int rows,
                const std::string &terminalType = "tmux-256color");
    ~tmuxSession();
    tmuxSession(const tmuxSession &) = delete;
    tmuxSession &operator=(const tmuxSession &) = delete;

    // The pane's text, one line per row (with escapes: its colours as SGR sequences too).
    std::string screen(bool withEscapes = false) const;
    // The pane's text with the lines that scrolled off above it.
    std::string screenAndHistory() const;
    // Reads the screen until it holds text; false after timeoutMs.
    bool waitForScreen(const std::string &text, int timeoutMs = 5000) const;
    // Keys by tmux name ("k", "Enter", "C-c", "F12").
    void sendKeys(const std::vector<std::string> &keys) const;
    // Raw bytes, as a terminal would send them.
    void sendBytes(const std::string &bytes) const;
    void resize(int columns, int rows) const;
    // The process id of the command (the child of the pane's shell), for signals.
    int commandPid() const;
    // Waits for the command to end; its exit status, or -1 when it is still running after
    // timeoutMs.
    int waitForExit(int timeoutMs = 5000) const;

    bool started() const { return running; }

private:
    // Runs tmux on this session's server; its standard output.
    std::string tmux(const std::vector<std::string> &arguments, int *status = nullptr) const;

    std::string serverName;
    std::string configPath;
    std::string statusPath; // the shell writes the command's exit status here
    bool running = false;
};

// True when the tmux program can be run here.
bool tmuxAvailable();
