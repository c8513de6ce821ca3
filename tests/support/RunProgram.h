// Runs a built program with arguments and captures its standard output, its standard error and
// its exit status.
#pragma once

#include <string>
#include <vector>

struct programResult {
    std::string output;
    std::string errors; // what it wrote to standard error
    int exitStatus = -1;
};

programResult runProgram(const std::string &program, const std::vector<std::string> &arguments);
