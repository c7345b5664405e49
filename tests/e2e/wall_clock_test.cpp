// The engine's time is the wall clock a GUI keeps: a search must end on
// time even when the engine shares its core with a busy process and gets
// only part of the processor. Both engine and busy loop are bound to one
// core with taskset (util-linux).
#include <gtest/gtest.h>
#include <sched.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/harness.h"
#include "tools/match/engine_process.h"

namespace {

#ifdef ZAR_BINARY

using match::EngineProcess;
using Millis = std::chrono::milliseconds;

// A middlegame far from the book, with no forced move: the search runs
// until the clock stops it.
constexpr const char* Middlegame =
    "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP1B1PPP/R2QKB1R w KQ -";

std::string find_taskset() {
    for (const char* path : {"/usr/bin/taskset", "/bin/taskset", "/usr/local/bin/taskset"})
        if (::access(path, X_OK) == 0) return path;
    return "";
}

// The last core this process may run on.
std::string shared_core() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) return "0";
    int core = 0;
    for (int c = 0; c < CPU_SETSIZE; ++c)
        if (CPU_ISSET(c, &set)) core = c;
    return std::to_string(core);
}

// An engine in xboard mode, bound with a busy loop to one core when
// taskset is given, else running freely.
class TimedEngine {
   public:
    explicit TimedEngine(const std::string& taskset) {
        if (taskset.empty()) {
            engine_ = std::make_unique<EngineProcess>(ZAR_BINARY, dir_.path(),
                                                      std::vector<std::string>{"xboard"});
            return;
        }
        const std::string core = shared_core();
        busy_ = std::make_unique<EngineProcess>(
            taskset, dir_.path(),
            std::vector<std::string>{"-c", core, "/bin/sh", "-c", "while :; do :; done"});
        engine_ = std::make_unique<EngineProcess>(
            taskset, dir_.path(), std::vector<std::string>{"-c", core, ZAR_BINARY, "xboard"});
    }

    // Sends the handshake and the lines, then "go", and returns the wall time
    // from "go" to the move (or nothing when no move came within 10 s).
    std::optional<Millis> answer_time(const std::vector<std::string>& lines) {
        EngineProcess& e = *engine_;
        e.send("protover 2");
        if (!e.read_until([](const std::string& l) { return l == "feature done=1"; },
                          Millis(10000)))
            return std::nullopt;
        e.send("setboard " + std::string(Middlegame));
        for (const std::string& line : lines) e.send(line);
        const auto start = EngineProcess::Clock::now();
        e.send("go");
        const auto move = e.read_until(
            [](const std::string& l) { return l.rfind("move ", 0) == 0; }, Millis(10000));
        if (!move) return std::nullopt;
        return std::chrono::duration_cast<Millis>(EngineProcess::Clock::now() - start);
    }

    ~TimedEngine() {
        engine_->kill();
        if (busy_) busy_->kill();
    }

   private:
    e2e::TempDir dir_;
    std::unique_ptr<EngineProcess> busy_;
    std::unique_ptr<EngineProcess> engine_;
};

TEST(WallClock, OneSecondPerMoveOnASharedCore) {
    const std::string taskset = find_taskset();
    if (taskset.empty()) GTEST_SKIP() << "taskset is missing (apt-get install util-linux)";
    TimedEngine engine(taskset);
    const auto elapsed = engine.answer_time({"st 1"});
    ASSERT_TRUE(elapsed.has_value()) << "no move";
    std::printf("[ st 1 ] move after %lld ms of wall time\n",
                static_cast<long long>(elapsed->count()));
    EXPECT_LT(elapsed->count(), 1200);
}

TEST(WallClock, SuddenDeathAnswersWellInsideItsClock) {
    // Three seconds for the whole game; the core is shared where taskset exists.
    const std::string taskset = find_taskset();
    TimedEngine engine(taskset);
    const auto elapsed = engine.answer_time({"level 0 1 0", "time 300"});
    ASSERT_TRUE(elapsed.has_value()) << "no move";
    std::printf("[ 3 s game ] move after %lld ms of wall time\n",
                static_cast<long long>(elapsed->count()));
    // The clock less the engine's reserve of a tenth.
    EXPECT_LT(elapsed->count(), 2700);
}

#else

TEST(WallClock, OneSecondPerMoveOnASharedCore) { GTEST_SKIP() << "the zar program is not built"; }

#endif

}  // namespace
