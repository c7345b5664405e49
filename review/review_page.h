// The review as one web page (GAMES.review.html beside the annotated PGN):
// per game the players, the result and each side's accuracy and counts,
// the evaluation graph, the moves with their evaluations and marks, and for
// every mistake and blunder a board of the position before it with the
// move played and the engine's move as arrows and the engine's line. The
// graph's marks and the marked moves link to the boards.
//
// The page stands alone: no script, nothing fetched, its style inline, a
// light and a dark scheme, a narrow layout for phones and a print layout.
// Every text from the PGN file is escaped.
#pragma once

#include <string>
#include <vector>

#include "review/review.h"

// The page of the games reviewed from the file named source.
std::string review_page_html(const std::vector<ReviewedGame>& games, const std::string& source);
