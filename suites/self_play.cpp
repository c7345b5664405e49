#include "suites/self_play.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "board/chess960.h"
#include "board/display.h"
#include "board/fen.h"
#include "board/make_move.h"
#include "board/queries.h"
#include "book/book.h"
#include "engine/engine.h"
#include "engine/game.h"
#include "engine/search_runner.h"
#include "movegen/generate.h"
#include "movegen/notation.h"
#include "search/think.h"

namespace {

constexpr int DecisiveScore = 600;
constexpr int SelfPlayBudget = 6000;
constexpr int SelfPlayDepthLimit = 1;
constexpr int MaxZeroScores = 10;
constexpr int MinSwing = 11;

// The tags, the empty line and the movetext of one game. The result is
// known only at the game's end, so the game is written out then.
// A Fischer random game names its variant and start position.
void write_game(std::ostream& pgn, const char* result, const std::string& movetext,
                const std::string& start_fen) {
    pgn << "[Event \"Self Play Test\"]\n"
        << "[Site \"ZAR\"]\n"
        << "[Date \"????.??.??\"]\n"
        << "[Round \"?\"]\n"
        << "[White \"ZAR\"]\n"
        << "[Black \"ZAR\"]\n"
        << "[Result \"" << result << "\"]\n"
        << "[ECO \"\"]\n";
    if (!start_fen.empty())
        pgn << "[Variant \"Chess960\"]\n[SetUp \"1\"]\n[FEN \"" << start_fen << " 0 1\"]\n";
    pgn << "\n" << movetext;
}

const char* result_text(const Game& game, int v) {
    if (v == 0) return "1/2-1/2";
    const bool white_wins = (v > 0) == (game.position.side_to_move == White);
    return white_wins ? "1-0" : "0-1";
}

}  // namespace

void clear_screen() {
    // No shell: the terminal's own sequence clears the screen and homes the cursor.
    if (isatty(STDOUT_FILENO)) {
        std::fputs("\x1b[2J\x1b[H", stdout);
        std::fflush(stdout);
    }
}

void self_play(Engine& engine, int games) {
    Game& game = engine.game_to_search();
    std::ofstream pgn("games.pgn", std::ios::out | std::ios::trunc);
    for (int played = 0; played < games; ++played) {
        // In Fischer random chess every game starts from a start position drawn at random.
        const std::string start_fen =
            game.position.chess960
                ? chess960_fen(static_cast<int>(book_random() % Chess960Positions))
                : "";
        start_position(game.position, game.worker,
                       start_fen.empty() ? StartFen : start_fen.c_str());
        std::ostringstream movetext;
        int b = 3;
        int z = 0;
        int v = 0;
        Move m;
        while (true) {
            clear_screen();
            display_board(game.position);
            bool from_book = false;
            // The book in force: the built-in one, or the file set by bookfile.
            const std::string book_text = game.book.choose(game.position, game.worker.move_stack);
            if (!book_text.empty()) {
                if (!parse_move(game.position, game.worker.move_stack, book_text.c_str(), m)) {
                    std::printf("\aBad Book Move! %s\n", book_text.c_str());
                    write_game(pgn, "*", movetext.str(), start_fen);
                    return;
                }
                m.score = 0;
                from_book = true;
            }
            if (!from_book) m = engine.go(nullptr, SelfPlayBudget, 0, SelfPlayDepthLimit);
            if (m.from == OffBoard || m.to == OffBoard) {
                std::printf("\aBad move from think ");
                print_move(game.position, game.worker.move_stack, m);
                std::fflush(stdout);
                write_game(pgn, "*", movetext.str(), start_fen);
                return;
            }
            v = m.score;
            if (v < -DecisiveScore || v > DecisiveScore) break;
            if (game.position.undo_count >= 40) {
                if (v == 0) {
                    if (++z > MaxZeroScores) break;
                } else {
                    z = 0;
                }
                if (score_swing(game.position, v) < MinSwing) {
                    v = 0;
                    break;
                }
            }
            // The game record has room for the moves of a game only up to its limit.
            if (game.position.undo_count >= GameRecordLimit - 1) {
                v = 0;
                break;
            }
            char text[16];
            if (b % 2 == 1) movetext << b / 2 << ". ";
            move_to_text(game.position, game.worker.move_stack, m, text);
            movetext << text << ' ';
            if (b % 8 == 2) movetext << '\n';
            if (!make_move(game.position, m)) break;
            // Every game position is a new root; ply must not climb with the game.
            generate_game_moves(game.position, game.worker);
            ++b;
        }
        const char* result = result_text(game, v);
        write_game(pgn, result, movetext.str(), start_fen);
        pgn << result << "\n\n\n";
    }
}
