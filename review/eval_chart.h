// The evaluation graph of reviewed games as one SVG picture: a chart per
// game, stacked, each showing White's evaluation after every move (clipped
// at five pawns, a mate drawn at the edge), the inaccuracies, mistakes and
// blunders marked, move numbers along the axis, and the players and result
// in the title.
#pragma once

#include <string>
#include <vector>

#include "review/review.h"

std::string eval_chart_svg(const std::vector<ReviewedGame>& games);

// The chart of one game as an svg element for the review page: the page's
// style sheet colours it by class, and each mark links to the move's board
// diagram (a mistake or blunder) or to the move in the list of moves.
std::string eval_chart_element(const ReviewedGame& game);
