// Writes board/magic_numbers.cpp: for every square, a rook and a bishop
// multiplier that sends each set of blockers on the slider's mask to a slot
// of the attack table holding that set's attacks. Run from the repository
// root; a fixed seed makes the output the same every run.
#include <cinttypes>
#include <cstdio>
#include <vector>

#include "board/bitboard.h"

namespace {

struct Xorshift {
    uint64_t state = 0x9E3779B97F4A7C15ull;
    uint64_t next() {
        state ^= state >> 12;
        state ^= state << 25;
        state ^= state >> 27;
        return state * 0x2545F4914F6CDD1Dull;
    }
    // Few bits set: such multipliers succeed far more often.
    uint64_t sparse() { return next() & next() & next(); }
};

Bitboard find(int index, int first, int last, Xorshift& random) {
    const Bitboard mask = slider_mask(index, first, last);
    const int bits = bb_count(mask);
    std::vector<Bitboard> subsets, answers;
    Bitboard subset = 0;
    do {
        subsets.push_back(subset);
        answers.push_back(walked_slider_attacks(index, subset, first, last));
        subset = (subset - mask) & mask;
    } while (subset != 0);
    std::vector<Bitboard> slots(size_t{1} << bits);
    std::vector<uint32_t> tried(slots.size(), 0);
    for (uint32_t attempt = 1;; ++attempt) {
        const Bitboard candidate = random.sparse();
        if (bb_count((mask * candidate) >> 56) < 6) continue;
        bool fits = true;
        for (size_t k = 0; k < subsets.size() && fits; ++k) {
            const size_t slot = (subsets[k] * candidate) >> (64 - bits);
            if (tried[slot] != attempt) {
                tried[slot] = attempt;
                slots[slot] = answers[k];
            } else if (slots[slot] != answers[k]) {
                fits = false;
            }
        }
        if (fits) return candidate;
    }
}

void write_table(std::FILE* out, const char* name, int first, int last, Xorshift& random) {
    std::fprintf(out, "const Bitboard %s[64] = {\n", name);
    // Four a line, as the project's formatting lays them out.
    for (int i = 0; i < 64; ++i)
        std::fprintf(out, "%s0x%016" PRIx64 "ull,%s", i % 4 == 0 ? "    " : " ",
                     find(i, first, last, random), i % 4 == 3 ? "\n" : "");
    std::fprintf(out, "};\n");
}

}  // namespace

int main(int argc, char** argv) {
    const char* path = argc > 1 ? argv[1] : "board/magic_numbers.cpp";
    std::FILE* out = std::fopen(path, "w");
    if (!out) {
        std::fprintf(stderr, "make_magics: cannot write %s\n", path);
        return 1;
    }
    Xorshift random;
    std::fprintf(
        out, "// Written by tools/make_magics; do not edit.\n#include \"board/bitboard.h\"\n\n");
    write_table(out, "RookMultipliers", RookFirst, RookLast, random);
    std::fprintf(out, "\n");
    write_table(out, "BishopMultipliers", BishopFirst, BishopLast, random);
    return std::fclose(out) == 0 ? 0 : 1;
}
