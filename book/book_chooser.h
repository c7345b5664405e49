// Which book answers and how it picks: the built-in book, or a Polyglot book
// file in its place, with its own choice rules (by weight or always the best
// weight, a minimum weight, a depth limit) and its own seeded generator.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "board/position.h"
#include "book/polyglot_book.h"
#include "movegen/move.h"

constexpr int BookDepthDefault = 20;  // moves from the set-up position, as the built-in book
constexpr int BookDepthMost = 255;
constexpr int BookMinWeightDefault = 1;  // a weight of 0 marks a move never to play
constexpr int BookMinWeightMost = 65535;

// A legal move of the file book for a position.
struct BookCandidate {
    std::string text;  // coordinate text, castling as the king's move (e1g1), e7e8q
    uint16_t weight = 0;
};

// The coordinate text of a Polyglot move in p, castling written as the king's
// two-square move; empty for a move field that names no move (0, a
// promotion code above 4).
std::string polyglot_move_text(const Position& p, uint16_t move);

class BookChooser {
   public:
    BookChooser();  // the built-in book, the generator seeded from the clock

    // A path opens that Polyglot book in place of the built-in one; an empty
    // path goes back to the built-in book. A file that cannot be used leaves
    // the built-in book in force. message says what happened either way.
    bool set_file(const std::string& path, std::string& message);
    const std::string& file() const { return file_book_.path(); }
    bool has_file() const { return file_book_.is_open(); }

    // One of the options BookFile, BookBestMove (1 or 0, true or false),
    // BookDepth, BookMinWeight set from its text, as the protocols send it.
    // An unknown name or an unfit value changes nothing and is false, with
    // the reason in message; BookFile's message is set_file's.
    bool set_option(const std::string& name, const std::string& value, std::string& message);

    void set_best_move(bool best) { best_move_ = best; }
    void set_min_weight(int weight) { min_weight_ = weight; }
    void set_depth(int moves) { depth_ = moves; }
    bool best_move() const { return best_move_; }
    int min_weight() const { return min_weight_; }
    int depth() const { return depth_; }
    void seed(uint64_t seed) { random_state_ = seed; }

    // The file book's legal moves for p of at least the minimum weight, in
    // file order. s holds p's moves at p's ply; p is left as it was.
    std::vector<BookCandidate> candidates(Position& p, const MoveStack& s) const;

    // The book move for p as coordinate text, or empty: from the file book
    // while the game is within its depth, else from the built-in book as
    // always (its heaviest move with the best-move option). The log names
    // the book that gave the move.
    std::string choose(Position& p, const MoveStack& s);

   private:
    uint64_t next_random();

    PolyglotBook file_book_;
    bool best_move_ = false;
    int min_weight_ = BookMinWeightDefault;
    int depth_ = BookDepthDefault;
    uint64_t random_state_ = 0;
};
