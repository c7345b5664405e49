#include "engine/lines_output.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "board/make_move.h"
#include "board/queries.h"
#include "engine/uci_report.h"
#include "engine/wdl_model.h"
#include "movegen/generate.h"
#include "movegen/history.h"
#include "movegen/move.h"
#include "movegen/notation.h"
#include "search/hash_table.h"

struct LinesOutput::Scratch {
    MoveRecord record;
    Position position{record};
    MoveStack stack;
    History history;
};

int xboard_score(int score) {
    if (std::abs(score) <= MateThreshold) return score;
    if (score > 0) return 100000 + (MateScore - score) / 2;
    return -100000 - (score + Infinity) / 2;
}

LinesOutput::LinesOutput(const Position& root, const TransTable& table)
    : scratch_(std::make_unique<Scratch>()), table_(table) {
    scratch_->position = root;
    scratch_->position.ply = 1;
}

LinesOutput::~LinesOutput() = default;

void LinesOutput::print(const LinesReport& r, int shown, bool uci_report, bool xboard_scores,
                        bool wdl) {
    if (r.lines == nullptr) return;
    Position& p = scratch_->position;
    MoveStack& s = scratch_->stack;
    const int64_t micros = r.elapsed > 1000 ? r.elapsed : 1000;
    int k = 0;
    for (const RootLine& line : *r.lines) {
        if (++k > shown) break;
        std::string text;
        // Moves in the protocol's notation while they are moves of the
        // position they are played in.
        int made = 0;
        s.reset_base();
        for (const Move& m : line.pv) {
            generate_moves(p, s, scratch_->history);
            bool listed = false;
            for (const Move* x = s.list_begin(p.ply); x < s.list_end_of(p.ply); ++x)
                if (same_move(*x, m)) listed = true;
            if (!listed) break;
            char move_text[MoveTextSize];
            if (uci_report)
                long_algebraic_text(p, m, move_text);
            else
                move_to_text(p, s, m, move_text);
            if (!make_move(p, m)) break;
            ++made;
            text += ' ';
            text += move_text;
            if (!uci_report && in_check(p)) text += '+';
        }
        while (made-- > 0) unmake_move(p);
        if (uci_report) {
            char score_text[64];
            uci_score_text(line.score, score_text);
            if (wdl) {
                // The root's material: every line is moved back to it by now.
                const WdlChances c = wdl_chances(line.score, material_in_pawns(p));
                const size_t used = std::strlen(score_text);
                std::snprintf(score_text + used, sizeof score_text - used, " wdl %d %d %d", c.win,
                              c.draw, c.loss);
            }
            std::printf("info depth %d seldepth %d multipv %d score %s nodes %" PRId64
                        " nps %" PRId64 " time %" PRId64 " hashfull %d pv%s\n",
                        r.depth, r.seldepth, k, score_text, r.nodes, r.nodes * 1000000 / micros,
                        r.elapsed / 1000, uci_hashfull(table_), text.c_str());
        } else {
            std::printf("%2d %5d %6" PRId64 " %9" PRId64 " %s\n", r.depth,
                        xboard_scores ? xboard_score(line.score) : line.score, r.elapsed / 10000,
                        r.nodes, text.c_str());
        }
    }
    std::fflush(stdout);
}
