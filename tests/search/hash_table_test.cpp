#include "search/hash_table.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "board/position.h"
#include "eval/pawn_table.h"
#include "tests/test_support.h"

namespace {

constexpr const char* SizeError =
    "Error in hash table size (must be of the form (2^k)-1) for some k.\n";

// Works on a small table and puts the usual size back afterwards, since
// other tests share the global tables.
class HashTableTest : public ::testing::Test {
   protected:
    void SetUp() override {
        saved_key_ = position.hash_key;
        saved_ply_ = position.ply;
        tt_resize(game.table, 1023);
        // This thread counts into the table, as the thread of a search does.
        usage_counter = &game.table.usage;
        position.hash_key = 0x123456789ABCDEF0ull;
        position.ply = 1;
    }
    void TearDown() override {
        tt_resize(game.table, DefaultMainMask);
        pawn_resize(game.pawns, DefaultPawnMask);
        position.hash_key = saved_key_;
        position.ply = saved_ply_;
    }
    TransEntry slot() { return slot_entry(tt_slot(game.table, position.hash_key)); }

    HashKey saved_key_ = 0;
    int saved_ply_ = 1;
    const Move move_ = build_move(0x64, 0x44, PawnDoublePush);
};

template <typename Table>
std::string resize_output(void (*resize)(Table&, uint32_t), Table& table, uint32_t mask) {
    testing::internal::CaptureStdout();
    resize(table, mask);
    return testing::internal::GetCapturedStdout();
}

TEST_F(HashTableTest, ResizeChecksTheMask) {
    EXPECT_EQ(resize_output(tt_resize, game.table, 1023), "");
    EXPECT_EQ(game.table.mask, 1023u);

    EXPECT_EQ(resize_output(tt_resize, game.table, 1024),
              std::string(SizeError) + "Using default main hash size.\n");
    EXPECT_EQ(game.table.mask, 0xFFFFFu);

    EXPECT_EQ(resize_output(tt_resize, game.table, 0), "");
    EXPECT_EQ(game.table.mask, 0u);

    EXPECT_EQ(resize_output(pawn_resize, game.pawns, 1000),
              std::string(SizeError) + "Using default pawn hash size.\n");
    EXPECT_EQ(game.pawns.mask, 0xFFFFu);
    EXPECT_EQ(resize_output(pawn_resize, game.pawns, 255), "");
    EXPECT_EQ(game.pawns.mask, 255u);
}

TEST_F(HashTableTest, ResizeAndClearEmptyTheTable) {
    tt_store(game.table, position, 3, 50, Exact, move_, 0);
    tt_new_search(game.table);
    tt_resize(game.table, 1023);
    EXPECT_FALSE(tt_probe(game.table, position).has_value());
    EXPECT_EQ(game.table.age, 4);
    EXPECT_EQ(game.table.usage, 0);
    for (uint32_t i = 0; i <= game.table.mask; ++i) {
        const TransEntry e = slot_entry(game.table.entries[i]);
        ASSERT_EQ(e.key | e.flags | static_cast<uint8_t>(e.depth), 0u);
        ASSERT_EQ(e.move_from, OffBoard);
        ASSERT_EQ(e.move_to, OffBoard);
    }

    game.pawns.slot(77).key = 77;
    game.pawns.slot(77).passed[White] = 5;
    pawn_clear(game.pawns);
    EXPECT_EQ(game.pawns.slot(77).key, 0u);
    EXPECT_EQ(game.pawns.slot(77).passed[White], 0);
}

TEST_F(HashTableTest, ProbeNeedsBothKeyWords) {
    tt_store(game.table, position, 4, 25, LowerBound, move_, MateThreatFlag);
    const auto e = tt_probe(game.table, position);
    ASSERT_TRUE(e);
    EXPECT_EQ(tt_score(*e, 1), 25);
    EXPECT_EQ(e->depth, 4);
    EXPECT_EQ(entry_bound(*e), LowerBound);
    EXPECT_EQ(e->flags & MateThreatFlag, MateThreatFlag);
    EXPECT_EQ(entry_age(*e), game.table.age);
    EXPECT_TRUE(same_move(entry_move(*e), move_));

    position.hash_key ^= 1ull << 40;  // same slot, other high word
    EXPECT_FALSE(tt_probe(game.table, position).has_value());
}

// Two threads storing two positions of one slot at once may leave the
// check word of one store beside the data word of the other: neither
// position finds an entry there.
TEST_F(HashTableTest, ASlotOfTwoStoresMatchesNeitherKey) {
    const HashKey first = position.hash_key;
    const HashKey second = first ^ (0x5A5Aull << 40);  // same slot
    tt_store(game.table, position, 4, 25, LowerBound, move_, 0);
    const TransSlot first_words = tt_slot(game.table, first);
    position.hash_key = second;
    tt_store(game.table, position, 9, -300, Exact, build_move(0x14, 0x24, Quiet), 0);
    ASSERT_TRUE(tt_probe(game.table, position).has_value());

    TransSlot& slot = tt_slot(game.table, second);
    for (const bool data_from_first : {true, false}) {
        const TransSlot second_words = slot;
        if (data_from_first)
            slot.data = first_words.data;
        else
            slot.check = first_words.check;
        position.hash_key = first;
        EXPECT_FALSE(tt_probe(game.table, position).has_value());
        position.hash_key = second;
        EXPECT_FALSE(tt_probe(game.table, position).has_value());
        slot = second_words;
    }
}

TEST_F(HashTableTest, DeeperEntryOfThisSearchSurvives) {
    tt_store(game.table, position, 7, 10, Exact, move_, 0);
    EXPECT_EQ(game.table.usage, 1);
    tt_store(game.table, position, 5, 20, Exact, move_, 0);
    EXPECT_EQ(slot().depth, 7);
    EXPECT_EQ(slot().score, 10);
    EXPECT_EQ(game.table.usage, 1);

    // Equal depth replaces; the entry is already this search's, so no usage.
    tt_store(game.table, position, 7, 30, UpperBound, move_, 0);
    EXPECT_EQ(slot().score, 30);
    EXPECT_EQ(game.table.usage, 1);
}

TEST_F(HashTableTest, OlderEntriesAreReplacedByAnything) {
    tt_store(game.table, position, 7, 10, Exact, move_, 0);
    tt_new_search(game.table);
    EXPECT_EQ(game.table.usage, 0);
    tt_store(game.table, position, 5, 20, Exact, move_, 0);
    EXPECT_EQ(slot().depth, 5);
    EXPECT_EQ(slot().score, 20);
    EXPECT_EQ(game.table.usage, 1);
    EXPECT_EQ(entry_age(slot()), game.table.age);
}

TEST_F(HashTableTest, MateScoresAreStoredRelativeToThePosition) {
    const struct {
        int score, store_ply, read_ply, stored, depth, read_back;
    } cases[] = {
        {9950, 3, 5, 9953, 17, 9948},                          // mate for the side to move
        {4 - MateScore, 4, 4, -MateScore, 65, 4 - MateScore},  // mated here
        {-9950, 2, 6, -9952, 16, -9946},
        {9700, 3, 9, 9700, 6, 9700},  // not a mate score
        {-123, 7, 2, -123, 6, -123},
    };
    for (const auto& c : cases) {
        tt_resize(game.table, 1023);
        position.ply = c.store_ply;
        tt_store(game.table, position, 6, c.score, Exact, move_, 0);
        EXPECT_EQ(slot().score, c.stored) << c.score;
        EXPECT_EQ(slot().depth, c.depth) << c.score;
        EXPECT_EQ(tt_score(slot(), c.read_ply), c.read_back) << c.score;
    }
}

TEST_F(HashTableTest, TouchMarksAnOldEntryOnce) {
    tt_store(game.table, position, 3, 0, Exact, move_, MateThreatFlag);
    tt_new_search(game.table);
    TransEntry first = *tt_probe(game.table, position);
    tt_touch(game.table, first);
    TransEntry second = *tt_probe(game.table, position);
    tt_touch(game.table, second);
    EXPECT_EQ(game.table.usage, 1);
    EXPECT_EQ(entry_age(slot()), game.table.age);
    EXPECT_EQ(entry_bound(slot()), Exact);
    EXPECT_EQ(slot().flags & MateThreatFlag, MateThreatFlag);
}

TEST_F(HashTableTest, AgeWrapsAfterFifteenSearches) {
    EXPECT_EQ(game.table.age, 4);
    for (int i = 0; i < 14; ++i) tt_new_search(game.table);
    EXPECT_EQ(game.table.age, 60);
    tt_new_search(game.table);
    EXPECT_EQ(game.table.age, 0);
    tt_new_search(game.table);
    EXPECT_EQ(game.table.age, 4);
}

TEST_F(HashTableTest, UsagePercent) {
    for (int i = 0; i < 512; ++i) {
        position.hash_key = static_cast<HashKey>(i);
        tt_store(game.table, position, 1, 0, Exact, move_, 0);
    }
    EXPECT_EQ(game.table.usage, 512);
    EXPECT_EQ(tt_usage_percent(game.table), 512u * 100 / 1023);

    tt_resize(game.table, 0);  // one entry: the figure would divide by zero
    position.hash_key = 5;
    tt_store(game.table, position, 1, 0, Exact, move_, 0);
    EXPECT_EQ(game.table.usage, 1);
    EXPECT_EQ(tt_usage_percent(game.table), 0u);
    EXPECT_TRUE(tt_probe(game.table, position).has_value());
}

// The process's current address-space size in bytes.
[[maybe_unused]] uint64_t address_space_in_use() {
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word)
        if (word == "VmSize:") {
            uint64_t kbytes = 0;
            status >> kbytes;
            return kbytes * 1024;
        }
    return 0;
}

// In a child process: limits the address space to about 200 MB more than in
// use, asks for a table of 1 GB and exits 0 when a smaller table was taken
// and works.
[[maybe_unused, noreturn]] void resize_with_little_memory() {
    const rlim_t limit = address_space_in_use() + (200ull << 20);
    const rlimit lim{limit, limit};
    setrlimit(RLIMIT_AS, &lim);
    dup2(STDERR_FILENO, STDOUT_FILENO);
    tt_resize(game.table, 0x3FFFFFF);
    position.hash_key = 0xABCDEF;
    tt_store(game.table, position, 2, 5, Exact, Move{}, 0);
    const bool works = tt_probe(game.table, position).has_value() && is_table_mask(game.table.mask);
    std::fflush(stdout);
    std::exit(works && game.table.mask < 0x3FFFFFF && game.table.mask >= 0xFFFFF ? 0 : 1);
}

TEST(HashTableMemory, ShortMemoryGivesASmallerWorkingTable) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "an address-space limit does not mix with the address sanitizer";
#else
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(resize_with_little_memory(), ::testing::ExitedWithCode(0),
                "Not enough memory for main hash size, using [0-9]+ entries.");
    GTEST_FLAG_SET(death_test_style, style);
#endif
}

}  // namespace

namespace {

TEST(HashTableCap, LargestTableFitsInHalfTheMemory) {
    struct Case {
        uint64_t memory;
        uint32_t cap;
    };
    constexpr uint64_t GB = uint64_t{1} << 30;
    const Case cases[] = {
        {16 * GB, (1u << 29) - 1},  // 8 GB of 16-byte entries
        {23 * GB, (1u << 29) - 1},  // 11.5 GB hold no 2^30 entries
        {24 * GB - 1, (1u << 29) - 1},
        {32 * GB, (1u << 30) - 1},
        {128 * GB, 4294967295u},  // 2^32 entries, the most a mask can name
        {1024 * GB, 4294967295u},
        {64, 1},         // two entries
        {16, 0},         // not even one: a one-entry table
        {0, 16777215u},  // memory not known: 2^24 entries
    };
    for (const Case& c : cases) EXPECT_EQ(table_mask_cap(c.memory), c.cap) << c.memory;
}

TEST(HashTableCap, PersonalityMasksAreCappedAtWhatTheMachineHolds) {
    const uint32_t cap = table_mask_cap(physical_memory());
    ASSERT_TRUE(is_table_mask(cap));
    // No fixed cap of 2^24 entries: a machine of 1 GB or more keeps 2^25.
    if (physical_memory() >= (uint64_t{1} << 30)) {
        EXPECT_GE(cap, 33554431u);
    }
    struct Case {
        uint32_t mask;
        bool capped;
    };
    const Case cases[] = {
        {4194303u, false},
        {cap, false},
        {4294967295u, cap != 4294967295u},
        {1000u, false},  // not of the form 2^k - 1: left to the resize's own check
    };
    const std::string message =
        "main hash size capped at " + std::to_string(uint64_t{cap} + 1) + " entries.\n";
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        EXPECT_EQ(capped_table_mask(c.mask, "main"), c.capped ? cap : c.mask) << c.mask;
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out == message, c.capped) << out;
        if (!c.capped) {
            EXPECT_EQ(out, "");
        }
    }
}

}  // namespace
