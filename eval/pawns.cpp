#include "eval/pawns.h"

#include <algorithm>
#include <cstdint>

#include "board/position.h"
#include "board/tables.h"
#include "core/personality.h"
#include "eval/eval_work.h"
#include "eval/pawn_table.h"
#include "eval/weight.h"

namespace {

// By relative rank, as PassedValue.
constexpr int PassedSupport[8] = {0, 0, 0, 2, 5, 15, 40, 0};
constexpr int CandidateValue[8] = {0, 0, 0, 0, 0, 16, 0, 0};
constexpr int KingPasser[8] = {0, 0, 0, 15, 30, 60, 100, 0};
constexpr int BlockedPasser[8] = {0, 8, 12, 16, 30, 45, 60, 0};

// A passer the enemy king cannot catch.
constexpr int UnstoppablePasser = 30;
// Passed-pawn credit shrinks by the opponent's phase out of this.
constexpr int PasserScale = 136;

inline bool holds(EvalWork& w, Square sq, Colour c, PieceType t) {
    const SquareInfo& s = w.position->board[sq];
    return s.colour == c && s.type == t;
}

// Attack set of a square, empty off the board (a pawn set up on its first or
// last rank would otherwise send the look-ups past the arrays).
inline AttackSet attacks_at(EvalWork& w, Square sq) {
    return on_board(sq) ? w.position->attacks[sq] : 0;
}

struct PawnSums {
    int penalty[2] = {0, 0};
    int passed[2] = {0, 0};
    uint8_t files[2] = {0, 0};
};

// Row arithmetic by colour: rows count from 0 on the eighth rank, so White
// advances towards row 0 and Black towards row 7.
template <Colour C>
struct Side {
    static constexpr Colour them = C == White ? Black : White;
    static constexpr int forward = C == White ? -16 : 16;  // one square ahead
    // The rear value of a file without a pawn of the colour.
    static constexpr int no_rear = C == White ? 0 : 7;
    // True when row a lies ahead of row b.
    static constexpr bool ahead(int a, int b) { return C == White ? a < b : a > b; }
    // Rank counted from the colour's own side, 0 .. 7.
    static constexpr int relative(int r) { return C == White ? 7 - r : r; }
};

template <Colour C>
void score_pawn(EvalWork& w, Square sq, PawnSums& sums) {
    using S = Side<C>;
    constexpr Colour them = S::them;
    const Personality& pers = personality;
    const AttackSet* const attacks = w.position->attacks;
    const AttackSet own = w.piece_set[C][Pawn];
    const AttackSet enemy = w.piece_set[them][Pawn];
    const int32_t* const own_rear = w.pawn_rear[C];
    const int32_t* const enemy_rear = w.pawn_rear[them];
    const int r = row_of(sq);
    const int f = file_of(sq);
    const int i = f + 1;

    sums.penalty[them] += piece_square[Pawn][C][sq];

    const int missing = (own_rear[i - 1] == S::no_rear) + (own_rear[i + 1] == S::no_rear);
    int weakness;
    if (missing == 2) {
        weakness = weight(pers.isolated_pawn);
    } else {
        weakness = missing * weight(pers.half_isolated_pawn);
        if ((attacks[sq] & own) == 0) weakness += weight(pers.unsupported_pawn);
        if (S::ahead(w.pawn_front[C][i], r)) weakness += weight(pers.doubled_pawn);
        const Square ahead = sq + S::forward;
        if (on_board(ahead) && (holds(w, ahead, them, Pawn) ||
                                ((attacks[ahead] & own) == 0 && (attacks[ahead] & enemy) != 0)))
            weakness += weight(pers.backward_pawn);
    }
    sums.penalty[C] += weakness;

    // Only the most advanced pawn of a file with no enemy pawn in front of it.
    if (S::ahead(r, enemy_rear[i]) && r == w.pawn_front[C][i]) {
        const int k = S::relative(r);
        const int free = !S::ahead(enemy_rear[i - 1], r) + !S::ahead(enemy_rear[i + 1], r);
        int value;
        if (free == 2) {
            value = PassedValue[k];
            sums.files[C] |= static_cast<uint8_t>(0x80 >> f);
            if ((attacks[sq] & own) || (attacks_at(w, sq + S::forward) & own) ||
                (k < 6 && (attacks[sq + 2 * S::forward] & own)))
                value += PassedSupport[k];
        } else {
            value = CandidateValue[k] * free;
        }
        sums.passed[C] += value;
    }
}

// The king race, king, rook and blockade terms of one colour's passed pawns.
template <Colour C>
void score_passers(EvalWork& w) {
    using S = Side<C>;
    constexpr Colour them = S::them;
    const Position& p = *w.position;
    const int rook_behind = weight(personality.rook_behind_passer);
    const Square enemy_king = p.square_of[them][0];
    // The enemy to move gains a tempo in the race.
    const int tempo = p.side_to_move == them;
    const int promotion_row = C == White ? 0 : 7;

    // File f is bit 0x80 >> f; the files are visited in any order, the terms are sums.
    for (unsigned files = w.passed_files[C]; files; files &= files - 1) {
        const int f = 7 - bit_index(files);
        const int r = w.pawn_front[C][f + 1];
        const Square sq = make_square(r, f);
        const int k = S::relative(r);
        const AttackSet a = p.attacks[sq];
        const AttackSet behind = a & attacks_at(w, sq - S::forward);
        int value = 0;
        if (6 - k + tempo < distance_between(enemy_king, make_square(promotion_row, f)))
            value += UnstoppablePasser;
        if (behind & w.piece_set[C][Rook]) value += rook_behind;
        if (behind & w.piece_set[them][Rook]) value -= rook_behind / 2;
        value += (((a & w.piece_set[C][King]) != 0) - ((a & w.piece_set[them][King]) != 0)) *
                 KingPasser[k];
        const Square ahead = sq + S::forward;
        if (on_board(ahead) && p.board[ahead].colour == them) value -= BlockedPasser[k];
        w.bonus[C] += value;
    }
}

// The pawn slots (ids 1..8) whose square holds a pawn, as id bits; the
// work area's pawn set holds exactly the slots 1..15 with a pawn on their square.
constexpr uint32_t PawnSlots = 0x1FE;
inline uint32_t pawn_slots(EvalWork& w, Colour c) {
    return (w.piece_set[c][Pawn] >> (16 * c)) & PawnSlots;
}

// By a byte of rows: the highest row in it (0 for none) and the lowest (7
// for none), the values the per-file tables take without a pawn.
struct RowTables {
    uint8_t highest[256];
    uint8_t lowest[256];
};
constexpr RowTables make_row_tables() {
    RowTables t{};
    for (int v = 0; v < 256; ++v) {
        t.highest[v] = 0;
        t.lowest[v] = 7;
        for (int r = 7; r >= 0; --r)
            if (v & (1 << r)) {
                t.highest[v] = static_cast<uint8_t>(r);
                break;
            }
        for (int r = 0; r < 8; ++r)
            if (v & (1 << r)) {
                t.lowest[v] = static_cast<uint8_t>(r);
                break;
            }
    }
    return t;
}
constexpr RowTables RowTable = make_row_tables();

// The slot keeps 16 bits; sums of extreme weights saturate there instead of
// wrapping round to the other sign.
int16_t cached_sum(int sum) { return static_cast<int16_t>(std::clamp(sum, INT16_MIN, INT16_MAX)); }
}  // namespace

void fill_pawn_files(EvalWork& w) {
    // From the rows holding a pawn of each file, byte by byte; the pawns
    // change in few of the moves between one evaluation and the next.
    const uint64_t white_rows = w.position->pawn_rows[White];
    const uint64_t black_rows = w.position->pawn_rows[Black];
    if (white_rows == w.file_rows[White] && black_rows == w.file_rows[Black]) return;
    w.file_rows[White] = white_rows;
    w.file_rows[Black] = black_rows;
    for (int f = 0; f < 8; ++f) {
        const unsigned white = (white_rows >> (8 * f)) & 255, black = (black_rows >> (8 * f)) & 255;
        w.pawn_rear[White][f + 1] = RowTable.highest[white];
        w.pawn_front[White][f + 1] = RowTable.lowest[white];
        w.pawn_rear[Black][f + 1] = RowTable.lowest[black];
        w.pawn_front[Black][f + 1] = RowTable.highest[black];
    }
}

void evaluate_pawns(EvalWork& w) {
    const uint32_t white_slots = pawn_slots(w, White);
    const uint32_t black_slots = pawn_slots(w, Black);
    const uint32_t key = pawn_key_of(*w.position);

    PawnEntry& entry = w.pawns->slot(key);
    if (entry.key != key) {
        PawnSums sums;
        for (uint32_t set = white_slots; set; set &= set - 1)
            score_pawn<White>(w, w.position->square_of[White][bit_index(set)], sums);
        for (uint32_t set = black_slots; set; set &= set - 1)
            score_pawn<Black>(w, w.position->square_of[Black][bit_index(set)], sums);
        entry.key = key;
        for (const Colour c : {White, Black}) {
            entry.penalty[c] = cached_sum(sums.penalty[c]);
            entry.passed[c] = cached_sum(sums.passed[c]);
            entry.files[c] = sums.files[c];
        }
    }
    // Read back from the slot either way, so a hit and a miss give the same sums.
    for (const Colour c : {White, Black}) {
        w.penalty[c] = entry.penalty[c];
        w.bonus[c] = entry.passed[c];
        w.passed_files[c] = entry.files[c];
    }
}

void evaluate_passers(EvalWork& w) {
    score_passers<White>(w);
    score_passers<Black>(w);
    w.bonus[White] -= (w.position->phase[Black] * w.bonus[White]) / PasserScale;
    w.bonus[Black] -= (w.position->phase[White] * w.bonus[Black]) / PasserScale;
}
