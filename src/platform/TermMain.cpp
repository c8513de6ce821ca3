// The terminal program: its command line, then the curses terminal.
#include "CommandLine.h"
#include "CursesConsole.h"

int main(int argc, char **argv) {
    frontEndDescription frontEnd;
    frontEnd.console = &cursesConsole;
    frontEnd.graphical = false;
    return varnokMain(argc, argv, frontEnd);
}
