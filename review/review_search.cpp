#include "review/review_search.h"

#include "engine/search_report.h"
#include "engine/time_control.h"
#include "eval/pawn_table.h"
#include "search/context.h"
#include "search/hash_table.h"
#include "search/listener.h"
#include "search/think.h"
#include "search/worker.h"

namespace {

// The search's score for the side to move, from White's side.
Evaluation white_view(int score, int side_to_move) {
    const bool mover_wins = score > 0;
    const bool white_wins = mover_wins == (side_to_move == White);
    if (score > MateThreshold) return mate_in((MateScore - score + 1) / 2, white_wins);
    if (score < -MateThreshold) return mate_in((score + Infinity) / 2, white_wins);
    return centipawns(side_to_move == White ? score : -score);
}

}  // namespace

ReviewSearch::ReviewSearch(ThreadPool& threads, TransTable& table)
    : worker_(std::make_unique<Worker>()),
      context_(std::make_unique<SearchContext>()),
      pawns_(std::make_unique<PawnTable>()),
      listener_(std::make_unique<SearchListener>()) {
    reset_position(worker_->position);
    context_->listener = listener_.get();
    context_->threads = &threads;
    context_->table = &table;
    worker_->eval.pawns = pawns_.get();
}

ReviewSearch::~ReviewSearch() = default;

void ReviewSearch::new_game() {
    history_clear(worker_->history);
    quiet_history_clear(*worker_->quiet_history);
    tt_clear(*context_->table);
    pawn_clear(*pawns_);
}

PositionAnalysis ReviewSearch::analyse(const Position& p, int64_t budget) {
    Worker& w = *worker_;
    const Move answer = think(*context_, w, p, budget, 0, MaxDepthLimit, nullptr);

    PositionAnalysis out;
    out.eval = white_view(answer.score, p.side_to_move);
    out.depth = w.completed_depth;
    out.best = answer;
    if (answer.to == OffBoard) return out;
    // Row 1 holds the line of the best move unless an unfinished iteration
    // put another move there; the table still holds the line then.
    if (!(w.pv_length[1] > 1 && same_move(w.pv[1][1], answer))) pv_from_table(w, answer);
    for (int i = 1; i < w.pv_length[1]; ++i) out.line.push_back(w.pv[1][i]);
    if (out.line.empty() || !same_move(out.line.front(), answer)) out.line.assign(1, answer);
    return out;
}

// The flag stays set, so every search the review would still start stops at once.
void ReviewSearch::stop() { context_->stop_requested = true; }
