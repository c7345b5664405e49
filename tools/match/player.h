// An engine in a match, spoken to in its own protocol: UCI, where every
// move is asked for with the whole game and both clocks, or XBoard
// (WinBoard protocol 2), where the engine keeps the game on a board of its
// own, fed one move at a time, and is told the clocks before it moves. The
// runner's referee stays the judge of moves, time and the end of a game;
// a player only carries messages and measures how long a move took.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace match {

enum class Protocol { Uci, XBoard };

struct EngineSetup {
    std::string path;
    std::string name;
    std::string directory;  // working directory; a fresh temporary one when empty
    // UCI: setoption name / value. XBoard: Hash becomes memory and Threads
    // cores where the engine offers them, the rest "option NAME=VALUE".
    std::vector<std::pair<std::string, std::string>> options;
    Protocol protocol = Protocol::Uci;
    std::vector<std::string> args{};  // the engine's command-line arguments
};

// "[moves/]base[+increment]" in seconds: 40/10 is 40 moves in 10 s, again
// and again; 10+0.1 is 10 s for the game and 0.1 s more after each move.
struct TimeControl {
    int moves = 0;  // moves per period; 0: the whole game
    int64_t base_us = 0;
    int64_t increment_us = 0;
};

// What the engine to move is told.
struct Turn {
    std::string start_fen;           // four fields; empty for the initial position
    std::vector<std::string> moves;  // coordinate moves from the start, the opening's included
    int side = 0;                    // 0: White to move
    int64_t clock_us[2] = {0, 0};    // White's and Black's time left
    int moves_to_go = 0;             // moves to the next time control; 0 when none
    int64_t increment_us = 0;
};

class Player {
   public:
    // Move: move holds it. Resigns, Refuses (the engine calls the last move
    // it was given illegal) and Claims (a result while the game goes on):
    // move holds the engine's line.
    enum class Reply { Move, Timeout, Died, Resigns, Refuses, Claims };

    virtual ~Player() = default;
    // Starts the process (afresh when it runs) and does the handshake.
    virtual bool start(std::string& error) = 0;
    virtual bool alive() const = 0;
    // Readies the engine for a game from the start position and the
    // opening's moves; false when it does not answer or cannot take it.
    virtual bool new_game(const std::string& start_fen, const std::vector<std::string>& opening,
                          const TimeControl& tc, std::string& error) = 0;
    // The engine's move within wait_us, and how long it took.
    virtual Reply think(const Turn& turn, int64_t wait_us, std::string& move,
                        int64_t& elapsed_us) = 0;
    // After a time loss: the engine must stop, or it is ended (and started
    // afresh before its next game).
    virtual void stop_search() = 0;
    // The game is over (result as "1-0", reason as the runner gives it).
    virtual void game_over(const std::string& result, const std::string& reason) = 0;
};

std::unique_ptr<Player> make_player(const EngineSetup& setup);

// "feature" pairs of an XBoard engine's line, quoted values unquoted:
// feature ping=1 myname="A B" gives {ping, 1}, {myname, A B}.
std::vector<std::pair<std::string, std::string>> xboard_features(const std::string& line);

// XBoard's level command for a time control: "level 40 0:20 0".
std::string xboard_level(const TimeControl& tc);

}  // namespace match
