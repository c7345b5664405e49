#include "eval/eval_values.h"

#include <cstring>

#include "board/tables.h"

EvalValues values_in_force() {
    EvalValues v;
    v.personality = personality;
    std::memcpy(v.piece_value, piece_value, sizeof v.piece_value);
    std::memcpy(v.piece_square, piece_square, sizeof v.piece_square);
    return v;
}

void put_in_force(const EvalValues& values) {
    personality = values.personality;
    std::memcpy(piece_value, values.piece_value, sizeof piece_value);
    std::memcpy(piece_square, values.piece_square, sizeof piece_square);
}

EvalValues built_in_values() {
    EvalValues v;
    v.personality = Personality{};
    std::memcpy(v.piece_value, BuiltInPieceValue, sizeof v.piece_value);
    first_piece_square(v.piece_square);
    return v;
}

EvalValues classic_values() {
    EvalValues v;
    v.personality = ClassicPersonality;
    std::memcpy(v.piece_value, MaterialValue, sizeof v.piece_value);
    first_piece_square(v.piece_square);
    return v;
}
