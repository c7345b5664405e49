#include "tools/match/engine_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <thread>

namespace match {

namespace {

void close_fd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

int remaining_ms(EngineProcess::Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<EngineProcess::Millis>(deadline - EngineProcess::Clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

}  // namespace

EngineProcess::EngineProcess(const std::string& binary, const std::string& directory,
                             const std::vector<std::string>& args) {
    // A child that stops reading must not kill the test with SIGPIPE.
    ::signal(SIGPIPE, SIG_IGN);

    int in_pipe[2], out_pipe[2], err_pipe[2];
    if (::pipe2(in_pipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    if (::pipe2(out_pipe, O_CLOEXEC) != 0) {
        ::close(in_pipe[0]), ::close(in_pipe[1]);
        throw std::runtime_error("pipe failed");
    }
    if (::pipe2(err_pipe, O_CLOEXEC) != 0) {
        ::close(in_pipe[0]), ::close(in_pipe[1]), ::close(out_pipe[0]), ::close(out_pipe[1]);
        throw std::runtime_error("pipe failed");
    }

    std::vector<std::string> argv_text = {binary};
    argv_text.insert(argv_text.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argv_text) argv.push_back(a.data());
    argv.push_back(nullptr);

    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        // dup2 clears close-on-exec on the copies, so only the three standard
        // descriptors reach the program.
        ::dup2(in_pipe[0], 0);
        ::dup2(out_pipe[1], 1);
        ::dup2(err_pipe[1], 2);
        if (::chdir(directory.c_str()) != 0) ::_exit(126);
        ::signal(SIGPIPE, SIG_DFL);
        ::execv(binary.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(in_pipe[0]);
    ::close(out_pipe[1]);
    ::close(err_pipe[1]);
    in_fd_ = in_pipe[1];
    out_fd_ = out_pipe[0];
    err_fd_ = err_pipe[0];
}

EngineProcess::~EngineProcess() { kill(); }

bool EngineProcess::send_raw(const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        if (in_fd_ < 0) return false;
        const ssize_t n = ::write(in_fd_, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

bool EngineProcess::send(const std::string& line) { return send_raw(line + "\n"); }

void EngineProcess::close_input() { close_fd(in_fd_); }

bool EngineProcess::pump(Millis timeout) {
    pollfd fds[2];
    nfds_t count = 0;
    if (out_fd_ >= 0) fds[count++] = {out_fd_, POLLIN, 0};
    if (err_fd_ >= 0) fds[count++] = {err_fd_, POLLIN, 0};
    if (count == 0) return false;
    const int ready = ::poll(fds, count, static_cast<int>(timeout.count()));
    if (ready <= 0) return false;
    bool got = false;
    for (nfds_t i = 0; i < count; ++i) {
        if ((fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
        char buffer[8192];
        const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
        std::string& target = fds[i].fd == out_fd_ ? out_buffer_ : err_text_;
        if (n > 0) {
            target.append(buffer, static_cast<size_t>(n));
            got = true;
        } else if (n == 0 || errno != EINTR) {
            if (fds[i].fd == out_fd_)
                close_fd(out_fd_);
            else
                close_fd(err_fd_);
            got = true;
        }
    }
    return got;
}

bool EngineProcess::has_line() const {
    return out_buffer_.find('\n') != std::string::npos || (out_fd_ < 0 && !out_buffer_.empty());
}

std::optional<std::string> EngineProcess::poll_line() {
    while (!has_line() && pump(Millis(0))) {
    }
    if (!has_line()) return std::nullopt;
    const size_t end = out_buffer_.find('\n');
    std::string line = out_buffer_.substr(0, end);
    out_buffer_.erase(0, end == std::string::npos ? std::string::npos : end + 1);
    return line;
}

std::optional<std::string> EngineProcess::read_line(Millis timeout) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        if (auto line = poll_line()) return line;
        if (output_ended()) return std::nullopt;
        const int left = remaining_ms(deadline);
        if (left == 0) return std::nullopt;
        pump(Millis(left));
    }
}

std::optional<std::string> EngineProcess::read_until(
    const std::function<bool(const std::string&)>& done, Millis timeout,
    std::vector<std::string>* seen) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        auto line = read_line(Millis(remaining_ms(deadline)));
        if (!line) return std::nullopt;
        if (seen) seen->push_back(*line);
        if (done(*line)) return line;
    }
}

std::vector<std::string> EngineProcess::read_for(Millis quiet, Millis total) {
    std::vector<std::string> lines;
    const auto deadline = Clock::now() + total;
    for (;;) {
        const int left = remaining_ms(deadline);
        auto line = read_line(Millis(std::min<int>(left, static_cast<int>(quiet.count()))));
        if (!line) break;
        lines.push_back(*line);
        if (left == 0) break;
    }
    return lines;
}

std::optional<size_t> EngineProcess::wait_any(const std::vector<EngineProcess*>& processes,
                                              Millis timeout) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        for (size_t i = 0; i < processes.size(); ++i) {
            EngineProcess& p = *processes[i];
            while (!p.has_line() && p.pump(Millis(0))) {
            }
            if (p.has_line() || p.output_ended()) return i;
        }
        const int left = remaining_ms(deadline);
        if (left == 0) return std::nullopt;
        std::vector<pollfd> fds;
        for (EngineProcess* p : processes) {
            if (p->out_fd_ >= 0) fds.push_back({p->out_fd_, POLLIN, 0});
            if (p->err_fd_ >= 0) fds.push_back({p->err_fd_, POLLIN, 0});
        }
        if (fds.empty()) return std::nullopt;
        ::poll(fds.data(), fds.size(), left);
    }
}

void EngineProcess::drain_errors() {
    while (err_fd_ >= 0) {
        pollfd fd = {err_fd_, POLLIN, 0};
        if (::poll(&fd, 1, 0) <= 0) break;
        char buffer[8192];
        const ssize_t n = ::read(err_fd_, buffer, sizeof buffer);
        if (n > 0)
            err_text_.append(buffer, static_cast<size_t>(n));
        else if (n == 0 || errno != EINTR)
            close_fd(err_fd_);
    }
}

const std::string& EngineProcess::error_text() {
    drain_errors();
    return err_text_;
}

std::optional<int> EngineProcess::wait_exit(Millis timeout) {
    const auto deadline = Clock::now() + timeout;
    while (!reaped_) {
        int status = 0;
        const pid_t r = ::waitpid(pid_, &status, WNOHANG);
        if (r == pid_) {
            reaped_ = true;
            exit_status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
            break;
        }
        if (r < 0 && errno != EINTR) {
            reaped_ = true;
            exit_status_ = -1;
            break;
        }
        if (remaining_ms(deadline) == 0) return std::nullopt;
        // Keep the pipes drained: a process blocked writing its last output
        // could not end otherwise.
        if (!pump(Millis(10))) std::this_thread::sleep_for(Millis(1));
    }
    // Collect what the process wrote before it ended.
    while (pump(Millis(0))) {
    }
    return exit_status_;
}

void EngineProcess::kill() {
    close_fd(in_fd_);
    if (pid_ > 0 && !reaped_) {
        ::kill(pid_, SIGKILL);
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        reaped_ = true;
        exit_status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    }
    close_fd(out_fd_);
    close_fd(err_fd_);
}

}  // namespace match
