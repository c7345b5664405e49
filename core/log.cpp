#include "core/log.h"

std::ofstream log_stream;

void open_log() {
    if (log_stream.is_open()) log_stream.close();
    // Emptied once, then written in append mode: every write lands at the
    // file's end, so two processes in one folder each add their lines whole
    // instead of writing at their own offsets over (or past) the other's.
    { std::ofstream empty("log.txt", std::ios::out | std::ios::trunc); }
    log_stream.open("log.txt", std::ios::out | std::ios::app);
}

void open_log_if_present() {
    if (std::ifstream("log.txt")) open_log();
}

void close_log() {
    if (log_stream.is_open()) log_stream.close();
}
