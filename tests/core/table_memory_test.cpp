#include "core/table_memory.h"

#include <gtest/gtest.h>

namespace {

TEST(TableMask, AcceptsOnlyAllOnesBelowTheTopBit) {
    const struct {
        uint32_t mask;
        bool ok;
    } cases[] = {{0, true},     {1, true},     {1023, true}, {4194303, true},    {0xFFFFFFFF, true},
                 {1024, false}, {1000, false}, {2, false},   {0x7FFFFFFE, false}};
    for (const auto& c : cases) EXPECT_EQ(is_table_mask(c.mask), c.ok) << c.mask;
}

// Every table, all threads' pawn tables included, within the total asked
// for and within half the machine, without allocating any of them.
TEST(TableSizes, EveryTableOfEveryThreadFitsTheTotalAndTheMachine) {
    constexpr uint64_t MB = uint64_t{1} << 20;
    constexpr uint64_t GB = MB << 10;
    const struct {
        uint64_t total;
        int threads;
        uint64_t machine;
        uint32_t main_mask;
        uint32_t pawn_mask;
    } cases[] = {
        // memory 64: 4 MB of pawn table, the main table in the 60 left.
        {64 * MB, 1, 16 * GB, (2 * MB) - 1, (256 << 10) - 1},
        // Twelve threads share the pawn sixteenth.
        {64 * MB, 12, 16 * GB, (2 * MB) - 1, (16 << 10) - 1},
        // "memory 99999999" on a 23 GB machine: half of it, for every table.
        {99999999 * MB, 1, 23 * GB, (512 * MB) - 1, (32 * MB) - 1},
        {99999999 * MB, 16, 23 * GB, (512 * MB) - 1, (2 * MB) - 1},
        // A machine that does not tell its memory.
        {99999999 * MB, 1, 0, (16 * MB) - 1, (2 * MB) - 1},
        // The least: one entry each.
        {0, 4, 16 * GB, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.total / MB << " MB, " << c.threads << " threads");
        const TableSizes sizes = tables_within(c.total, c.threads, c.machine);
        EXPECT_EQ(sizes.main_mask, c.main_mask);
        EXPECT_EQ(sizes.pawn_mask, c.pawn_mask);
        EXPECT_TRUE(is_table_mask(sizes.main_mask) && is_table_mask(sizes.pawn_mask));
        if (c.total > 0) {
            EXPECT_LE(table_bytes(sizes, c.threads), c.total);
            EXPECT_LE(table_bytes(sizes, c.threads), table_memory_cap(c.machine));
        }
    }
    EXPECT_EQ(table_memory_cap(23 * GB), 23 * GB / 2);
}

}  // namespace
