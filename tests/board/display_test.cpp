#include "board/display.h"

#include <gtest/gtest.h>

#include <string>

#include "board/fen.h"
#include "tests/test_support.h"

namespace {

std::string drawing_of(const char* fen) {
    ensure_tables();
    set_up_position(fen);
    testing::internal::CaptureStdout();
    display_board(position);
    return testing::internal::GetCapturedStdout();
}

// One square: pad, middle byte, pad.
std::string square(char shade, char middle) { return {shade, shade, middle, shade, shade}; }

constexpr char L = '\xB1', D = '\xB2';

TEST(Display, StartPosition) {
    const std::string out = drawing_of(start_fen);
    const std::string header = "\n    a    b    c    d    e    f    g    h               WHITE\tBLACK\n";
    const std::string footer = "    a    b    c    d    e    f    g    h \n";
    ASSERT_EQ(out.substr(0, header.size()), header);
    EXPECT_EQ(out.substr(out.size() - footer.size()), footer);
    // Header, then per rank a piece line (2 + 40 + 3 + 1) and a colour line (2 + 40 + 1).
    EXPECT_EQ(out.size(), header.size() + 8 * (46 + 43) + footer.size());

    std::string rank8 = "8 ";
    const char* pieces = "RNBQKBNR";
    for (int f = 0; f < 8; ++f) rank8 += square(f & 1 ? D : L, pieces[f]);
    rank8 += " 8 \n  ";
    for (int f = 0; f < 8; ++f) rank8 += square(f & 1 ? D : L, '\xDB');
    rank8 += "\n";
    EXPECT_EQ(out.substr(header.size(), rank8.size()), rank8);
    EXPECT_EQ(out.substr(header.size() + 2, 5), square(L, 'R'));  // a8
    EXPECT_EQ(out.substr(header.size() + 7, 5), square(D, 'N'));  // b8
}

TEST(Display, EmptySquaresAndWhitePieces) {
    const std::string out = drawing_of("4k3/8/8/8/8/8/8/4K3 w - -");
    // Rank 1 (row 7): a1 is dark, e1 holds the white king, a blank byte below it.
    const size_t row7 = out.find("1 ");
    ASSERT_NE(row7, std::string::npos);
    EXPECT_EQ(out.substr(row7 + 2, 5), square(D, D));
    EXPECT_EQ(out.substr(row7 + 2 + 4 * 5, 5), square(D, 'K'));  // e1: (7 + 4) odd, dark
    const size_t colours = row7 + 46 + 2;
    EXPECT_EQ(out.substr(colours + 4 * 5, 5), square(D, '\xFF'));
    EXPECT_EQ(out.substr(colours + 5 * 5, 5), square(L, L));
}

}  // namespace
