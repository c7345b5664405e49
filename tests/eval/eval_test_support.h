// Helpers shared by the evaluation tests: set up a position and run the
// evaluation stages one by one, and vary one personality weight at a time.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>

#include "board/fen.h"
#include "board/position.h"
#include "core/personality.h"
#include "eval/eval_work.h"
#include "eval/evaluate.h"
#include "eval/pawns.h"
#include "eval/pieces.h"
#include "tests/test_support.h"

inline void set_up(const char* fen) {
    ensure_tables();
    set_up_position(fen);
}

// The driver's stages up to the piece walk: count, reset, pawn structure.
inline void run_pawn_stage() {
    prepare_eval_work(eval_work, position);
    if (eval_work.piece_count[White][Pawn] || eval_work.piece_count[Black][Pawn])
        evaluate_pawns(eval_work);
}

// What the piece walk alone adds to bonus and penalty.
struct PieceTerms {
    int bonus[2];
    int penalty[2];
};

// Those of the position as it stands.
inline PieceTerms piece_terms_here() {
    run_pawn_stage();
    const EvalWork before = eval_work;
    evaluate_pieces(eval_work);
    PieceTerms t;
    for (int c = 0; c < 2; ++c) {
        t.bonus[c] = eval_work.bonus[c] - before.bonus[c];
        t.penalty[c] = eval_work.penalty[c] - before.penalty[c];
    }
    return t;
}

// Those of the position the text sets up.
inline PieceTerms piece_terms(const char* fen) {
    set_up(fen);
    return piece_terms_here();
}

using PersonalityField = int32_t Personality::*;

// Sets the given weights to zero for its lifetime.
class ZeroedWeights {
   public:
    explicit ZeroedWeights(std::initializer_list<PersonalityField> fields) : saved_(personality) {
        for (PersonalityField f : fields) personality.*f = 0;
    }
    ~ZeroedWeights() { personality = saved_; }
    ZeroedWeights(const ZeroedWeights&) = delete;
    ZeroedWeights& operator=(const ZeroedWeights&) = delete;

   private:
    Personality saved_;
};

// How much the given weights at their built-in values add to colour c's
// penalty in the piece walk, against the same walk with them at zero.
inline int piece_penalty_share(const char* fen, Colour c,
                               std::initializer_list<PersonalityField> fields) {
    const int with = piece_terms(fen).penalty[c];
    ZeroedWeights zero(fields);
    return with - piece_terms(fen).penalty[c];
}
