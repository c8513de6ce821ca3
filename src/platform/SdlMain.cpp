// The graphical program: its command line, then the SDL2 window.
#include "CommandLine.h"
#include "SdlConsole.h"

int main(int argc, char **argv) {
    frontEndDescription frontEnd;
    frontEnd.console = &sdlConsole;
    frontEnd.graphical = true;
    frontEnd.windowWidth = &windowWidth;
    frontEnd.fullScreen = &fullScreen;
    frontEnd.softwareRendering = &softwareRendering;
    return varnokMain(argc, argv, frontEnd);
}
