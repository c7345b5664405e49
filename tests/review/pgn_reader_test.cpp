#include "review/pgn_reader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "review/pgn_replay.h"
#include "tests/test_support.h"

namespace {

// What one game of a file must give once read and played through.
struct GameWant {
    size_t moves;      // played through
    const char* last;  // the standard text of the last move played ("" for none)
    const char* result;
    const char* problem;  // a part of the problem text, "" for a whole game
    int first_number = 1;
    int first_side = White;
    int final_choices = -1;  // checked when not -1
};

struct FileCase {
    const char* name;
    const char* pgn;
    std::vector<GameWant> games;
};

const FileCase file_cases[] = {
    {"two games",
     "[Event \"a\"]\n[White \"X\"]\n\n1. e4 e5 2. Nf3 1-0\n\n"
     "[Event \"b\"]\n\n1. d4 d5 0-1\n",
     {{3, "Nf3", "1-0", ""}, {2, "d5", "0-1", ""}}},
    {"comments, variations, glyphs and escapes are passed over",
     "[Event \"c\"]\n% a line for other programs ( 9. Qxh7\n"
     "1. e4 {a comment (with parentheses} e5 ; the rest of the line 1... Nc6\n"
     "2. Nf3 (2. f4 exf4 (2... d5 {inner) text} 3. exd5) 3. Nf3) $1 2... Nc6! 3.Bb5 a6?! "
     "4. Ba4 $14 *\n",
     {{7, "Ba4", "*", ""}}},
    {"a FEN start with black to move",
     "[SetUp \"1\"]\n[FEN \"4k3/8/8/8/8/8/4P3/4K3 b - - 0 12\"]\n\n12... Kd7 13. e4 Kd6 *\n",
     {{3, "Kd6", "*", "", 12, Black}}},
    {"a bad move stops game 1, game 2 is read",
     "[Event \"bad\"]\n\n1. e4 e5 2. Ke3 Nc6 3. Bb5 1-0\n\n[Event \"good\"]\n\n1. c4 e5 1/2-1/2\n",
     {{2, "e5", "1-0", "move 2. \"Ke3\" is not a legal move"}, {2, "e5", "1/2-1/2", ""}}},
    {"an unreadable move and an ambiguous one",
     "1. e4 e5 2. Qz9 *\n\n"
     "[FEN \"4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1\"]\n\n1. Nd2 *\n",
     {{2, "e5", "*", "move 2. \"Qz9\" cannot be read"},
      {0, "", "*", "move 1. \"Nd2\" could be more than one move"}}},
    {"a game ending in mate", "1. f3 e5 2. g4 Qh4# 0-1\n", {{4, "Qh4#", "0-1", "", 1, White, 0}}},
    {"a move after the mate",
     "1. f3 e5 2. g4 Qh4 3. a3 0-1\n",
     {{4, "Qh4#", "0-1", "move 3. \"a3\" comes after the game has ended"}}},
    {"a FEN the engine cannot hold",
     "[FEN \"8/8/8/8/8/8/8/8 w - - 0 1\"]\n\n1. e4 *\n",
     {{0, "", "*", "is not a position ZAR can set up"}}},
    {"a result left out before the next game's tags",
     "1. e4 e5\n[Event \"next\"]\n1. d4 *\n",
     {{2, "e5", "*", ""}, {1, "d4", "*", ""}}},
    {"nothing but a comment", "{just words}\n", {}},
};

TEST(PgnReader, ReadsAndPlaysTheTableOfFiles) {
    ensure_tables();
    auto lists = std::make_unique<SanLists>();
    for (const FileCase& c : file_cases) {
        const std::vector<PgnGame> games = read_pgn(c.pgn);
        ASSERT_EQ(games.size(), c.games.size()) << c.name;
        for (size_t g = 0; g < games.size(); ++g) {
            const GameWant& want = c.games[g];
            const ReplayedGame r = replay_game(games[g], *lists);
            SCOPED_TRACE(std::string(c.name) + ", game " + std::to_string(g + 1));
            EXPECT_EQ(games[g].result, want.result);
            ASSERT_EQ(r.moves.size(), want.moves);
            ASSERT_EQ(r.san.size(), want.moves);
            EXPECT_EQ(r.san.empty() ? "" : r.san.back(), want.last);
            if (*want.problem == '\0') {
                EXPECT_EQ(r.problem, "");
            } else {
                EXPECT_NE(r.problem.find(want.problem), std::string::npos) << r.problem;
            }
            if (r.problem.find("ZAR can set up") == std::string::npos) {
                EXPECT_EQ(r.first_number, want.first_number);
                EXPECT_EQ(r.first_side, want.first_side);
            }
            if (want.final_choices >= 0) {
                EXPECT_EQ(r.final_choices, want.final_choices);
            }
        }
    }
}

TEST(PgnReader, TagsKeepTheirOrderAndEscapes) {
    const std::vector<PgnGame> games =
        read_pgn("[Event \"The \\\"Open\\\" \\\\ 2\"]\n[White \"Ann\"]\n[Black \"\"]\n\n*\n");
    ASSERT_EQ(games.size(), 1u);
    ASSERT_EQ(games[0].tags.size(), 3u);
    EXPECT_EQ(games[0].tags[0].first, "Event");
    EXPECT_EQ(tag_value(games[0], "Event"), "The \"Open\" \\ 2");
    EXPECT_EQ(tag_value(games[0], "White"), "Ann");
    EXPECT_EQ(tag_value(games[0], "Round"), "");
    EXPECT_TRUE(games[0].moves.empty());
}

}  // namespace
