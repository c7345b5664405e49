// King and pawn against king: distance rules that judge whether the pawn
// queens by force, the defender holds, or the outcome is open. Not a tablebase.
#pragma once

#include "board/position.h"

// Score of the lone-pawn ending from the side to move's point of view.
int kpk_evaluate(const Position& p);
// Score from the pawn owner's point of view, for the pawn on the given square.
int kpk_value(const Position& p, Square pawn);
