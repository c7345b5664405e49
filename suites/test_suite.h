// EPD test-suite runner: searches every position that names a best move and
// sorts it into right.epd or wrong.epd by whether the answer is among them.
#pragma once

#include <cstdint>

class Engine;

// Longest suite line read; a longer one is skipped whole.
constexpr int SuiteLineLimit = 383;

// Runs the suite at path, giving think budget clock units and depth_limit
// for every position. 1 after a run, 0 when the file cannot be opened.
int run_test_suite(Engine& engine, const char* path, int64_t budget, int depth_limit);

// The command line's test-suite mode: seconds per position, depth limit 60.
int run_suite_mode(Engine& engine, const char* path, int seconds);

// The "runsuite" command: takes the whole input line, builds the path
// ".\tests\" + word + ".epd" and runs it with the loop's time budget and
// depth limit.
void command_runsuite(Engine& engine, const char* line);
