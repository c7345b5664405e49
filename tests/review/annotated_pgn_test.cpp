#include "review/annotated_pgn.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "review/eval_chart.h"

namespace {

ReviewedMove move(const char* san, Evaluation after, int depth, Judgement j = Judgement::Good,
                  std::vector<std::string> line = {}) {
    ReviewedMove m;
    m.san = san;
    m.after = after;
    m.depth = depth;
    m.judgement.judgement = j;
    m.best_line = std::move(line);
    return m;
}

// A game from a set-up position, black to move at move 12, ending in mate.
ReviewedGame sample_game() {
    ReviewedGame g;
    g.number = 2;
    g.tags = {{"Event", "Club \"Open\""},
              {"White", "Ann & Bo"},
              {"Black", "Cy}"},
              {"Result", "1-0"},
              {"FEN", "7k/8/8/8/8/8/8/K6R b - - 0 12"},
              {"Annotator", "someone"}};
    g.first_number = 12;
    g.first_side = 1;
    g.result = "1-0";
    g.mated = true;
    g.moves = {move("Kg8", centipawns(35), 9),
               move("Rh2", centipawns(-120), 8, Judgement::Mistake, {"Kb2", "Kf7", "Rh7+"}),
               move("Kf8", centipawns(-125), 8, Judgement::Inaccuracy, {"Kg7"}),
               move("Rh8#", mate_in(0, true), 0)};
    return g;
}

TEST(AnnotatedPgn, WritesTagsEvaluationsGlyphsAndLines) {
    EXPECT_EQ(annotated_pgn(sample_game()),
              "[Event \"Club \\\"Open\\\"\"]\n"
              "[Site \"?\"]\n"
              "[Date \"????.??.??\"]\n"
              "[Round \"?\"]\n"
              "[White \"Ann & Bo\"]\n"
              "[Black \"Cy}\"]\n"
              "[Result \"1-0\"]\n"
              "[SetUp \"1\"]\n"
              "[FEN \"7k/8/8/8/8/8/8/K6R b - - 0 12\"]\n"
              "[Annotator \"ZAR 1.0\"]\n"
              "\n"
              "12... Kg8 {[%eval 0.35,9]} 13. Rh2 $2 {[%eval -1.20,8] Mistake. Kb2 was best.}\n"
              "(13. Kb2 Kf7 14. Rh7+) 13... Kf8 $6 {[%eval -1.25,8] Inaccuracy. Kg7 was best.}\n"
              "14. Rh8# {Checkmate.} {White (Ann & Bo): average centipawn loss 0, 0\n"
              "inaccuracies, 0 mistakes, 0 blunders, accuracy 100.0%. Black (Cy)): average\n"
              "centipawn loss 0, 0 inaccuracies, 0 mistakes, 0 blunders, accuracy 100.0%.} 1-0\n"
              "\n");
}

TEST(AnnotatedPgn, ACutGameSaysWhyAndEndsUnfinished) {
    ReviewedGame g;
    g.moves = {move("e4", centipawns(20), 5)};
    g.result = "*";
    g.problem = "move 1... \"Ke7\" is not a legal move; the game stops there";
    const std::string text = annotated_pgn(g);
    std::string one_line = text;  // the movetext wraps anywhere
    for (char& c : one_line) c = c == '\n' ? ' ' : c;
    EXPECT_NE(text.find("[Result \"*\"]"), std::string::npos) << text;
    EXPECT_NE(one_line.find("Review cut short: move 1... \"Ke7\" is not a legal move"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.substr(text.size() - 3), "*\n\n");
}

TEST(EvalChart, OnePointPerMoveClippedWithMatesAtTheEdge) {
    ReviewedGame g = sample_game();
    g.moves.insert(g.moves.begin() + 1, move("Kg1", centipawns(4000), 7));  // beyond the clip
    g.moves.insert(g.moves.begin() + 1, move("Kg2", mate_in(2, false), 7));
    const std::string svg = eval_chart_svg({g, sample_game()});
    const std::regex polyline("<polyline class=\"eval\" points=\"([^\"]*)\"");
    std::vector<std::vector<double>> ys;
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), polyline);
         it != std::sregex_iterator(); ++it) {
        ys.emplace_back();
        const std::string points = (*it)[1];
        const std::regex point("[0-9.]+,([0-9.]+)");
        for (auto p = std::sregex_iterator(points.begin(), points.end(), point);
             p != std::sregex_iterator(); ++p)
            ys.back().push_back(std::stod((*p)[1]));
    }
    ASSERT_EQ(ys.size(), 2u);
    ASSERT_EQ(ys[0].size(), 6u);
    ASSERT_EQ(ys[1].size(), 4u);
    const double top = ys[0][5], bottom = ys[0][1];  // White mates; Black mates
    EXPECT_LT(top, bottom);
    EXPECT_DOUBLE_EQ(ys[0][2], top);  // clipped at White's edge
    for (double y : ys[0]) {
        EXPECT_GE(y, top);
        EXPECT_LE(y, bottom);
    }
    // The two marked moves of each game, and the names escaped in the titles.
    size_t marks = 0;
    for (size_t at = svg.find("class=\"mark\""); at != std::string::npos;
         at = svg.find("class=\"mark\"", at + 1))
        ++marks;
    EXPECT_EQ(marks, 4u);
    EXPECT_NE(svg.find("Game 2: Ann &amp; Bo - Cy}, 1-0"), std::string::npos);
    EXPECT_EQ(svg.find("Ann & Bo"), std::string::npos);
    // A name in Latin-1 is not UTF-8: its byte is shown as "?"; UTF-8 stays.
    ReviewedGame latin = sample_game();
    latin.tags = {{"White", "J\xf6rg"}, {"Black", "J\xc3\xb6rg"}};
    EXPECT_NE(eval_chart_svg({latin}).find("J?rg - J\xc3\xb6rg"), std::string::npos);
}

}  // namespace
