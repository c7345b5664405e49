// Helpers shared by the unit tests.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "board/fen.h"
#include "board/tables.h"
#include "engine/engine.h"
#include "eval/eval_values.h"
#include "search/listener.h"
#include "search/multi_pv.h"
#include "search/think.h"
#include "uci/uci.h"
#include "xboard/session.h"

// The test program's own engine (too large for the stack), fresh for the
// first test and handed to the command layer's functions by the tests. The
// lower layers' tests work on its game's worker: its position, lists and
// history; the command layer's tests use game.position, the game itself.
inline Engine& test_engine() {
    static Engine engine;
    return engine;
}
// The UCI session the tests run on the test engine; it lives as long as
// the engine, which keeps answering lines through it while it sizes tables.
inline UciSession& test_uci_session() {
    static UciSession session;
    return session;
}
// The command loop's session for the tests' lines, beside the test engine.
inline CommandSession& test_xboard_session() {
    static CommandSession session;
    return session;
}
inline Game& game = test_engine().game_to_search();
inline Worker& worker = game.worker;
inline Position& position = game.worker.position;
inline EvalWork& eval_work = game.worker.eval;
inline MoveStack& move_stack = game.worker.move_stack;

// The start-up tables are built once per test program; the output of that
// one run is kept so a test can look at it. The evaluation's values are the
// first ones, which the evaluation and search tests' figures were worked out
// on; a test of the built-in values puts them in force itself.
inline const std::string& ensure_tables() {
    static const std::string output = [] {
        testing::internal::CaptureStdout();
        if (key_source_next == 0) {
            init_tables();
            put_in_force(classic_values());
        }
        return testing::internal::GetCapturedStdout();
    }();
    return output;
}

inline constexpr const char* start_fen = StartFen;

// Sets up the worker's position from FEN text as a new game would be.
inline void set_up_position(const char* fen) {
    ensure_tables();
    start_position(position, worker, fen);
}

// A search of the game's context for several lines whose every finished
// iteration goes to on_lines (when given) instead of the game's report.
inline std::vector<RootLine> think_lines_heard(
    Worker& w, const Position& root, int64_t budget, int depth, int count, bool stop_when_lost,
    const std::function<void(const LinesReport&)>& on_lines) {
    struct Sink : SearchListener {
        const std::function<void(const LinesReport&)>* f = nullptr;
        void on_lines(const LinesReport& r) override {
            if (*f) (*f)(r);
        }
    } sink;
    sink.f = &on_lines;
    SearchListener* const saved = game.search.listener;
    game.search.listener = &sink;
    std::vector<RootLine> lines =
        think_lines(game.search, w, root, budget, depth, count, stop_when_lost);
    game.search.listener = saved;
    return lines;
}
