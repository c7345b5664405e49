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

void command_search(Game& game, int depth) {
    game.position.ply = 1;
    start_from(game.worker, game.position);
    game.search.stop_search = 0;
    game.worker.search_stats.max_ply = 0;
    game.search.time_limit = game.search.now() + SearchCommandLimit;
    const int value = search_node(game.worker, -Infinity, Infinity, depth, 0);
    std::printf("%d\n%d\n", value, game.worker.search_stats.max_ply);
}

Move command_hint(Engine& engine) {
    Game& game = engine.game;
    Move move = expected_reply(engine);
    if (move.to == OffBoard) move = engine.go(nullptr, HintBudget, 0, engine.time.depth_limit);
    if (move.to != OffBoard) {
        char text[5];
        coordinate_text(game.position, move, text);
        std::printf("Hint: %s\n", text);
    }
    return move;
}
