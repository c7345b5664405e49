#include "engine/uci_report.h"

#include <gtest/gtest.h>

#include <string>

#include "search/context.h"
#include "search/hash_table.h"
#include "tests/search/search_fixture.h"

namespace search_test {
namespace {

class UciReportTest : public SearchTest {};

int64_t seven_tenths_of_a_second() { return 700000; }

TEST_F(UciReportTest, ALineReportsTheTimeAtWhichItIsPrinted) {
    // The pass behind the line ended long before (a stop, the helpers
    // finishing): the line still says when it was written, and its speed
    // is worked out from that.
    game.search.search_start = 0;
    worker.last_elapsed = 100000;
    worker.search_stats.nodes = 6000;
    worker.search_stats.qnodes = 1000;
    game.search.clock_source = seven_tenths_of_a_second;
    worker.context = &game.search;
    const std::string out = uci_numbers(worker, 5, 12, Exact);
    game.search.clock_source = nullptr;
    EXPECT_NE(out.find(" nodes 7000 nps 10000 time 700 "), std::string::npos) << out;
}

}  // namespace
}  // namespace search_test
