// Judging the moves of a game from the engine's evaluations before and
// after each one, and the summary per player.
//
// The model: the expected score (win percentage) of an evaluation of cp
// centipawns for the side it favours is
//     win% = 50 + 50 * (2 / (1 + exp(-0.00368208 * cp)) - 1),
// with cp clipped to +-1000 first and a mate counted as 1000. A move loses
// the difference in its mover's win% before and after it: 10 points or more
// is an inaccuracy (?!), 20 a mistake (?), 30 a blunder (??). The
// centipawn loss is the drop in the clipped evaluation from the mover's
// side (never below 0); a move's accuracy is
//     103.1668 * exp(-0.04354 * win% lost) - 3.1669, kept within 0..100,
// and a player's accuracy is the mean over that player's moves.
#pragma once

#include <string>
#include <utility>
#include <vector>

// An evaluation from White's side.
struct Evaluation {
    int cp = 0;           // centipawns; for a mate, +-MateCentipawns by the winner
    int mate_moves = -1;  // moves to the mate when the evaluation is one, else -1

    bool is_mate() const { return mate_moves >= 0; }
};

constexpr int ClipCentipawns = 1000;
constexpr int MateCentipawns = 100000;
constexpr double InaccuracyLoss = 10.0;
constexpr double MistakeLoss = 20.0;
constexpr double BlunderLoss = 30.0;

Evaluation centipawns(int cp);
// A mate in moves (0: the side to move is mated) won by White when
// white_wins, else by Black.
Evaluation mate_in(int moves, bool white_wins);

// The clipped centipawns from White's side.
int clipped(const Evaluation& e);
// White's win% for the evaluation.
double white_win_percent(const Evaluation& e);

// "0.35", "-1.20", "#3", "#-2": pawns with two decimals, or moves to mate,
// from White's side.
std::string eval_text(const Evaluation& e);

enum class Judgement { Good, Inaccuracy, Mistake, Blunder };

struct MoveJudgement {
    double win_loss = 0;  // win% points the mover lost
    int cp_loss = 0;
    double accuracy = 100;
    Judgement judgement = Judgement::Good;
};

// The judgement of a move by mover (White 0, Black 1) from the evaluations of
// the positions before and after it. A move that was the engine's own choice
// or the only legal one loses nothing, whatever the two searches said.
MoveJudgement judge_move(const Evaluation& before, const Evaluation& after, int mover,
                         bool best_or_forced);

struct PlayerSummary {
    int moves = 0;
    long long cp_loss_sum = 0;
    double accuracy_sum = 0;
    int inaccuracies = 0;
    int mistakes = 0;
    int blunders = 0;

    void add(const MoveJudgement& j);
    // Rounded to whole centipawns; 0 before any move.
    int average_cp_loss() const;
    // Mean accuracy in percent with one decimal; 100 before any move.
    double accuracy() const;
};

// "average centipawn loss 23, 1 inaccuracy, 0 mistakes, 2 blunders, accuracy 81.4%".
std::string summary_text(const PlayerSummary& s);

// The glyph of a judgement ("?!", "?", "??", "") and its NAG (6, 2, 4, 0).
const char* judgement_glyph(Judgement j);
int judgement_nag(Judgement j);
const char* judgement_name(Judgement j);  // "Inaccuracy", "Mistake", "Blunder", ""

// A move drawn on a board: squares numbered a1 = 0, b1 = 1 .. h8 = 63;
// -1 when there is no move to draw.
struct BoardArrow {
    int from = -1;
    int to = -1;
};

// One move of a reviewed game.
struct ReviewedMove {
    std::string san;
    Evaluation after;  // the position after the move
    int depth = 0;     // of the search behind after; 0 when the game ended there
    MoveJudgement judgement;
    // The engine's line from the position before the move, in standard
    // notation, when the move was not its choice.
    std::vector<std::string> best_line;
    // For a mistake or a blunder, to draw it: the position before the move
    // (FEN), the move and the engine's move; empty otherwise.
    std::string fen_before;
    BoardArrow played;
    BoardArrow best;
};

struct ReviewedGame {
    int number = 1;  // place in the file, from 1
    std::vector<std::pair<std::string, std::string>> tags;
    int first_number = 1;
    int first_side = 0;
    std::vector<ReviewedMove> moves;
    std::string result = "*";
    bool mated = false;      // the last move mates
    bool stalemate = false;  // the last move stalemates
    std::string problem;     // why the game stops early; empty when it is whole
    PlayerSummary white;
    PlayerSummary black;
};

// The tag's value, or "" when the game has none.
std::string review_tag(const ReviewedGame& g, const std::string& name);
// "12." or "12..." for the move with that index.
std::string move_number_text(const ReviewedGame& g, size_t index);
// The moves as a player counts them: the numbers the half-moves carry, from
// the first to the last (3 for 1. e4 e5 2. Nf3 Nc6 3. Bc4).
int full_moves(const ReviewedGame& g);

// The names of the review page's anchors: a game, the move with that index
// in the list of moves, and its board diagram (mistakes and blunders).
std::string game_anchor(const ReviewedGame& g);
std::string move_anchor(const ReviewedGame& g, size_t index);
std::string diagram_anchor(const ReviewedGame& g, size_t index);
