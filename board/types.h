// Basic chess codes shared by every module: colours, piece types, 0x88
// squares, attack sets, hash keys and the Move record.
#pragma once

#include <cstdint>

using Square = int32_t;      // 0x88 index: row 0 is rank 8, a8 = 0, h1 = 0x77
using Colour = int32_t;      // 0 white, 1 black, 2 none
using PieceType = int32_t;   // 0 king .. 5 pawn, 6 empty
using PieceId = int32_t;     // 0..15 within a side, 16 = no piece
using AttackSet = uint32_t;  // bit 16 * colour + id for every attacker
using HashKey = uint64_t;    // low word = bits 0..31, high word = bits 32..63

constexpr Colour White = 0;
constexpr Colour Black = 1;
constexpr Colour NoColour = 2;

constexpr PieceType King = 0;
constexpr PieceType Queen = 1;
constexpr PieceType Rook = 2;
constexpr PieceType Bishop = 3;
constexpr PieceType Knight = 4;
constexpr PieceType Pawn = 5;
constexpr PieceType Empty = 6;

constexpr PieceId NoPiece = 16;
constexpr Square OffBoard = 0x88;

constexpr bool on_board(int sq) { return (sq & 0x88) == 0; }
constexpr int row_of(Square sq) { return sq >> 4; }
constexpr int file_of(Square sq) { return sq & 7; }
constexpr Square make_square(int row, int file) { return row * 16 + file; }

// The AttackSet bit of piece (colour, id).
constexpr AttackSet piece_bit(Colour colour, PieceId id) {
    return ((0x8001u << colour) & 0x10001u) << id;
}

// Index of the single set bit of x (x must not be zero).
inline int bit_index(AttackSet x) { return __builtin_ctz(x); }

// EnemyBits[side] selects the pieces of side's opponent in an AttackSet.
constexpr AttackSet EnemyBits[2] = {0xFFFF0000u, 0x0000FFFFu};

constexpr int32_t MaterialValue[7] = {0, 975, 500, 325, 325, 100, 0};
constexpr int32_t PhaseValue[7] = {0, 12, 5, 3, 3, 0, 0};

// The four diagonal steps, the four orthogonal steps, the eight knight steps.
constexpr int Directions[16] = {-17, -15, 17,  15,  -1, -16, 1,  16,
                                -18, -33, -31, -14, 18, 33,  31, 14};

// Move kinds; the codes are stored in the transposition table, so they are fixed.
enum MoveKind : uint8_t {
    Capture = 0,
    EnPassant = 1,
    CapturePromoteQueen = 2,
    PromoteQueen = 3,
    CastleKingSide = 4,
    CastleQueenSide = 5,
    Quiet = 6,
    PawnPush = 7,
    PawnDoublePush = 8,
    CapturePromoteRook = 9,
    CapturePromoteBishop = 10,
    CapturePromoteKnight = 11,
    PromoteRook = 12,
    PromoteBishop = 13,
    PromoteKnight = 14,
    NoMove = 15,
};

// True for the kinds that remove an enemy piece.
constexpr bool is_capture_kind(int kind) {
    return kind == Capture || kind == EnPassant || kind == CapturePromoteQueen ||
           kind == CapturePromoteRook || kind == CapturePromoteBishop ||
           kind == CapturePromoteKnight;
}

// The piece type a promotion creates, or Empty for a kind that does not promote.
constexpr PieceType promotion_piece(int kind) {
    switch (kind) {
        case CapturePromoteQueen:
        case PromoteQueen:
            return Queen;
        case CapturePromoteRook:
        case PromoteRook:
            return Rook;
        case CapturePromoteBishop:
        case PromoteBishop:
            return Bishop;
        case CapturePromoteKnight:
        case PromoteKnight:
            return Knight;
        default:
            return Empty;
    }
}

// A move: from, to, kind and the ordering score it got when it was generated.
// Two moves are the same move when from, to and kind agree; the score never counts.
struct Move {
    uint8_t from = OffBoard;
    uint8_t to = OffBoard;
    uint8_t kind = NoMove;
    uint8_t spare = 0;
    int32_t score = 0;
};
static_assert(sizeof(Move) == 8);

constexpr bool same_move(const Move& a, const Move& b) {
    return a.from == b.from && a.to == b.to && a.kind == b.kind;
}
constexpr bool is_empty_move(const Move& m) { return m.kind == NoMove; }
constexpr Move build_move(int from, int to, int kind, int score = 0) {
    Move m;
    m.from = static_cast<uint8_t>(from);
    m.to = static_cast<uint8_t>(to);
    m.kind = static_cast<uint8_t>(kind);
    m.score = score;
    return m;
}

// Scores: from the side to move's point of view; the side mated at ply p scores p - 10001.
constexpr int MateScore = 10001;
constexpr int Infinity = 10000;
constexpr int MateThreshold = 9700;
