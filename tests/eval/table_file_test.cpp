#include "eval/table_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "board/tables.h"
#include "eval/evaluate.h"
#include "tests/eval/eval_test_support.h"

namespace {

const char* const positions[] = {
    "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3",
    "r2q1rk1/pp2bppp/2n1pn2/3p4/3P4/2NBPN2/PP3PPP/R2Q1RK1 b - - 0 10",
    "8/5pk1/6p1/8/3P4/6P1/5PK1/8 w - - 0 40",
    "8/8/4k3/8/2B5/4K3/3N4/8 b - - 0 60",
};

std::vector<int> scores() {
    std::vector<int> out;
    for (const char* fen : positions) {
        set_up(fen);
        out.push_back(evaluate(position, eval_work));
    }
    return out;
}

std::string write(const std::string& name, const std::string& text) {
    const std::string path = testing::TempDir() + name;
    std::ofstream(path) << text;
    return path;
}

// A file written from the tables in force gives, loaded over other values,
// the evaluation of the tables it was written from.
TEST(TableFile, RoundTripGivesTheSameEvaluation) {
    const std::vector<int> built_in = scores();
    const std::string path = write("zar_tables_test.tables", table_file_text());
    ASSERT_TRUE(is_table_file(path.c_str()));

    int32_t saved_square[6][2][128];
    std::memcpy(saved_square, piece_square, sizeof saved_square);
    piece_square[Knight][White][make_square(4, 3)] += 50;
    piece_square[Pawn][Black][make_square(1, 5)] -= 30;
    piece_value[Bishop] += 40;
    piece_value[Pawn] -= 10;
    EXPECT_NE(scores(), built_in);

    std::string error;
    ASSERT_TRUE(load_table_file(path.c_str(), error)) << error;
    EXPECT_EQ(scores(), built_in);
    EXPECT_EQ(std::memcmp(saved_square, piece_square, sizeof saved_square), 0);
    EXPECT_EQ(table_file_text(), [&] {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }());
    std::remove(path.c_str());
}

// A piece value of the file counts in the evaluation by the pieces on the board.
TEST(TableFile, PieceValuesCountByThePieces) {
    set_up("4k3/pppp4/8/8/8/8/PPPPP3/4K3 w - - 0 1");
    const int before = evaluate(position, eval_work);
    std::string text = table_file_text();
    const std::string pawn = "pawn 100";
    text.replace(text.find(pawn), pawn.size(), "pawn 110");
    const std::string original = table_file_text();
    std::string error;
    ASSERT_TRUE(load_table_file(write("zar_pawn.tables", text).c_str(), error)) << error;
    set_up("4k3/pppp4/8/8/8/8/PPPPP3/4K3 w - - 0 1");
    EXPECT_EQ(evaluate(position, eval_work), before + 10);
    ASSERT_TRUE(load_table_file(write("zar_pawn.tables", original).c_str(), error));
}

// A file cut short or with a value out of range changes nothing.
TEST(TableFile, BadFilesAreRefusedWhole) {
    const std::string good = table_file_text();
    const std::vector<int> built_in = scores();
    std::string cut = good.substr(0, good.size() - 20);
    std::string wild = good;
    wild.replace(wild.find("queen 975"), 9, "queen 99999");
    std::string header = good;
    header.replace(0, 8, "tables 2");
    for (const std::string& text : {cut, wild, header, std::string("main_hash_mask 65535\n")}) {
        const std::string path = write("zar_bad.tables", text);
        std::string error;
        EXPECT_FALSE(load_table_file(path.c_str(), error)) << text.substr(0, 40);
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(scores(), built_in);
        std::remove(path.c_str());
    }
    EXPECT_FALSE(is_table_file("no such file"));
    EXPECT_FALSE(is_table_file(write("zar_person.ini", "main_hash_mask 65535\n").c_str()));
}

}  // namespace
