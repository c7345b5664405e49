#include "eval/king_safety.h"

#include <algorithm>
#include <array>
#include <bit>

#include "board/bitboard.h"
#include "board/position.h"
#include "board/tables.h"
#include "core/personality.h"
#include "eval/eval_work.h"
#include "eval/weight.h"

namespace {

// White's king location danger, rank 8 first; Black reads it mirrored.
constexpr std::array<int, 128> make_king_location() {
    std::array<int, 128> t{};
    constexpr int rank2[8] = {4, 0, 4, 8, 8, 4, 0, 4};
    constexpr int rank1[8] = {8, 4, 4, 8, 8, 4, 4, 8};
    for (int f = 0; f < 8; ++f) {
        for (int r = 0; r < 4; ++r) t[make_square(r, f)] = 20;
        t[make_square(4, f)] = 16;
        t[make_square(5, f)] = 12;
        t[make_square(6, f)] = rank2[f];
        t[make_square(7, f)] = rank1[f];
    }
    return t;
}
constexpr std::array<int, 128> king_location = make_king_location();

// By the rows between the king and an enemy pawn in front of it (0: on its rank).
constexpr int StormValue[8] = {10, 10, 8, 5, 0, 0, 0, 0};

// Shelter and storm count in 32nds by the attacker's phase.
constexpr int MaxScaledPhase = 127;
constexpr std::array<int, MaxScaledPhase + 1> make_king_safety_scale() {
    std::array<int, MaxScaledPhase + 1> t{};
    constexpr int from_ten[24] = {6,  6,  10, 10, 10, 14, 16, 18, 20, 22, 24, 25,
                                  26, 27, 28, 29, 29, 29, 30, 30, 30, 31, 31, 31};
    for (int i = 0; i < 24; ++i) t[10 + i] = from_ten[i];
    for (int i = 34; i <= MaxScaledPhase; ++i) t[i] = 32;
    return t;
}
constexpr std::array<int, MaxScaledPhase + 1> king_safety_scale = make_king_safety_scale();
constexpr int FullScale = 32;

// Gathered enemy pieces count a little extra past this tropism.
constexpr int CrowdThreshold = 19;
constexpr int CrowdExtra = 8;
constexpr int AttackThreshold = 7;
constexpr int AttackExtra = 4;

constexpr int MaxDanger = 255;

}  // namespace

ZAR_COUNTING_CLONES int king_danger(EvalWork& w, Colour x) {
    const Position& p = *w.position;
    const Personality& pers = personality;
    const int open = weight(pers.shelter_open);
    const int missing = weight(pers.shelter_missing);
    const int no_flight = weight(pers.king_no_flight);
    const Colour y = x ^ 1;
    const bool white = x == White;
    const Square king = p.square_of[x][0];
    const int r = row_of(king);
    const int forward_row = white ? -1 : 1;

    int danger = king_location[white ? king : king ^ 0x70];

    // The king's free squares: neither own pieces nor attacked.
    const Bitboard flight = LeaperTable.king[bb_index(king)] & ~p.colour_bb(x) & ~w.attacked[y];

    // A king on an edge file is sheltered by the three files nearest it.
    int m = file_of(king) + 1;
    Square reference = king;
    if (m == 1) {
        m = 2;
        reference = king + 1;
    } else if (m == 8) {
        m = 7;
        reference = king - 1;
    }
    const bool on_enemy_half = white ? r < 4 : r >= 4;

    int storm = 0;
    for (int side = -1; side <= 1; ++side) {
        const int j = m + side;
        const bool centre = side == 0;
        const Square q = reference + side;
        const bool no_own_pawn = white ? w.pawn_rear[White][j] == 0 : w.pawn_rear[Black][j] == 7;
        const bool no_enemy_pawn = white ? w.pawn_rear[Black][j] == 7 : w.pawn_rear[White][j] == 0;
        if (no_own_pawn) {
            if (centre)
                danger += no_enemy_pawn ? weight(pers.shelter_open_centre) : open;
            else
                danger += no_enemy_pawn ? open : missing;
        } else if (on_enemy_half) {
            danger += centre ? open : missing;
        } else {
            // The nearest own pawn of the file in front of the reference
            // square, read from the rows of the file that hold an own pawn.
            // On the own half the three rows in front stay on the board.
            const unsigned rows = static_cast<unsigned>(p.pawn_rows[x] >> (8 * file_of(q))) & 255;
            auto own_pawn_at = [&](int steps) { return (rows >> (r + steps * forward_row)) & 1; };
            if (own_pawn_at(1)) {
                // a pawn just in front shelters fully
            } else if (own_pawn_at(0))
                danger += weight(pers.shelter_pawn_level);
            else if (own_pawn_at(2))
                danger += weight(pers.shelter_pawn_two);
            else if (own_pawn_at(3))
                danger += weight(pers.shelter_pawn_three);
            else
                danger += weight(pers.shelter_pawn_none);
        }

        if (white) {
            const int b = w.pawn_front[Black][j];
            if (b >= 1 && b <= r) storm += StormValue[r - b];
        } else {
            const int b = w.pawn_front[White][j];
            if (b < 7 && b >= r) storm += StormValue[b - r];
        }
    }

    const int scale = king_safety_scale[std::min(w.position->phase[y], MaxScaledPhase)];
    danger = ((danger + storm) * scale) / FullScale;

    // None free, one, or two opposite through the king (their indices sum
    // to twice the king's, which no other pair of neighbours does).
    if (flight == 0)
        danger += no_flight;
    else if ((flight & (flight - 1)) == 0 ||
             (bb_count(flight) == 2 &&
              bb_first(flight) + (63 - std::countl_zero(flight)) == 2 * bb_index(king)))
        danger += no_flight / 2;

    const int enemy_tropism = w.tropism[y];
    const int gathering =
        enemy_tropism + (enemy_tropism > CrowdThreshold ? CrowdExtra : 0) - w.defence[x];
    if (gathering > 0) danger += gathering;

    const int attack = w.king_attack[y];
    danger += attack + (attack > AttackThreshold ? AttackExtra : 0);
    return danger;
}

void evaluate_king_safety(EvalWork& w) {
    for (Colour x = White; x <= Black; ++x)
        w.penalty[x] += quadratic_scale[std::clamp(king_danger(w, x), 0, MaxDanger)];
}
