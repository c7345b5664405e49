// A board diagram as an SVG element for the review page: the squares with
// their coordinates, the pieces as chess glyphs, and two moves as arrows
// (the one played and the engine's). The board is seen from the side to
// move, whose move the diagram is about.
//
// Each piece is a group with data-piece (the FEN letter) and data-square
// ("e4"), each arrow a polygon with data-from and data-to, so that a
// reader can check the drawing against the position.
#pragma once

#include <string>

#include "review/review.h"

// The square's name ("a1" for 0 .. "h8" for 63).
std::string square_name(int square);

// The diagram of the position of the FEN text (its placement and side to
// move fields); label names the picture for readers that cannot see it.
std::string board_diagram_svg(const std::string& fen, const BoardArrow& played,
                              const BoardArrow& best, const std::string& label);
