#include "movegen/notation.h"

#include <cstdio>
#include <cstring>

#include "board/castling_rights.h"
#include "board/position.h"
#include "movegen/move.h"

namespace {

constexpr char PieceLetters[] = "KQRBNP";

char file_letter(int sq) { return static_cast<char>('a' + (sq & 7)); }
char rank_digit(int sq) { return static_cast<char>('8' - (sq >> 4)); }

// True when letter names the piece the promotion kind creates.
bool promotion_letter_matches(char letter, int kind) {
    switch (promotion_piece(kind)) {
        case Queen:
            return letter == 'Q' || letter == 'q';
        case Rook:
            return letter == 'R' || letter == 'r';
        case Bishop:
            return letter == 'B' || letter == 'b';
        case Knight:
            return letter == 'N' || letter == 'n';
        default:
            return false;
    }
}

// At most eight pieces of one type reach a square (one per line or knight
// jump), so seven characters of disambiguation fit MoveTextSize with the
// letter, "x", the square and the zero byte; the cap only guards the buffer.
constexpr int MaxDisambiguation = MoveTextSize - 5;

}  // namespace

void square_text(int sq, char* out) {
    out[0] = file_letter(sq);
    out[1] = rank_digit(sq);
    out[2] = '\0';
}

namespace {

constexpr bool is_castling(int kind) { return kind == CastleKingSide || kind == CastleQueenSide; }

// The rook square of a castling move: its side follows from the king's back rank.
Square castling_rook(const Position& p, const Move& move) {
    const Colour c = row_of(move.from) == 7 ? White : Black;
    return p.castle_rook[right_index(c, move.kind == CastleQueenSide)];
}

// The square the text names as a move's destination: a castling king's own
// rook in Fischer random chess and wherever king or rook stood elsewhere
// than in standard chess, else the king's destination.
Square text_destination(const Position& p, const Move& move) {
    if (!is_castling(move.kind)) return move.to;
    const Colour c = row_of(move.from) == 7 ? White : Black;
    const Square rook = castling_rook(p, move);
    const bool standard = move.from == StandardKingHome[c] &&
                          rook == StandardRookHome[right_index(c, move.kind == CastleQueenSide)];
    return p.chess960 || !standard ? rook : move.to;
}

}  // namespace

void coordinate_text(const Position& p, const Move& move, char* out) {
    square_text(move.from, out);
    square_text(text_destination(p, move), out + 2);
}

void long_algebraic_text(const Position& p, const Move& move, char* out) {
    coordinate_text(p, move, out);
    const PieceType promoted = promotion_piece(move.kind);
    out[4] = promoted == Empty ? '\0' : " qrbn"[promoted];
    out[5] = '\0';
}

bool parse_move(const Position& p, const MoveStack& s, const char* text, Move& out) {
    if (text == nullptr) return false;
    // Castling as O-O and O-O-O, as XBoard sends it in Fischer random chess.
    if (p.chess960 && std::strncmp(text, "O-O", 3) == 0) {
        const int kind = std::strncmp(text, "O-O-O", 5) == 0 ? CastleQueenSide : CastleKingSide;
        for (const Move* m = s.list_begin(p.ply); m < s.list_end_of(p.ply); ++m) {
            if (m->kind != kind) continue;
            out = *m;
            out.score = 0;
            return true;
        }
        return false;
    }
    // Shorter text cannot name a move; never read past its end.
    if (strnlen(text, 4) < 4) return false;
    const auto square = [](char file, char rank) {
        return static_cast<uint8_t>(file + 31 - 16 * rank);
    };
    out.from = square(text[0], text[1]);
    const uint8_t to = square(text[2], text[3]);
    out.to = to;
    out.score = 0;
    for (const Move* m = s.list_begin(p.ply); m < s.list_end_of(p.ply); ++m) {
        if (m->from != out.from) continue;
        // Castling also as the king taking its own rook (e1h1), where that is its text.
        if (m->to != to && text_destination(p, *m) != to) continue;
        if (promotion_piece(m->kind) == Empty || promotion_letter_matches(text[4], m->kind)) {
            out.to = m->to;
            out.kind = m->kind;
            return true;
        }
    }
    return false;
}

bool move_to_text(const Position& p, const MoveStack& s, const Move& move, char* out) {
    out[0] = '\0';
    const int from = move.from, to = move.to;
    if ((from | to) & 0x88) return false;
    const PieceType t = p.board[from].type;
    if (t > Pawn) return false;
    char* cursor = out;
    if (t == Pawn) {
        *cursor++ = file_letter(from);
        *cursor = rank_digit(to);  // replaced by "x" on a capture
    } else {
        *cursor = PieceLetters[t];
    }

    bool found = false;
    int disambiguation = 0;
    for (const Move* m = s.list_begin(p.ply); m < s.list_end_of(p.ply); ++m) {
        if (same_move(*m, move)) {
            found = true;
            continue;
        }
        if (t == Pawn || m->to != to || p.board[m->from].type != t) continue;
        if (disambiguation == MaxDisambiguation) continue;
        ++disambiguation;
        *++cursor = file_of(m->from) != file_of(from) ? file_letter(from) : rank_digit(from);
    }
    if (!found) {
        out[0] = '\0';
        return false;
    }
    if (move.kind == CastleKingSide || move.kind == CastleQueenSide) {
        std::strcpy(out, move.kind == CastleKingSide ? "O-O" : "O-O-O");
        return true;
    }

    ++cursor;
    if (is_capture_kind(move.kind)) {
        if (t == Pawn)
            cursor[-1] = 'x';
        else
            *cursor++ = 'x';
        *cursor++ = file_letter(to);
        *cursor++ = rank_digit(to);
    } else if (t != Pawn) {
        *cursor++ = file_letter(to);
        *cursor++ = rank_digit(to);
    }
    const PieceType promoted = promotion_piece(move.kind);
    if (promoted != Empty) {
        *cursor++ = '=';
        *cursor++ = PieceLetters[promoted];
    }
    *cursor = '\0';
    return true;
}

namespace {
// True when list holds word as a whole word (a check or mate mark may follow).
bool holds_word(const char* list, const char* word) {
    const size_t n = std::strlen(word);
    for (const char* at = std::strstr(list, word); at != nullptr; at = std::strstr(at + 1, word)) {
        const char after = at[n];
        const bool starts = at == list || at[-1] == ' ' || at[-1] == '\t';
        const bool ends = after == '\0' || after == ' ' || after == '\t' || after == '+' ||
                          after == '#' || after == ';';
        if (starts && ends) return true;
    }
    return false;
}
}  // namespace

bool expected_moves_name(const char* expected, const Move& move, const char* text) {
    if (move.kind != CastleKingSide && move.kind != CastleQueenSide)
        return std::strstr(expected, text) != nullptr;
    // Older suite files write castling as the king's move.
    char king_move[4] = {'K', file_letter(move.to), rank_digit(move.to), '\0'};
    return holds_word(expected, text) || std::strstr(expected, king_move) != nullptr;
}

void print_move(const Position& p, const MoveStack& s, const Move& move) {
    char text[MoveTextSize];
    move_to_text(p, s, move, text);
    std::printf(" %s", text);
}
