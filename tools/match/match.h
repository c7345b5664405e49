// A match between two engines (UCI or XBoard), refereed here: the runner keeps the
// position (legality, mate, stalemate, the fifty-move rule, repetition and
// insufficient material) and both clocks on the wall clock, and scores the
// games in pairs, each opening played once with either colour.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tools/match/player.h"
#include "tools/match/sprt.h"

namespace match {

// Reads a time control in the form of TimeControl's comment.
bool parse_time_control(const std::string& text, TimeControl& tc);

// A start for a pair of games: a FEN (empty for the initial position) and
// coordinate moves played from it.
struct Opening {
    std::string fen;
    std::vector<std::string> moves;
};
const std::vector<Opening>& built_in_openings();
// Fischer random openings: the start positions of the given numbers (0-959).
std::vector<Opening> chess960_openings(const std::vector<int>& numbers);
// One opening a line: a FEN (four or six fields), or coordinate moves from
// the initial position ("startpos" may stand first, and alone it is the
// initial position itself). Blank lines and lines starting with # are skipped.
bool read_openings(const std::string& file, std::vector<Opening>& openings, std::string& error);
// The text of an opening as a line of read_openings would give it back.
std::string opening_text(const Opening& o);

// Insufficient material from a FEN's placement: kings alone, a single
// knight or bishop, or bishops all on squares of one colour.
bool insufficient_material(const std::string& fen);

struct MatchSettings {
    EngineSetup engines[2];
    TimeControl tc;
    int64_t margin_us = 50000;  // overstep of the clock still accepted
    int games = 1000;           // at most; whole pairs are played
    int concurrency = 1;
    std::vector<Opening> openings;
    double elo0 = 0, elo1 = 5, alpha = 0.05, beta = 0.05;
    bool sprt = true;      // stop at the test's verdict
    int max_plies = 1000;  // a game this long is drawn
    // Fischer random chess: both engines get UCI_Chess960, the openings'
    // castling fields are X-FEN and castling is the king taking its rook.
    bool chess960 = false;
    // Every game is appended to this PGN file as it ends (none when empty).
    std::string pgn_path;
};

struct GameOutcome {
    int index = 0;           // game number, from 0
    int white = 0;           // 0: engine 1 had White
    double white_score = 0;  // 1, 0.5 or 0
    std::string result;      // "1-0", "0-1", "1/2-1/2"
    std::string reason;
    int plies = 0;
    std::string moves;  // coordinate moves from the start, the opening's included
};

// A game as PGN: tags, the moves in standard notation and the result.
std::string game_pgn(const Opening& opening, const std::string& moves, const std::string& white,
                     const std::string& black, const std::string& result, int round,
                     bool chess960 = false);

struct MatchSummary {
    Trinomial games;      // engine 1's results
    Pentanomial pairs{};  // engine 1's complete pairs
    int time_losses[2] = {0, 0};
    int illegal_moves[2] = {0, 0};
    Verdict verdict = Verdict::Continue;
    double llr = 0;
};

// Plays the match, printing each game and the running figures on out. An
// engine that cannot be started gives an error text and no games.
bool run_match(const MatchSettings& settings, MatchSummary& summary, std::string& error,
               const std::function<void(const std::string&)>& out);

}  // namespace match
