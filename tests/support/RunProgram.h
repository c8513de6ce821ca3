// Runs a built program with arguments and captures its standard output and exit status.
#pragma once

#include <string>
#include <vector>

struct programResult {
    std::string output;
    int exitStatus = -1;
};

programResult runProgram(const std::string &program, const std::vector<std::string> &arguments);
