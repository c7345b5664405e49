#include "suites/test_suite.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

#include "board/fen.h"
#include "board/fen_check.h"
#include "board/position.h"
#include "core/tests_folder.h"
#include "engine/engine.h"
#include "engine/game.h"
#include "engine/search_runner.h"
#include "engine/time_control.h"
#include "movegen/notation.h"
#include "search/context.h"
#include "search/think.h"

namespace {
constexpr const char* RightFile = "tests/right.epd";
constexpr const char* WrongFile = "tests/wrong.epd";
constexpr int SuiteModeDepth = 60;
// A path this long or longer cannot name a file there.
constexpr size_t SuitePathLimit = 256;

// Totals of one run; the node and fail-high totals start at 1 so that the
// percentages are defined even for the smallest run.
struct SuiteTotals {
    int positions = 0;
    float depth_sum = 0;
    float bf_sum = 0;
    int64_t knodes = 1;
    int64_t kqnodes = 1;
    int64_t fail_highs = 1;
    int64_t fail_high_firsts = 1;
};

// One EPD line taken apart: the position text (up to "bm ", keeping the
// blank before it), the expected moves and the identifier.
struct SuiteLine {
    std::string position;
    std::string best_moves;
    std::string id;
};

// False when the line is a comment or has no best-move field.
bool split_line(std::string line, SuiteLine& out) {
    if (!line.empty() && line[0] == '#') return false;
    if (const auto id = line.find("id "); id != std::string::npos) {
        // Cutting at the identifier's end also drops a best-move field that
        // comes after it.
        if (const auto end = line.find(';', id); end != std::string::npos) line.resize(end);
        out.id = line.substr(id);
    } else {
        out.id = "i dunno";
    }
    const auto bm = line.find("bm ");
    if (bm == std::string::npos) return false;
    out.position = line.substr(0, bm);
    out.best_moves = line.substr(bm + 3);
    if (const auto end = out.best_moves.find(';'); end != std::string::npos)
        out.best_moves.resize(end);
    return true;
}

void search_position(Engine& engine, const SuiteLine& entry, const std::string& fen, int64_t budget,
                     int depth_limit, SuiteTotals& totals, std::ofstream& right,
                     std::ofstream& wrong) {
    ++totals.positions;
    std::printf("%d %s %s %s\n", totals.positions, entry.position.c_str(), entry.best_moves.c_str(),
                entry.id.c_str());
    std::fflush(stdout);

    Game& game = engine.game_to_search();
    engine.set_position(fen.c_str());
    const Move answer = engine.go(nullptr, budget, 0, depth_limit, entry.best_moves.c_str());
    totals.depth_sum += static_cast<float>(game.worker.iteration);
    totals.bf_sum += game.worker.search_stats.branch_factor;
    totals.knodes += game.worker.search_stats.nodes / 1000;
    totals.kqnodes += game.worker.search_stats.qnodes / 1000;
    totals.fail_highs += game.worker.search_stats.fail_high;
    totals.fail_high_firsts += game.worker.search_stats.fail_high_first;

    char text[MoveTextSize] = "";
    if (answer.to != OffBoard) move_to_text(game.position, game.worker.move_stack, answer, text);
    std::printf("%s\n", text);
    std::fflush(stdout);

    // A substring test: no answer at all (an empty text) counts as found.
    const bool solved = expected_moves_name(entry.best_moves.c_str(), answer, text);
    if (!solved) std::printf("\a");
    std::ofstream& out = solved ? right : wrong;
    out << entry.position << "bm " << entry.best_moves << "; " << entry.id << ";\n";
}
}  // namespace

int run_test_suite(Engine& engine, const char* path, int64_t budget, int depth_limit) {
    std::ifstream suite(path);
    if (!suite.is_open()) {
        print_notice(engine, "couldnt open file!");
        return 0;
    }
    make_tests_folder();
    std::ofstream wrong(WrongFile, std::ios::out | std::ios::trunc);
    if (!wrong.is_open()) print_notice(engine, "/a/a/a");
    std::ofstream right(RightFile, std::ios::out | std::ios::trunc);

    const int64_t start = read_clock();
    SuiteTotals totals;
    std::string line;
    while (std::getline(suite, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() > static_cast<size_t>(SuiteLineLimit)) {
            std::printf("suite line too long, skipped\n");
            continue;
        }
        SuiteLine entry;
        if (!split_line(line, entry)) continue;
        std::string fen;
        if (!fen_is_in_model(entry.position.c_str(), fen,
                             engine.game_to_search().position.side_to_move)) {
            std::printf("position outside the model, skipped: %s%s\n", entry.position.c_str(),
                        entry.id.c_str());
            std::fflush(stdout);
            continue;
        }
        search_position(engine, entry, fen, budget, depth_limit, totals, right, wrong);
    }

    const float positions = static_cast<float>(totals.positions);
    const float depth_avg = totals.positions ? totals.depth_sum / positions : 0.0f;
    const float bf_avg = totals.positions ? totals.bf_sum / positions : 0.0f;
    const uint64_t knodes_total = static_cast<uint64_t>(totals.knodes + totals.kqnodes);
    const uint64_t qpct = static_cast<uint64_t>(totals.kqnodes) * 100 / knodes_total;
    const uint64_t fhpct = static_cast<uint64_t>(totals.fail_high_firsts) * 100 /
                           static_cast<uint64_t>(totals.fail_highs);
    std::cout << depth_avg << " " << knodes_total << "K [" << totals.knodes << "K "
              << totals.kqnodes << "K (" << qpct << "%)] " << fhpct << "%" << std::endl;
    wrong << "#" << depth_avg << " " << static_cast<float>(read_clock() - start) << " "
          << knodes_total << "K [" << totals.knodes << "K " << totals.kqnodes << "K (" << qpct
          << "%)] " << fhpct << "%  " << bf_avg;
    return 1;
}

int run_suite_mode(Engine& engine, const char* path, int seconds) {
    // The mode reads no commands: a batch run from a closed input searches
    // every position for its time.
    engine.set_watch_input(false);
    return run_test_suite(engine, path, static_cast<int64_t>(seconds) * ClockUnitsPerSecond,
                          SuiteModeDepth);
}

void command_runsuite(Engine& engine, const char* line) {
    // The word after the command; a name too long for the path buffer
    // cannot name a file there.
    char word[256] = "";
    std::sscanf(line, " %*s %255s", word);
    const std::string path = std::string(TestsPrefix) + word + ".epd";
    if (path.size() >= SuitePathLimit) {
        print_notice(engine, "couldnt open file!");
        return;
    }
    run_test_suite(engine, path.c_str(), engine.time_control().time_budget,
                   engine.time_control().depth_limit);
}
