// The game the command layer plays: its position, whose record holds the
// moves played since set-up, and the worker that searches from it. Every
// search copies the game's position into the worker; the worker's lists also
// hold the game position's moves at ply 1, for the move parser, the listing
// and the notation of a move about to be played.
#pragma once

#include <memory>

#include "board/position.h"
#include "book/book_chooser.h"
#include "engine/search_report.h"
#include "engine/strength.h"
#include "eval/eval_values.h"
#include "eval/pawn_table.h"
#include "search/context.h"
#include "search/hash_table.h"
#include "search/threads.h"
#include "search/worker.h"

struct Game {
    MoveRecord record;
    Position position{record};
    Worker worker;
    BookChooser book;  // which book answers, and its choice rules
    // Lines a search reports (analysis shows them side by side); line 1 is
    // the move played at full strength.
    int32_t multipv = 1;
    Strength strength;
    // The search under way analyses (XBoard's analyze, UCI's go infinite):
    // a level is for playing, so it searches at full strength.
    bool analysing = false;
    // The limits, clock and stop flags of the game's searches, the report
    // they speak to, and the helper threads that search beside the worker.
    SearchContext search;
    // The report: the console's until a protocol installs its own.
    std::unique_ptr<SearchReport> report = std::make_unique<SearchReport>();
    ThreadPool threads;
    // The transposition table of the game's searches and the main worker's
    // pawn table.
    TransTable table;
    PawnTable pawns;
    // Set while the classic search is on, which plays with the values the
    // engine was first given: the user's values, back in force when it ends.
    std::unique_ptr<EvalValues> user_values;

    Game();  // both positions empty, every piece slot off the board
};

// The classic search on or off: the first search with the first evaluation
// values, or the selective search with the user's values. The hash tables
// are cleared when the values in force change.
void set_classic(Game& game, bool on);

// Whom the engine plays: one side, neither (force mode), or nobody because
// the game is over; a side's value is its colour, so the loop compares it
// with the side to move.
enum EngineSide : int32_t { EngineWhite = 0, EngineBlack = 1, EngineNeither = 2, GameOver = 6 };

// Sets p up from FEN text as the start of a game, with everything that holds
// results for other positions cleared: w's history and both hash tables.
// Ply 1's list of the new position is generated into w's lists.
void start_position(Position& p, Worker& w, const char* fen);
// After a set-up other than start_position (the colour flip): the same
// clearing and the new list.
void restart_tables(Position& p, Worker& w);
// When the game record is full: the record starts again at the last
// capture or pawn move, which no later position can repeat, so the next game
// move finds room and repetitions and the fifty-move rule count as before.
// When that move lies half a record or more back, the draw by the fifty-move
// rule is long due and the record starts at the position itself. The
// position stays the same; its ply is 1. True when the record was restarted.
bool make_room_in_record(Position& p);
// The game position becomes a new root: ply 1, and its list generated.
void generate_game_moves(Position& p, Worker& w);
