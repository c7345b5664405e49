// zar_match: plays two engines, UCI or XBoard, against each other, in pairs of games
// with the colours exchanged, and runs a sequential probability ratio test
// on the results. tools/sprt.sh is the short way to call it.
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include "tools/match/match.h"

namespace {

constexpr const char* Usage =
    "usage: zar_match --engine1 PATH --engine2 PATH --tc [MOVES/]SECONDS[+INCREMENT]\n"
    "  [--name1 NAME] [--name2 NAME] [--dir1 DIR] [--dir2 DIR]\n"
    "  [--protocol1 uci|xboard] [--protocol2 uci|xboard] (uci when not given; xboard:\n"
    "   WinBoard protocol 2, or 1 for an engine that sends no features)\n"
    "  [--arg1 ARG]... [--arg2 ARG]... (the engine's command-line arguments)\n"
    "  [--option1 NAME=VALUE]... [--option2 NAME=VALUE]... [--option NAME=VALUE]... (both "
    "engines;\n"
    "   xboard: Hash is sent as memory, Threads as cores, others as option NAME=VALUE)\n"
    "  [--games N] [--concurrency N] [--margin MILLISECONDS] [--openings FILE] [--maxplies N]\n"
    "  [--pgn FILE] (every game appended to FILE)\n"
    "  [--elo0 ELO] [--elo1 ELO] [--alpha A] [--beta B] [--nosprt]\n"
    "  [--chess960] (Fischer random chess; without --openings, start positions drawn at random)\n";

bool number(const char* text, double& v) {
    char* end = nullptr;
    v = std::strtod(text, &end);
    return end != text && *end == '\0';
}

bool whole(const char* text, int& v, int least) {
    double d;
    if (!number(text, d) || d != static_cast<int>(d) || d < least || d > 1e8) return false;
    v = static_cast<int>(d);
    return true;
}

bool option(const std::string& text, std::vector<std::pair<std::string, std::string>>& options) {
    const size_t eq = text.find('=');
    if (eq == std::string::npos || eq == 0) return false;
    options.emplace_back(text.substr(0, eq), text.substr(eq + 1));
    return true;
}

bool protocol(const std::string& text, match::Protocol& p) {
    if (text == "uci")
        p = match::Protocol::Uci;
    else if (text == "xboard")
        p = match::Protocol::XBoard;
    else
        return false;
    return true;
}

int fail(const std::string& message) {
    std::fprintf(stderr, "zar_match: %s\n%s", message.c_str(), Usage);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    match::MatchSettings s;
    s.openings = match::built_in_openings();
    std::vector<std::pair<std::string, std::string>> both_options;
    bool have_tc = false;
    bool have_openings = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--nosprt") {
            s.sprt = false;
            continue;
        }
        if (a == "--chess960") {
            s.chess960 = true;
            continue;
        }
        if (a == "--help" || a == "-h") {
            std::printf("%s", Usage);
            return 0;
        }
        if (i + 1 >= argc) return fail(a + " needs a value");
        const char* v = argv[++i];
        double d = 0;
        bool ok = true;
        if (a == "--engine1")
            s.engines[0].path = v;
        else if (a == "--engine2")
            s.engines[1].path = v;
        else if (a == "--name1")
            s.engines[0].name = v;
        else if (a == "--name2")
            s.engines[1].name = v;
        else if (a == "--dir1")
            s.engines[0].directory = v;
        else if (a == "--dir2")
            s.engines[1].directory = v;
        else if (a == "--protocol1")
            ok = protocol(v, s.engines[0].protocol);
        else if (a == "--protocol2")
            ok = protocol(v, s.engines[1].protocol);
        else if (a == "--arg1")
            s.engines[0].args.push_back(v);
        else if (a == "--arg2")
            s.engines[1].args.push_back(v);
        else if (a == "--option1")
            ok = option(v, s.engines[0].options);
        else if (a == "--option2")
            ok = option(v, s.engines[1].options);
        else if (a == "--option")
            ok = option(v, both_options);
        else if (a == "--tc")
            ok = have_tc = match::parse_time_control(v, s.tc);
        else if (a == "--games")
            ok = whole(v, s.games, 1);
        else if (a == "--concurrency")
            ok = whole(v, s.concurrency, 1) && s.concurrency <= 64;
        else if (a == "--pgn")
            s.pgn_path = v;
        else if (a == "--maxplies")
            ok = whole(v, s.max_plies, 1);
        else if (a == "--margin") {
            ok = number(v, d) && d >= 0 && d < 1e6;
            s.margin_us = static_cast<int64_t>(d * 1000);
        } else if (a == "--elo0")
            ok = number(v, s.elo0);
        else if (a == "--elo1")
            ok = number(v, s.elo1);
        else if (a == "--alpha")
            ok = number(v, s.alpha) && s.alpha > 0 && s.alpha < 0.5;
        else if (a == "--beta")
            ok = number(v, s.beta) && s.beta > 0 && s.beta < 0.5;
        else if (a == "--openings") {
            std::string error;
            if (!match::read_openings(v, s.openings, error)) return fail(error);
            have_openings = true;
        } else
            return fail("unknown argument " + a);
        if (!ok) return fail("bad value for " + a + ": " + v);
    }
    if (s.engines[0].path.empty() || s.engines[1].path.empty())
        return fail("two engines are needed");
    if (!have_tc) return fail("a time control is needed");
    if (s.elo1 <= s.elo0) return fail("elo1 must be above elo0");
    if (s.chess960 && !have_openings) {
        // One start position per pair of games, drawn afresh for each run.
        std::srand(static_cast<unsigned>(std::time(nullptr)));
        std::vector<int> numbers;
        for (int i = 0; i < (s.games + 1) / 2; ++i) numbers.push_back(std::rand() % 960);
        s.openings = match::chess960_openings(numbers);
    }
    for (match::EngineSetup& e : s.engines) {
        // Options for both engines go first, so that an engine's own options win.
        e.options.insert(e.options.begin(), both_options.begin(), both_options.end());
        e.path = std::filesystem::absolute(e.path).string();
        if (e.name.empty()) e.name = std::filesystem::path(e.path).filename().string();
    }
    if (s.engines[0].name == s.engines[1].name) {
        s.engines[0].name += "-1";
        s.engines[1].name += "-2";
    }

    match::MatchSummary summary;
    std::string error;
    const bool ran = match::run_match(s, summary, error, [](const std::string& text) {
        std::fputs(text.c_str(), stdout);
        std::fflush(stdout);
    });
    if (!ran) {
        std::fprintf(stderr, "zar_match: %s\n", error.c_str());
        return 1;
    }
    const char* verdict = summary.verdict == match::Verdict::AcceptH1   ? "H1 accepted (elo1)"
                          : summary.verdict == match::Verdict::AcceptH0 ? "H0 accepted (elo0)"
                          : s.sprt ? "no verdict yet (game limit reached)"
                                   : "no test (--nosprt)";
    std::printf("Finished: %s; time losses %s %d, %s %d; illegal moves %s %d, %s %d\n", verdict,
                s.engines[0].name.c_str(), summary.time_losses[0], s.engines[1].name.c_str(),
                summary.time_losses[1], s.engines[0].name.c_str(), summary.illegal_moves[0],
                s.engines[1].name.c_str(), summary.illegal_moves[1]);
    return 0;
}
