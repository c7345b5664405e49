#include "board/fen_check.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "board/castling_rights.h"
#include "board/position.h"

namespace {

constexpr char LetterTable[] = "kqrbnpKQRBNP";
constexpr int MaxOtherPieces = 15;
constexpr int MaxPawns = 8;

// A scratch 0x88 board built from the text alone.
struct ScratchBoard {
    int colour[128];
    int type[128];
    ScratchBoard() {
        for (int i = 0; i < 128; ++i) {
            colour[i] = NoColour;
            type[i] = Empty;
        }
    }
    bool holds(Square sq, Colour c, PieceType t) const {
        return on_board(sq) && colour[sq] == c && type[sq] == t;
    }
};

// Does side `by` attack square sq on the scratch board?
bool attacked_by(const ScratchBoard& b, Square sq, Colour by) {
    // A white pawn attacks from the row below (greater row number).
    const int pawn_from = by == White ? 16 : -16;
    for (int side_step : {-1, 1})
        if (b.holds(sq + pawn_from + side_step, by, Pawn)) return true;
    for (int i = 8; i < 16; ++i)
        if (b.holds(sq + Directions[i], by, Knight)) return true;
    for (int i = 0; i < 8; ++i)
        if (b.holds(sq + Directions[i], by, King)) return true;
    // Diagonal steps are Directions 0-3, orthogonal 4-7.
    for (int i = 0; i < 8; ++i) {
        const PieceType slider = i < 4 ? Bishop : Rook;
        for (Square s = sq + Directions[i]; on_board(s); s += Directions[i]) {
            if (b.type[s] == Empty) continue;
            if (b.colour[s] == by && (b.type[s] == slider || b.type[s] == Queen)) return true;
            break;
        }
    }
    return false;
}

// The en-passant field read as read_fen reads it: 0 means none.
int ep_square_of(const std::string& field) {
    int sq = 0;
    for (char ch : field) {
        if (ch == ';') continue;
        if (ch >= 'a' && ch <= 'h')
            sq = ch - 'a';
        else if (ch >= '1' && ch <= '8')
            sq += 16 * (8 - (ch - '0'));
    }
    return sq;
}

// Could the last move, a double step by the side not to move, have left
// this en-passant square? The pawn stands in front of it, and the square
// and the one the pawn came from are empty.
bool ep_square_possible(const ScratchBoard& b, int ep, Colour to_move) {
    if (!on_board(ep)) return false;
    const Colour mover = to_move ^ 1;
    const int target_row = to_move == White ? 2 : 5;  // rank 6 or rank 3
    if (row_of(ep) != target_row) return false;
    const int forward = mover == White ? -16 : 16;  // the mover's direction of travel
    return b.holds(ep + forward, mover, Pawn) && b.type[ep] == Empty &&
           b.type[ep - forward] == Empty;
}

}  // namespace

bool fen_is_in_model(const char* fen, std::string& cleaned, int side_to_move_now, bool chess960) {
    // Split into fields the way read_fen counts them: every space starts a field.
    std::string fields[5];
    int field = 0;
    for (const char* c = fen; *c != '\0'; ++c) {
        if (*c == ' ') {
            ++field;
            continue;
        }
        if (field < 5) fields[field] += *c;
    }

    // Placement, with read_fen's square cursor.
    ScratchBoard b;
    int kings[2] = {0, 0};
    int others[2] = {0, 0};
    int pawns[2] = {0, 0};
    Square king_square[2] = {OffBoard, OffBoard};
    int f = 0;
    for (char ch : fields[0]) {
        if (ch == ';') continue;
        if (ch >= '1' && ch <= '8') {
            f += ch - '0';
        } else if (const char* hit = std::strchr(LetterTable, ch); hit != nullptr && ch != '\0') {
            if (f >= 0x80) return false;  // more than 64 squares
            const int t = static_cast<int>(hit - LetterTable);
            const Colour c = t < 6 ? Black : White;
            const PieceType type = t < 6 ? t : t - 6;
            b.colour[f] = c;
            b.type[f] = type;
            if (type == King) {
                ++kings[c];
                king_square[c] = f;
            } else {
                ++others[c];
                if (type == Pawn) {
                    ++pawns[c];
                    if (row_of(f) == 0 || row_of(f) == 7) return false;
                }
            }
            ++f;
        }
        if (f & 8) f += 8;
        if (f > 0x80) return false;  // more than 64 squares
    }
    for (Colour c : {White, Black})
        if (kings[c] != 1 || others[c] > MaxOtherPieces || pawns[c] > MaxPawns) return false;

    // Side to move: the last w or b of the field, else unchanged.
    Colour to_move = side_to_move_now == Black ? Black : White;
    for (char ch : fields[1]) {
        if (ch == 'w')
            to_move = White;
        else if (ch == 'b')
            to_move = Black;
    }
    if (attacked_by(b, king_square[to_move ^ 1], to_move)) return false;

    // Castling rights whose king and rook are at home, as the field names
    // them (X-FEN or Shredder-FEN); a second letter for one right is dropped.
    BackRanks ranks;
    for (Colour c : {White, Black}) {
        ranks.king[c] = king_square[c];
        for (int file = 0; file < 8; ++file)
            if (b.holds(back_rank_square(c, file), c, Rook)) ranks.rook_files[c] |= 1 << file;
    }
    std::string rights;
    int rights_seen = 0;
    for (char ch : fields[2]) {
        const CastlingLetter right = read_castling_letter(ranks, ch, chess960);
        if (right.bit == 0 || !right.present || (rights_seen & right.bit)) continue;
        rights_seen |= right.bit;
        rights += ch;
    }
    if (rights.empty()) rights.push_back('-');

    std::string ep = "-";
    const int ep_sq = ep_square_of(fields[3]);
    if (ep_sq != 0 && ep_square_possible(b, ep_sq, to_move)) {
        ep = static_cast<char>('a' + file_of(ep_sq));
        ep += static_cast<char>('8' - row_of(ep_sq));
    }

    cleaned = fields[0];
    for (const std::string* part : {&fields[1], &rights, &ep}) {
        cleaned += ' ';
        cleaned += *part;
    }
    // The half-move clock, when the fifth field is a number.
    if (!fields[4].empty() && fields[4].find_first_not_of("0123456789") == std::string::npos &&
        fields[4].size() <= 9) {
        cleaned += ' ';
        cleaned += fields[4];
    }
    return true;
}

bool fen_is_well_formed(const std::string& fen) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        const size_t space = fen.find(' ', start);
        fields.push_back(
            fen.substr(start, space == std::string::npos ? std::string::npos : space - start));
        if (space == std::string::npos) break;
        start = space + 1;
    }
    if (fields.size() < 4 || fields.size() > 6) return false;

    int ranks = 1;
    int squares = 0;
    for (char ch : fields[0]) {
        if (ch == '/') {
            if (squares != 8) return false;
            ++ranks;
            squares = 0;
        } else if (ch >= '1' && ch <= '8') {
            squares += ch - '0';
        } else if (ch != '\0' && std::strchr("pnbrqkPNBRQK", ch) != nullptr) {
            ++squares;
        } else {
            return false;
        }
        if (squares > 8) return false;
    }
    if (ranks != 8 || squares != 8) return false;

    if (fields[1] != "w" && fields[1] != "b") return false;

    const std::string& rights = fields[2];
    if (rights != "-") {
        // X-FEN or Shredder-FEN: at most two letters for white (K, Q or a
        // file A-H) before at most two for black (k, q or a-h), none twice.
        int count[2] = {0, 0};
        bool black_started = false;
        for (char ch : rights) {
            const bool white = ch == 'K' || ch == 'Q' || (ch >= 'A' && ch <= 'H');
            const bool black = ch == 'k' || ch == 'q' || (ch >= 'a' && ch <= 'h');
            if (!white && !black) return false;
            if (white && black_started) return false;
            black_started = black_started || black;
            if (++count[black ? 1 : 0] > 2) return false;
            if (std::count(rights.begin(), rights.end(), ch) > 1) return false;
        }
        if (rights.empty()) return false;
        // K before Q, as standard FEN writes them.
        for (const char* pair : {"KQ", "kq"}) {
            const size_t q = rights.find(pair[1]), k = rights.find(pair[0]);
            if (q != std::string::npos && k != std::string::npos && q < k) return false;
        }
    }

    const std::string& ep = fields[3];
    if (ep != "-" &&
        !(ep.size() == 2 && ep[0] >= 'a' && ep[0] <= 'h' && (ep[1] == '3' || ep[1] == '6')))
        return false;

    for (size_t i = 4; i < fields.size(); ++i) {
        const std::string& number = fields[i];
        if (number.empty() || number.size() > 9 ||
            number.find_first_not_of("0123456789") != std::string::npos)
            return false;
    }
    return true;
}
