// The board diagram on standard output, drawn with code-page-437 shading.
#pragma once

#include <string>

#include "board/position.h"

// The diagram: each square five characters wide, a piece line showing the
// piece letter and a colour line showing a block for black, a blank for
// white. In code-page-437 bytes, or with utf8 the same characters in UTF-8.
std::string board_drawing(const Position& p, bool utf8);

// Prints the diagram: in UTF-8 when standard output is a terminal, which
// shows the shading bytes as garbage; into a pipe or a file as the
// code-page-437 bytes that scripts read.
void display_board(const Position& p);
