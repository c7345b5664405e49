// PGN text of any content for the game review: the games read, played
// through on the board, and written back as annotated PGN, as the chart and
// as the page (boards drawn from the start position, arrows made up),
// with evaluations made up from the move number in place of a search (the
// search has targets of its own).
#include <memory>
#include <string_view>
#include <vector>

#include "review/annotated_pgn.h"
#include "review/eval_chart.h"
#include "review/pgn_reader.h"
#include "review/pgn_replay.h"
#include "review/review.h"
#include "review/review_page.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

// Swings of every size, mates for either side among them.
Evaluation made_up(size_t i) {
    if (i % 11 == 7) return mate_in(static_cast<int>(i % 5), i % 2 == 0);
    return centipawns(static_cast<int>((i * 337) % 3001) - 1500);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setup();
    static const auto lists = std::make_unique<SanLists>();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<ReviewedGame> reviewed;
    int number = 0;
    for (const PgnGame& game : read_pgn(text)) {
        const ReplayedGame replay = replay_game(game, *lists);
        ReviewedGame r;
        r.number = ++number;
        r.tags = game.tags;
        r.first_number = replay.first_number;
        r.first_side = replay.first_side;
        r.result = game.result;
        r.problem = replay.problem;
        r.mated = replay.final_choices == 0 && replay.final_check;
        Evaluation before = made_up(0);
        for (size_t i = 0; i < replay.moves.size(); ++i) {
            ReviewedMove m;
            m.san = replay.san[i];
            m.after = made_up(i + 1);
            m.depth = static_cast<int>(i % 20);
            m.judgement = judge_move(before, m.after, mover(replay, i), replay.choices[i] == 1);
            if (m.judgement.judgement != Judgement::Good)
                m.best_line.assign(replay.san.begin() + static_cast<long>(i), replay.san.end());
            if (m.judgement.judgement >= Judgement::Mistake) {
                m.fen_before = replay.start_fen;
                m.played = {static_cast<int>(i % 64), static_cast<int>(i * 7 % 64)};
                m.best = {static_cast<int>(i * 3 % 64), static_cast<int>(i % 65) - 1};
            }
            (mover(replay, i) == White ? r.white : r.black).add(m.judgement);
            before = m.after;
            r.moves.push_back(std::move(m));
        }
        annotated_pgn(r);
        reviewed.push_back(std::move(r));
    }
    eval_chart_svg(reviewed);
    review_page_html(reviewed, "games.pgn");
    return 0;
}
