#include "book/book.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "board/fen.h"
#include "board/make_move.h"
#include "board/tables.h"
#include "book/book_builder.h"
#include "movegen/generate.h"
#include "movegen/notation.h"
#include "tests/test_support.h"

namespace {

std::string read_source() {
    std::ifstream in(std::string(ZAR_SOURCE_DIR) + "/book/book_lines.txt");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class Book : public testing::Test {
   protected:
    void SetUp() override { ensure_tables(); }

    static void set_up(const char* fen) { set_up_position(fen); }

    // Plays coordinate moves from the current position; false on the first
    // text that names no legal move.
    static bool play(const std::vector<std::string>& moves) {
        for (const std::string& text : moves) {
            Move m;
            if (!parse_move(position, move_stack, text.c_str(), m) || !make_move(position, m))
                return false;
            position.ply = 1;
            generate_moves(position, move_stack, worker.history);
        }
        return true;
    }

    static std::vector<std::string> found_texts(const OpeningBook& book) {
        std::vector<std::string> texts;
        char text[8];
        for (int k = 0; k < book.move_count; ++k) {
            book_move_text(book.found.book_moves[k], text);
            texts.emplace_back(text);
        }
        return texts;
    }

    static std::vector<int> found_weights(const OpeningBook& book) {
        return std::vector<int>(book.found.weights, book.found.weights + book.move_count);
    }
};

TEST_F(Book, CommittedDataIsRebuiltExactlyFromTheSource) {
    const BookBuild build = build_book(read_source());
    ASSERT_EQ(build.error, "");
    ASSERT_EQ(build.records.size(), static_cast<size_t>(BookRecordCount));
    for (int i = 0; i < BookRecordCount; ++i)
        ASSERT_EQ(std::memcmp(&build.records[i], &BookData[i], sizeof(BookRecord)), 0)
            << "record " << i << " differs: run make_book";
}

TEST_F(Book, HeaderAndRecordLayout) {
    EXPECT_EQ(BookData[0].key, static_cast<uint64_t>(BookPositions));
    EXPECT_EQ(BookData[0].book_moves[0], BookMinPieces);
    EXPECT_EQ(opening_book.entry_count, 923);
    EXPECT_EQ(opening_book.min_pieces, 25);
    EXPECT_EQ(opening_book.keys, KeySource);

    int empty_records = 0;
    for (int i = 1; i <= BookPositions; ++i) {
        const BookRecord& r = BookData[i];
        if (i > 1) {
            EXPECT_LT(BookData[i - 1].key, r.key) << "record " << i;
        }
        for (uint8_t b : r.reserved) EXPECT_EQ(b, 0);
        int used = 0;
        while (used < BookSlots && r.book_moves[used] != 0) ++used;
        empty_records += used == 0;
        for (int k = 0; k < BookSlots; ++k) {
            if (k < used) {
                EXPECT_GE(r.weights[k], 1);
                EXPECT_LE(r.weights[k], 4);
                EXPECT_EQ(r.book_moves[k] & 0x8000, 0);
            } else {
                EXPECT_EQ(r.weights[k], 0);
                EXPECT_EQ(r.book_moves[k], 0);
            }
        }
    }
    EXPECT_GT(empty_records, 0);
    EXPECT_LT(empty_records, 20);
}

// Replays every line of the source on the board: each stored position is met,
// found by the search at its own index, and each of its moves is legal there.
TEST_F(Book, EveryRecordIsReachedFoundAndHoldsLegalMoves) {
    std::set<int> reached;
    std::istringstream source(read_source());
    std::string line;
    int line_number = 0;
    while (std::getline(source, line)) {
        ++line_number;
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::vector<std::string> moves;
        for (std::string w; words >> w;) moves.push_back(w.substr(0, w.find('/')));
        if (moves.empty() || moves[0] == "positions" || moves[0] == "min_pieces") continue;

        set_up(start_fen);
        for (size_t i = 0; i <= moves.size(); ++i) {
            const int index =
                book_search(opening_book, book_key(opening_book, book_codes(position)));
            if (index != 0) {
                reached.insert(index);
                const BookRecord record = BookData[index];
                for (int k = 0; k < BookSlots && record.book_moves[k] != 0; ++k) {
                    char text[8];
                    book_move_text(record.book_moves[k], text);
                    Move m;
                    ASSERT_TRUE(parse_move(position, move_stack, text, m))
                        << "line " << line_number << ": " << text;
                    ASSERT_TRUE(make_move(position, m)) << "line " << line_number << ": " << text;
                    unmake_move(position);
                    position.ply = 1;
                    generate_moves(position, move_stack, worker.history);
                }
            }
            if (i == moves.size() || moves[i] == "stop") break;
            ASSERT_TRUE(play({moves[i]})) << "line " << line_number << ": " << moves[i];
        }
    }
    EXPECT_EQ(reached.size(), static_cast<size_t>(BookPositions));
}

TEST_F(Book, InitialPositionAndAfterE4) {
    set_up(start_fen);
    ASSERT_EQ(book_probe(opening_book, book_codes(position)), 1);
    EXPECT_EQ(opening_book.mirrored, 0);
    EXPECT_EQ(found_texts(opening_book),
              (std::vector<std::string>{"e2e4", "d2d4", "g1f3", "c2c4", "b2b4", "f2f4"}));
    EXPECT_EQ(found_weights(opening_book), (std::vector<int>{3, 3, 2, 2, 1, 1}));

    ASSERT_TRUE(play({"e2e4"}));
    ASSERT_EQ(book_probe(opening_book, book_codes(position)), 1);
    EXPECT_EQ(opening_book.mirrored, 0);
    EXPECT_EQ(found_texts(opening_book),
              (std::vector<std::string>{"e7e5", "c7c5", "e7e6", "c7c6", "g8f6", "d7d6"}));
    EXPECT_EQ(found_weights(opening_book), (std::vector<int>{3, 3, 2, 2, 2, 2}));
}

TEST_F(Book, MirroredTwinGivesMirroredMoves) {
    // The initial placement with Black to move is stored only as its twin.
    set_up("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq -");
    const BookCodes codes = book_codes(position);
    EXPECT_EQ(book_search(opening_book, book_key(opening_book, codes)), 0);
    ASSERT_EQ(book_probe(opening_book, codes), 1);
    EXPECT_EQ(opening_book.mirrored, 1);
    EXPECT_EQ(found_texts(opening_book),
              (std::vector<std::string>{"e7e5", "d7d5", "g8f6", "c7c5", "b7b5", "f7f5"}));

    book_seed(2);
    char text[8];
    book_move(position, text);
    Move m;
    EXPECT_TRUE(parse_move(position, move_stack, text, m)) << text;
}

TEST_F(Book, MirrorKeepsEnPassantAndSwapsCastlingRooks) {
    set_up(start_fen);
    ASSERT_TRUE(play({"e2e4", "g8f6", "e4e5", "d7d5"}));  // e5xd6 is possible
    const BookCodes codes = book_codes(position);
    EXPECT_EQ(codes.ep, 43);  // d6
    const BookCodes twin = mirror_codes(codes);
    EXPECT_EQ(twin.ep, 19);  // d3
    EXPECT_EQ(twin.side, Black);
    EXPECT_EQ(twin.square[0], 7);  // Black's a8 rook, free to castle, turns White's
    EXPECT_EQ(twin.square[56], 7 + 8);
    EXPECT_EQ(mirror_codes(twin).ep, codes.ep);
    EXPECT_EQ(std::memcmp(mirror_codes(twin).square, codes.square, 64), 0);
}

TEST_F(Book, LosingACastlingRightChangesTheKey) {
    set_up(start_fen);
    const BookCodes with = book_codes(position);
    set_up("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w Kkq -");
    const BookCodes without = book_codes(position);
    EXPECT_EQ(with.square[0], 7);
    EXPECT_EQ(without.square[0], 4);
    EXPECT_EQ(without.square[7], 7);
    EXPECT_NE(book_key(opening_book, with), book_key(opening_book, without));
    EXPECT_EQ(book_probe(opening_book, without), 0);
}

TEST_F(Book, MinimumPieceCount) {
    book_seed(1);
    set_up(start_fen);  // 32 pieces
    const BookCodes codes = book_codes(position);
    OpeningBook book = opening_book;
    book.min_pieces = 32;
    EXPECT_NE(book_choose(book, codes), 0);
    book.min_pieces = 33;
    EXPECT_EQ(book_choose(book, codes), 0);

    // A 24-piece position never reaches the probe.
    set_up("r1bqk2r/pp3ppp/2n5/8/8/2N5/PP3PPP/R1BQK2R w KQkq -");
    char text[8] = "x";
    book_move(position, text);
    EXPECT_STREQ(text, "");
}

// The weighted draw gives up at times; the heaviest move never does, so a
// caller that must have the book's answer can ask for it.
TEST_F(Book, TheHeaviestMoveNeverGivesUp) {
    set_up(start_fen);
    char first[8];
    book_move(position, first, true);
    ASSERT_STRNE(first, "");
    int given_up = 0;
    for (uint64_t seed = 0; seed < 2000; ++seed) {
        book_seed(seed);
        char text[8];
        book_move(position, text, true);
        EXPECT_STREQ(text, first) << seed;
        book_move(position, text);
        given_up += text[0] == '\0' ? 1 : 0;
    }
    EXPECT_GT(given_up, 0) << "the weighted draw never gave up: the case shows nothing";
}

TEST_F(Book, BadCodesGiveNoMove) {
    set_up(start_fen);
    BookCodes codes = book_codes(position);
    codes.square[20] = 16;
    EXPECT_EQ(book_choose(opening_book, codes), 0);
    codes.square[20] = -1;
    EXPECT_EQ(book_choose(opening_book, codes), 0);
}

TEST_F(Book, PromotionTextAndTheLaskerTrap) {
    struct Case {
        int promotion;
        const char* text;
    };
    const Case cases[] = {{0, "e7e8"},
                          {1, "e7e8"},
                          {BookPromoteKnight, "e7e8N"},
                          {BookPromoteBishop, "e7e8B"},
                          {BookPromoteRook, "e7e8R"},
                          {BookPromoteQueen, "e7e8Q"},
                          {6, "e7e8"},
                          {7, "e7e8"}};
    for (const Case& c : cases) {
        char text[8];
        book_move_text(make_book_move(52, 60, c.promotion), text);
        EXPECT_STREQ(text, c.text) << c.promotion;
    }

    // The book's one promotion: 7.Ke2? fxg1=N+ in the Albin countergambit.
    set_up(start_fen);
    ASSERT_TRUE(play({"d2d4", "d7d5", "c2c4", "e7e5", "d4e5", "d5d4", "e2e3", "f8b4", "c1d2",
                      "d4e3", "d2b4", "e3f2", "e1e2"}));
    char text[8];
    book_move(position, text);  // the only move, weight 4
    EXPECT_STREQ(text, "f2g1N");
    Move m;
    ASSERT_TRUE(parse_move(position, move_stack, text, m));
    EXPECT_EQ(m.kind, CapturePromoteKnight);

    // After it the record holds no move: the book hands over to the search.
    ASSERT_TRUE(play({"f2g1N"}));
    ASSERT_EQ(book_probe(opening_book, book_codes(position)), 1);
    EXPECT_EQ(opening_book.move_count, 0);
    book_move(position, text);
    EXPECT_STREQ(text, "");
}

TEST_F(Book, AskedOnlyBelowFortyUndoRecords) {
    static Position p;
    p.undo_count = 1;
    EXPECT_TRUE(book_allowed(p));
    p.undo_count = 39;
    EXPECT_TRUE(book_allowed(p));
    p.undo_count = 40;
    EXPECT_FALSE(book_allowed(p));
    p.undo_count = 200;
    EXPECT_FALSE(book_allowed(p));
}

// A small book whose keys crowd just above the middle of their range, so the
// interpolated guess lands far from its target and the bracket moves both ways.
TEST_F(Book, SearchFindsEveryKeyWhereverTheGuessLands) {
    std::vector<BookRecord> records(301);
    std::vector<uint64_t> keys;
    for (int i = 1; i <= 300; ++i) {
        const uint64_t key = i <= 250 ? ((0x80000000ull + i) << 32) | static_cast<uint64_t>(i)
                                      : 0xff00000000000000ull + static_cast<uint64_t>(i);
        records[i] = BookRecord{};
        records[i].key = key;
        keys.push_back(key);
    }
    OpeningBook book = opening_book;
    book.records = records.data();
    book.entry_count = 300;
    for (int i = 1; i <= 300; ++i) EXPECT_EQ(book_search(book, keys[i - 1]), i) << i;
    EXPECT_EQ(book_search(book, 0), 0);
    EXPECT_EQ(book_search(book, keys[0] + 1), 0);
    EXPECT_EQ(book_search(book, keys[150] - 1), 0);
    EXPECT_EQ(book_search(book, keys[299] + 1), 0);
    EXPECT_EQ(book_search(book, ~0ull), 0);
}

// One slot of weight w: taken with chance w/4 per pass, and after a failed pass
// the book goes on with chance 3/4, 1/2, 1/4, never a fifth time.
TEST_F(Book, ChoiceFollowsTheWeights) {
    struct Case {
        int weight;
        double chance;
    };
    const Case cases[] = {{1, 0.4532}, {2, 0.7402}, {3, 0.9093}, {4, 1.0}};
    set_up(start_fen);
    const BookCodes codes = book_codes(position);
    BookRecord records[2] = {};
    records[1].key = book_key(opening_book, codes);
    records[1].book_moves[0] = make_book_move(12, 28);
    OpeningBook book = opening_book;
    book.records = records;
    book.entry_count = 1;
    book_seed(12345);
    constexpr int draws = 40000;
    for (const Case& c : cases) {
        records[1].weights[0] = static_cast<uint8_t>(c.weight);
        int taken = 0;
        for (int i = 0; i < draws; ++i) taken += book_choose(book, codes) == make_book_move(12, 28);
        EXPECT_NEAR(static_cast<double>(taken) / draws, c.chance, 0.015) << c.weight;
    }
}

TEST_F(Book, GeneratorLowBitsAreUniform) {
    book_seed(987654321);
    int counts[4] = {};
    for (int i = 0; i < 40000; ++i) ++counts[book_random() & 3];
    for (int c : counts) EXPECT_NEAR(c, 10000, 500);
}

TEST_F(Book, BuilderRejectsFaultySources) {
    struct Case {
        const char* source;
        const char* error_part;
    };
    const Case cases[] = {
        {"positions 1\nmin_pieces 25\ne2e4/3\n", ""},
        {"positions 2\nmin_pieces 25\ne2e4/3\n", "give 1 positions"},
        {"positions 1\nmin_pieces 25\ne2e4/5\n", "bad weight"},
        {"positions 1\nmin_pieces 25\ne2e5/3\n", "not a move in this position"},
        {"positions 1\nmin_pieces 25\ne2e4/3\ne2e4/2\n", "weight 2 here but 3"},
        {"positions 1\nmin_pieces 25\ne2e4\n", "never given a weight"},
        {"positions 1\nmin_pieces 25\ne2e4/4\nd2d4/3\n", "follows a weight-4 move"},
        {"positions 1\nmin_pieces 25\na2a3/1\nb2b3/1\nc2c3/1\nd2d3/1\ne2e3/1\nf2f3/1\ng2g3/1\n",
         "more than six"},
        {"positions 2\nmin_pieces 25\ne2e4/3 stop\ne2e4 e7e5/3\n", "also has stored moves"},
        {"positions 1\nmin_pieces 33\ne2e4/3\n", "fewer than min_pieces"},
        {"positions 1\nmin_pieces 25\nstop e2e4/3\n", "must end the line"},
        {"positions 1\nmin_pieces 25\ne2e4/3 zz/1\n", "not a move: 'zz/1'"},
        {"positions 4\nmin_pieces 25\nd2d4/1 e7e5/1 b1c3/1 f8b4/1 c3b5/1\n",
         "leaves the king in check"},
        {"positions x\n", "expected 'positions <number>'"},
    };
    for (const Case& c : cases) {
        const BookBuild build = build_book(c.source);
        if (*c.error_part == '\0') {
            EXPECT_EQ(build.error, "") << c.source;
            EXPECT_EQ(build.records.size(), 2u);
        } else {
            EXPECT_NE(build.error.find(c.error_part), std::string::npos)
                << c.source << " gave: " << build.error;
            EXPECT_TRUE(build.records.empty());
        }
    }
}

}  // namespace
