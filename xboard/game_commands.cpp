#include "xboard/game_commands.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/chess960.h"
#include "board/make_move.h"
#include "board/position.h"
#include "board/queries.h"
#include "book/book.h"
#include "engine/engine.h"
#include "engine/game.h"
#include "movegen/generate.h"
#include "movegen/legality.h"
#include "movegen/notation.h"
#include "search/context.h"
#include "search/perft.h"

bool try_user_move(Engine& engine, const char* line) {
    Game& game = engine.game;
    Move move;
    // A move that leaves the own king attacked is as illegal as one that
    // names no move.
    if (parse_move(game.position, game.worker.move_stack, line, move) && engine.play_move(move))
        return true;
    const size_t n = std::strlen(line);
    std::printf("illegal move: %s%s", line, n > 0 && line[n - 1] == '\n' ? "" : "\n");
    return false;
}

void command_list(Game& game) {
    Position& p = game.position;
    MoveStack& s = game.worker.move_stack;
    generate_moves(p, s, game.worker.history);
    if (in_check(p)) filter_legal(p, s);
    sort_moves(s, p.ply);
    for (const Move* m = s.list_begin(p.ply); m < s.list_end_of(p.ply); ++m) {
        print_move(p, s, *m);
        std::printf(" %d\t", m->score);
    }
    std::printf("\n");
}

void command_perft(Game& game, int depth) {
    const int64_t start = read_clock();
    start_from(game.worker, game.position);
    const uint64_t count = perft(game.worker, depth);
    game.worker.search_stats.nodes = static_cast<int64_t>(count);
    const int64_t elapsed = read_clock() - start;
    // The rate takes a fresh reading; no elapsed unit divides by 1.
    const int64_t rate_elapsed = read_clock() - start;
    const uint64_t rate = count / static_cast<uint64_t>(rate_elapsed > 0 ? rate_elapsed : 1);
    std::printf("%" PRIu64 " %" PRId64 " %" PRIu64 "\n", count, elapsed, rate);
}

void command_chess960(Game& game, const char* argument) {
    int number = -1;
    if (argument[0] != '\0' && std::strspn(argument, "0123456789") == std::strlen(argument) &&
        std::strlen(argument) <= 3)
        number = std::atoi(argument);
    if (number < 0 || number >= Chess960Positions)
        number = static_cast<int>(book_random() % Chess960Positions);
    game.position.chess960 = true;
    start_position(game.position, game.worker, chess960_fen(number).c_str());
    std::printf("chess960 start position %d\n", number);
}

void command_phist(const Game& game) {
    for (int i = 1; i < game.position.undo_count; ++i) {
        const UndoRecord& u = game.position.undo[i];
        std::printf("%d\t%" PRIu64 "\t%d\t%d\t%d\n", i, static_cast<uint64_t>(u.key),
                    u.halfmove_clock, u.castling, u.ep_square);
    }
}

void command_undo(Game& game) {
    if (game.position.undo_count < 2) return;
    unmake_move(game.position);
    generate_game_moves(game.position, game.worker);
}

void command_remove(Game& game) {
    if (game.position.undo_count < 3) return;
    unmake_move(game.position);
    unmake_move(game.position);
    generate_game_moves(game.position, game.worker);
}
