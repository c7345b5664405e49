// The board diagram on standard output, drawn with code-page-437 shading.
#pragma once

#include "board/position.h"

// Prints the position: each square five bytes wide, a piece line showing the
// piece letter and a colour line showing a block for black, a blank for white.
void display_board(const Position& p);
