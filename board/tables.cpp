#include "board/tables.h"

#include <cstdlib>
#include <initializer_list>

int32_t key_source_next = 0;
HashKey zobrist_castle[16];
HashKey zobrist_ep[128];
HashKey zobrist_piece[2][6][128];
int32_t square_relation[256];
int32_t distance[256];
int32_t quadratic_scale[256];
int32_t piece_square[6][2][128];
int32_t piece_value[7] = {BuiltInPieceValue[0], BuiltInPieceValue[1], BuiltInPieceValue[2],
                          BuiltInPieceValue[3], BuiltInPieceValue[4], BuiltInPieceValue[5],
                          BuiltInPieceValue[6]};

namespace {

HashKey draw_key() { return KeySource[key_source_next++]; }

// 0 corner, 1 beside a corner, 2 diagonally inside a corner, 3 second ring,
// 4 third ring, 5 centre, 6 the remaining edge squares; rank 8 first.
constexpr int CentreCode[8][8] = {
    {0, 1, 6, 6, 6, 6, 1, 0}, {1, 2, 3, 3, 3, 3, 2, 1}, {6, 3, 4, 4, 4, 4, 3, 6},
    {6, 3, 4, 5, 5, 4, 3, 6}, {6, 3, 4, 5, 5, 4, 3, 6}, {6, 3, 4, 4, 4, 4, 3, 6},
    {1, 2, 3, 3, 3, 3, 2, 1}, {0, 1, 6, 6, 6, 6, 1, 0},
};

// By piece type (king, queen, -, bishop, knight) and centre code.
constexpr int CentreValue[5][7] = {
    {0, 1, 3, 3, 4, 4, 2},    {0, 1, 2, 3, 4, 5, 1},     {0, 0, 0, 0, 0, 0, 0},
    {2, 4, 6, 10, 11, 12, 4}, {0, 4, 12, 12, 16, 18, 1},
};

// White's rook and pawn planes, rank 8 first; black's are mirrored.
constexpr int RookPlane[8][8] = {
    {5, 5, 5, 5, 5, 5, 5, 5}, {5, 5, 5, 5, 5, 5, 5, 5}, {5, 5, 5, 5, 5, 5, 5, 5},
    {0, 0, 3, 4, 4, 3, 0, 0}, {0, 0, 3, 4, 4, 3, 0, 0}, {0, 0, 3, 4, 4, 3, 0, 0},
    {0, 0, 3, 4, 4, 3, 0, 0}, {0, 1, 3, 4, 4, 3, 1, 0},
};
constexpr int PawnPlane[8][8] = {
    {0, 0, 0, 0, 0, 0, 0, 0},         {10, 15, 24, 32, 32, 24, 15, 10},
    {10, 15, 24, 32, 32, 24, 15, 10}, {6, 11, 18, 27, 27, 16, 11, 6},
    {4, 7, 18, 25, 25, 16, 7, 4},     {4, 6, 12, 12, 12, 4, 6, 4},
    {2, 3, 4, -7, -7, 4, 3, 2},       {0, 0, 0, 0, 0, 0, 0, 0},
};

void init_square_relation() {
    for (int& v : square_relation) v = 0;
    auto at = [](int diff) -> int& { return square_relation[diff + 119]; };
    for (int s = 1; s < 120; ++s) {
        if (!on_board(s)) continue;
        int dr = row_of(s), df = file_of(s);
        int value = 0;
        if (df == 0 || dr == 0 || std::abs(dr) == std::abs(df))
            value = 1;
        else if (std::abs(dr) + std::abs(df) == 3)
            value = 2;
        at(s) = value;
        at(-s) = value;
    }
    for (int r = 1; r <= 7; ++r) {
        for (int f = -7; f <= -1; ++f) {
            at(16 * r + f) = at(-16 * r + f);
            at(-16 * r - f) = at(16 * r - f);
        }
    }
}

void init_distance() {
    for (int& v : distance) v = 8;
    for (int r = 0; r <= 7; ++r) {
        for (int f = -7; f <= 7; ++f) {
            int d = r > std::abs(f) ? r : std::abs(f);
            distance[16 * r + f + 119] = d;
            distance[-(16 * r + f) + 119] = d;
        }
    }
}

}  // namespace

void first_piece_square(int32_t (&planes)[6][2][128]) {
    for (auto& type : planes)
        for (auto& side : type)
            for (int& v : side) v = 0;
    for (int sq = 0; sq < 128; ++sq) {
        if (!on_board(sq)) continue;
        int r = row_of(sq), f = file_of(sq);
        for (PieceType t : {King, Queen, Bishop, Knight}) {
            int base = CentreValue[t][CentreCode[r][f]];
            planes[t][White][sq] = base + (r <= 3 ? 1 : 0);
            planes[t][Black][sq] = base + (r >= 4 ? 1 : 0);
        }
        planes[Rook][White][sq] = RookPlane[r][f];
        planes[Rook][Black][sq] = RookPlane[7 - r][f];
        planes[Pawn][White][sq] = PawnPlane[r][f];
        planes[Pawn][Black][sq] = PawnPlane[7 - r][f];
    }
}

void init_tables() {
    for (int i = 0; i < 256; ++i) {
        // i + (i / 10)^2 + 1/2, truncated; in integers to avoid rounding doubt.
        quadratic_scale[i] = (100 * i + i * i + 50) / 100;
    }
    init_square_relation();

    for (HashKey& k : zobrist_castle) k = draw_key();
    for (HashKey& k : zobrist_ep) k = draw_key();
    for (auto& colour : zobrist_piece)
        for (auto& type : colour)
            for (HashKey& k : type) k = 0;
    for (int sq = 0; sq < 128; ++sq) {
        if (!on_board(sq)) continue;
        int mirror = 119 - sq;
        for (int k = 0; k < 12; ++k) {
            HashKey key = draw_key();
            if (k % 2 == 0)
                zobrist_piece[White][k / 2][sq] = key;
            else
                zobrist_piece[Black][5 - k / 2][mirror] = key;
        }
    }
    init_distance();
    first_piece_square(piece_square);
}
