// The review's one contact with the search: analyse a position for a given
// time on the threads set and hand back the evaluation from White's side,
// the depth reached, the best move and the principal variation. Nothing is
// printed; the review decides itself when to stop.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "board/position.h"
#include "review/review.h"

struct Worker;
struct SearchContext;
class SearchListener;
class ThreadPool;
struct TransTable;
struct PawnTable;

struct PositionAnalysis {
    Evaluation eval;         // from White's side
    int depth = 0;           // of the deepest iteration completed
    Move best;               // the empty move when there is no legal move
    std::vector<Move> line;  // the principal variation, best first
};

class ReviewSearch {
   public:
    // The search runs on the threads the pool holds, with the table given.
    explicit ReviewSearch(ThreadPool& threads, TransTable& table);
    ~ReviewSearch();
    ReviewSearch(const ReviewSearch&) = delete;
    ReviewSearch& operator=(const ReviewSearch&) = delete;

    // What the search learnt from earlier positions is forgotten (a new game).
    void new_game();
    // Searches p (a position with legal moves) for budget clock units.
    PositionAnalysis analyse(const Position& p, int64_t budget);
    // Makes a running analyse return soon with what it has, and every later
    // one at once; callable from another thread.
    void stop();

   private:
    std::unique_ptr<Worker> worker_;
    std::unique_ptr<SearchContext> context_;
    std::unique_ptr<PawnTable> pawns_;
    // Hears nothing: the review prints no thinking and writes no log (its
    // input may be the log itself).
    std::unique_ptr<SearchListener> listener_;
};
