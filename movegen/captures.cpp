// Capture generation for the quiescence search: every capture, the queen
// promotions and the castlings, scored like the full generator but without
// the safe-square bonus, the pawn's rank bonus and the under-promotions.
#include <array>
#include <cstdio>

#include "board/display.h"
#include "board/position.h"
#include "movegen/castling.h"
#include "movegen/generate.h"
#include "movegen/move.h"

namespace {

template <int Side>
inline bool attacked(const Position& p, Square sq) {
    return (p.attacks[sq] & EnemyBits[Side]) != 0;
}

inline bool is_victim(const SquareInfo& s, int side) {
    return s.type != Empty && s.colour != side && s.type != King;
}

// The index in Directions of the step from one square to another on a
// common line (0..7) or a knight's jump away (8..15), by (to - from) + 119.
constexpr std::array<int8_t, 240> make_direction_index() {
    std::array<int8_t, 240> t{};
    for (int d = 0; d < 16; ++d) {
        const int step = Directions[d];
        for (int k = 1; k <= (d < 8 ? 7 : 1); ++k) t[step * k + 119] = static_cast<int8_t>(d);
    }
    return t;
}
constexpr std::array<int8_t, 240> direction_index = make_direction_index();

// One capture found, with what the list writer needs and its place in the
// generation order: piece id first, then (by sub-order) a pawn's promotion
// step, the captures by direction, en passant, the castlings.
struct Found {
    int32_t order;
    uint8_t from;
    uint8_t to;
    uint8_t kind;
    uint8_t type;
    int32_t bonus;
};
constexpr int PromoteStepOrder = 0;
constexpr int CaptureOrder = 1;  // plus the direction index
constexpr int EnPassantOrder = 20;
constexpr int KingSideOrder = 24;
constexpr int QueenSideOrder = 25;

// Captures come from the attack sets: a piece captures exactly the enemy
// pieces whose attack word holds its bit, the first piece on each of its
// lines. The enemy pieces are visited, their attackers taken from the word,
// and the finds put back into the order of the piece-by-piece scan.
template <int Side>
void generate_all_captures(const Position& p, MoveStack& s, const History& h) {
    s.start_list(p.ply);
    ListWriter w(p, s, h);
    constexpr int Other = Side ^ 1;
    constexpr int forward = Side == White ? -16 : 16;
    const SquareInfo* board = p.board;
    const int32_t* squares = p.square_of[Side];
    Found found[MaxMovesPerPly];
    int count = 0;
    auto add = [&](int order, int from, int to, int kind, int bonus, PieceType t) {
        found[count++] = {order,
                          static_cast<uint8_t>(from),
                          static_cast<uint8_t>(to),
                          static_cast<uint8_t>(kind),
                          static_cast<uint8_t>(t),
                          bonus};
    };

    // The moves that are no captures of a piece, and the corrupt slots.
    for (int id = 0; id < 16; ++id) {
        const Square sq = squares[id];
        if (sq & 0x88) continue;
        const int order = 32 * id;
        switch (board[sq].type) {
            case King:
                castling_moves<Side>(p, sq, [&](int from, int to, int kind) {
                    add(order + (kind == CastleKingSide ? KingSideOrder : QueenSideOrder), from, to,
                        kind, CastleBonus, King);
                });
                break;
            case Pawn: {
                const bool seventh = Side == White ? sq < 0x18 : sq > 0x5f;
                if (seventh && on_board(sq + forward) && board[sq + forward].type == Empty)
                    add(order + PromoteStepOrder, sq, sq + forward, PromoteQueen, PromoteQueenBonus,
                        Pawn);
                const int ep = p.ep_square;
                if (ep && (ep == sq + forward - 1 || ep == sq + forward + 1) &&
                    en_passant_usable(p, Side, ep))
                    add(order + EnPassantOrder, sq, ep, EnPassant,
                        attacked<Side>(p, ep) ? EnPassantAttackedBonus : EnPassantBonus, Pawn);
                break;
            }
            case Empty:
                // A slot pointing at an empty square: the position is corrupt.
                // Report it and go on; no key is awaited.
                std::printf("ply:%d no %s piece to gencap moves for at %d ", p.ply,
                            Side == White ? "white" : "black", sq);
                display_board(p);
                std::fflush(stdout);
                break;
            default:
                break;
        }
    }

    // Every enemy piece but the king, by the pieces that attack it.
    const AttackSet own = EnemyBits[Other];
    const int32_t* targets = p.square_of[Other];
    for (int v = 0; v < 16; ++v) {
        const Square to = targets[v];
        if (to & 0x88) continue;
        const SquareInfo& victim = board[to];
        if (!is_victim(victim, Side)) continue;
        const int value = MaterialValue[victim.type];
        const bool defended = attacked<Side>(p, to);
        for (AttackSet set = p.attacks[to] & own; set; set &= set - 1) {
            const int id = bit_index(set) - 16 * Side;
            const Square from = squares[id];
            const PieceType t = board[from].type;
            const int order = 32 * id + CaptureOrder + direction_index[to - from + 119];
            switch (t) {
                case King:
                    if (!defended) add(order, from, to, Capture, CaptureBonus + value, King);
                    break;
                case Pawn: {
                    const int v_value = value - (defended ? DefendedVictimPenalty : 0);
                    if (Side == White ? from < 0x18 : from > 0x5f)
                        add(order, from, to, CapturePromoteQueen, PromoteQueenBonus + v_value,
                            Pawn);
                    else
                        add(order, from, to, Capture, CaptureBonus + v_value, Pawn);
                    break;
                }
                case Queen:
                case Rook:
                case Bishop:
                case Knight: {
                    const int escape =
                        CaptureBonus + (attacked<Side>(p, from) ? EscapeBonus[t] : 0);
                    add(order, from, to, Capture,
                        escape + value - (defended ? AttackedTargetPenalty[t] : 0), t);
                    break;
                }
                default:
                    break;
            }
        }
    }

    // Back into generation order; the orders are distinct.
    for (int i = 1; i < count; ++i) {
        const Found f = found[i];
        int j = i;
        for (; j > 0 && found[j - 1].order > f.order; --j) found[j] = found[j - 1];
        found[j] = f;
    }
    for (int i = 0; i < count; ++i)
        w.add(found[i].from, found[i].to, found[i].kind, found[i].bonus, found[i].type);
    w.finish();
}

}  // namespace

void generate_captures(const Position& p, MoveStack& s, const History& h) {
    if (p.side_to_move == White)
        generate_all_captures<White>(p, s, h);
    else
        generate_all_captures<Black>(p, s, h);
}
