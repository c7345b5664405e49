#include "tools/tune/quiet_positions.h"

#include <cstdlib>
#include <memory>
#include <random>

#include "board/fen.h"
#include "board/make_move.h"
#include "board/queries.h"
#include "engine/game.h"
#include "eval/evaluate.h"
#include "eval/pawn_table.h"
#include "movegen/notation.h"
#include "movegen/san.h"
#include "review/pgn_reader.h"
#include "review/pgn_replay.h"
#include "search/quiesce.h"

namespace tune {

namespace {

constexpr const char* InitialFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";
constexpr int OpeningMaterialLimit = 100;
constexpr int OpeningScoreLimit = 100;

std::string four_fields(const Position& p) {
    char text[FenTextSize];
    write_fen(p, text);
    return text;
}

}  // namespace

std::vector<std::string> random_openings(int count, int plies, uint64_t seed) {
    std::mt19937_64 random(seed);
    auto board = std::make_unique<GameBoard>();
    auto lists = std::make_unique<SanLists>();
    auto pawns = std::make_unique<PawnTable>();
    EvalWork eval(pawns.get());
    std::vector<std::string> out;
    while (static_cast<int>(out.size()) < count) {
        Position& p = board->position;
        read_fen(p, InitialFen);
        p.ply = 1;
        std::string line;
        bool ended = false;
        for (int i = 0; i < plies && !ended; ++i) {
            const std::vector<Move> moves = legal_moves(p, *lists);
            if (moves.empty()) {
                ended = true;
                break;
            }
            const Move m = moves[random() % moves.size()];
            char text[MoveTextSize];
            long_algebraic_text(p, m, text);
            if (!line.empty()) line.push_back(' ');
            line.append(text);
            make_move(p, m);
            p.ply = 1;
        }
        if (ended || legal_moves(p, *lists).empty()) continue;
        // Starts a side has all but lost already teach nothing.
        if (std::abs(p.material[White] - p.material[Black]) > OpeningMaterialLimit ||
            std::abs(evaluate(p, eval)) > OpeningScoreLimit)
            continue;
        out.push_back(line);
    }
    return out;
}

std::vector<std::string> quiet_positions(const std::string& pgn_text,
                                         const ExtractSettings& settings, ExtractCounts& counts) {
    std::vector<std::string> out;
    // A game of its own: its worker searches the quiescence, with its
    // context and tables, and nothing reports.
    auto game = std::make_unique<Game>();
    game->search.listener = nullptr;
    game->search.threads = nullptr;
    game->search.lazy_stand_pat = false;
    game->search.time_limit = int64_t{1} << 60;
    tt_resize(game->table, 0xFFFF);
    auto lists = std::make_unique<SanLists>();
    Worker& w = game->worker;
    Position& p = w.position;
    for (const PgnGame& pgn : read_pgn(pgn_text)) {
        ++counts.games;
        const char* label = pgn.result == "1-0"       ? "1-0"
                            : pgn.result == "0-1"     ? "0-1"
                            : pgn.result == "1/2-1/2" ? "1/2-1/2"
                                                      : nullptr;
        const ReplayedGame replayed = replay_game(pgn, *lists);
        if (label == nullptr || replayed.start_fen.empty()) {
            ++counts.games_unread;
            continue;
        }
        start_position(p, w, replayed.start_fen.c_str());
        for (size_t i = 0; i < replayed.moves.size(); ++i) {
            make_room_in_record(p);
            if (!make_move(p, replayed.moves[i])) break;
            generate_game_moves(p, w);
            const int ply = static_cast<int>(i) + 1;
            if (ply < settings.first_ply) {
                ++counts.opening;
                continue;
            }
            if (in_check(p)) {
                ++counts.in_check;
                continue;
            }
            const int static_score = evaluate(p, w.eval);
            if (std::abs(static_score) > settings.score_limit) {
                ++counts.decided;
                continue;
            }
            game->search.stop_search = 0;
            w.search_stats = SearchStats{};
            if (quiesce(w, -Infinity, Infinity) != static_score) {
                ++counts.noisy;
                continue;
            }
            ++counts.kept;
            std::string line = four_fields(p);
            line.append(" c9 \"").append(label).append("\";");
            out.push_back(std::move(line));
        }
    }
    return out;
}

}  // namespace tune
