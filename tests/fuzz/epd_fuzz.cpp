// EPD files of any content for the test-suite runner and the evaluation
// suite, under the tests/ file names they use. Searches are
// short: a tiny budget, two iterations, and a line waiting on standard input
// stops each at its first input test.
#include <string>

#include "suites/eval_suite.h"
#include "suites/test_suite.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

constexpr int64_t Budget = 2000;  // clock units
constexpr int DepthLimit = 1;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setup();
    fuzz::write_file("tests/fuzz.epd", data, size);
    run_test_suite(test_engine(), "tests/fuzz.epd", Budget, DepthLimit);
    run_eval_suite(test_engine(), "fuzz");
    return 0;
}
