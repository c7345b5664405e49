// A position: a 0x88 board of square records, the piece list, material, the
// attack set of every square and the live scalars. The undo records and the
// attack log of the moves played since set-up live beside it, in a record
// its owner keeps (the game's record in the game, a search stack in every
// searching worker), so copying a position copies only the records in use.
#pragma once

#include <array>
#include <cstring>

#include "board/bitboard.h"
#include "board/castling_rights.h"
#include "board/ply_limits.h"
#include "board/types.h"

// One square: colour, type and piece id; {2, 6, 16} when empty or off the board.
struct SquareInfo {
    int32_t colour = NoColour;
    int32_t type = Empty;
    int32_t id = NoPiece;
};

// State before one move, so that unmake_move can restore it exactly.
struct UndoRecord {
    Move move;
    SquareInfo captured;
    int32_t halfmove_clock = 0;
    HashKey key = 0;
    AttackSet affected = 0;
    int32_t castling = 0;
    int32_t ep_square = 0;
    int32_t material_balance = 0;
};

// The game record holds at most this many undo records (the sentinel included);
// the array has room beyond it for the deepest search line, so a search started
// from a full record never writes past the end.
constexpr int GameRecordLimit = 640;
constexpr int UndoCapacity = GameRecordLimit + MaxSearchPly;

// Half-move count at which a game is drawn; the search raises the position's
// limit while a null move stands on the board.
constexpr int32_t FiftyMoveLimit = 100;
// How far the fifty-move limit is raised while a null move stands.
constexpr int32_t NullFiftyRaise = 100;

// The attack sets of the 64 squares (rank by rank) as they stood before the
// move whose undo record has the same index; make_move writes it and
// unmake_move copies it back. Off-board words are never set, so they need
// no copy.
using AttackLog = AttackSet[64];

// Where the moves played on a position are recorded: one undo record and
// one attack log per move, the sentinel record first.
struct MoveRecord {
    UndoRecord undo[UndoCapacity];
    AttackLog attack_log[UndoCapacity];
};

// The live scalars sit beside the board they describe: make_move and
// unmake_move keep them in step with it, and the undo records hold what
// unmake_move restores. other_side is always side_to_move ^ 1; ply is 1 at
// the root of a search (and for a game position) and counts the moves made
// since.
struct PositionState {
    int32_t undo_count = 1;  // records in use including the sentinel
    SquareInfo board[128];
    AttackSet attacks[128] = {};
    int32_t square_of[2][16];  // 0x88 for a slot with no piece on the board
    int32_t material[2] = {0, 0};
    int32_t phase[2] = {0, 0};  // PhaseValue summed over each side's pieces
    int32_t side_to_move = White;
    int32_t other_side = Black;
    int32_t ply = 1;
    HashKey hash_key = 0;
    int32_t halfmove_clock = 0;
    int32_t ep_square = 0;  // 0 when none (a8 is never one)
    int32_t castling = 0;   // rights 1 K, 2 Q, 4 k, 8 q; has-castled bits 0x10..0x80
    int32_t fifty_limit = FiftyMoveLimit;
    // Castling by rook, fixed at set-up: each side's king home, each
    // right's rook home, the mask of the rights a move's squares leave, and
    // the key term of every rights word.
    Square castle_king[2] = {StandardKingHome[0], StandardKingHome[1]};
    Square castle_rook[4] = {StandardRookHome[0], StandardRookHome[1], StandardRookHome[2],
                             StandardRookHome[3]};
    CastleMask castle_mask = StandardCastleMask;
    HashKey castle_key[16] = {};
    // Fischer random chess: a set-up text's K Q k q name the outermost rooks
    // and castling is written as the king taking its own rook. A setting of
    // the game, which set-up leaves as it is.
    bool chess960 = false;
    // By piece type, the AttackSet bits of the pieces of that type on the
    // board, and the pawn placement's key: the low words of the pawns'
    // keys, side to move not included.
    // Set up with the board, kept by make_move and unmake_move, so the
    // evaluation reads its piece counts and pawn key without a scan.
    AttackSet type_set[6] = {};
    uint32_t pawn_hash = 0;
    // Per colour, the rows holding a pawn of each file: bit 8 * file + row.
    uint64_t pawn_rows[2] = {0, 0};
    // By colour and type, the squares of the pieces the piece table places.
    Bitboard piece_bb[2][6] = {};

    Bitboard colour_bb(Colour c) const {
        const Bitboard* b = piece_bb[c];
        return b[King] | b[Queen] | b[Rook] | b[Bishop] | b[Knight] | b[Pawn];
    }

    // square_of read as one flat array indexed by AttackSet bit index.
    int32_t square_of_bit(int bit) const { return square_of[bit >> 4][bit & 15]; }
};

// A position plays its moves into the record it was given. Assigning one
// position to another copies the state and the records in use into the
// target's own record, so each goes on independently; a position without a
// record can be read and set up only as far as its state goes (no moves,
// no set-up that clears the records).
struct Position : PositionState {
    UndoRecord* undo = nullptr;
    AttackLog* attack_log = nullptr;

    Position() = default;
    explicit Position(MoveRecord& record) : undo(record.undo), attack_log(record.attack_log) {}
    Position(const Position&) = delete;
    Position& operator=(const Position& other) {
        if (this == &other) return *this;
        static_cast<PositionState&>(*this) = other;
        if (undo != other.undo)
            std::memcpy(static_cast<void*>(undo), other.undo, sizeof(UndoRecord) * undo_count);
        return *this;
    }
};

// Copies the 64 attack sets into the log, then takes the bits of the given
// pieces out of every word: a piece's bit stands exactly on the squares it
// attacks, so this lifts the piece whole without walking its lines.
inline void save_attacks_lifting(Position& p, AttackSet* log, AttackSet bits) {
    using Quad = AttackSet __attribute__((vector_size(16)));
    const AttackSet keep = ~bits;
    for (int quad = 0; quad < 16; ++quad) {
        AttackSet* const word = p.attacks + 16 * (quad >> 1) + 4 * (quad & 1);
        Quad q;
        std::memcpy(&q, word, sizeof q);
        std::memcpy(log + 4 * quad, &q, sizeof q);
        q &= keep;
        std::memcpy(word, &q, sizeof q);
    }
}
inline void restore_attacks(Position& p, const AttackSet* log) {
    for (int row = 0; row < 8; ++row)
        std::memcpy(p.attacks + 16 * row, log + 8 * row, 8 * sizeof(AttackSet));
}

inline void set_square(SquareInfo& s, Colour colour, PieceType type, PieceId id) {
    s.colour = colour;
    s.type = type;
    s.id = id;
}
inline void clear_square(SquareInfo& s) { s = SquareInfo{}; }
inline bool is_empty(const SquareInfo& s) { return s.type == Empty; }

void clear_undo(Position& p);
void reset_position(Position& p);

// Writes the record at undo_count from the live scalars as they are now.
inline void push_undo(Position& p, const Move& move, AttackSet affected,
                      const SquareInfo& captured) {
    UndoRecord& u = p.undo[p.undo_count++];
    u.move = move;
    u.captured = captured;
    u.halfmove_clock = p.halfmove_clock;
    u.castling = p.castling;
    u.ep_square = p.ep_square;
    u.key = p.hash_key;
    u.affected = affected;
    u.material_balance = p.material[p.side_to_move] - p.material[p.other_side];
}

// The key of the current placement, rights, en-passant square and side,
// computed from scratch.
HashKey compute_hash_key(const Position& p);
// The pawn_rows bit of a square.
constexpr uint64_t pawn_row_bit(Square sq) { return uint64_t{1} << (8 * file_of(sq) + row_of(sq)); }
// Fills type_set, pawn_hash, pawn_rows and piece_bb from the piece table and the board.
void rebuild_piece_sets(Position& p);

// Debug consistency check: recomputes key, attack sets, material, phase and
// the piece list from scratch and compares them with the kept values.
bool position_is_consistent(const Position& p);
