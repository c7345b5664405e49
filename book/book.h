// The opening book compiled into the program: positions keyed by their own
// board encoding, each with up to six weighted moves, and the weighted random
// choice among them.
#pragma once

#include <cstdint>

#include "board/position.h"

// A book move: bits 0..5 from, bits 6..11 to (64-square indices, a1 = 0,
// h8 = 63), bits 12..14 the promotion code (BookPromote*), bit 15 zero.
using BookMove = uint16_t;

constexpr int BookPromoteKnight = 2;
constexpr int BookPromoteBishop = 3;
constexpr int BookPromoteRook = 4;
constexpr int BookPromoteQueen = 5;

constexpr BookMove make_book_move(int from64, int to64, int promotion = 0) {
    return static_cast<BookMove>(from64 | (to64 << 6) | (promotion << 12));
}
constexpr int book_move_from(BookMove m) { return m & 63; }
constexpr int book_move_to(BookMove m) { return (m >> 6) & 63; }
constexpr int book_move_promotion(BookMove m) { return (m >> 12) & 7; }

constexpr int BookSlots = 6;
constexpr int BookPositions = 923;  // records after the header
constexpr int BookMinPieces = 25;   // fewer pieces on the board: the book is not asked
constexpr int BookRecordCount = BookPositions + 1;
constexpr int BookUndoLimit = 40;  // the book is asked only below this undo_count
constexpr int BookMaxWeight = 4;

// One stored position, 32 bytes. Record 0 is the header: its key holds the
// number of positions and book_moves[0] the minimum piece count.
struct BookRecord {
    uint64_t key;
    uint8_t reserved[6];
    uint8_t weights[BookSlots];      // 1..4 for a used slot, 0 unused
    BookMove book_moves[BookSlots];  // 0 ends the list
};
static_assert(sizeof(BookRecord) == 32);

// The position as the book sees it. square[i]: 0 empty; white pawn 1, knight 2,
// bishop 3, rook 4, queen 5, king 6, rook still able to castle 7; black pieces
// the white code + 8. side: 0 white, 1 black. ep: 64-square index or 0.
struct BookCodes {
    int8_t square[64];
    int8_t side;
    int8_t ep;
};
static_assert(sizeof(BookCodes) == 66);

// The single book object; found, move_count and mirrored describe the last probe.
struct OpeningBook {
    int32_t entry_count = 0;
    int32_t min_pieces = 0;
    const uint64_t* keys = nullptr;  // the KeySource numbers
    const BookRecord* records = nullptr;
    BookRecord found{};
    int32_t move_count = 0;
    int32_t mirrored = 0;
};

extern const BookRecord BookData[BookRecordCount];
extern OpeningBook opening_book;

// Runs while the globals are constructed: keys, header values, generator seed.
void book_init(OpeningBook& book);

// The book's own generator: splitmix64, high 32 bits returned so every bit,
// the low two included, is uniform.
void book_seed(uint64_t seed);
uint32_t book_random();

// True while the game record is short enough for the book to be asked, in
// standard chess.
bool book_allowed(const Position& p);

inline int mirror_square64(int index) { return (index & 7) + 56 - 8 * (index >> 3); }
inline int square64_of(Square sq) { return 8 * (7 - row_of(sq)) + file_of(sq); }
inline Square square0x88_of(int index) { return 0x70 - 16 * (index >> 3) + (index & 7); }

// Encodes the position (board, castling, side to move, en passant).
BookCodes book_codes(const Position& p);
uint64_t book_key(const OpeningBook& book, const BookCodes& codes);
BookCodes mirror_codes(const BookCodes& codes);

// Record index 1..entry_count holding the key, or 0.
int book_search(const OpeningBook& book, uint64_t key);
// 1 when the position or its colour-mirrored twin is stored; fills found,
// move_count and mirrored (the moves of a mirrored find are mirrored back).
int book_probe(OpeningBook& book, const BookCodes& codes);
// A weighted random choice among the stored moves, or 0.
BookMove book_choose(OpeningBook& book, const BookCodes& codes);
// The first stored move of the highest weight, or 0: a choice that never
// gives up.
BookMove book_heaviest(OpeningBook& book, const BookCodes& codes);
// Coordinate text of a book move (e2e4, e7e8Q) into text (at least 6 bytes).
void book_move_text(BookMove move, char* text);
// The book's move for the position as coordinate text; empty when none.
// heaviest: book_heaviest's move in place of the weighted draw.
void book_move(const Position& p, char* text, bool heaviest = false);
