#include "suites/self_play.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "board/chess960.h"
#include "board/make_move.h"
#include "movegen/notation.h"
#include "tests/e2e/harness.h"
#include "tests/test_support.h"

namespace {

const std::vector<std::pair<std::string, std::string>> small_tables = {
    {"default.ini", "main_hash 65535\npawn_hash 4095\n"}};

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Checks one game's layout from line index i on; returns the index after it.
size_t check_game(const std::vector<std::string>& lines, size_t i) {
    const char* tags[] = {"[Event \"Self Play Test\"]",
                          "[Site \"ZAR\"]",
                          "[Date \"????.??.??\"]",
                          "[Round \"?\"]",
                          "[White \"ZAR\"]",
                          "[Black \"ZAR\"]",
                          "[Result \"",
                          "[ECO \"\"]"};
    std::string result_tag;
    for (const char* tag : tags) {
        EXPECT_LT(i, lines.size());
        if (i >= lines.size()) return i;
        if (std::string(tag) == "[Result \"")
            result_tag = lines[i++];
        else
            EXPECT_EQ(lines[i++], tag);
    }
    EXPECT_EQ(lines[i++], "");
    // Movetext: four full moves a line, each move followed by one space.
    const std::regex full_line(R"((\d+\. \S+ \S+ ){4})");
    const std::regex last_line(R"((\d+\. \S+ (\S+ )?)*(1-0|0-1|1/2-1/2))");
    int number = 1;
    while (i < lines.size() && std::regex_match(lines[i], full_line)) {
        EXPECT_EQ(lines[i].rfind(std::to_string(number) + ". ", 0), 0u) << lines[i];
        number += 4;
        ++i;
    }
    EXPECT_LT(i, lines.size());
    if (i >= lines.size()) return i;
    EXPECT_TRUE(std::regex_match(lines[i], last_line)) << lines[i];
    // The Result tag holds the result that ends the movetext.
    const std::string result = lines[i].substr(lines[i].rfind(' ') + 1);
    EXPECT_EQ(result_tag, "[Result \"" + result + "\"]");
    if (number == 1 && lines[i].size() > 3) {
        EXPECT_EQ(lines[i].rfind("1. ", 0), 0u);
    }
    ++i;
    EXPECT_EQ(lines.at(i++), "");
    EXPECT_EQ(lines.at(i++), "");
    return i;
}

TEST(SelfPlay, OneGameInPgnLayout) {
    e2e::TempDir dir;
    for (const auto& f : small_tables) dir.write(f.first, f.second);
    e2e::RunResult r = e2e::run_in(dir, {}, "play 1\nquit\n", 120);
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code, 0);
    const std::string pgn = dir.read("games.pgn");
    const std::vector<std::string> lines = lines_of(pgn);
    EXPECT_EQ(check_game(lines, 0), lines.size()) << pgn;
    // The first movetext line starts with move 1 and a book move of white.
    EXPECT_EQ(lines.at(9).rfind("1. ", 0), 0u) << pgn;
}

TEST(SelfPlay, ASecondRunReplacesTheFile) {
    e2e::TempDir dir;
    for (const auto& f : small_tables) dir.write(f.first, f.second);
    dir.write("games.pgn", "old content that must go\n");
    e2e::RunResult r = e2e::run_in(dir, {}, "play 2\nplay 1\nquit\n", 180);
    ASSERT_FALSE(r.timed_out);
    const std::vector<std::string> lines = lines_of(dir.read("games.pgn"));
    EXPECT_EQ(check_game(lines, 0), lines.size());
}

// A standard PGN reader loads every game: castling written O-O, draws
// 1/2-1/2, each Result tag equal to the game's result.
TEST(SelfPlay, GamesPassAStandardPgnReader) {
    const char* reader = nullptr;
    for (const char* path : {"/usr/games/pgn-extract", "/usr/bin/pgn-extract"})
        if (access(path, X_OK) == 0) reader = path;
    if (reader == nullptr)
        GTEST_SKIP() << "pgn-extract not installed (apt-get install pgn-extract)";
    e2e::TempDir dir;
    for (const auto& f : small_tables) dir.write(f.first, f.second);
    e2e::RunResult r = e2e::run_in(dir, {}, "play 3\nquit\n", 180);
    ASSERT_FALSE(r.timed_out);
    const std::string command = std::string(reader) + " -r '" + dir.path() + "/games.pgn' 2>&1";
    std::string report;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[512];
        while (fgets(buffer, sizeof buffer, p) != nullptr) report += buffer;
        pclose(p);
    }
    EXPECT_NE(report.find("3 games matched out of 3."), std::string::npos) << report;
    EXPECT_EQ(report.find("Line number"), std::string::npos) << report << dir.read("games.pgn");
}

// Fischer random self-play: each game names its variant and its start, one
// of the 960, and its movetext replays from that start.
TEST(SelfPlay, FischerRandomGamesNameTheirStart) {
    e2e::TempDir dir;
    for (const auto& f : small_tables) dir.write(f.first, f.second);
    e2e::RunResult r = e2e::run_in(dir, {}, "chess960\nplay 2\nquit\n", 180);
    ASSERT_FALSE(r.timed_out);
    EXPECT_NE(r.out.find("chess960 start position "), std::string::npos) << r.out;
    std::set<std::string> starts;
    for (int n = 0; n < Chess960Positions; ++n) starts.insert(chess960_fen(n));
    const std::string pgn = dir.read("games.pgn");
    const std::vector<std::string> lines = lines_of(pgn);
    int games = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] != "[Variant \"Chess960\"]") continue;
        ++games;
        ASSERT_LT(i + 2, lines.size());
        EXPECT_EQ(lines[i + 1], "[SetUp \"1\"]");
        const std::string prefix = "[FEN \"", suffix = " 0 1\"]";
        ASSERT_EQ(lines[i + 2].rfind(prefix, 0), 0u) << lines[i + 2];
        const std::string fen =
            lines[i + 2].substr(prefix.size(), lines[i + 2].size() - prefix.size() - suffix.size());
        EXPECT_EQ(starts.count(fen), 1u) << fen;
        // Replay the movetext by the engine's own notation.
        ensure_tables();
        position.chess960 = true;
        set_up_position(fen.c_str());
        for (size_t j = i + 4; j < lines.size() && !lines[j].empty(); ++j) {
            std::istringstream words(lines[j]);
            for (std::string w; words >> w;) {
                if (w.back() == '.' || w == "1-0" || w == "0-1" || w == "1/2-1/2" || w == "*")
                    continue;
                Move found{};
                for (const Move* m = move_stack.list_begin(1); m < move_stack.list_end_of(1); ++m) {
                    char text[MoveTextSize];
                    if (move_to_text(position, move_stack, *m, text) && w == text) found = *m;
                }
                ASSERT_NE(found.kind, NoMove) << w << " in " << pgn;
                ASSERT_EQ(make_move(position, found), 1) << w;
                generate_game_moves(position, worker);
            }
        }
        position.chess960 = false;
    }
    EXPECT_EQ(games, 2) << pgn;
}

TEST(SelfPlay, OutOfRangeCountsDoNothing) {
    for (const char* input : {"play 0\nquit\n", "play 256\nquit\n", "play -3\nquit\n"}) {
        e2e::TempDir dir;
        for (const auto& f : small_tables) dir.write(f.first, f.second);
        e2e::RunResult r = e2e::run_in(dir, {}, input);
        EXPECT_FALSE(dir.exists("games.pgn")) << input;
        EXPECT_EQ(r.exit_code, 0);
    }
}

TEST(SelfPlay, ClearScreenWritesNothingWhenOutputIsNoTerminal) {
    testing::internal::CaptureStdout();
    clear_screen();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

}  // namespace
