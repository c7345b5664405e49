// Square control: on each square, the side whose cheapest attacker type the
// other side lacks controls it.
#pragma once

#include "board/types.h"
#include "eval/eval_work.h"

// Squares controlled by s less those controlled by the opponent, over the
// counted pieces (kings are not compared). Needs the work area prepared.
int square_control(EvalWork& w, Colour s);
