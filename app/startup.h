// Start-up: the command line's modes and the banner.
#pragma once

#include <cstdint>
#include <string>

#include "core/tests_folder.h"
#include "suites/bench_signature.h"

enum StartMode {
    ConsoleMode = 0,
    WinboardMode = 1,
    XboardMode = 2,
    SuiteMode = 3,
    UciMode = 4,
    BenchMode = 5,
    AnnotateMode = 6
};

constexpr size_t SuitePathSize = 4096;  // longest suite path, terminating zero included

struct StartOptions {
    StartMode mode = ConsoleMode;
    std::string suite_path = TestsPrefix;
    int seconds = 1;
    int bench_depth = 0;
    std::string games_path;     // the annotate mode's PGN file
    int64_t review_budget = 0;  // clock units per position
    std::string tables_path;    // a table file of material and piece-square values
};

constexpr const char* UsageLine =
    "usage: zar [winboard/xboard/uci] [bench [depth]] [annotate games.pgn [seconds]] "
    "[person.ini] [testsuite seconds]";

// Walks the arguments: the mode words, personality files (read as they are
// met), a table file (its first word "tables"; loaded once the tables are
// built) and a trailing "suite seconds" pair. False on an argument error; the
// caller then prints the usage line and ends.
bool walk_command_line(int argc, const char* const* argv, StartOptions& options);

// The bench line, "bench" or "bench depth", the whole command line. False
// when the first argument is not "bench"; otherwise true, with the mode set
// to BenchMode and the depth, or left as it was when the rest of the line is
// not one depth from 1 to BenchMaxDepth (the caller prints the usage line).
bool walk_bench_line(int argc, const char* const* argv, StartOptions& options);

// The annotate line, "annotate games.pgn [seconds]", the whole command line.
// False when the first argument is not "annotate"; otherwise true, with the
// mode set to AnnotateMode, the file and the budget, or the mode left as it
// was when the rest of the line is not a file name and a number of seconds
// (the caller prints the usage line).
bool walk_annotate_line(int argc, const char* const* argv, StartOptions& options);

// The console banner: title, empty line, hint, empty line.
void print_banner();
