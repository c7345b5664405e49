// The tuner's data: random openings to start self-play games from, and the
// quiet positions of finished games, each labelled with the game's result.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tune {

// count openings of plies random legal moves each from the initial
// position, as coordinate moves a line (zar_match --openings reads them).
// An opening that leaves either side more than a pawn ahead, in material or
// by the static evaluation, is drawn again. The same seed gives the same openings.
std::vector<std::string> random_openings(int count, int plies, uint64_t seed);

struct ExtractSettings {
    int first_ply = 16;      // positions before this many plies of the game are the opening's
    int score_limit = 2000;  // positions scored beyond this are decided already
};

// Why positions were passed over, for the summary line.
struct ExtractCounts {
    int64_t games = 0;
    int64_t games_unread = 0;  // without a result, or a move that cannot be played
    int64_t kept = 0;
    int64_t opening = 0;
    int64_t in_check = 0;
    int64_t noisy = 0;  // the quiescence search differs from the static evaluation
    int64_t decided = 0;
};

// The quiet positions of the games of a PGN text as EPD lines
// ("FEN c9 \"1-0\";"): past the opening, the side to move not in check,
// the quiescence search's score equal to the static evaluation.
std::vector<std::string> quiet_positions(const std::string& pgn_text,
                                         const ExtractSettings& settings, ExtractCounts& counts);

}  // namespace tune
