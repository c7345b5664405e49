// A reviewed game written back as PGN: the original tags with the result and
// an Annotator tag, every move with its evaluation as GUIs read it
// ({[%eval 0.35,14]}: pawns or #moves to mate from White's side, then the
// search depth), ?! ? ?? as $6 $2 $4 with the engine's line as a variation,
// and each player's summary in a comment before the result.
#pragma once

#include <string>
#include <vector>

#include "review/review.h"

// The game's PGN text, ending with an empty line.
std::string annotated_pgn(const ReviewedGame& game);

// The players' names as the tags give them ("?" when missing).
std::string white_name(const ReviewedGame& game);
std::string black_name(const ReviewedGame& game);

// The engine's line in place of the move with that index, numbered as in
// a game: "4. Nxg5 Qxg5 5. d3".
std::string numbered_line(const ReviewedGame& g, size_t index,
                          const std::vector<std::string>& line);
