// Personality weights as the evaluation reads them.
#pragma once

#include <algorithm>
#include <cstdint>

// A personality file may hold any 32-bit value. Bounded to a hundred pawns
// either way, every sum of the evaluation stays far inside 32 bits; realistic
// weights are a few pawns at most and pass unchanged.
constexpr int32_t WeightLimit = 10000;

constexpr int32_t weight(int32_t value) { return std::clamp(value, -WeightLimit, WeightLimit); }
