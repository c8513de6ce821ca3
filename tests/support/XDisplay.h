// An X display of a test's own, and keys typed and clicks made into it through its XTest
// extension as a player at that display would make them. The X libraries are loaded when first
// needed, so that nothing else of the tests depends on them.
#pragma once

#include <string>
#include <sys/types.h>

// An Xvfb server on a free display of its choosing, stopped when the object goes.
class virtualDisplay {
public:
    explicit virtualDisplay(const char *screen = "1280x1024x24");
    ~virtualDisplay();
    virtualDisplay(const virtualDisplay &) = delete;
    virtualDisplay &operator=(const virtualDisplay &) = delete;

    bool installed = false;  // an Xvfb program was found
    std::string displayName; // ":1"; empty when no server runs

private:
    pid_t server = -1;
};

// With VARNOK_PICTURES naming a directory, saves what the display shows there under the name,
// for a person to look at (with ImageMagick's import, when it is installed).
void keepScreenPicture(const std::string &displayName, const std::string &name);

class xTyping {
public:
    explicit xTyping(const std::string &displayName);
    ~xTyping();
    xTyping(const xTyping &) = delete;
    xTyping &operator=(const xTyping &) = delete;

    // False when the libraries, the display or its XTest extension are missing.
    bool ready() const { return display != nullptr; }
    // Moves the pointer to a point of the screen, where the window to type into lies.
    void pointTo(int x, int y);
    // Presses and releases the left button where the pointer is; waits pauseMs afterwards.
    void clickLeft(int pauseMs = 60);
    // Presses and releases the key of a keysym name ("k", "Up", "KP_4", "space"), with shift
    // held when asked; waits pauseMs afterwards.
    void type(const std::string &keysymName, bool shift = false, int pauseMs = 60);
    // Types a printable character as on a US keyboard: '~' is shift and the grave key.
    void typeCharacter(char c, int pauseMs = 60);
    // The key with control held.
    void typeWithControl(const std::string &keysymName, int pauseMs = 60);
    // Waits until a window of the display is shown; false after timeoutMs.
    bool waitForWindow(int timeoutMs);
    // Asks every top-level window of the display to close, as a window manager's close button
    // does (WM_DELETE_WINDOW); the number of windows asked.
    int closeTopLevelWindows();

private:
    void typeWithModifier(const std::string &keysymName, const char *modifier, int pauseMs);

    void *display = nullptr;
};
