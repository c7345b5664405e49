#include "xboard/search_commands.h"

#include <cstdio>

#include "board/position.h"
#include "engine/engine.h"
#include "engine/game.h"
#include "engine/search_runner.h"
#include "engine/time_control.h"
#include "movegen/notation.h"
#include "search/context.h"
#include "search/node.h"
#include "search/think.h"
#include "xboard/engine_moves.h"

namespace {
// Clock units the "search" command may run before its first time test.
constexpr int64_t SearchCommandLimit = 10000;
// A hint is wanted now and runs on the user's clock: half a second at most.
constexpr int64_t HintBudget = 500000;
}  // namespace

void command_search(Engine& engine, int depth) {
    int seldepth = 0;
    const int value = engine.search_to_depth(depth, SearchCommandLimit, seldepth);
    std::printf("%d\n%d\n", value, seldepth);
}

Move command_hint(Engine& engine, CommandSession& session) {
    Move move = expected_reply(engine, session);
    if (move.to == OffBoard)
        move = engine.go(nullptr, HintBudget, 0, engine.time_control().depth_limit);
    if (move.to != OffBoard) {
        char text[5];
        coordinate_text(engine.position(), move, text);
        std::printf("Hint: %s\n", text);
    }
    return move;
}
