// Every value the evaluation reads, as one record: the personality's
// weights, the piece values and the piece-square planes. The classic search
// puts the first ones in force and the user's back afterwards; the bench
// puts the built-in ones in force while it runs.
#pragma once

#include <cstdint>

#include "core/personality.h"

struct EvalValues {
    Personality personality;
    int32_t piece_value[7];
    int32_t piece_square[6][2][128];
};

// The values in force (the global record and tables).
EvalValues values_in_force();
void put_in_force(const EvalValues& values);

// What the engine starts with when no file is read.
EvalValues built_in_values();
// The values the engine was first given.
EvalValues classic_values();
