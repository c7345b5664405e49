#include "engine/uci_report.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/types.h"
#include "engine/wdl_model.h"
#include "search/context.h"
#include "search/hash_table.h"
#include "search/threads.h"
#include "search/worker.h"

void uci_score_text(int score, char* out) {
    if (std::abs(score) <= MateThreshold) {
        std::snprintf(out, 24, "cp %d", score);
        return;
    }
    // The side mated at ply p scores p - MateScore, and the root is ply 1:
    // a mate given by the n-th move scores MateScore - 2n, one suffered
    // after the n-th reply 2n + 1 - MateScore.
    const int moves = score > 0 ? (MateScore - score + 1) / 2 : -((score + MateScore) / 2);
    std::snprintf(out, 24, "mate %d", moves);
}

int uci_hashfull(const TransTable& table) {
    const uint64_t slots = uint64_t{table.mask} + 1;
    const int32_t usage = table.usage;
    const uint64_t hashfull = static_cast<uint64_t>(usage > 0 ? usage : 0) * 1000 / slots;
    return hashfull > 1000 ? 1000 : static_cast<int>(hashfull);
}

std::string uci_numbers(const Worker& w, int depth, int score, int bound, bool wdl) {
    // The time at printing, not at the pass's last root move: a line that
    // waited (for a stop, for the helpers) reports when it was written.
    const SearchContext& ctx = *w.context;
    const int64_t elapsed = ctx.now() - ctx.search_start;
    const SearchStats& st = w.search_stats;
    const int64_t nodes = st.nodes + st.qnodes + ctx.helper_node_total();
    // The rate over the same time, and at least a millisecond: a clock that
    // has hardly moved would make any count a rate of billions.
    constexpr int64_t ShortestRateTime = 1000;
    const int64_t micros = std::max(elapsed, ShortestRateTime);
    // The root stands at ply 1; quiescence may reach past the nominal depth.
    const int seldepth = st.max_ply - 1 > depth ? st.max_ply - 1 : depth;
    const int hashfull = uci_hashfull(*w.table);
    char score_text[64];
    uci_score_text(score, score_text);
    if (wdl) {
        const WdlChances c = wdl_chances(score, material_in_pawns(w.position));
        const size_t used = std::strlen(score_text);
        std::snprintf(score_text + used, sizeof score_text - used, " wdl %d %d %d", c.win, c.draw,
                      c.loss);
    }
    const char* bound_text = bound == LowerBound   ? " lowerbound"
                             : bound == UpperBound ? " upperbound"
                                                   : "";
    char text[240];
    std::snprintf(text, sizeof text,
                  "info depth %d seldepth %d score %s%s nodes %" PRId64 " nps %" PRId64
                  " time %" PRId64 " hashfull %d",
                  depth, seldepth, score_text, bound_text, nodes, nodes * 1000000 / micros,
                  elapsed / 1000, hashfull);
    return text;
}
