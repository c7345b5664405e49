// Generation of all pseudo-legal moves and of captures for the side to move.
// Pseudo-legal: a move may still leave the mover's king attacked (make_move
// refuses it), but the king never steps onto an attacked square and castling
// never starts from, passes or lands on one.
#pragma once

#include "board/position.h"
#include "movegen/history.h"
#include "movegen/move.h"

// Builds the list of the position's ply in s, in generation order: king
// first, then the pieces by id; every move already carries its ordering
// score (from s's hash move and killers and from h).
void generate_moves(const Position& p, MoveStack& s, const History& h);
// Builds the list of the position's ply: captures, queen promotions and
// castlings, in generation order.
void generate_captures(const Position& p, MoveStack& s, const History& h);
// True when the piece on move.from generates a move with the same to and kind;
// leaves that piece's moves as the list of the position's ply.
bool is_pseudo_legal(const Position& p, MoveStack& s, const History& h, const Move& move);

// Appends the moves of the one piece of colour c and type t on sq to the
// current ply's list, exactly as generate_moves would (castling included for
// the king). There is one generator per colour and type.
using PieceGenerator = void (*)(const Position& p, MoveStack& s, const History& h, Square sq);
extern const PieceGenerator PieceGenerators[2][6];
void generate_piece_moves(const Position& p, MoveStack& s, const History& h, Colour c, PieceType t,
                          Square sq);

// Ordering bonuses of the full generator.
constexpr int CaptureBonus = 150;
constexpr int KingQuietBonus = -4;
constexpr int CastleBonus = 20;
constexpr int PromoteQueenBonus = 1025;
constexpr int UnderPromoteBonus = -1000;
constexpr int DoublePushBonus = 4;
constexpr int PawnAdvancedBonus = 10;  // pawn on its sixth or seventh rank
constexpr int PawnBonus = 3;
constexpr int EnPassantBonus = 250;
constexpr int EnPassantAttackedBonus = 150;
constexpr int DefendedVictimPenalty = 100;  // a pawn's victim that is defended
// By piece type: bonus for a piece that stands safe / stands attacked, and
// the penalty for moving it onto an attacked square.
constexpr int SafeBonus[7] = {0, 0, 1, 2, 2, 0, 0};
constexpr int EscapeBonus[7] = {0, 90, 40, 15, 15, 0, 0};
constexpr int AttackedTargetPenalty[7] = {0, 975, 500, 325, 325, 100, 0};

// An en-passant square the side to move may capture on: on its proper row,
// empty, with an enemy pawn behind it. Set-up text can name any square; this
// keeps a bogus one from producing a capture of nothing.
bool en_passant_usable(const Position& p, int side, int ep);
