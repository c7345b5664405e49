// An independent record of a game played through the protocol: the referee
// keeps its own copy of the position, accepts a move text only when it
// names a legal move, and says whether the game has ended by mate,
// stalemate, the fifty-move rule or repetition, so that every move and
// every result line an engine sends can be checked. Each referee owns its
// board, so games on several threads need no lock.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace match {

struct RefereeBoard;

class Referee {
   public:
    enum class Status { Ongoing, WhiteMated, BlackMated, Stalemate, FiftyMoves, Repetition };

    // Starts from the given FEN (four fields). chess960: Fischer random
    // chess, the castling field read as X-FEN and castling written as the
    // king taking its own rook (e1h1), as UCI's UCI_Chess960 has it.
    explicit Referee(
        const std::string& fen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
        bool chess960 = false);
    ~Referee();
    Referee(const Referee&) = delete;
    Referee& operator=(const Referee&) = delete;

    // Coordinate texts of the legal moves, promotions with a lower-case
    // letter (e7e8q), castling as the engines write it, sorted.
    std::vector<std::string> legal_moves() const;
    // A legal move with what it does: the moving piece's type, its MoveKind,
    // the position it leads to and whether that gives check.
    struct MoveInfo {
        std::string text;
        int piece;
        int kind;
        std::string fen_after;
        bool gives_check;
    };
    std::vector<MoveInfo> legal_details() const;
    // How often the position of this FEN has stood in the game so far.
    int times_seen(const std::string& fen) const;
    // Plays the move when the text is exactly one of legal_moves().
    bool play(const std::string& text);

    // Mate and stalemate come first; then the fifty-move rule and a third
    // occurrence of the position.
    Status status() const;
    // How often the current position has stood (same placement, side,
    // castling rights and en-passant square), this time included.
    int occurrences() const;
    int side_to_move() const;
    int halfmove_clock() const;
    int moves_played() const { return static_cast<int>(moves_.size()); }
    bool in_check() const;
    std::string fen() const;
    const std::vector<std::string>& moves() const { return moves_; }

   private:
    std::unique_ptr<RefereeBoard> board_;
    std::vector<std::string> moves_;
    std::vector<std::string> fens_;  // after set-up and after every move
};

const char* status_name(Referee::Status s);

}  // namespace match
