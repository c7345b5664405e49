// Standard input read on a thread of its own: lines go into a queue that the
// command loops take from, so that a search never reads input and a line
// can be answered while one runs. The input is read in blocks.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>

struct InputLine {
    std::string text;       // without its line end; at most the reader's longest
    bool line_end = false;  // false for the last line of an input that ends without one
    bool too_long = false;  // the line was longer than the reader keeps: the text is a part
};

class InputReader {
   public:
    // Lines longer than longest bytes are kept as their first longest bytes
    // and marked; the rest of such a line is read and dropped.
    // The reader must live as long as the process: its thread is not joined.
    explicit InputReader(int fd, size_t longest);
    InputReader(const InputReader&) = delete;
    InputReader& operator=(const InputReader&) = delete;

    // Waits for the next line. False once the input has ended and every
    // line was taken.
    bool next(InputLine& line);
    // The next line, when one is waiting; false at once otherwise.
    bool try_next(InputLine& line);
    // Puts a taken line back in front, to be taken again by the next call.
    void put_back(InputLine line);
    // Waits until a line waits, the input has ended, or done() holds (tested
    // under the reader's lock whenever wake is called).
    void wait(const std::function<bool()>& done);
    // As wait, for at most the given time: false when the time ran out first.
    bool wait_for(const std::function<bool()>& done, std::chrono::milliseconds most);
    // Waits until done() holds; lines that arrive meanwhile wait in the queue.
    void wait_only_for(const std::function<bool()>& done);
    // As wait_only_for, for at most the given time.
    void wait_only_for(const std::function<bool()>& done, std::chrono::milliseconds most);
    // Wakes the waits so they test their condition again.
    void wake();
    // True when the input has ended and no line waits.
    bool finished();

   private:
    void run();

    const int fd_;
    const size_t longest_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<InputLine> lines_;
    bool ended_ = false;
};

// The process's standard input, read from the first call on (tests that
// never read start no thread). Lines above a megabyte are marked too long.
InputReader& standard_input();
