// An X display of a test's own, and keys typed and clicks made into it.
#include "support/XDisplay.h"

#include <csignal>
#include <cstdio>
#include <dlfcn.h>
#include <filesystem>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The few X and XTest calls the typing needs, looked up at run time. Displays and key codes
// are passed as the plain types the libraries use.
struct xFunctions {
    void *(*openDisplay)(const char *) = nullptr;
    int (*closeDisplay)(void *) = nullptr;
    unsigned long (*stringToKeysym)(const char *) = nullptr;
    unsigned char (*keysymToKeycode)(void *, unsigned long) = nullptr;
    int (*sync)(void *, int) = nullptr;
    int (*fakeKey)(void *, unsigned int, int, unsigned long) = nullptr;
    int (*fakeMotion)(void *, int, int, int, unsigned long) = nullptr;
    int (*fakeButton)(void *, unsigned int, int, unsigned long) = nullptr;
    bool loaded = false;
};

const xFunctions &functions() {
    static xFunctions f = [] {
        xFunctions found;
        void *x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_GLOBAL);
        void *xtest = dlopen("libXtst.so.6", RTLD_NOW | RTLD_GLOBAL);
        if (x11 == nullptr || xtest == nullptr) {
            return found;
        }
        found.openDisplay = (void *(*)(const char *))dlsym(x11, "XOpenDisplay");
        found.closeDisplay = (int (*)(void *))dlsym(x11, "XCloseDisplay");
        found.stringToKeysym = (unsigned long (*)(const char *))dlsym(x11, "XStringToKeysym");
        found.keysymToKeycode =
            (unsigned char (*)(void *, unsigned long))dlsym(x11, "XKeysymToKeycode");
        found.sync = (int (*)(void *, int))dlsym(x11, "XSync");
        found.fakeKey =
            (int (*)(void *, unsigned int, int, unsigned long))dlsym(xtest, "XTestFakeKeyEvent");
        found.fakeMotion =
            (int (*)(void *, int, int, int, unsigned long))dlsym(xtest, "XTestFakeMotionEvent");
        found.fakeButton =
            (int (*)(void *, unsigned int, int, unsigned long))dlsym(xtest, "XTestFakeButtonEvent");
        found.loaded = found.openDisplay && found.closeDisplay && found.stringToKeysym &&
                       found.keysymToKeycode && found.sync && found.fakeKey && found.fakeMotion &&
                       found.fakeButton;
        return found;
    }();
    return f;
}

const char *const xvfbCandidates[] = {"/usr/bin/Xvfb", "/usr/local/bin/Xvfb"};

} // namespace

virtualDisplay::virtualDisplay(const char *screen) {
    const char *program = nullptr;
    for (const char *candidate : xvfbCandidates) {
        if (access(candidate, X_OK) == 0) {
            program = candidate;
            break;
        }
    }
    if (program == nullptr) {
        return;
    }
    installed = true;
    for (int display = 140 + getpid() % 50; display < 400 && displayName.empty(); display++) {
        const std::string lock = "/tmp/.X" + std::to_string(display) + "-lock";
        const std::string socket = "/tmp/.X11-unix/X" + std::to_string(display);
        if (std::filesystem::exists(lock) || std::filesystem::exists(socket)) {
            continue;
        }
        const std::string name = ":" + std::to_string(display);
        server = fork();
        if (server == 0) {
            // The server ends with the test, however the test ends.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            freopen("/dev/null", "w", stdout);
            freopen("/dev/null", "w", stderr);
            execl(program, program, name.c_str(), "-screen", "0", screen, "-nolisten", "tcp",
                  (char *)nullptr);
            _exit(127);
        }
        for (int wait = 0; wait < 200 && server > 0; wait++) {
            if (std::filesystem::exists(socket)) {
                displayName = name;
                break;
            }
            int status;
            if (waitpid(server, &status, WNOHANG) == server) {
                server = -1; // it could not take this display; the next one is tried
            }
            usleep(50000);
        }
    }
}

virtualDisplay::~virtualDisplay() {
    if (server > 0) {
        kill(server, SIGTERM);
        waitpid(server, nullptr, 0);
    }
}

xTyping::xTyping(const std::string &displayName) {
    if (functions().loaded) {
        display = functions().openDisplay(displayName.c_str());
    }
}

xTyping::~xTyping() {
    if (display) {
        functions().closeDisplay(display);
    }
}

void xTyping::pointTo(int x, int y) {
    if (!display) {
        return;
    }
    functions().fakeMotion(display, -1, x, y, 0);
    functions().sync(display, 0);
}

void xTyping::clickLeft(int pauseMs) {
    if (!display) {
        return;
    }
    functions().fakeButton(display, 1, 1, 0);
    functions().fakeButton(display, 1, 0, 0);
    functions().sync(display, 0);
    usleep((useconds_t)pauseMs * 1000);
}

void xTyping::type(const std::string &keysymName, bool shift, int pauseMs) {
    if (!display) {
        return;
    }
    const xFunctions &f = functions();
    const unsigned int code = f.keysymToKeycode(display, f.stringToKeysym(keysymName.c_str()));
    const unsigned int shiftCode = f.keysymToKeycode(display, f.stringToKeysym("Shift_L"));
    if (code == 0) {
        return;
    }
    if (shift) {
        f.fakeKey(display, shiftCode, 1, 0);
    }
    f.fakeKey(display, code, 1, 0);
    f.fakeKey(display, code, 0, 0);
    if (shift) {
        f.fakeKey(display, shiftCode, 0, 0);
    }
    f.sync(display, 0);
    usleep((useconds_t)pauseMs * 1000);
}

void xTyping::typeCharacter(char c, int pauseMs) {
    // The keysym names of the punctuation the game uses, and whether shift makes them.
    static const struct {
        char character;
        const char *keysym;
        bool shift;
    } named[] = {
        {' ', "space", false}, {',', "comma", false},        {'.', "period", false},
        {'~', "grave", true},  {'?', "slash", true},         {'<', "comma", true},
        {'>', "period", true}, {']', "bracketright", false}, {'\\', "backslash", false},
        {'&', "7", true},      {'\n', "Return", false},
    };
    for (const auto &entry : named) {
        if (entry.character == c) {
            type(entry.keysym, entry.shift, pauseMs);
            return;
        }
    }
    if (c >= 'A' && c <= 'Z') {
        type(std::string(1, (char)(c - 'A' + 'a')), true, pauseMs);
        return;
    }
    type(std::string(1, c), false, pauseMs);
}
