#include "board/queries.h"

#include <cstdlib>

bool in_check(const Position& p) {
    // A side without a king (set-up text outside the model) reads an
    // off-board word, which is always empty.
    const Square king = p.square_of[p.side_to_move][0];
    return (p.attacks[king & 0x7F] & EnemyBits[p.side_to_move]) != 0;
}

int repetitions(const Position& p, int first, int enough) {
    const int n = p.undo_count;
    int lowest = n - p.halfmove_clock;
    if (lowest < first) lowest = first;
    if (lowest < 1) lowest = 1;
    int found = 0;
    // Same side to move every second record; a position recurs four plies
    // later at the earliest; nothing before the last irreversible move counts.
    for (int i = n - 4; i >= lowest; i -= 2)
        if (p.undo[i].key == p.hash_key && ++found == enough) break;
    return found;
}

int32_t score_swing(const Position& p, int32_t score) {
    const int n = p.undo_count;
    // The scores of the side to move's own last nine moves; a short record
    // reads the sentinel (score 0) instead of running off the array.
    auto stored = [&](int k) {
        const int i = n - 2 * k;
        return p.undo[i < 0 ? 0 : i].move.score;
    };
    int32_t swing = std::abs(score - stored(1));
    for (int k = 1; k <= 8; ++k) swing += std::abs(stored(k) - stored(k + 1));
    return swing;
}
