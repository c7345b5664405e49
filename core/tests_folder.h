// The folder tests/ of the working directory: the test suites are read from
// it and their result files written into it.
#pragma once

constexpr const char* TestsPrefix = "tests/";

// Creates the folder when it is missing, so that result files can be
// written. A failure (a file of that name, no permission) is left to the
// opens that follow, which report it.
void make_tests_folder();
