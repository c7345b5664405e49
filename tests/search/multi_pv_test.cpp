// The search for several lines: distinct legal first moves, best first,
// clamped to the legal moves, with a mate found as line 1.
#include "search/multi_pv.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "board/make_move.h"
#include "board/queries.h"
#include "tests/search/search_fixture.h"

namespace {

using search_test::NoTimeLimit;

struct LinesCase {
    const char* name;
    const char* fen;
    int asked;
    int expected;       // lines returned
    const char* first;  // line 1's move in coordinates, or null for any
    bool mate_first;    // line 1 mates
};

const LinesCase lines_cases[] = {
    {"start position", StartFen, 4, 4, nullptr, false},
    {"fewer legal moves than lines", "7k/8/8/8/8/8/6PP/7K w - - 0 1", 10, 5, nullptr, false},
    {"in check", "4k3/8/8/8/8/8/3q4/R3K3 w Q - 0 1", 3, 2, "e1d2", false},
    {"mate in one is line 1", "6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1", 3, 3, "a1a8", true},
    {"one legal move", "7k/8/8/8/8/8/6q1/7K w - - 0 1", 2, 1, "h1g2", false},
    {"no legal move", "7k/8/8/8/8/8/5q2/7K w - - 0 1", 3, 0, nullptr, false},
};

class SearchLines : public search_test::SearchTest,
                    public testing::WithParamInterface<LinesCase> {};

TEST_P(SearchLines, DistinctLegalFirstMovesBestFirst) {
    const LinesCase& c = GetParam();
    set_up(c.fen);
    const std::vector<RootLine> lines =
        think_lines_heard(worker, position, NoTimeLimit, 4, c.asked, false, nullptr);
    ASSERT_EQ(static_cast<int>(lines.size()), c.expected);
    std::set<uint32_t> firsts;
    for (size_t i = 0; i < lines.size(); ++i) {
        const RootLine& l = lines[i];
        char text[8];
        long_algebraic_text(position, l.move, text);
        EXPECT_TRUE(firsts.insert(move_code(l.move)).second) << "repeated " << text;
        ASSERT_FALSE(l.pv.empty());
        EXPECT_TRUE(same_move(l.pv.front(), l.move)) << text;
        if (i > 0) {
            EXPECT_LE(l.score, lines[i - 1].score) << text;
        }
        // The whole line is playable from the root.
        int made = 0;
        for (const Move& m : l.pv) {
            ASSERT_TRUE(make_move(position, m)) << "illegal move in the line of " << text;
            ++made;
        }
        while (made-- > 0) unmake_move(position);
    }
    if (c.first != nullptr) {
        char text[8];
        long_algebraic_text(position, lines.front().move, text);
        EXPECT_STREQ(text, c.first);
    }
    if (c.mate_first) {
        EXPECT_GT(lines.front().score, MateThreshold);
        for (size_t i = 1; i < lines.size(); ++i) EXPECT_LT(lines[i].score, MateThreshold);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SearchLines, testing::ValuesIn(lines_cases),
                         [](const testing::TestParamInfo<LinesCase>& info) {
                             std::string name;
                             for (const char* c = info.param.name; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

// Each finished iteration reaches the listener with every line.
class SearchLinesReport : public search_test::SearchTest {};

TEST_F(SearchLinesReport, EveryIterationIsReportedWithItsLines) {
    set_up(StartFen);
    std::vector<int> depths;
    think_lines_heard(worker, position, NoTimeLimit, 3, 3, false, [&](const LinesReport& r) {
        depths.push_back(r.depth);
        ASSERT_NE(r.lines, nullptr);
        EXPECT_EQ(r.lines->size(), 3u);
        EXPECT_GT(r.nodes, 0);
    });
    EXPECT_EQ(depths, (std::vector<int>{1, 2, 3, 4}));
}

}  // namespace
