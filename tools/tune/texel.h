// Fitting the evaluation to game results (Texel's method): positions
// labelled with the result of their game, the mean squared error between
// that result and the logistic of the evaluation, the scaling constant K
// that best fits the values in force, and a coordinate descent over chosen
// weights, material and piece-square values.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tune {

// A position as four FEN fields and its game's result for White: 1, 0.5, 0.
struct LabelledPosition {
    std::string fen;
    double result = 0.5;
};

// One "FEN c9 \"1-0\";" line; false when it holds no FEN or no result.
bool parse_labelled_line(const std::string& line, LabelledPosition& out);
// Every labelled line of the file; false with a reason when it cannot be read.
bool read_labelled_file(const std::string& path, std::vector<LabelledPosition>& out,
                        std::string& error);

// A value the tuner may move: named as in the personality file for the
// evaluation's weights ("isolated_pawn"), as "knight_value" for material
// and as "knight_e4" for White's piece-square value on a square (Black's,
// the mirrored square, moves with it).
struct Parameter {
    std::string name;
    int32_t* value = nullptr;
    int32_t* mirror = nullptr;  // Black's piece-square entry, or none
    void set(int32_t v) const {
        *value = v;
        if (mirror != nullptr) *mirror = v;
    }
};

// Every value the tuner knows, in the order weights, material, piece-square.
const std::vector<Parameter>& all_parameters();
// The parameters a comma-separated list names; "weights" stands for the 28
// evaluation weights, "material" for the five piece values, "psq" for every
// piece-square value and "all" for everything. False, with the unknown
// name, when one is not known.
bool choose_parameters(const std::string& list, std::vector<Parameter>& out, std::string& unknown);

// The evaluations of the positions for White with the values in force, on
// threads threads.
std::vector<int> white_scores(const std::vector<LabelledPosition>& positions, int threads);

// The logistic of a score: the expected result for White.
double expected_result(double score, double k);
double mean_squared_error(const std::vector<LabelledPosition>& positions,
                          const std::vector<int>& scores, double k);
// The K in [0.05, 5] of the least error for these scores.
double best_scaling(const std::vector<LabelledPosition>& positions, const std::vector<int>& scores);

// Where a descent stands, to stop it and take it up again.
struct TuneState {
    double k = 1;
    int step = 4;           // the step tried on each parameter; halved down to 1
    int sweep = 0;          // sweeps done at this step
    size_t next = 0;        // the parameter the next try starts with
    bool improved = false;  // whether this sweep has moved a parameter yet
    double error = 0;       // the training error at the values in force
    std::vector<std::pair<std::string, int32_t>> values;  // the chosen parameters now
};
bool write_state(const std::string& path, const TuneState& state);
bool read_state(const std::string& path, TuneState& state, std::string& error);

struct TuneSettings {
    int threads = 1;
    int first_step = 4;
    int max_sweeps = 50;     // at each step
    std::string state_path;  // written after every parameter tried (none when empty)
};

// Moves each chosen parameter by the step either way and keeps what lowers
// the error, sweep after sweep, halving the step when a sweep moves nothing,
// until the step 1 moves nothing, the sweeps run out or stop is set. State
// carries a run to take up (its values set on the parameters first) and
// what was reached. progress hears after every try: the state, the tries of
// this sweep done and in all.
void descend(const std::vector<LabelledPosition>& positions, const std::vector<Parameter>& chosen,
             const TuneSettings& settings, TuneState& state, const std::atomic<bool>& stop,
             const std::function<void(const TuneState&, size_t, size_t)>& progress);

}  // namespace tune
