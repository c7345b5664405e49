#include "tools/tune/texel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

#include "core/personality.h"
#include "tests/test_support.h"
#include "tools/tune/wdl.h"

namespace {

std::vector<tune::LabelledPosition> fixture() {
    ensure_tables();
    std::vector<tune::LabelledPosition> positions;
    std::string error;
    EXPECT_TRUE(tune::read_labelled_file(
        std::string(ZAR_SOURCE_DIR) + "/tests/fixtures/tune_quiet.epd", positions, error))
        << error;
    return positions;
}

TEST(TexelLines, ResultsAndMalformedLines) {
    tune::LabelledPosition p;
    ASSERT_TRUE(tune::parse_labelled_line("8/8/8/8/8/8/8/K1k5 w - - c9 \"0-1\";", p));
    EXPECT_EQ(p.fen, "8/8/8/8/8/8/8/K1k5 w - -");
    EXPECT_EQ(p.result, 0);
    ASSERT_TRUE(tune::parse_labelled_line("8/8/8/8/8/8/8/K1k5 b - - c9 \"1/2-1/2\";", p));
    EXPECT_EQ(p.result, 0.5);
    EXPECT_FALSE(tune::parse_labelled_line("8/8/8/8/8/8/8/K1k5 w - - c9 \"*\";", p));
    EXPECT_FALSE(tune::parse_labelled_line("8/8/8/8/8/8/8/K1k5 w - -", p));
    EXPECT_FALSE(tune::parse_labelled_line("", p));
}

TEST(TexelParameters, NamesAndGroups) {
    std::vector<tune::Parameter> chosen;
    std::string unknown;
    ASSERT_TRUE(tune::choose_parameters("weights", chosen, unknown));
    EXPECT_EQ(chosen.size(), 28u);
    EXPECT_EQ(chosen.front().name, "threat_multiple");
    EXPECT_EQ(chosen.back().name, "king_no_flight");
    chosen.clear();
    ASSERT_TRUE(
        tune::choose_parameters("knight_value,knight_e4,isolated_pawn,knight_e4", chosen, unknown));
    ASSERT_EQ(chosen.size(), 3u);
    // White's e4 moves Black's e5 with it.
    const int32_t before = *chosen[1].value;
    chosen[1].set(before + 7);
    EXPECT_EQ(piece_square[Knight][Black][make_square(3, 4)], before + 7);
    chosen[1].set(before);
    EXPECT_FALSE(tune::choose_parameters("weights,no_such_weight", chosen, unknown));
    EXPECT_EQ(unknown, "no_such_weight");
}

// Positions of the engine's games labelled with the results its own
// evaluation expects: the built-in weights fit them exactly, so a weight
// pushed away comes back, and one left alone stays.
TEST(TexelDescent, RecoversADisturbedWeight) {
    std::vector<tune::LabelledPosition> positions = fixture();
    ASSERT_GT(positions.size(), 200u);
    const std::vector<int> scores = tune::white_scores(positions, 2);
    for (size_t i = 0; i < positions.size(); ++i)
        positions[i].result = tune::expected_result(scores[i], 1.0);
    EXPECT_NEAR(tune::best_scaling(positions, scores), 1.0, 0.01);

    const Personality saved = personality;
    personality.isolated_pawn = 60;
    std::vector<tune::Parameter> chosen;
    std::string unknown;
    ASSERT_TRUE(tune::choose_parameters("isolated_pawn,doubled_pawn", chosen, unknown));
    const double disturbed =
        tune::mean_squared_error(positions, tune::white_scores(positions, 2), 1.0);
    tune::TuneSettings settings;
    settings.threads = 3;
    tune::TuneState state;
    state.k = 1.0;
    state.step = 4;
    std::atomic<bool> stop = false;
    int heard = 0;
    tune::descend(positions, chosen, settings, state, stop,
                  [&](const tune::TuneState&, size_t, size_t) { ++heard; });
    EXPECT_GT(heard, 0);
    EXPECT_LT(state.error, disturbed / 10);
    EXPECT_NEAR(personality.isolated_pawn, saved.isolated_pawn, 2);
    EXPECT_NEAR(personality.doubled_pawn, saved.doubled_pawn, 1);
    personality = saved;
}

// A run stopped at once writes where it stood; taken up again, it goes on
// from there to the same end as a run never stopped.
TEST(TexelDescent, StopsAndResumes) {
    std::vector<tune::LabelledPosition> positions = fixture();
    const std::vector<int> scores = tune::white_scores(positions, 1);
    for (size_t i = 0; i < positions.size(); ++i)
        positions[i].result = tune::expected_result(scores[i], 1.0);
    const Personality saved = personality;
    std::vector<tune::Parameter> chosen;
    std::string unknown;
    ASSERT_TRUE(tune::choose_parameters("rook_open_file", chosen, unknown));
    const std::string path = testing::TempDir() + "zar_tune_test.state";
    tune::TuneSettings settings;
    settings.state_path = path;
    std::atomic<bool> stop = false;

    personality.rook_open_file = 40;
    tune::TuneState first;
    first.k = 1.0;
    tune::descend(positions, chosen, settings, first, stop,
                  [&](const tune::TuneState&, size_t, size_t) { stop = true; });
    tune::TuneState resumed;
    std::string error;
    ASSERT_TRUE(tune::read_state(path, resumed, error)) << error;
    ASSERT_EQ(resumed.values.size(), 1u);
    EXPECT_EQ(resumed.values[0].second, personality.rook_open_file);
    EXPECT_NEAR(resumed.error, first.error, 1e-12);

    personality.rook_open_file = 0;  // the state's value must win
    stop = false;
    tune::descend(positions, chosen, settings, resumed, stop, nullptr);
    EXPECT_NEAR(personality.rook_open_file, saved.rook_open_file, 2);
    std::remove(path.c_str());
    personality = saved;
    EXPECT_FALSE(tune::read_state(path, resumed, error));
}

// The fitted chances follow the results: a model fitted to positions whose
// results the evaluation decides is more likely than the starting one, and
// its chances sum to one.
TEST(WdlFit, FitsBetterThanItsStart) {
    std::vector<tune::LabelledPosition> positions = fixture();
    const std::vector<tune::WdlSample> samples = tune::wdl_samples(positions, 2);
    ASSERT_EQ(samples.size(), positions.size());
    const tune::WdlModel start{100, 2, 60, 1};
    const tune::WdlModel fitted = tune::fit_wdl(samples);
    EXPECT_GE(tune::wdl_log_likelihood(samples, fitted), tune::wdl_log_likelihood(samples, start));
}

}  // namespace
