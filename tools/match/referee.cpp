#include "tools/match/referee.h"

#include <algorithm>
#include <mutex>

#include "board/fen.h"
#include "board/make_move.h"
#include "board/position.h"
#include "board/queries.h"
#include "board/tables.h"
#include "movegen/generate.h"
#include "movegen/history.h"
#include "movegen/move.h"
#include "movegen/notation.h"

namespace match {

// The referee's own position with the lists and history generation needs.
struct RefereeBoard {
    MoveRecord record;
    Position position{record};
    MoveStack move_stack;
    History history;
};

namespace {

struct LegalMove {
    std::string text;
    Move move;
};

// The start-up tables, laid once in a program that may not have laid them.
void ensure_tables() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (key_source_next == 0) init_tables();
    });
}

std::string current_fen(const Position& p) {
    char buffer[128];
    write_fen(p, buffer);
    return buffer;
}

// The legal moves of the board's position with their texts, sorted by text.
std::vector<LegalMove> legal_pairs(RefereeBoard& b) {
    Position& p = b.position;
    p.ply = 1;
    generate_moves(p, b.move_stack, b.history);
    const std::vector<Move> candidates(b.move_stack.list_begin(1), b.move_stack.list_end_of(1));
    std::vector<LegalMove> legal;
    for (const Move& m : candidates) {
        if (make_move(p, m)) {
            unmake_move(p);
            char text[8];
            long_algebraic_text(p, m, text);
            legal.push_back({text, m});
        }
    }
    p.ply = 1;
    std::sort(legal.begin(), legal.end(),
              [](const LegalMove& x, const LegalMove& y) { return x.text < y.text; });
    return legal;
}

}  // namespace

Referee::Referee(const std::string& fen, bool chess960) : board_(std::make_unique<RefereeBoard>()) {
    ensure_tables();
    Position& p = board_->position;
    p.chess960 = chess960;
    read_fen(p, fen.c_str());
    board_->move_stack.reset_base();
    p.ply = 1;
    fens_.push_back(current_fen(p));
}

Referee::~Referee() = default;

std::vector<std::string> Referee::legal_moves() const {
    std::vector<std::string> texts;
    for (const LegalMove& l : legal_pairs(*board_)) texts.push_back(l.text);
    return texts;
}

std::vector<Referee::MoveInfo> Referee::legal_details() const {
    Position& p = board_->position;
    std::vector<MoveInfo> details;
    for (const LegalMove& l : legal_pairs(*board_)) {
        const int piece = p.board[l.move.from].type;
        make_move(p, l.move);
        details.push_back({l.text, piece, l.move.kind, current_fen(p), ::in_check(p) != 0});
        unmake_move(p);
    }
    p.ply = 1;
    return details;
}

int Referee::times_seen(const std::string& fen) const {
    return static_cast<int>(std::count(fens_.begin(), fens_.end(), fen));
}

bool Referee::play(const std::string& text) {
    Position& p = board_->position;
    for (const LegalMove& l : legal_pairs(*board_)) {
        if (l.text != text) continue;
        if (!make_move(p, l.move)) return false;
        p.ply = 1;
        moves_.push_back(text);
        fens_.push_back(current_fen(p));
        // A game longer than the position's record starts the record again
        // from where it stands: repetitions are counted on the FEN texts, so
        // only the half-move clock (which FEN text caps) must be carried over.
        if (p.undo_count >= GameRecordLimit) {
            const int clock = p.halfmove_clock;
            read_fen(p, fens_.back().c_str());
            p.halfmove_clock = clock;
            p.ply = 1;
        }
        return true;
    }
    return false;
}

int Referee::occurrences() const {
    return static_cast<int>(std::count(fens_.begin(), fens_.end(), fens_.back()));
}

int Referee::side_to_move() const { return board_->position.side_to_move; }

int Referee::halfmove_clock() const { return board_->position.halfmove_clock; }

bool Referee::in_check() const { return ::in_check(board_->position) != 0; }

std::string Referee::fen() const { return fens_.back(); }

Referee::Status Referee::status() const {
    if (legal_moves().empty()) {
        if (!in_check()) return Status::Stalemate;
        return side_to_move() == White ? Status::WhiteMated : Status::BlackMated;
    }
    if (halfmove_clock() >= 100) return Status::FiftyMoves;
    if (occurrences() >= 3) return Status::Repetition;
    return Status::Ongoing;
}

const char* status_name(Referee::Status s) {
    switch (s) {
        case Referee::Status::Ongoing:
            return "ongoing";
        case Referee::Status::WhiteMated:
            return "white mated";
        case Referee::Status::BlackMated:
            return "black mated";
        case Referee::Status::Stalemate:
            return "stalemate";
        case Referee::Status::FiftyMoves:
            return "fifty-move rule";
        case Referee::Status::Repetition:
            return "threefold repetition";
    }
    return "?";
}

}  // namespace match
