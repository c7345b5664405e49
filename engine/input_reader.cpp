#include "engine/input_reader.h"

#include <unistd.h>

#include <cerrno>
#include <thread>
#include <utility>

namespace {
constexpr size_t BlockSize = 65536;
constexpr size_t LongestStandardLine = size_t{1} << 20;
}  // namespace

InputReader::InputReader(int fd, size_t longest) : fd_(fd), longest_(longest) {
    // A read can block for as long as the writer keeps the pipe open: the
    // thread is never joined, and ends with the process.
    std::thread(&InputReader::run, this).detach();
}

void InputReader::run() {
    char block[BlockSize];
    InputLine line;
    bool any = false;  // the line under way has a byte
    for (;;) {
        const ssize_t got = ::read(fd_, block, sizeof block);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        for (ssize_t i = 0; i < got; ++i) {
            const char c = block[i];
            if (c == '\n') {
                line.line_end = true;
                {
                    std::lock_guard<std::mutex> lock(mutex_);
                    lines_.push_back(std::move(line));
                }
                changed_.notify_all();
                line = InputLine{};
                any = false;
                continue;
            }
            any = true;
            if (line.text.size() < longest_)
                line.text.push_back(c);
            else
                line.too_long = true;
        }
    }
    std::lock_guard<std::mutex> lock(mutex_);
    if (any) lines_.push_back(std::move(line));
    ended_ = true;
    changed_.notify_all();
}

bool InputReader::next(InputLine& line) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return !lines_.empty() || ended_; });
    if (lines_.empty()) return false;
    line = std::move(lines_.front());
    lines_.pop_front();
    return true;
}

bool InputReader::try_next(InputLine& line) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (lines_.empty()) return false;
    line = std::move(lines_.front());
    lines_.pop_front();
    return true;
}

void InputReader::put_back(InputLine line) {
    std::lock_guard<std::mutex> lock(mutex_);
    lines_.push_front(std::move(line));
}

void InputReader::wait(const std::function<bool()>& done) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return !lines_.empty() || ended_ || done(); });
}

bool InputReader::wait_for(const std::function<bool()>& done, std::chrono::milliseconds most) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, most, [&] { return !lines_.empty() || ended_ || done(); });
}

void InputReader::wait_only_for(const std::function<bool()>& done) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return done(); });
}

void InputReader::wait_only_for(const std::function<bool()>& done, std::chrono::milliseconds most) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait_for(lock, most, [&] { return done(); });
}

void InputReader::wake() {
    { std::lock_guard<std::mutex> lock(mutex_); }
    changed_.notify_all();
}

bool InputReader::finished() {
    std::lock_guard<std::mutex> lock(mutex_);
    return ended_ && lines_.empty();
}

InputReader& standard_input() {
    // Never destroyed: the thread may still be blocked in a read while the
    // process exits.
    static InputReader* const reader = new InputReader(STDIN_FILENO, LongestStandardLine);
    return *reader;
}
