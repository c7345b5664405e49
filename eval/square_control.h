// The squares each side attacks, as square sets, and square control: on
// each square, the side whose cheapest attacker type the other side lacks
// controls it.
#pragma once

#include "board/types.h"
#include "eval/eval_work.h"

// Fills attacked (every piece) and attacks_by (by type, the counted pieces:
// every piece but the one on the king's slot) of both colours from the
// position's piece sets and the slider tables. Needs the work area prepared.
void gather_attack_sets(EvalWork& w);

// Squares controlled by s less those controlled by the opponent, over the
// counted pieces (kings are not compared). Needs the attack sets gathered.
int square_control(const EvalWork& w, Colour s);
