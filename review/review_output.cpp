#include "review/review_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// Tries of a fresh name beside the output before giving up.
constexpr int NameTries = 100;

// The folder part of name with its slash ("" for the working directory) and the rest.
std::pair<std::string, std::string> split_name(const std::string& name) {
    const size_t slash = name.rfind('/');
    if (slash == std::string::npos) return {"", name};
    return {name.substr(0, slash + 1), name.substr(slash + 1)};
}

}  // namespace

ReviewOutput::~ReviewOutput() { discard(); }

void ReviewOutput::discard() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!beside_.empty()) ::unlink(beside_.c_str());
    beside_.clear();
}

bool ReviewOutput::open() {
    discard();
    struct stat info {};
    if (::lstat(name_.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        why_ = std::strerror(EISDIR);
        return false;
    }
    const auto [folder, base] = split_name(name_);
    if (base.empty()) {
        why_ = std::strerror(EISDIR);
        return false;
    }
    // A hidden name of this process; O_EXCL makes a new file or fails, and
    // never follows a link that stands there. The mode is narrowed by the umask.
    for (int attempt = 0; attempt < NameTries; ++attempt) {
        const std::string candidate = folder + "." + base + "." + std::to_string(::getpid()) + "." +
                                      std::to_string(attempt) + ".part";
        const int fd =
            ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) {
            fd_ = fd;
            beside_ = candidate;
            return true;
        }
        if (errno != EEXIST) break;
    }
    why_ = std::strerror(errno);
    return false;
}

bool ReviewOutput::replace(const std::string& text) {
    if (fd_ < 0) {
        if (why_.empty()) why_ = std::strerror(EBADF);
        return false;
    }
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd_, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            why_ = std::strerror(n < 0 ? errno : ENOSPC);
            discard();
            return false;
        }
        done += static_cast<size_t>(n);
    }
    const int closed = ::close(fd_);
    fd_ = -1;
    if (closed != 0 || ::rename(beside_.c_str(), name_.c_str()) != 0) {
        why_ = std::strerror(errno);
        discard();
        return false;
    }
    beside_.clear();
    return true;
}
