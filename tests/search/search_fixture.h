// Shared set-up of the search tests: tables built, a position read from
// FEN, and the search made reproducible (no input polling, the process
// clock unless a test installs its own, quiet console mode).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "board/fen.h"
#include "board/make_move.h"
#include "board/position.h"
#include "movegen/generate.h"
#include "movegen/move.h"
#include "movegen/notation.h"
#include "search/context.h"
#include "search/think.h"
#include "tests/test_support.h"
#include "xboard/command_loop.h"

namespace search_test {

// Budget large enough that the clock never stops a test search.
constexpr int64_t NoTimeLimit = int64_t{1} << 50;

class SearchTest : public ::testing::Test {
   protected:
    void SetUp() override {
        ensure_tables();
        worker.context = &game.search;
        game.report->quiet = false;
        game.search.clock_source = nullptr;
        game.report->say = false;
        worker.root_alpha = worker.root_beta = 0;  // no node of a direct search lies on this window
        // A search routine called directly starts as think would start it.
        worker.search_stats = SearchStats{};
        game.search.stop_search = 0;
        game.search.time_limit = NoTimeLimit;
        set_classic(game, false);
    }
    void TearDown() override {
        set_classic(game, false);
        game.search.clock_source = nullptr;
        game.report->say = false;
        position.ply = 1;
    }

    static void set_up(const char* fen) { set_up_position(fen); }

    // The move of the current ply's list named by coordinate text.
    static Move find_move(const char* text) {
        Move m;
        EXPECT_TRUE(parse_move(position, move_stack, text, m)) << text;
        return m;
    }

    // Plays coordinate moves as game moves (each followed by a fresh list
    // at ply 1, as the command loop does).
    static void play(std::initializer_list<const char*> moves) {
        for (const char* text : moves) {
            const Move m = find_move(text);
            ASSERT_TRUE(make_move(position, m)) << text;
            position.ply = 1;
            generate_moves(position, move_stack, worker.history);
        }
    }

    // Puts the search at ply p without moves in between (lists of the plies
    // below it empty), for tests of what a node does at a given ply.
    static void set_ply(int p) {
        for (int i = position.ply; i < p; ++i)
            move_stack.list_end[i] = move_stack.list_end[position.ply];
        position.ply = p;
    }

    // A search whose standard output is captured into out.
    static Move think_captured(std::string& out, int64_t budget, int64_t extra, int depth_limit,
                               const char* target = nullptr) {
        testing::internal::CaptureStdout();
        const Move m = think(game.search, worker, position, budget, extra, depth_limit, target);
        out = testing::internal::GetCapturedStdout();
        return m;
    }

    static std::vector<std::string> lines_of(const std::string& text) {
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    static bool ends_with(const std::string& s, const std::string& tail) {
        return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
    }

    // The printed depth of a report line.
    static int depth_of(const std::string& line) { return std::atoi(line.c_str()); }

    // True for an iteration line (not a fail-high or fail-low line).
    static bool is_iteration_line(const std::string& line) {
        return !ends_with(line, " <+>") && !ends_with(line, " <->");
    }

    // The printed depths of the iteration lines, in order.
    static std::vector<int> iteration_depths(const std::string& out) {
        std::vector<int> depths;
        for (const std::string& line : lines_of(out))
            if (is_iteration_line(line)) depths.push_back(depth_of(line));
        return depths;
    }

    // The first move of an iteration line's principal variation.
    static std::string first_pv_move(const std::string& line) {
        std::istringstream in(line);
        std::string word;
        for (int i = 0; i < 5 && in >> word; ++i) {
        }
        return word;
    }

    static std::string text_of(const Move& m) {
        char text[MoveTextSize];
        move_to_text(position, move_stack, m, text);
        return text;
    }
};

}  // namespace search_test
