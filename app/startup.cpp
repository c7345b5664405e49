#include "app/startup.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "core/personality.h"
#include "engine/time_control.h"
#include "eval/table_file.h"
#include "review/annotate.h"

namespace {

constexpr const char* BannerTitle = "ZAR 1.0";

// atoi without its overflow: the leading number of the text, 0 if none.
long long leading_number(const char* text) {
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(text, &end, 10);
    return end == text ? 0 : v;
}

bool can_open(const std::string& name) {
    std::ifstream in(name);
    return static_cast<bool>(in);
}

}  // namespace

bool walk_command_line(int argc, const char* const* argv, StartOptions& options) {
    int n = argc;
    int i = 1;
    while (i < n) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "winboard") == 0) {
            options.mode = WinboardMode;
            ++i;
        } else if (std::strcmp(arg, "xboard") == 0) {
            options.mode = XboardMode;
            ++i;
        } else if (std::strcmp(arg, "uci") == 0) {
            options.mode = UciMode;
            ++i;
        } else if (const long long secs = leading_number(argv[n - 1]); secs > 0) {
            // A trailing "suite seconds" pair; the argument under examination
            // is looked at again once the pair is off the list.
            if (n - 1 <= 1) return false;
            const std::string path = std::string(TestsPrefix) + argv[n - 2] + ".epd";
            if (path.size() >= SuitePathSize || !can_open(path)) return false;
            options.suite_path = path;
            options.seconds = secs > INT_MAX ? INT_MAX : static_cast<int>(secs);
            options.mode = SuiteMode;
            n -= 2;
        } else if (is_table_file(arg)) {
            options.tables_path = arg;
            ++i;
        } else {
            // A file that cannot serve as a personality (missing, a folder,
            // a device, too large, binary) is a bad argument.
            const PersonalityFile read = load_personality(arg, personality);
            if (read != PersonalityFile::Read && read != PersonalityFile::NoEntry) return false;
            ++i;
        }
    }
    return true;
}

bool walk_bench_line(int argc, const char* const* argv, StartOptions& options) {
    if (argc < 2 || std::strcmp(argv[1], "bench") != 0) return false;
    if (argc > 3) return true;
    int depth = BenchDepth;
    if (argc == 3) {
        char* end = nullptr;
        errno = 0;
        const long v = std::strtol(argv[2], &end, 10);
        if (end == argv[2] || *end != '\0' || errno != 0 || v < 1 || v > BenchMaxDepth) return true;
        depth = static_cast<int>(v);
    }
    options.mode = BenchMode;
    options.bench_depth = depth;
    return true;
}

bool walk_annotate_line(int argc, const char* const* argv, StartOptions& options) {
    if (argc < 2 || std::strcmp(argv[1], "annotate") != 0) return false;
    if (argc < 3 || argc > 4) return true;
    int64_t budget = static_cast<int64_t>(DefaultReviewSeconds * ClockUnitsPerSecond);
    if (argc == 4 && !read_review_seconds(argv[3], budget)) return true;
    options.mode = AnnotateMode;
    options.games_path = argv[2];
    options.review_budget = budget;
    return true;
}

void print_banner() { std::printf("%s\n\ntype: help for instructions\n\n", BannerTitle); }
