// An engine process to converse with: started in a chosen directory with its
// standard input, output and error on pipes, fed one line at a time and read
// one line at a time with a time-out, killed when the object goes. For
// dialogues where the next line depends on the last answer (two engines
// playing each other, a game fed move by move); the match runner plays its
// games through it and the end-to-end tests drive zar with it.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace match {

class EngineProcess {
   public:
    using Clock = std::chrono::steady_clock;
    using Millis = std::chrono::milliseconds;

    // Starts binary in directory with the arguments (program name not
    // included). Throws std::runtime_error when the process cannot be made.
    EngineProcess(const std::string& binary, const std::string& directory,
                  const std::vector<std::string>& args = {});
    ~EngineProcess();
    EngineProcess(const EngineProcess&) = delete;
    EngineProcess& operator=(const EngineProcess&) = delete;

    // Writes the text and a line end. False when the process no longer reads.
    bool send(const std::string& line);
    // Writes the bytes as they are (no line end added).
    bool send_raw(const std::string& bytes);
    // Ends the process's standard input.
    void close_input();

    // The next complete output line (line end removed), waiting at most
    // timeout. Nothing when the time runs out or the output has ended; the
    // last line of an output that ends without a line end is returned too.
    std::optional<std::string> read_line(Millis timeout);
    // A complete line already received, without waiting.
    std::optional<std::string> poll_line();
    // Reads lines until one satisfies done (that line is returned) or the
    // time runs out; every line read, the matching one included, is appended
    // to seen when given.
    std::optional<std::string> read_until(const std::function<bool(const std::string&)>& done,
                                          Millis timeout, std::vector<std::string>* seen = nullptr);
    // Reads lines until nothing more arrives for quiet (or total has passed).
    std::vector<std::string> read_for(Millis quiet, Millis total);

    // True once the output has ended (the process closed it or died).
    bool output_ended() const { return out_fd_ < 0; }
    // Waits for the process to end: its exit code, minus the signal number
    // when a signal ended it, or nothing when it is still running at the
    // time-out (it is then left running).
    std::optional<int> wait_exit(Millis timeout);
    // Kills the process (if still running) and reaps it.
    void kill();

    // Everything the process has written on standard error so far.
    const std::string& error_text();
    pid_t pid() const { return pid_; }

    // Waits until one of the processes has a complete line (or its output
    // ended); the index of the first such process, or nothing at the time-out.
    static std::optional<size_t> wait_any(const std::vector<EngineProcess*>& processes,
                                          Millis timeout);

   private:
    // Reads what is available on both pipes, waiting at most timeout for
    // the first byte. False when nothing was read before the time-out.
    bool pump(Millis timeout);
    bool has_line() const;
    void drain_errors();

    pid_t pid_ = -1;
    int in_fd_ = -1;
    int out_fd_ = -1;
    int err_fd_ = -1;
    bool reaped_ = false;
    int exit_status_ = 0;
    std::string out_buffer_;
    std::string err_text_;
};

}  // namespace match
