#include "review/pgn_replay.h"

#include <cstdlib>
#include <memory>
#include <sstream>

#include "board/fen.h"
#include "board/fen_check.h"
#include "board/make_move.h"
#include "board/queries.h"

namespace {

// The sixth field of a FEN text, the number of the next move; 1 when absent.
int fullmove_field(const std::string& fen) {
    std::istringstream in(fen);
    std::string field;
    for (int i = 0; i < 6 && in >> field; ++i) {
        if (i < 5) continue;
        char* end = nullptr;
        const long n = std::strtol(field.c_str(), &end, 10);
        if (*end == '\0' && n >= 1 && n <= 100000) return static_cast<int>(n);
    }
    return 1;
}

std::string move_label(const ReplayedGame& g, size_t index) {
    return std::to_string(move_number(g, index)) + (mover(g, index) == White ? "." : "...");
}

}  // namespace

int move_number(const ReplayedGame& game, size_t index) {
    const size_t half = index + (game.first_side == Black ? 1 : 0);
    return game.first_number + static_cast<int>(half / 2);
}

int mover(const ReplayedGame& game, size_t index) {
    return (game.first_side + static_cast<int>(index)) % 2 == 0 ? White : Black;
}

void set_up_start(Position& p, const ReplayedGame& game) {
    read_fen(p, game.start_fen.c_str());
    p.ply = 1;
}

ReplayedGame replay_game(const PgnGame& game, SanLists& lists) {
    ReplayedGame out;
    std::string fen = tag_value(game, "FEN");
    if (fen.empty()) {
        fen = StartFen;
    } else {
        std::string cleaned;
        if (!fen_is_in_model(fen.c_str(), cleaned, White)) {
            out.problem =
                "the FEN tag \"" + fen + "\" is not a position ZAR can set up; game skipped";
            return out;
        }
        out.first_number = fullmove_field(fen);
        fen = cleaned;
    }
    out.start_fen = fen;
    auto board = std::make_unique<GameBoard>();
    Position& p = board->position;
    set_up_start(p, out);
    out.first_side = p.side_to_move;

    for (const std::string& text : game.moves) {
        const size_t index = out.moves.size();
        const std::vector<Move> legal = legal_moves(p, lists);
        if (legal.empty()) {
            out.problem = "move " + move_label(out, index) + " \"" + text +
                          "\" comes after the game has ended; the game stops there";
            break;
        }
        if (p.undo_count >= GameRecordLimit - 1) {
            out.problem =
                "longer than ZAR can hold; the review stops before move " + move_label(out, index);
            break;
        }
        Move m;
        const SanReading r = read_san(p, lists, text, m);
        if (r != SanReading::Found) {
            const char* why = r == SanReading::Unreadable  ? "cannot be read as a move"
                              : r == SanReading::Ambiguous ? "could be more than one move"
                                                           : "is not a legal move";
            out.problem = "move " + move_label(out, index) + " \"" + text + "\" " + why +
                          "; the game stops there";
            break;
        }
        out.choices.push_back(static_cast<int>(legal.size()));
        out.san.push_back(san_text(p, lists, m));
        out.moves.push_back(m);
        make_move(p, m);
        p.ply = 1;
    }
    out.final_choices = static_cast<int>(legal_moves(p, lists).size());
    out.final_check = in_check(p) != 0;
    return out;
}
