// Helpers shared by the unit tests.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "board/fen.h"
#include "board/tables.h"
#include "interface/engine.h"

// The test program's own engine (too large for the stack), fresh for the
// first test and handed to the command layer's functions by the tests. The
// lower layers' tests work on its game's worker: its position, lists and
// history; the command layer's tests use game.position, the game itself.
inline Engine& test_engine() {
    static Engine engine;
    return engine;
}
inline Game& game = test_engine().game;
inline Worker& worker = game.worker;
inline Position& position = game.worker.position;
inline EvalWork& eval_work = game.worker.eval;
inline MoveStack& move_stack = game.worker.move_stack;

// The start-up tables are built once per test program; the output of that
// one run is kept so a test can look at it.
inline const std::string& ensure_tables() {
    static const std::string output = [] {
        testing::internal::CaptureStdout();
        if (key_source_next == 0) init_tables();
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
