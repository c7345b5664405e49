// Start-up: the command line's modes and the banner.
#pragma once

#include <string>

#include "core/tests_folder.h"

enum StartMode { ConsoleMode = 0, WinboardMode = 1, XboardMode = 2, SuiteMode = 3, UciMode = 4 };

constexpr size_t SuitePathSize = 4096;  // longest suite path, terminating zero included

struct StartOptions {
    StartMode mode = ConsoleMode;
    std::string suite_path = TestsPrefix;
    int seconds = 1;
};

constexpr const char* UsageLine = "usage: zar [winboard/xboard/uci] [person.ini] [testsuite seconds]";

// Walks the arguments: the mode words, personality files (read as they are
// met) and a trailing "suite seconds" pair. False on an argument error; the
// caller then prints the usage line and ends.
bool walk_command_line(int argc, const char* const* argv, StartOptions& options);

// The console banner: title, empty line, hint, empty line.
void print_banner();
