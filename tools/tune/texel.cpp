#include "tools/tune/texel.h"

#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include "board/fen.h"
#include "board/tables.h"
#include "core/personality.h"
#include "eval/eval_work.h"
#include "eval/evaluate.h"
#include "eval/pawn_table.h"
#include "review/pgn_replay.h"

namespace tune {

namespace {

// The 28 weights of the evaluation, by their file position.
constexpr int WeightPositions[] = {13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 27,
                                   28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 43};
constexpr const char* TypeName[6] = {"king", "queen", "rook", "bishop", "knight", "pawn"};
// A small pawn table: the tuner clears it before every pass, since its
// entries hold pawn weights.
constexpr uint32_t TunePawnMask = 1023;

std::vector<Parameter> make_parameters() {
    std::vector<Parameter> out;
    for (int position : WeightPositions)
        out.push_back({PersonalityLabels[position - 1], &personality_field(personality, position)});
    for (PieceType t = Queen; t <= Pawn; ++t)
        out.push_back({std::string(TypeName[t]) + "_value", &piece_value[t]});
    for (PieceType t = King; t <= Pawn; ++t) {
        for (int r = 0; r < 8; ++r) {
            // No pawn stands on the first or the last rank.
            if (t == Pawn && (r == 0 || r == 7)) continue;
            for (int f = 0; f < 8; ++f) {
                const Square sq = make_square(r, f);
                const std::string square =
                    std::string(1, static_cast<char>('a' + f)) + static_cast<char>('8' - r);
                out.push_back({std::string(TypeName[t]) + "_" + square, &piece_square[t][White][sq],
                               &piece_square[t][Black][sq ^ 0x70]});
            }
        }
    }
    return out;
}

bool is_weight(const std::string& name) {
    for (int position : WeightPositions)
        if (name == PersonalityLabels[position - 1]) return true;
    return false;
}

}  // namespace

bool parse_labelled_line(const std::string& line, LabelledPosition& out) {
    std::istringstream in(line);
    std::string fields[4];
    for (std::string& f : fields)
        if (!(in >> f)) return false;
    const size_t tag = line.find("c9 \"");
    if (tag == std::string::npos) return false;
    const std::string result = line.substr(tag + 4, line.find('"', tag + 4) - (tag + 4));
    if (result == "1-0")
        out.result = 1;
    else if (result == "0-1")
        out.result = 0;
    else if (result == "1/2-1/2")
        out.result = 0.5;
    else
        return false;
    out.fen = fields[0] + " " + fields[1] + " " + fields[2] + " " + fields[3];
    return true;
}

bool read_labelled_file(const std::string& path, std::vector<LabelledPosition>& out,
                        std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot open " + path;
        return false;
    }
    LabelledPosition p;
    for (std::string line; std::getline(in, line);)
        if (parse_labelled_line(line, p)) out.push_back(p);
    return true;
}

const std::vector<Parameter>& all_parameters() {
    static const std::vector<Parameter> parameters = make_parameters();
    return parameters;
}

bool choose_parameters(const std::string& list, std::vector<Parameter>& out, std::string& unknown) {
    std::istringstream in(list);
    for (std::string name; std::getline(in, name, ',');) {
        if (name.empty()) continue;
        bool found = false;
        for (const Parameter& p : all_parameters()) {
            const bool material = p.name.size() > 6 && p.name.ends_with("_value");
            const bool in_group = name == "all" || (name == "weights" && is_weight(p.name)) ||
                                  (name == "material" && material) ||
                                  (name == "psq" && p.mirror != nullptr) || name == p.name;
            if (!in_group) continue;
            found = true;
            bool have = false;
            for (const Parameter& q : out) have = have || q.value == p.value;
            if (!have) out.push_back(p);
        }
        if (!found) {
            unknown = name;
            return false;
        }
    }
    return true;
}

std::vector<int> white_scores(const std::vector<LabelledPosition>& positions, int threads) {
    std::vector<int> scores(positions.size());
    threads = std::max(1, std::min<int>(threads, static_cast<int>(positions.size() / 64) + 1));
    auto work = [&](size_t first, size_t end) {
        auto board = std::make_unique<GameBoard>();
        auto pawns = std::make_unique<PawnTable>();
        pawn_reallocate(*pawns, TunePawnMask);
        auto eval = std::make_unique<EvalWork>(pawns.get());
        for (size_t i = first; i < end; ++i) {
            Position& p = board->position;
            read_fen(p, positions[i].fen.c_str());
            const int v = evaluate(p, *eval);
            scores[i] = p.side_to_move == White ? v : -v;
        }
    };
    std::vector<std::thread> pool;
    const size_t share = (positions.size() + static_cast<size_t>(threads) - 1) / threads;
    for (int t = 1; t < threads; ++t) {
        const size_t first = std::min(positions.size(), share * static_cast<size_t>(t));
        pool.emplace_back(work, first, std::min(positions.size(), first + share));
    }
    work(0, std::min(positions.size(), share));
    for (std::thread& t : pool) t.join();
    return scores;
}

double expected_result(double score, double k) {
    return 1.0 / (1.0 + std::pow(10.0, -k * score / 400.0));
}

double mean_squared_error(const std::vector<LabelledPosition>& positions,
                          const std::vector<int>& scores, double k) {
    if (positions.empty()) return 0;
    double sum = 0;
    for (size_t i = 0; i < positions.size(); ++i) {
        const double d = positions[i].result - expected_result(scores[i], k);
        sum += d * d;
    }
    return sum / static_cast<double>(positions.size());
}

double best_scaling(const std::vector<LabelledPosition>& positions,
                    const std::vector<int>& scores) {
    // Golden-section search: the error is unimodal in K.
    double a = 0.05, b = 5.0;
    const double g = (std::sqrt(5.0) - 1) / 2;
    double c = b - g * (b - a), d = a + g * (b - a);
    double fc = mean_squared_error(positions, scores, c);
    double fd = mean_squared_error(positions, scores, d);
    while (b - a > 1e-4) {
        if (fc < fd) {
            b = d;
            d = c;
            fd = fc;
            c = b - g * (b - a);
            fc = mean_squared_error(positions, scores, c);
        } else {
            a = c;
            c = d;
            fc = fd;
            d = a + g * (b - a);
            fd = mean_squared_error(positions, scores, d);
        }
    }
    return (a + b) / 2;
}

bool write_state(const std::string& path, const TuneState& state) {
    const std::string temporary = path + ".new";
    {
        std::ofstream out(temporary);
        if (!out) return false;
        out.precision(17);
        out << "zar_tune_state 1\nk " << state.k << "\nstep " << state.step << "\nsweep "
            << state.sweep << "\nnext " << state.next << "\nimproved " << state.improved
            << "\nerror " << state.error << "\nvalues " << state.values.size() << "\n";
        for (const auto& [name, value] : state.values) out << name << ' ' << value << '\n';
        if (!out) return false;
    }
    // Renamed into place, so that a stop while writing leaves the last state whole.
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}

bool read_state(const std::string& path, TuneState& state, std::string& error) {
    std::ifstream in(path);
    std::string word;
    int version = 0;
    size_t count = 0;
    TuneState s;
    if (!in || !(in >> word) || word != "zar_tune_state" || !(in >> version) || version != 1) {
        error = path + " is no tuner state";
        return false;
    }
    in >> word >> s.k >> word >> s.step >> word >> s.sweep >> word >> s.next >> word >>
        s.improved >> word >> s.error >> word >> count;
    for (size_t i = 0; in && i < count; ++i) {
        std::pair<std::string, int32_t> v;
        if (in >> v.first >> v.second) s.values.push_back(v);
    }
    if (!in || s.values.size() != count || s.step < 1) {
        error = path + " is cut short";
        return false;
    }
    state = s;
    return true;
}

void descend(const std::vector<LabelledPosition>& positions, const std::vector<Parameter>& chosen,
             const TuneSettings& settings, TuneState& state, const std::atomic<bool>& stop,
             const std::function<void(const TuneState&, size_t, size_t)>& progress) {
    // Take up the values of a state (those of parameters still chosen).
    for (const auto& [name, value] : state.values)
        for (const Parameter& p : chosen)
            if (p.name == name) p.set(value);
    auto snapshot = [&] {
        state.values.clear();
        for (const Parameter& p : chosen) state.values.emplace_back(p.name, *p.value);
    };
    auto error_now = [&] {
        return mean_squared_error(positions, white_scores(positions, settings.threads), state.k);
    };
    snapshot();
    state.error = error_now();
    size_t tries = 0;
    while (!stop && state.step >= 1 && state.sweep < settings.max_sweeps) {
        for (; state.next < chosen.size() && !stop; ++state.next) {
            const Parameter& p = chosen[state.next];
            const int32_t before = *p.value;
            bool moved = false;
            for (const int32_t direction : {+1, -1}) {
                p.set(before + direction * state.step);
                const double e = error_now();
                ++tries;
                if (e < state.error) {
                    state.error = e;
                    moved = true;
                    break;
                }
            }
            if (!moved) p.set(before);
            state.improved = state.improved || moved;
            snapshot();
            if (!settings.state_path.empty()) {
                TuneState saved = state;
                ++saved.next;
                write_state(settings.state_path, saved);
            }
            if (progress) progress(state, state.next + 1, tries);
        }
        if (stop) break;
        state.next = 0;
        if (state.improved) {
            ++state.sweep;
        } else {
            state.step /= 2;
            state.sweep = 0;
        }
        state.improved = false;
    }
    snapshot();
}

}  // namespace tune
