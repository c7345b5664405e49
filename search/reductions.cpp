#include "search/reductions.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {
constexpr int Rows = 64;

using Table = std::array<std::array<int, Rows>, Rows>;

Table make_table() {
    Table t{};
    for (int d = 1; d < Rows; ++d)
        for (int m = 1; m < Rows; ++m)
            t[d][m] = static_cast<int>(0.75 + std::log(d) * std::log(m) / 2.25);
    return t;
}
}  // namespace

int late_reduction(int depth, int move) {
    static const Table table = make_table();
    return table[std::clamp(depth, 0, Rows - 1)][std::clamp(move, 0, Rows - 1)];
}
