// varnok-sdl run as a player runs it.
#include "support/SdlPrograms.h"

#include <cstdlib>

#include "support/XDisplay.h"

std::unique_ptr<childProgram> startSdlProgram(const std::string &displayName,
                                              const std::vector<std::string> &arguments,
                                              const std::string &outputPath) {
    const char *asanOptions = getenv("ASAN_OPTIONS");
    std::vector<std::string> line = {VARNOK_SDL_PROGRAM, "--data-dir", VARNOK_SOURCE_DIR};
    line.insert(line.end(), arguments.begin(), arguments.end());
    auto program = std::make_unique<childProgram>(
        line,
        std::vector<std::pair<std::string, std::string>>{
            {"DISPLAY", displayName},
            {"SDL_VIDEODRIVER", "x11"},
            {"ASAN_OPTIONS", std::string(asanOptions ? asanOptions : "") + ":detect_leaks=0"}},
        outputPath);
    // Keys typed before the window is shown would be lost: it is waited for, then drawn.
    xTyping watcher(displayName);
    watcher.waitForWindow(20000);
    sleepMilliseconds(1000);
    return program;
}
