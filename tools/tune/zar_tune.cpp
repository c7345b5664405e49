// zar_tune: the tuner of the evaluation and its data.
//   zar_tune openings N [--plies P] [--seed S]       random openings for zar_match
//   zar_tune extract GAMES.pgn OUT.epd [--first-ply N]
//   zar_tune tune --data FILE.epd [--params LIST] [--threads N] [--step N]
//            [--holdout PERCENT] [--personality FILE] [--tables FILE]
//            [--out-personality FILE] [--out-tables FILE] [--state FILE] [--resume]
//   zar_tune wdl --data FILE.epd [--threads N]
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "board/tables.h"
#include "core/personality.h"
#include "eval/table_file.h"
#include "search/context.h"
#include "tools/tune/quiet_positions.h"
#include "tools/tune/texel.h"
#include "tools/tune/wdl.h"

namespace {

constexpr const char* Usage =
    "usage: zar_tune openings N [--plies P] [--seed S]\n"
    "       zar_tune extract GAMES.pgn OUT.epd [--first-ply N]\n"
    "       zar_tune tune --data FILE.epd [--params LIST] [--threads N] [--step N]\n"
    "                [--holdout PERCENT] [--personality FILE] [--tables FILE]\n"
    "                [--out-personality FILE] [--out-tables FILE] [--state FILE] [--resume]\n"
    "       zar_tune wdl --data FILE.epd [--threads N]\n"
    "LIST: names as in the personality file (isolated_pawn), knight_value, knight_e4,\n"
    "      or the groups weights, material, psq, all, separated by commas\n";

std::atomic<bool> stop_asked = false;
void on_interrupt(int) { stop_asked = true; }

int fail(const std::string& message) {
    std::fprintf(stderr, "zar_tune: %s\n%s", message.c_str(), Usage);
    return 2;
}

// --name value pairs after the mode's own arguments.
bool read_flags(int argc, char** argv, int first, std::map<std::string, std::string>& flags,
                std::string& error) {
    for (int i = first; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--resume") {
            flags[a] = std::string(1, '1');
            continue;
        }
        if (a.rfind("--", 0) != 0 || i + 1 >= argc) {
            error = "bad argument " + a;
            return false;
        }
        flags[a] = argv[++i];
    }
    return true;
}

int number_flag(const std::map<std::string, std::string>& flags, const char* name, int fallback) {
    const auto it = flags.find(name);
    return it == flags.end() ? fallback : std::atoi(it->second.c_str());
}
std::string text_flag(const std::map<std::string, std::string>& flags, const char* name,
                      const std::string& fallback) {
    const auto it = flags.find(name);
    return it == flags.end() ? fallback : it->second;
}

std::string clock_text(double seconds) {
    const long s = static_cast<long>(seconds + 0.5);
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
    return text;
}

int run_openings(int argc, char** argv) {
    if (argc < 3) return fail("openings needs a count");
    std::map<std::string, std::string> flags;
    std::string error;
    if (!read_flags(argc, argv, 3, flags, error)) return fail(error);
    const int count = std::atoi(argv[2]);
    if (count < 1) return fail("bad count");
    for (const std::string& line :
         tune::random_openings(count, number_flag(flags, "--plies", 8),
                               static_cast<uint64_t>(number_flag(flags, "--seed", 1))))
        std::printf("%s\n", line.c_str());
    return 0;
}

int run_extract(int argc, char** argv) {
    if (argc < 4) return fail("extract needs a PGN file and an output file");
    std::map<std::string, std::string> flags;
    std::string error;
    if (!read_flags(argc, argv, 4, flags, error)) return fail(error);
    std::ifstream in(argv[2]);
    if (!in) return fail(std::string("cannot open ") + argv[2]);
    std::stringstream text;
    text << in.rdbuf();
    tune::ExtractSettings settings;
    settings.first_ply = number_flag(flags, "--first-ply", settings.first_ply);
    tune::ExtractCounts counts;
    const std::vector<std::string> lines = tune::quiet_positions(text.str(), settings, counts);
    std::ofstream out(argv[3]);
    for (const std::string& line : lines) out << line << '\n';
    if (!out) return fail(std::string("cannot write ") + argv[3]);
    std::printf(
        "%lld games (%lld unread), %lld positions kept; passed over: %lld in the opening, %lld "
        "in check, %lld noisy, %lld decided\n",
        static_cast<long long>(counts.games), static_cast<long long>(counts.games_unread),
        static_cast<long long>(counts.kept), static_cast<long long>(counts.opening),
        static_cast<long long>(counts.in_check), static_cast<long long>(counts.noisy),
        static_cast<long long>(counts.decided));
    return 0;
}

// The values a run starts from: a personality file and a table file.
bool load_start(const std::map<std::string, std::string>& flags, std::string& error) {
    const std::string person = text_flag(flags, "--personality", "");
    if (!person.empty() && load_personality(person.c_str(), personality) != PersonalityFile::Read) {
        error = "cannot read the personality file " + person;
        return false;
    }
    const std::string tables = text_flag(flags, "--tables", "");
    if (!tables.empty() && !load_table_file(tables.c_str(), error)) {
        error = "table file " + tables + " " + error;
        return false;
    }
    return true;
}

bool load_data(const std::map<std::string, std::string>& flags,
               std::vector<tune::LabelledPosition>& positions, std::string& error) {
    const std::string data = text_flag(flags, "--data", "");
    if (data.empty()) {
        error = "--data is needed";
        return false;
    }
    if (!tune::read_labelled_file(data, positions, error)) return false;
    if (positions.empty()) {
        error = data + " holds no labelled position";
        return false;
    }
    return true;
}

int run_tune(int argc, char** argv) {
    std::map<std::string, std::string> flags;
    std::string error;
    if (!read_flags(argc, argv, 2, flags, error)) return fail(error);
    if (!load_start(flags, error)) return fail(error);
    std::vector<tune::LabelledPosition> all;
    if (!load_data(flags, all, error)) return fail(error);
    std::vector<tune::Parameter> chosen;
    std::string unknown;
    if (!tune::choose_parameters(text_flag(flags, "--params", "weights"), chosen, unknown))
        return fail("unknown parameter " + unknown);

    // Every n-th position is held out of the fit, to measure it on.
    const int holdout = number_flag(flags, "--holdout", 10);
    std::vector<tune::LabelledPosition> train, held;
    const size_t every = holdout > 0 ? static_cast<size_t>(100 / std::min(holdout, 50)) : 0;
    for (size_t i = 0; i < all.size(); ++i)
        (every && i % every == 0 ? held : train).push_back(all[i]);

    tune::TuneSettings settings;
    settings.threads = number_flag(flags, "--threads", 1);
    settings.first_step = number_flag(flags, "--step", 4);
    settings.state_path = text_flag(flags, "--state", "zar_tune.state");
    tune::TuneState state;
    state.step = settings.first_step;
    std::vector<std::pair<std::string, int32_t>> first_values;
    for (const tune::Parameter& p : chosen) first_values.emplace_back(p.name, *p.value);
    if (flags.count("--resume")) {
        if (!tune::read_state(settings.state_path, state, error)) return fail(error);
        std::printf("resuming: step %d, sweep %d, parameter %zu of %zu, error %.6f\n", state.step,
                    state.sweep, state.next + 1, chosen.size(), state.error);
    } else {
        state.k = tune::best_scaling(train, tune::white_scores(train, settings.threads));
    }
    auto held_error = [&] {
        return tune::mean_squared_error(held, tune::white_scores(held, settings.threads), state.k);
    };
    const double train_before =
        tune::mean_squared_error(train, tune::white_scores(train, settings.threads), state.k);
    const double held_before = held_error();
    std::printf("%zu positions (%zu held out), %zu parameters, K %.4f\n", train.size(), held.size(),
                chosen.size(), state.k);
    std::printf("error before: training %.6f, held out %.6f\n", train_before, held_before);
    std::fflush(stdout);

    std::signal(SIGINT, on_interrupt);
    std::signal(SIGTERM, on_interrupt);
    const int64_t start = read_clock();
    size_t tries_done = 0;
    tune::descend(train, chosen, settings, state, stop_asked,
                  [&](const tune::TuneState& s, size_t done, size_t tries) {
                      const double elapsed = static_cast<double>(read_clock() - start) / 1e6;
                      const double per_try = elapsed / static_cast<double>(tries);
                      // A sweep tries each parameter once or twice; 1.5 on average.
                      const double left = per_try * 1.5 * static_cast<double>(chosen.size() - done);
                      tries_done = tries;
                      std::fprintf(stderr,
                                   "\rstep %d sweep %d: %zu/%zu %-24s error %.6f  %s elapsed, "
                                   "sweep ends in %s   ",
                                   s.step, s.sweep + 1, done, chosen.size(),
                                   chosen[done - 1].name.c_str(), s.error,
                                   clock_text(elapsed).c_str(), clock_text(left).c_str());
                  });
    std::fprintf(stderr, "\n");
    const double seconds = static_cast<double>(read_clock() - start) / 1e6;
    std::printf("%zu tries in %s on %d threads: %.0f positions evaluated a second\n", tries_done,
                clock_text(seconds).c_str(), settings.threads,
                seconds > 0 ? static_cast<double>(tries_done * train.size()) / seconds : 0.0);
    if (stop_asked)
        std::printf("stopped; take it up again with --resume (state in %s)\n",
                    settings.state_path.c_str());
    std::printf("error after: training %.6f, held out %.6f (%+.2f%%)\n", state.error, held_error(),
                held_before > 0 ? 100 * (held_error() - held_before) / held_before : 0);
    for (size_t i = 0; i < chosen.size(); ++i)
        if (*chosen[i].value != first_values[i].second)
            std::printf("  %s %d -> %d\n", chosen[i].name.c_str(), first_values[i].second,
                        *chosen[i].value);

    const std::string person_out = text_flag(flags, "--out-personality", "tuned.ini");
    const std::string tables_out = text_flag(flags, "--out-tables", "tuned.tables");
    std::ofstream(person_out) << personality_text(personality);
    std::ofstream(tables_out) << table_file_text();
    std::printf("written: %s, %s\n", person_out.c_str(), tables_out.c_str());
    return 0;
}

int run_wdl(int argc, char** argv) {
    std::map<std::string, std::string> flags;
    std::string error;
    if (!read_flags(argc, argv, 2, flags, error)) return fail(error);
    if (!load_start(flags, error)) return fail(error);
    std::vector<tune::LabelledPosition> positions;
    if (!load_data(flags, positions, error)) return fail(error);
    const std::vector<tune::WdlSample> samples =
        tune::wdl_samples(positions, number_flag(flags, "--threads", 1));
    const tune::WdlModel m = tune::fit_wdl(samples);
    std::printf("%zu positions: a = %.2f + %.3f m, b = %.2f + %.3f m; log-likelihood %.5f\n",
                samples.size(), m.a0, m.a1, m.b0, m.b1, tune::wdl_log_likelihood(samples, m));
    std::printf("squared error of the expected result: this model %.6f, the review's curve %.6f\n",
                tune::wdl_squared_error(samples, m), tune::review_curve_squared_error(samples));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return fail("a mode is needed");
    init_tables();
    const std::string mode = argv[1];
    if (mode == "openings") return run_openings(argc, argv);
    if (mode == "extract") return run_extract(argc, argv);
    if (mode == "tune") return run_tune(argc, argv);
    if (mode == "wdl") return run_wdl(argc, argv);
    if (mode == "--help" || mode == "-h") {
        std::printf("%s", Usage);
        return 0;
    }
    return fail("unknown mode " + mode);
}
