#include "board/castling_rights.h"

#include "board/position.h"
#include "board/tables.h"

namespace {

// Key numbers past the ones init_tables draws: one per right and rook file.
// A right whose rook stands on its standard corner adds none, so standard
// chess keeps its keys.
constexpr int InnerRookKeys = 912;
constexpr int StandardRookFile[4] = {7, 0, 7, 0};

// The outermost set file of a mask on one side of a file, or -1.
int outermost_file(uint8_t files, int beyond, bool queen_side) {
    if (queen_side) {
        for (int f = 0; f < beyond; ++f)
            if (files & (1 << f)) return f;
    } else {
        for (int f = 7; f > beyond; --f)
            if (files & (1 << f)) return f;
    }
    return -1;
}

}  // namespace

CastlingLetter read_castling_letter(const BackRanks& ranks, char letter, bool chess960) {
    Colour c;
    int file = -1;  // the named file; -1 for the outermost rook
    bool queen_side = false;
    if (letter == 'K' || letter == 'Q' || letter == 'k' || letter == 'q') {
        c = letter == 'K' || letter == 'Q' ? White : Black;
        queen_side = letter == 'Q' || letter == 'q';
    } else if (letter >= 'A' && letter <= 'H') {
        c = White;
        file = letter - 'A';
    } else if (letter >= 'a' && letter <= 'h') {
        c = Black;
        file = letter - 'a';
    } else {
        return {};
    }
    if (file < 0 && !chess960) {
        const int index = right_index(c, queen_side);
        CastlingLetter out;
        out.bit = 1 << index;
        out.king = StandardKingHome[c];
        out.rook = StandardRookHome[index];
        out.present =
            ranks.king[c] == out.king && (ranks.rook_files[c] & (1 << file_of(out.rook))) != 0;
        return out;
    }
    const Square king_square = ranks.king[c];
    const bool king_home =
        on_board(king_square) && row_of(king_square) == row_of(back_rank_square(c, 0));
    CastlingLetter out;
    out.king = king_home ? king_square : StandardKingHome[c];
    const int king_file = file_of(out.king);
    if (file >= 0) {
        if (file == king_file) return {};
        queen_side = file < king_file;
    } else {
        file = outermost_file(ranks.rook_files[c], king_file, queen_side);
    }
    out.bit = right_bit(c, queen_side);
    if (file < 0) {
        out.rook = StandardRookHome[right_index(c, queen_side)];
        return out;
    }
    out.rook = back_rank_square(c, file);
    out.present = king_home && (ranks.rook_files[c] & (1 << file)) != 0;
    return out;
}

void set_castling_layout(Position& p, const Square king[2], const Square rook[4]) {
    for (int c = 0; c < 2; ++c) p.castle_king[c] = king[c];
    for (int i = 0; i < 4; ++i) p.castle_rook[i] = rook[i];
    p.castle_mask = make_castle_mask(king, rook);
    for (int rights = 0; rights < 16; ++rights) {
        HashKey key = zobrist_castle[rights];
        for (int i = 0; i < 4; ++i) {
            const int file = file_of(rook[i]);
            if ((rights & (1 << i)) && file != StandardRookFile[i])
                key ^= KeySource[InnerRookKeys + 8 * i + file];
        }
        p.castle_key[rights] = key;
    }
}

void set_standard_castling(Position& p) {
    set_castling_layout(p, StandardKingHome, StandardRookHome);
}

void write_castling_field(const Position& p, char* out, CastlingNotation notation) {
    char* cursor = out;
    for (int i = 0; i < 4; ++i) {
        if (!(p.castling & (1 << i))) continue;
        const Colour c = i / 2;
        const bool queen_side = i & 1;
        const Square rook = p.castle_rook[i];
        // The rook is the outermost when no other rook of its side stands
        // between it and the edge.
        bool outermost = true;
        for (Square s = queen_side ? rook - 1 : rook + 1; on_board(s) && row_of(s) == row_of(rook);
             s += queen_side ? -1 : 1)
            if (p.board[s].type == Rook && p.board[s].colour == c) outermost = false;
        const char base = c == White ? 'A' : 'a';
        // Outside Fischer random chess the letters name the e-file king and
        // the corner rook, so any other layout is written by file.
        const bool letter_fits =
            p.chess960 ? outermost
                       : p.castle_king[c] == StandardKingHome[c] && rook == StandardRookHome[i];
        if (notation == CastlingNotation::XFen && letter_fits)
            *cursor++ = "KQkq"[i];
        else
            *cursor++ = static_cast<char>(base + file_of(rook));
    }
    if (cursor == out) *cursor++ = '-';
    *cursor = '\0';
}
