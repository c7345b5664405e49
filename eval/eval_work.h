// The evaluation's work area: the scratch record of one evaluation, the pawn
// table it reads and fills, and the caches kept from one evaluation to the
// next. Each searching worker owns one, since searching threads evaluate at
// the same time; the evaluation is handed it.
#pragma once

#include <cstdint>

#include "board/position.h"
#include "eval/pawn_table.h"

// Every field of the scratch record is rewritten by each evaluate() call
// except the king entries of piece_count and piece_set and the entries 0
// and 9 of the per-file pawn tables, which the constructor sets: the kings
// are never counted and those files never hold a pawn, so the entries must
// hold from the start on. The per-file pawn tables are rewritten only when
// the pawn rows differ from those they were last filled from.
//
// The per-file pawn tables are indexed by file + 1; entries 0 and 9 keep the
// no-pawn values and stand for the missing files beyond a and h. Rows count
// from 0 on the eighth rank, so "rear" and "front" are by each side's direction.
struct EvalWork {
    // table: the pawn table its evaluations use (to be given before the first).
    explicit EvalWork(PawnTable* table = nullptr);

    PawnTable* pawns;  // the table this work area's evaluations use
    // Whether king, bishop and knight against a bare king scores as the
    // win it is; off, it scores 0 as in the engine's first evaluation. Set
    // by whoever owns the work area, kept between evaluations.
    bool bishop_knight_mates = true;
    const Position* position = nullptr;  // the position being evaluated
    int32_t bonus[2] = {};               // credits by colour
    int32_t penalty[2] = {};  // debits by colour; a credit may be paid as the other side's debit
    int32_t piece_count[2][6] = {};
    AttackSet piece_set[2][6] = {};
    int32_t major_count[2] = {};  // queens + rooks
    int32_t minor_count[2] = {};  // bishops + knights
    AttackSet major_set[2] = {};
    // By colour, the row of the rearmost and of the foremost own pawn on the
    // file; without one, rear is 0 for White and 7 for Black, front 7 for
    // White and 0 for Black.
    int32_t pawn_rear[2][10] = {};
    int32_t pawn_front[2][10] = {};
    uint64_t file_rows[2] = {~uint64_t{0}, ~uint64_t{0}};  // the rows they were filled from
    uint8_t passed_files[2] = {};  // bit 0x80 >> file for each file holding a passed pawn
    int32_t king_attack[2] = {};   // lines and pieces reaching the enemy king's zone
    int32_t tropism[2] = {};       // closeness of the colour's pieces to the enemy king
    int32_t defence[2] = {};       // closeness of the colour's pieces to its own king
    int32_t development[2] = {};   // minor pieces still on the back rank
    int32_t threat_top[2] = {};    // highest value among the threatened pieces (side to move only)
    int32_t threat_second[2] = {};
    AttackSet counted_set = 0;  // every piece of piece_set but the kings
    // By colour, the squares its pieces attack, and by type those of the
    // counted pieces (the king entry: the kings'); set by the piece terms.
    Bitboard attacked[2] = {};
    Bitboard attacks_by[2][6] = {};
    // By colour, what its king-attack lines meet on their way (see
    // king_attack.h); gathered from the attack sets.
    struct LineSets {
        Bitboard queen_stop = 0;    // stuck own pawns, guarded enemy rooks, minors, pawns
        Bitboard own_pawns = 0;     // each halves a line unless it stops it
        Bitboard stuck_pawns = 0;   // own pawns with an enemy piece in front
        Bitboard rook_quarter = 0;  // guarded enemy minors and pawns
        Bitboard bishop_stop = 0;   // stuck own pawns, enemy pawns their pawns guard
        Bitboard pawns = 0;         // every pawn, each halving a bishop's line
    } lines[2];
};
