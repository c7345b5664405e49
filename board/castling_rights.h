// Castling rights by rook. A right (1 white king side, 2 white queen side,
// 4 black king side, 8 black queen side) stands for one rook on its side's
// back rank; in Fischer random chess the king and that rook start on any
// files. The squares are fixed when a position is set up and never change
// while it lives: a right ends when its king or rook leaves home (or the
// rook is taken there), so the squares of a live right are always the ones
// it was set up with.
#pragma once

#include <array>
#include <cstdint>

#include "board/types.h"

struct Position;

// Index of a right's bit (0 K, 1 Q, 2 k, 3 q).
constexpr int right_index(Colour c, bool queen_side) { return 2 * c + (queen_side ? 1 : 0); }
constexpr int right_bit(Colour c, bool queen_side) { return 1 << right_index(c, queen_side); }
// The back-rank square of a file for a colour.
constexpr Square back_rank_square(Colour c, int file) { return (c == White ? 0x70 : 0x00) + file; }
// Where king and rook stand after castling: g and f on the king side, c and d on the queen side.
constexpr Square castled_king_square(Colour c, bool queen_side) {
    return back_rank_square(c, queen_side ? 2 : 6);
}
constexpr Square castled_rook_square(Colour c, bool queen_side) {
    return back_rank_square(c, queen_side ? 3 : 5);
}

// The home squares of standard chess.
constexpr Square StandardKingHome[2] = {0x74, 0x04};
constexpr Square StandardRookHome[4] = {0x77, 0x70, 0x07, 0x00};

// castling &= castle_mask[from] & castle_mask[to] ends the rights a move
// touches; the has-castled bits 0x10..0x80 are never cleared by it.
using CastleMask = std::array<uint8_t, 128>;
constexpr CastleMask make_castle_mask(const Square king[2], const Square rook[4]) {
    CastleMask mask{};
    for (uint8_t& m : mask) m = 0xFF;
    for (int c = 0; c < 2; ++c) mask[king[c]] &= static_cast<uint8_t>(~(3 << (2 * c)));
    for (int i = 0; i < 4; ++i) mask[rook[i]] &= static_cast<uint8_t>(~(1 << i));
    return mask;
}
inline constexpr CastleMask StandardCastleMask =
    make_castle_mask(StandardKingHome, StandardRookHome);

// The back ranks as a castling field is read against: each side's king
// square (anywhere) and the files of its rooks on its own back rank.
struct BackRanks {
    Square king[2] = {OffBoard, OffBoard};
    uint8_t rook_files[2] = {0, 0};  // bit f: a rook of that colour on file f of its back rank
};

// What one letter of a castling field names. In Fischer random chess
// (chess960 true) X-FEN's K, Q, k, q name the outermost rook on that side of
// the king; in standard chess they name the e-file king and the corner rook.
// A file letter (Shredder-FEN, and X-FEN for an inner rook) names the rook
// on that file, upper case white.
// bit is 0 when the letter names no right. king and rook are the squares
// the right stands for; when the king is off its back rank or K/Q finds no
// rook they are the standard home squares, and present says that king and
// rook actually stand there.
struct CastlingLetter {
    int bit = 0;
    Square king = OffBoard;
    Square rook = OffBoard;
    bool present = false;
};
CastlingLetter read_castling_letter(const BackRanks& ranks, char letter, bool chess960);

// Sets the position's castling layout: king and rook homes of its rights
// (the standard squares where a right names none), the mask and the keys.
void set_castling_layout(Position& p, const Square king[2], const Square rook[4]);
// The standard layout.
void set_standard_castling(Position& p);

// The castling field of the position written into out, at most four
// letters and a zero byte ("-" when no right stands). X-FEN uses K Q k q
// where the rook is the outermost on its side and the file letter
// otherwise; Shredder-FEN always writes the file letter.
enum class CastlingNotation { XFen, Shredder };
void write_castling_field(const Position& p, char* out, CastlingNotation notation);
