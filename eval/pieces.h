// Piece evaluation: how each queen, rook, bishop and knight stands, undeveloped
// minors, bad bishops and the side to move's threatened pieces; the same walk
// gathers tropism, defence and king_attack for the king-safety evaluation.
#pragma once

#include "eval/eval_work.h"

// Gathers the attack sets (see square_control.h), then adds to bonus,
// penalty, development, tropism, defence and king_attack of both colours and
// sets threat_top and threat_second of the side to move. Reads the per-file pawn tables, so
// it runs after the pawn evaluation.
void evaluate_pieces(EvalWork& w);
