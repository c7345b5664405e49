#include "suites/bench_signature.h"

#include <gtest/gtest.h>

#include <string>

#include "board/fen_check.h"
#include "eval/eval_values.h"
#include "search/hash_table.h"
#include "tests/search/search_fixture.h"

namespace search_test {
namespace {

// The signature at the test's depth; a change of search behaviour changes
// it on purpose, and then this value is updated with it.
constexpr int SignatureDepth = 3;
constexpr uint64_t ExpectedSignature = 43780;
// The full bench of the classic search: the engine's first search, which
// the switch keeps node for node.
constexpr uint64_t ClassicSignature = 4695348;

class BenchSignatureTest : public SearchTest {};

TEST_F(BenchSignatureTest, PositionsAreInsideTheModel) {
    ASSERT_GE(bench_position_count(), 20);
    for (int i = 0; i < bench_position_count(); ++i) {
        std::string cleaned;
        EXPECT_TRUE(fen_is_in_model(bench_position(i), cleaned, White)) << bench_position(i);
        EXPECT_EQ(cleaned, bench_position(i));
    }
}

// The default search with the built-in evaluation values, as zar bench
// plays it.
TEST_F(BenchSignatureTest, SignatureIsReproducibleAndUnchanged) {
    const uint32_t mask = game.table.mask;
    const EvalValues in_force = values_in_force();
    put_in_force(built_in_values());
    const uint64_t first = bench_signature(game, SignatureDepth).nodes;
    const uint64_t second = bench_signature(game, SignatureDepth).nodes;
    put_in_force(in_force);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first, ExpectedSignature);
    EXPECT_EQ(game.table.mask, mask);
}

TEST_F(BenchSignatureTest, ClassicSearchKeepsTheFirstSignature) {
    set_classic(game, true);
    const uint64_t nodes = bench_signature(game, BenchDepth).nodes;
    set_classic(game, false);
    EXPECT_EQ(nodes, ClassicSignature);
}

}  // namespace
}  // namespace search_test
