// The developer's log, log.txt in the working directory: time allocation
// notes, search summaries and game markers. Standard output is for the user.
#pragma once

#include <fstream>

extern std::ofstream log_stream;

// Opens log.txt for writing, dropping any earlier content; what is written
// then goes to the end of the file, wherever another process left it.
void open_log();
// Under a graphical interface the log is written only when asked for: when
// log.txt already stands in the working directory (it is then rewritten).
void open_log_if_present();
// Flushes and closes the log; writing to it afterwards does nothing.
void close_log();
