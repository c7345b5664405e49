// Static evaluation, positive when the side to move stands better.
#pragma once

#include "board/position.h"
#include "eval/eval_work.h"

// w is the evaluating thread's work area (its pawn table and caches).
int evaluate(const Position& p, EvalWork& w);

// How far outside the window the material balance must lie before the
// evaluation is skipped; the positional terms rarely add up to that much.
constexpr int LazyMargin = 200;

// For a stand-pat: when the material balance alone lies LazyMargin or more
// beyond beta (or below alpha), that balance less (plus) the margin, a bound
// the full evaluation would hardly cross; otherwise the full evaluation.
// Endings where the evaluation departs from material (drawish and trivial
// endings) are always evaluated in full.
int evaluate_within(const Position& p, EvalWork& w, int alpha, int beta);

// The counting and reset stages of evaluate(): makes p the position of the
// work area, counts its pieces and resets every per-call field. Lets a single
// evaluator be run alone.
void prepare_eval_work(EvalWork& w, const Position& p);
