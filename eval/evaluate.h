// Static evaluation, positive when the side to move stands better.
#pragma once

int evaluate();

// The counting and reset stages of evaluate(): counts the pieces into the work
// area and resets every per-call field. Lets a single evaluator be run alone.
void prepare_eval_work();
