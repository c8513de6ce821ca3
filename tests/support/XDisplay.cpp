// An X display of a test's own, and keys typed and clicks made into it.
#include "support/XDisplay.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <X11/Xlib.h>

namespace {

// The few X and XTest calls the typing needs, looked up at run time. Displays and key codes
// are passed as the plain types the libraries use.
struct xFunctions {
    // A pointer stays null until its symbol is found, so none of them may be called before loaded
    // is known to be true.
    void *(*openDisplay)(const char *) = nullptr;
    int (*closeDisplay)(void *) = nullptr;
    unsigned long (*stringToKeysym)(const char *) = nullptr;
    unsigned char (*keysymToKeycode)(void *, unsigned long) = nullptr;
    int (*sync)(void *, int) = nullptr;
    // The arguments after the display are the key code, 1 for press or 0 for release, and a delay
    // in milliseconds.
    int (*fakeKey)(void *, unsigned int, int, unsigned long) = nullptr;
    // The first number is the screen, then come x, y and the delay.
    int (*fakeMotion)(void *, int, int, int, unsigned long) = nullptr;
    Window (*defaultRootWindow)(Display *) = nullptr;
    Status (*queryTree)(Display *, Window, Window *, Window *, Window **, unsigned int *) = nullptr;
    Atom (*internAtom)(Display *, const char *, Bool) = nullptr;
    Status (*sendEvent)(Display *, Window, Bool, long, XEvent *) = nullptr;
    int (*freeData)(void *) = nullptr;
    Status (*getWindowAttributes)(Display *, Window, XWindowAttributes *) = nullptr;
    // Takes the same arguments as fakeKey, with a button number in place of the key code.
    int (*fakeButton)(void *, unsigned int, int, unsigned long) = nullptr;
    // True only when all the pointers above were found, so this one test covers them all.
    bool loaded = false;
};

// The first call loads the libraries and later calls return the same table. A failed load is kept
// as well and not tried again. The library handles are never closed, which keeps the pointers
// valid until the program ends.
const xFunctions &functions() {
    static xFunctions f = [] {
        xFunctions found;
        // RTLD_NOW resolves every symbol at once, so a broken library fails here and not in the
        // middle of a test. RTLD_GLOBAL offers its symbols to libraries loaded later.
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
        found.defaultRootWindow = (Window(*)(Display *))dlsym(x11, "XDefaultRootWindow");
        found.queryTree = (Status(*)(Display *, Window, Window *, Window *, Window **,
                                     unsigned int *))dlsym(x11, "XQueryTree");
        found.internAtom = (Atom(*)(Display *, const char *, Bool))dlsym(x11, "XInternAtom");
        found.sendEvent =
            (Status(*)(Display *, Window, Bool, long, XEvent *))dlsym(x11, "XSendEvent");
        found.freeData = (int (*)(void *))dlsym(x11, "XFree");
        found.getWindowAttributes =
            (Status(*)(Display *, Window, XWindowAttributes *))dlsym(x11, "XGetWindowAttributes");
        found.fakeButton =
            (int (*)(void *, unsigned int, int, unsigned long))dlsym(xtest, "XTestFakeButtonEvent");
        // A window may go away between listing it and asking about it: the failed request
        // then only answers false instead of ending the test program.
        using errorHandler = int (*)(Display *, XErrorEvent *);
        auto setErrorHandler = (errorHandler(*)(errorHandler))dlsym(x11, "XSetErrorHandler");
        if (setErrorHandler != nullptr) {
            // Xlib keeps one handler for the whole process, so this one also serves connections
            // opened elsewhere in the test program. The symbol is optional and does not count
            // towards loaded.
            setErrorHandler([](Display *, XErrorEvent *) { return 0; });
        }
        found.loaded = found.openDisplay && found.closeDisplay && found.stringToKeysym &&
                       found.keysymToKeycode && found.sync && found.fakeKey && found.fakeMotion &&
                       found.fakeButton && found.defaultRootWindow && found.queryTree &&
                       found.internAtom && found.sendEvent && found.freeData &&
                       found.getWindowAttributes;
        return found;
    }();
    return f;
}

// Full paths, tried in this order, because execl does not search PATH.
const char *const xvfbCandidates[] = {"/usr/bin/Xvfb", "/usr/local/bin/Xvfb"};

} // namespace

// A test can tell three outcomes apart: installed is false when there is no program, installed is
// true with an empty displayName when the server did not come up, and otherwise displayName can be
// connected to.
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
    // The server chooses a free display itself and writes its number down a pipe once it
    // takes connections, so that two tests starting servers at once never share one.
    int report[2];
    if (pipe(report) != 0) {
        return;
    }
    // The write end keeps its number through fork and exec, so the server can be told it as text:
    // descriptor 5 becomes the argument "5".
    const std::string fd = std::to_string(report[1]);
    // When fork fails server is -1: the loop below is skipped, the name stays empty and the
    // destructor has nothing to stop.
    server = fork();
    if (server == 0) {
        // The server ends with the test, however the test ends.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        close(report[0]);
        // Keeps the server's messages out of the test's output. The display number is not
        // affected, as it goes through the pipe.
        freopen("/dev/null", "w", stdout);
        freopen("/dev/null", "w", stderr);
        execl(program, program, "-displayfd", fd.c_str(), "-screen", "0", screen, "-nolisten",
              "tcp", (char *)nullptr);
        // Reached only when execl fails. _exit leaves without running the test program's exit
        // handlers or flushing its copied output buffers a second time.
        _exit(127);
    }
    // The parent must give up its own write end. Otherwise a server that dies would never produce
    // an end of file, and the loop would sit out its whole timeout.
    close(report[1]);
    std::string number;
    pollfd ready = {report[0], POLLIN, 0};
    // The ten seconds count for each byte and not for the whole number. When the server writes
    // "12" and a newline, number becomes "12" and the name ":12"; an end of file makes read return
    // 0 and ends the loop.
    while (server > 0 && poll(&ready, 1, 10000) == 1) {
        char c;
        if (read(report[0], &c, 1) != 1 || c == '\n') {
            break;
        }
        number += c;
    }
    close(report[0]);
    if (!number.empty()) {
        displayName = ":" + number;
    }
}

virtualDisplay::~virtualDisplay() {
    // The check matters because kill with -1 would signal every process the user may signal.
    if (server > 0) {
        kill(server, SIGTERM);
        // Waiting reaps the child, so no zombie is left and the server is gone before the
        // destructor returns.
        waitpid(server, nullptr, 0);
    }
}

void keepScreenPicture(const std::string &displayName, const std::string &name) {
    const char *directory = getenv("VARNOK_PICTURES");
    if (directory == nullptr || directory[0] == '\0') {
        return;
    }
    const std::string path = std::string(directory) + "/" + name;
    const std::string command =
        "import -display " + displayName + " -window root '" + path + "' 2>/dev/null";
    // A missing import program and a failed picture both give a non-zero status; the remove then
    // clears away anything half written.
    if (system(command.c_str()) != 0) {
        remove(path.c_str());
    }
}

// When the libraries are missing or the display does not open, display stays null and the other
// methods return at once without doing anything.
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
    // Screen -1 means the one the pointer is on, and the delay is 0.
    functions().fakeMotion(display, -1, x, y, 0);
    // XSync sends the buffered requests and waits until the server has handled them; the 0 keeps
    // events already received in the queue.
    functions().sync(display, 0);
}

void xTyping::clickLeft(int pauseMs) {
    if (!display) {
        return;
    }
    // Button 1 goes down (1) and then up (0).
    functions().fakeButton(display, 1, 1, 0);
    functions().fakeButton(display, 1, 0, 0);
    functions().sync(display, 0);
    // Gives the program under test time to react. usleep counts microseconds, so 60 becomes 60000.
    usleep((useconds_t)pauseMs * 1000);
}

// Presses and releases the key with the modifier (a keysym name, or none) held around it.
void xTyping::typeWithModifier(const std::string &keysymName, const char *modifier, int pauseMs) {
    if (!display) {
        return;
    }
    const xFunctions &f = functions();
    // The name becomes a keysym and the keysym a key code, which depends on the display's
    // keyboard. A keysym that no key carries gives 0.
    const unsigned int code = f.keysymToKeycode(display, f.stringToKeysym(keysymName.c_str()));
    const unsigned int modifierCode =
        modifier ? f.keysymToKeycode(display, f.stringToKeysym(modifier)) : 0;
    // Leaves before the modifier is pressed, so that it cannot stay held down.
    if (code == 0) {
        return;
    }
    // The modifier goes down first and comes up last: '~' is sent as Shift_L down, grave down,
    // grave up, Shift_L up. With code 0 it is left out.
    if (modifierCode) {
        f.fakeKey(display, modifierCode, 1, 0);
    }
    f.fakeKey(display, code, 1, 0);
    f.fakeKey(display, code, 0, 0);
    if (modifierCode) {
        f.fakeKey(display, modifierCode, 0, 0);
    }
    f.sync(display, 0);
    usleep((useconds_t)pauseMs * 1000);
}

void xTyping::type(const std::string &keysymName, bool shift, int pauseMs) {
    typeWithModifier(keysymName, shift ? "Shift_L" : nullptr, pauseMs);
}

void xTyping::typeWithControl(const std::string &keysymName, int pauseMs) {
    typeWithModifier(keysymName, "Control_L", pauseMs);
}

// The top-level windows of the display.
static std::vector<Window> topLevelWindows(Display *x) {
    const xFunctions &f = functions();
    Window rootReturn = 0, parent = 0;
    Window *children = nullptr;
    unsigned int count = 0;
    std::vector<Window> windows;
    // The children of the root window are the top-level windows. A failed query gives an empty
    // list.
    if (f.queryTree(x, f.defaultRootWindow(x), &rootReturn, &parent, &children, &count)) {
        windows.assign(children, children + count);
    }
    // Xlib allocated the array, so it is given back with XFree once copied; it is null when there
    // are no windows.
    if (children) {
        f.freeData(children);
    }
    return windows;
}

bool xTyping::waitForWindow(int timeoutMs) {
    if (!display) {
        return false;
    }
    // Looks once even with a timeout of 0. With 200 it looks five times, at 0, 50, 100, 150 and
    // 200, and sleeps after each failed look.
    for (int waited = 0; waited <= timeoutMs; waited += 50) {
        for (Window window : topLevelWindows((Display *)display)) {
            XWindowAttributes attributes = {};
            // A window that exists but is not mapped yet does not count, nor does one that
            // vanished after it was listed.
            if (functions().getWindowAttributes((Display *)display, window, &attributes) &&
                attributes.map_state == IsViewable) {
                return true;
            }
        }
        usleep(50000);
    }
    return false;
}

int xTyping::closeTopLevelWindows() {
    if (!display) {
        return 0;
    }
    const xFunctions &f = functions();
    Display *x = (Display *)display;
    const std::vector<Window> windows = topLevelWindows(x);
    const Atom protocols = f.internAtom(x, "WM_PROTOCOLS", False);
    const Atom deleteWindow = f.internAtom(x, "WM_DELETE_WINDOW", False);
    for (Window window : windows) {
        XEvent event = {};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = protocols;
        // Format 32 makes the data an array of longs, also where a long has 64 bits.
        event.xclient.format = 32;
        event.xclient.data.l[0] = (long)deleteWindow;
        event.xclient.data.l[1] = CurrentTime;
        // With an empty event mask the message goes to the client that created the window,
        // whichever events that client selected.
        f.sendEvent(x, window, False, NoEventMask, &event);
    }
    f.sync(display, 0);
    // Counts the windows asked, not those that closed; hidden ones are included.
    return (int)windows.size();
}

// Looks in the table first, then handles capitals, and otherwise uses the character as its own
// keysym name, which holds for digits and small letters. Other punctuation needs a row in the
// table, because its keysym name is a word.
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
        // A capital shares its key with the small letter, so 'Q' is sent as "q" with shift.
        type(std::string(1, (char)(c - 'A' + 'a')), true, pauseMs);
        return;
    }
    type(std::string(1, c), false, pauseMs);
}
