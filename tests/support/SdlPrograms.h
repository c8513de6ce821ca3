// varnok-sdl run as a player runs it, in a window on an X display of the test's own.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "support/ChildProgram.h"

// Starts the program with the data directory of the sources and the arguments, on the display,
// its standard output written to outputPath; returns once its window is shown and drawn. The leak
// check is off in it: the X libraries keep allocations of their own until the program ends.
std::unique_ptr<childProgram> startSdlProgram(const std::string &displayName,
                                              const std::vector<std::string> &arguments,
                                              const std::string &outputPath = "/dev/null");
