// The engine a session talks to: it owns the game, the time control, the
// side it plays and the options, and offers what the protocols need (set a
// position, play a move, search, stop, take a ponder hit, size the tables,
// set the threads). The console and XBoard command loop and UCI mode are
// thin front ends over one Engine, which the program creates at start-up
// and hands to the mode it runs; each keeps what it remembers between
// lines in a session object of its own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "board/position.h"
#include "board/types.h"
#include "core/personality.h"
#include "engine/game.h"
#include "engine/input_reader.h"
#include "engine/options.h"
#include "engine/search_runner.h"
#include "engine/time_control.h"

class Engine {
   public:
    Engine();  // with every option at its default
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // An interface has said "xboard": notices get lines of their own.
    bool xboard_received() const { return xboard_received_; }
    void set_xboard_received() { xboard_received_ = true; }
    // The side the engine plays, an EngineSide.
    int32_t engine_side() const { return engine_side_; }
    void set_engine_side(int32_t side) { engine_side_ = side; }
    // The level, clocks and depth limit the searches are given time by,
    // which the front ends set from their commands.
    TimeControl& time_control() { return time_; }
    const TimeControl& time_control() const { return time_; }

    // The opening book is consulted.
    bool book_enabled() const { return book_enabled_; }
    void set_book_enabled(bool on) { book_enabled_ = on; }
    // Kept back from every clock and fixed time, once, for the interface
    // and the pipe between it and the engine, in clock units (the option
    // "Move Overhead" sets it in milliseconds).
    int64_t move_overhead() const { return move_overhead_; }
    void set_move_overhead(int64_t clock_units) { move_overhead_ = clock_units; }
    // Off for benchmarks and tests whose fixed-depth searches must not be
    // ended by whatever the process's input holds: searches then run on the
    // caller's thread and nothing is read.
    bool watches_input() const { return watch_input_; }
    void set_watch_input(bool on) { watch_input_ = on; }

    // The game starts from FEN text, with the tables and the history cleared.
    void set_position(const char* fen);
    // The game starts from the standard start position (the Fischer random
    // setting stays as it is).
    void new_game();
    // Plays a legal move of the game position (a full record starts again
    // first) and generates the new position's moves; false when make_move
    // refuses it.
    bool play_move(const Move& move);
    // Searches the game position beside the input (see run_search).
    // With limits: the search stops at their node count or mate and looks
    // only at their root moves; the next search has none unless given.
    Move go(const SearchLimits& limits, LineAnswer answer, int64_t budget, int64_t extra_budget,
            int depth, const char* target = nullptr, ProgressTick tick = nullptr);
    Move go(LineAnswer answer, int64_t budget, int64_t extra_budget, int depth,
            const char* target = nullptr, ProgressTick tick = nullptr);
    // Ends the running search as soon as it next tests its clock.
    void stop();
    // The running search gets no extra time: it ends when its regular
    // budget is spent, or at once when that is spent already.
    void deny_extra_time();
    // The running search becomes the engine's own, on the given allocation
    // from this moment.
    void ponder_hit(const TimeAllocation& a);
    SearchProgress progress() const;
    // The transposition table and the pawn table resized to the given entry
    // masks (their contents lost).
    void resize_table(uint32_t mask);
    void resize_pawn_table(uint32_t mask);
    void clear_tables();
    void set_threads(int count);
    // A personality file read over the values in force; a refused file
    // changes nothing. The tables hold results of the old values and are
    // cleared when it is read.
    PersonalityFile read_personality(const std::string& path);
    // A table file of piece and piece-square values loaded over those in
    // force, as read_personality does; false with the reason when refused.
    bool read_tables(const std::string& path, std::string& error);
    // Under the classic search both read into the user's values, kept aside
    // until it ends.

    // The game position, to read; the front ends change it by the
    // operations here.
    const Position& position() const { return game_.position; }
    // The game goes on from p, a position a front end built and checked.
    void take_position(const Position& p);
    // The side to move becomes side, the pieces staying (XBoard's "white"
    // and "black"), and its moves are generated.
    void set_side_to_move(Colour side);
    // The game position becomes the root again: ply 1, its moves generated.
    void to_root();
    // The legal move of p (at ply 1) that coordinate text names, generated
    // into the game worker's lists; false when it names none.
    bool legal_move(Position& p, const std::string& text, Move& move);
    bool legal_game_move(const std::string& text, Move& move) {
        return legal_move(game_.position, text, move);
    }
    // The book's move for the game position as text; empty when the book
    // is off or has none.
    std::string book_choice();
    // The reply the last search's line expects to best, when it is legal
    // after best.
    bool expected_reply(const Move& best, Move& reply);
    // The game's move lists, for the notation of the position's moves.
    const MoveStack& moves() const { return game_.worker.move_stack; }
    // Parses a move of the game position (its list at ply 1) from text.
    bool parse_game_move(const char* text, Move& move);
    // Takes back plies moves of the game; the position becomes the root.
    void take_back(int plies);
    // Makes room in a full game record before a move (see make_room_in_record).
    void make_room() { make_room_in_record(game_.position); }
    // The book's move for the game position made on the board (its moves
    // not generated yet); text gets it as the book wrote it.
    bool play_book_move(std::string& text);
    // The second move of the last search's line when its first is played.
    Move line_reply(const Move& played) const;
    // The legal move of the game list that is move; false when none is.
    bool listed_legal_move(const Move& move, Move& found);
    // The game list generated (legal moves only when in check) and sorted.
    void list_moves_sorted();
    // The colours swapped on the board (the console's flip), tables cleared.
    void flip_position();
    void set_chess960(bool on) { game_.position.chess960 = on; }
    // The book file of the console's bookfile command; false and a message
    // when it is refused.
    bool set_book_file(const std::string& path, std::string& message);
    // The leaves below the game position to depth, counted; the count is
    // the worker's node figure afterwards.
    uint64_t perft(int depth);
    // A bare search of the game position to depth under a short clock (the
    // console's search command); seldepth gets the deepest ply reached.
    int search_to_depth(int depth, int64_t clock_units, int& seldepth);
    // The static evaluation of the game position for the side to move.
    int evaluate_position();
    bool search_stopped() const { return game_.search.stop_search != 0; }

    // The protocol form of the search report and the console's say mode;
    // a quiet report prints nothing on standard output.
    // A protocol's own report in place of the one in use; the say mode and
    // the quiet switch carry over.
    void install_report(std::unique_ptr<SearchReport> report);
    bool says() const { return game_.report->say; }
    void set_say(bool say) { game_.report->say = say; }
    bool report_quiet() const { return game_.report->quiet; }
    void set_report_quiet(bool quiet) { game_.report->quiet = quiet; }
    // The searches from now on analyse (at full strength, whatever the
    // level) or play.
    void set_analysing(bool on) { game_.analysing = on; }
    const TransTable& table() const { return game_.table; }
    // The entry masks of the two tables and the searching threads.
    uint32_t table_mask() const { return game_.table.mask; }
    uint32_t pawn_table_mask() const { return game_.pawns.mask; }
    int threads() const { return game_.threads.threads(); }

    // The game itself, for the layers that run searches of their own on it
    // (the bench, the suites, the review) and for the tests; the front ends
    // go through the operations above.
    Game& game_to_search() { return game_; }

    // A setting of the book's own; the book says why it refuses a value.
    bool set_book_setting(const char* name, const std::string& value, std::string& message) {
        return game_.book.set_option(name, value, message);
    }

    // The options, in the order the front ends list them.
    const OptionsMap& options() const { return options_; }
    // Applies a value the front end has checked against the option's type
    // and range, in the option's own form.
    OptionResult set_option(const Option& option, const std::string& value) {
        return option.on_change(*this, value);
    }
    // The transposition table in at most the given megabytes: the largest
    // power of two of entries that fits (one entry at the least); the same
    // size keeps what the table holds.
    void size_table_in_megabytes(int64_t megabytes);
    // From now on a table sized by an option is sized beside the input,
    // whose lines answer takes meanwhile (none: sized on the caller's
    // thread, as while a session sets its options' defaults).
    void answer_lines_while_sizing(LineAnswer answer) { sizing_answer_ = std::move(answer); }

   private:
    void add_options();  // declared once, in the order the front ends list them

    bool xboard_received_ = false;
    int32_t engine_side_ = EngineNeither;
    TimeControl time_;
    Game game_;
    OptionsMap options_;
    LineAnswer sizing_answer_;
    bool book_enabled_ = true;
    int64_t move_overhead_ = 50 * ClockUnitsPerMilli;
    int64_t hash_megabytes_ = 64;  // the Hash option
    bool watch_input_ = true;
};

// Prints a notice that the console shows without a line end; an interface
// reads whole lines, so after "xboard" the notice gets its own line and the
// next answer is not hidden behind it.
void print_notice(const Engine& engine, const char* text);
