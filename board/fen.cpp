#include "board/fen.h"

#include "board/attacks.h"
#include "board/castling_rights.h"
#include "board/tables.h"

namespace {
constexpr char PieceLetters[] = "kqrbnpKQRBNP";

// The rights and the layout they stand for. Letters that name nothing are
// ignored; where two letters name one right the later one holds.
void read_castling_field(Position& p, const char* letters, int count) {
    BackRanks ranks;
    for (Colour c = White; c <= Black; ++c) {
        ranks.king[c] = p.square_of[c][0];
        for (int file = 0; file < 8; ++file) {
            const SquareInfo& s = p.board[back_rank_square(c, file)];
            if (s.type == Rook && s.colour == c) ranks.rook_files[c] |= 1 << file;
        }
    }
    Square king[2] = {StandardKingHome[0], StandardKingHome[1]};
    Square rook[4] = {StandardRookHome[0], StandardRookHome[1], StandardRookHome[2],
                      StandardRookHome[3]};
    for (int i = 0; i < count; ++i) {
        const CastlingLetter right = read_castling_letter(ranks, letters[i], p.chess960);
        if (right.bit == 0) continue;
        p.castling |= right.bit;
        const int index = __builtin_ctz(right.bit);
        king[index / 2] = right.king;
        rook[index] = right.rook;
    }
    set_castling_layout(p, king, rook);
}

}  // namespace

void read_fen(Position& p, const char* text) {
    for (SquareInfo& s : p.board) clear_square(s);
    for (auto& side : p.square_of)
        for (int32_t& sq : side) sq = OffBoard;

    p.fifty_limit = FiftyMoveLimit;
    p.castling = 0;
    p.halfmove_clock = 0;
    p.ep_square = 0;
    p.material[0] = p.material[1] = 0;
    p.phase[0] = p.phase[1] = 0;

    int field = 0;
    int f = 0;
    // The optional fifth field, the half-move clock: a number, else ignored.
    int clock = 0;
    bool clock_valid = true;
    int next_pawn_id[2] = {1, 1};
    int next_piece_id[2] = {15, 15};
    char castling_field[16];
    int castling_letters = 0;
    for (const char* c = text; *c; ++c) {
        const char ch = *c;
        if (ch == ' ') {
            ++field;
            continue;
        }
        if (ch == ';') continue;
        switch (field) {
            case 0:
                if (ch >= '1' && ch <= '8') {
                    f += ch - '0';
                } else {
                    for (int t = 0; t < 12; ++t) {
                        if (PieceLetters[t] != ch) continue;
                        const Colour colour = t < 6 ? Black : White;
                        const PieceType type = t < 6 ? t : t - 6;
                        // A placement beyond the 64 squares is outside the model;
                        // never write past the board.
                        if (f > 0x77) break;
                        int id;
                        if (type == King)
                            id = 0;
                        else if (type == Pawn)
                            id = next_pawn_id[colour]++;
                        else
                            id = next_piece_id[colour]--;
                        if (id >= 0 && id < 16) {
                            p.square_of[colour][id] = f;
                            set_square(p.board[f], colour, type, id);
                            p.material[colour] += MaterialValue[type];
                            p.phase[colour] += PhaseValue[type];
                        }
                        ++f;
                        break;
                    }
                }
                break;
            case 1:
                if (ch == 'w') {
                    p.side_to_move = White;
                    p.other_side = Black;
                } else if (ch == 'b') {
                    p.side_to_move = Black;
                    p.other_side = White;
                }
                break;
            case 2:
                // Read once the placement is complete: letters name rooks.
                if (castling_letters < 16 &&
                    ((ch >= 'A' && ch <= 'H') || (ch >= 'a' && ch <= 'h') || ch == 'K' ||
                     ch == 'Q' || ch == 'k' || ch == 'q'))
                    castling_field[castling_letters++] = ch;
                break;
            case 3:
                if (ch >= 'a' && ch <= 'h') p.ep_square = ch - 'a';
                if (ch >= '1' && ch <= '8') p.ep_square += 16 * (8 - (ch - '0'));
                break;
            case 4:
                if (ch >= '0' && ch <= '9') {
                    if (clock <= p.fifty_limit) clock = clock * 10 + (ch - '0');
                } else {
                    clock_valid = false;
                }
                break;
            default:
                break;
        }
        if (f & 8) f += 8;
    }
    // Repeated digits can carry the square off the board; the key table has
    // only 128 entries, so such a square counts as none.
    if (p.ep_square < 0 || p.ep_square > 0x77 || !on_board(p.ep_square)) p.ep_square = 0;
    // A clock past the fifty-move limit draws just as the limit does.
    if (clock_valid) p.halfmove_clock = clock < p.fifty_limit ? clock : p.fifty_limit;

    read_castling_field(p, castling_field, castling_letters);
    p.hash_key = compute_hash_key(p);
    rebuild_attacks(p);
    rebuild_piece_sets(p);
    p.undo_count = 1;
    p.ply = 1;
}

void write_fen(const Position& p, char* buffer, CastlingNotation notation) {
    char* out = buffer;
    for (int row = 0; row < 8; ++row) {
        int empty = 0;
        for (int file = 0; file < 8; ++file) {
            const SquareInfo& s = p.board[row * 16 + file];
            if (s.type == Empty) {
                ++empty;
                continue;
            }
            if (empty) *out++ = static_cast<char>('0' + empty);
            empty = 0;
            *out++ = PieceLetters[s.type + 6 * (s.colour ^ 1)];
        }
        if (empty) *out++ = static_cast<char>('0' + empty);
        if (row < 7) *out++ = '/';
    }
    *out++ = ' ';
    *out++ = p.side_to_move == White ? 'w' : 'b';
    *out++ = ' ';
    write_castling_field(p, out, notation);
    while (*out) ++out;
    *out++ = ' ';
    if (p.ep_square == 0) {
        *out++ = '-';
    } else {
        *out++ = static_cast<char>('a' + (p.ep_square & 7));
        *out++ = static_cast<char>('8' - (p.ep_square >> 4));
    }
    *out = '\0';
}

void flip_position(Position& p) {
    for (int row = 0; row < 4; ++row) {
        for (int file = 0; file < 8; ++file) {
            SquareInfo& a = p.board[row * 16 + file];
            SquareInfo& b = p.board[(7 - row) * 16 + file];
            SquareInfo t = a;
            a = b;
            b = t;
        }
    }
    for (int sq = 0; sq < 128; ++sq)
        if (on_board(sq) && p.board[sq].colour < 2) p.board[sq].colour ^= 1;
    p.castling = ((p.castling & 3) << 2) | ((p.castling >> 2) & 3);
    // The rights' king and rooks mirror with the board, so write_fen names them.
    const Square white_king = p.castle_king[White];
    p.castle_king[White] = p.castle_king[Black] ^ 0x70;
    p.castle_king[Black] = white_king ^ 0x70;
    for (int i = 0; i < 2; ++i) {
        const Square white_rook = p.castle_rook[i];
        p.castle_rook[i] = p.castle_rook[i + 2] ^ 0x70;
        p.castle_rook[i + 2] = white_rook ^ 0x70;
    }
    if (p.ep_square) p.ep_square = (7 - (p.ep_square >> 4)) * 16 + (p.ep_square & 7);
    p.side_to_move ^= 1;
    p.other_side ^= 1;
    char text[FenTextSize];
    write_fen(p, text);
    read_fen(p, text);
}
