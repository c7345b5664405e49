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
    Move move;
    // A move that leaves the own king attacked is as illegal as one that
    // names no move.
    if (engine.parse_game_move(line, move) && engine.play_move(move)) return true;
    const size_t n = std::strlen(line);
    std::printf("illegal move: %s%s", line, n > 0 && line[n - 1] == '\n' ? "" : "\n");
    return false;
}

void command_list(Engine& engine) {
    engine.list_moves_sorted();
    const Position& p = engine.position();
    const MoveStack& s = engine.moves();
    for (const Move* m = s.list_begin(p.ply); m < s.list_end_of(p.ply); ++m) {
        print_move(p, s, *m);
        std::printf(" %d\t", m->score);
    }
    std::printf("\n");
}

void command_perft(Engine& engine, int depth) {
    const int64_t start = read_clock();
    const uint64_t count = engine.perft(depth);
    const int64_t elapsed = read_clock() - start;
    // The rate takes a fresh reading; no elapsed unit divides by 1.
    const int64_t rate_elapsed = read_clock() - start;
    const uint64_t rate = count / static_cast<uint64_t>(rate_elapsed > 0 ? rate_elapsed : 1);
    std::printf("%" PRIu64 " %" PRId64 " %" PRIu64 "\n", count, elapsed, rate);
}

void command_chess960(Engine& engine, const char* argument) {
    int number = -1;
    if (argument[0] != '\0' && std::strspn(argument, "0123456789") == std::strlen(argument) &&
        std::strlen(argument) <= 3)
        number = std::atoi(argument);
    if (number < 0 || number >= Chess960Positions)
        number = static_cast<int>(book_random() % Chess960Positions);
    engine.set_chess960(true);
    engine.set_position(chess960_fen(number).c_str());
    std::printf("chess960 start position %d\n", number);
}

void command_phist(const Engine& engine) {
    const Position& p = engine.position();
    for (int i = 1; i < p.undo_count; ++i) {
        const UndoRecord& u = p.undo[i];
        std::printf("%d\t%" PRIu64 "\t%d\t%d\t%d\n", i, static_cast<uint64_t>(u.key),
                    u.halfmove_clock, u.castling, u.ep_square);
    }
}

void command_undo(Engine& engine) {
    if (engine.position().undo_count >= 2) engine.take_back(1);
}

void command_remove(Engine& engine) {
    if (engine.position().undo_count >= 3) engine.take_back(2);
}
