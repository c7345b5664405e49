// Helpers shared by the unit tests.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "board/tables.h"

// The start-up tables are built once per test program; the self-check's
// output of that one run is kept so a test can look at it.
inline const std::string& ensure_tables() {
    static const std::string output = [] {
        testing::internal::CaptureStdout();
        if (key_source_next == 0) init_tables();
        return testing::internal::GetCapturedStdout();
    }();
    return output;
}

inline constexpr const char* start_fen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";
