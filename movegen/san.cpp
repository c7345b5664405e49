#include "movegen/san.h"

#include "board/make_move.h"
#include "board/queries.h"
#include "movegen/generate.h"

namespace {

constexpr char PieceLetters[] = "KQRBNP";

char file_letter(int sq) { return static_cast<char>('a' + file_of(sq)); }
char rank_digit(int sq) { return static_cast<char>('8' - row_of(sq)); }

bool is_castling(const Move& m) { return m.kind == CastleKingSide || m.kind == CastleQueenSide; }

PieceType piece_of_letter(char c) {
    switch (c) {
        case 'K':
            return King;
        case 'Q':
            return Queen;
        case 'R':
            return Rook;
        case 'B':
            return Bishop;
        case 'N':
            return Knight;
        default:
            return Empty;
    }
}

PieceType promotion_of_letter(char c) {
    return piece_of_letter(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
}

bool is_file(char c) { return c >= 'a' && c <= 'h'; }
bool is_rank(char c) { return c >= '1' && c <= '8'; }

// What a text asks for: the piece, the destination, the parts of the
// from-square it gives (-1 when not given) and the promotion piece.
struct SanPattern {
    PieceType piece = Pawn;
    int to = OffBoard;
    int from_file = -1;
    int from_row = -1;
    PieceType promotion = Empty;
    int castle_kind = -1;  // CastleKingSide or CastleQueenSide for castling
};

bool parse_pattern(std::string_view text, SanPattern& out) {
    while (!text.empty() &&
           (text.back() == '+' || text.back() == '#' || text.back() == '!' || text.back() == '?'))
        text.remove_suffix(1);
    if (text == "O-O" || text == "0-0") {
        out.castle_kind = CastleKingSide;
        return true;
    }
    if (text == "O-O-O" || text == "0-0-0") {
        out.castle_kind = CastleQueenSide;
        return true;
    }
    if (text.empty()) return false;
    if (const PieceType t = piece_of_letter(text.front()); t != Empty) {
        out.piece = t;
        text.remove_prefix(1);
    }
    // A promotion letter at the end, after "=" or straight after the square.
    if (out.piece == Pawn && text.size() >= 3) {
        const PieceType promoted = promotion_of_letter(text.back());
        const char before = text[text.size() - 2];
        if (promoted != Empty && promoted != King && (before == '=' || is_rank(before))) {
            out.promotion = promoted;
            text.remove_suffix(before == '=' ? 2 : 1);
        }
    }
    if (text.size() < 2 || !is_file(text[text.size() - 2]) || !is_rank(text.back())) return false;
    out.to = make_square('8' - text.back(), text[text.size() - 2] - 'a');
    text.remove_suffix(2);
    if (!text.empty() && (text.back() == 'x' || text.back() == ':')) text.remove_suffix(1);
    if (!text.empty() && text.back() == '-') text.remove_suffix(1);  // Ng1-f3
    if (!text.empty() && is_rank(text.back())) {
        out.from_row = '8' - text.back();
        text.remove_suffix(1);
    }
    if (!text.empty() && is_file(text.back())) {
        out.from_file = text.back() - 'a';
        text.remove_suffix(1);
    }
    return text.empty();
}

bool matches(const Position& p, const Move& m, const SanPattern& want) {
    if (want.castle_kind >= 0) return m.kind == want.castle_kind;
    if (is_castling(m) || m.to != want.to || p.board[m.from].type != want.piece) return false;
    if (want.from_file >= 0 && file_of(m.from) != want.from_file) return false;
    if (want.from_row >= 0 && row_of(m.from) != want.from_row) return false;
    return promotion_piece(m.kind) == want.promotion;
}

}  // namespace

std::vector<Move> legal_moves(Position& p, SanLists& lists) {
    std::vector<Move> legal;
    generate_moves(p, lists.stack, lists.history);
    for (const Move* m = lists.stack.list_begin(p.ply); m < lists.stack.list_end_of(p.ply); ++m) {
        if (!make_move(p, *m)) continue;
        unmake_move(p);
        legal.push_back(*m);
    }
    return legal;
}

std::string san_text(Position& p, SanLists& lists, const Move& move) {
    const std::vector<Move> legal = legal_moves(p, lists);
    bool found = false;
    for (const Move& m : legal) found = found || same_move(m, move);
    if (!found) return "";

    std::string text;
    if (is_castling(move)) {
        text = move.kind == CastleKingSide ? "O-O" : "O-O-O";
    } else {
        const PieceType t = p.board[move.from].type;
        const bool capture = is_capture_kind(move.kind);
        if (t == Pawn) {
            if (capture) text += file_letter(move.from);
        } else {
            text += PieceLetters[t];
            // The rivals: other pieces of the type that may go to the same square.
            bool rival = false, same_file = false, same_row = false;
            for (const Move& m : legal) {
                if (m.from == move.from || m.to != move.to || is_castling(m) ||
                    p.board[m.from].type != t)
                    continue;
                rival = true;
                same_file = same_file || file_of(m.from) == file_of(move.from);
                same_row = same_row || row_of(m.from) == row_of(move.from);
            }
            if (rival && (!same_file || same_row)) text += file_letter(move.from);
            if (rival && same_file) text += rank_digit(move.from);
        }
        if (capture) text += 'x';
        text += file_letter(move.to);
        text += rank_digit(move.to);
        if (const PieceType promoted = promotion_piece(move.kind); promoted != Empty) {
            text += '=';
            text += PieceLetters[promoted];
        }
    }
    make_move(p, move);
    if (in_check(p)) text += legal_moves(p, lists).empty() ? '#' : '+';
    unmake_move(p);
    return text;
}

SanReading read_san(Position& p, SanLists& lists, std::string_view text, Move& out) {
    SanPattern want;
    if (!parse_pattern(text, want)) return SanReading::Unreadable;
    int found = 0;
    for (const Move& m : legal_moves(p, lists)) {
        if (!matches(p, m, want)) continue;
        if (++found == 1) out = m;
    }
    if (found == 0) return SanReading::Illegal;
    return found == 1 ? SanReading::Found : SanReading::Ambiguous;
}
