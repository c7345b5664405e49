#include "tools/match/match.h"

#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>

#include "board/chess960.h"
#include "board/fen.h"
#include "board/fen_check.h"
#include "board/make_move.h"
#include "board/types.h"
#include "movegen/notation.h"
#include "movegen/san.h"
#include "review/pgn_replay.h"
#include "tools/match/engine_process.h"
#include "tools/match/referee.h"

namespace match {

namespace {

using Clock = std::chrono::steady_clock;
using Millis = std::chrono::milliseconds;

constexpr const char* InitialFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";

std::vector<std::string> words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

bool parse_seconds(const std::string& text, int64_t& us) {
    if (text.empty()) return false;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size() || !(v >= 0) || v > 1e7) return false;
    us = static_cast<int64_t>(std::llround(v * 1e6));
    return true;
}

// The FEN a referee takes: the first four fields.
std::string four_fields(const std::string& fen) {
    const std::vector<std::string> w = words(fen);
    std::string out;
    for (size_t i = 0; i < w.size() && i < 4; ++i) out += (i ? " " : "") + w[i];
    return out;
}

std::string format(const char* pattern, double a, double b) {
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, pattern, a, b);
    return buffer;
}

// One game; engines[0] has White. Nothing when the match was stopped
// before the game ended.
std::optional<GameOutcome> play_game(Player* engines[2], const Opening& opening,
                                     const MatchSettings& s, const std::atomic<bool>& stop) {
    Referee referee(opening.fen.empty() ? InitialFen : four_fields(opening.fen), s.chess960);
    for (const std::string& m : opening.moves) referee.play(m);
    GameOutcome g;
    Turn turn;
    if (!opening.fen.empty()) turn.start_fen = four_fields(opening.fen);
    turn.moves = opening.moves;
    turn.clock_us[0] = turn.clock_us[1] = s.tc.base_us;
    turn.increment_us = s.tc.increment_us;
    int moves_made[2] = {0, 0};
    auto decide = [&](double white_score, const std::string& reason) {
        g.white_score = white_score;
        g.result = white_score == 1 ? "1-0" : white_score == 0 ? "0-1" : "1/2-1/2";
        g.reason = reason;
    };
    auto end = [&]() {
        for (const std::string& m : turn.moves) g.moves += " " + m;
        for (int i = 0; i < 2; ++i) engines[i]->game_over(g.result, g.reason);
        return g;
    };
    for (;;) {
        if (stop) return std::nullopt;
        g.plies = referee.moves_played();
        switch (referee.status()) {
            case Referee::Status::WhiteMated:
                decide(0, "Black mates");
                break;
            case Referee::Status::BlackMated:
                decide(1, "White mates");
                break;
            case Referee::Status::Stalemate:
                decide(0.5, "stalemate");
                break;
            case Referee::Status::FiftyMoves:
                decide(0.5, "fifty-move rule");
                break;
            case Referee::Status::Repetition:
                decide(0.5, "threefold repetition");
                break;
            case Referee::Status::Ongoing:
                if (insufficient_material(referee.fen()))
                    decide(0.5, "insufficient material");
                else if (g.plies - static_cast<int>(opening.moves.size()) >= s.max_plies)
                    decide(0.5, "move limit");
                break;
        }
        if (!g.result.empty()) return end();
        const int side = referee.side_to_move() == White ? 0 : 1;
        turn.side = side;
        turn.moves_to_go = s.tc.moves > 0 ? s.tc.moves - moves_made[side] % s.tc.moves : 0;

        std::string move;
        int64_t elapsed = 0;
        const double loss = side == 0 ? 0 : 1;  // White's score when the side to move loses
        const std::string mover = side == 0 ? "White" : "Black";
        const int64_t clock = turn.clock_us[side];
        switch (engines[side]->think(turn, clock + s.margin_us, move, elapsed)) {
            case Player::Reply::Died:
                decide(loss, mover + " disconnects");
                return end();
            case Player::Reply::Timeout:
                engines[side]->stop_search();
                decide(loss, mover + " loses on time");
                return end();
            case Player::Reply::Resigns:
                decide(loss, mover + " resigns");
                return end();
            case Player::Reply::Refuses:
                decide(loss, mover + " refuses the legal move " +
                                 (turn.moves.empty() ? std::string("?") : turn.moves.back()) +
                                 ": " + move);
                return end();
            case Player::Reply::Claims: {
                // The referee saw no end: a claim of the claimer's own loss
                // is a resignation, any other claim is false.
                const bool own_loss = move.rfind(side == 0 ? "0-1" : "1-0", 0) == 0;
                decide(loss,
                       own_loss ? mover + " resigns" : mover + " makes a false claim: " + move);
                return end();
            }
            case Player::Reply::Move:
                break;
        }
        if (elapsed > clock + s.margin_us) {
            decide(loss, mover + " loses on time");
            return end();
        }
        if (!referee.play(move)) {
            decide(loss, mover + " makes an illegal move: " + move);
            return end();
        }
        turn.moves.push_back(move);
        turn.clock_us[side] += s.tc.increment_us - elapsed;
        if (s.tc.moves > 0 && ++moves_made[side] % s.tc.moves == 0)
            turn.clock_us[side] += s.tc.base_us;
    }
}

// What the worker threads share.
struct MatchState {
    MatchState(const MatchSettings& s, const std::function<void(const std::string&)>& o,
               MatchSummary& m)
        : settings(s), out(o), summary(m) {}
    const MatchSettings& settings;
    const std::function<void(const std::string&)>& out;
    MatchSummary& summary;
    std::atomic<int> next_game{0};
    std::atomic<bool> stop{false};
    int total_games = 0;
    std::mutex mutex;  // guards what follows, the summary and the output
    std::vector<double> pair_points;
    std::vector<int> pair_games;
    std::string error;
    SprtBounds bounds{};
};

std::string score_lines(MatchState& st) {
    const MatchSettings& s = st.settings;
    const MatchSummary& m = st.summary;
    const uint64_t n = m.games.wins + m.games.draws + m.games.losses;
    uint64_t pairs = 0;
    for (uint64_t c : m.pairs) pairs += c;
    std::string text = "Score of " + s.engines[0].name + " vs " + s.engines[1].name + ": " +
                       std::to_string(m.games.wins) + " - " + std::to_string(m.games.losses) +
                       " - " + std::to_string(m.games.draws);
    const double points =
        static_cast<double>(m.games.wins) + 0.5 * static_cast<double>(m.games.draws);
    text += format("  [%.3f] ", n ? points / static_cast<double>(n) : 0.0, 0) + std::to_string(n) +
            "\n";
    const EloEstimate e =
        pairs ? estimate_elo(samples_of(m.pairs)) : estimate_elo(samples_of(m.games));
    text += format("Elo: %.1f +/- %.1f (95%%", e.elo, e.margin) +
            (pairs ? ", from the pairs" : ", from the games") +
            "), pairs 0-2: " + std::to_string(m.pairs[0]) + " " + std::to_string(m.pairs[1]) + " " +
            std::to_string(m.pairs[2]) + " " + std::to_string(m.pairs[3]) + " " +
            std::to_string(m.pairs[4]) + "\n";
    text += format("SPRT: llr %.2f", m.llr, 0) +
            format(" (%.2f, %.2f)", st.bounds.lower, st.bounds.upper) +
            format(", elo0 %.1f elo1 %.1f", s.elo0, s.elo1) +
            format(", alpha %.3f beta %.3f, pentanomial\n", s.alpha, s.beta);
    return text;
}

void record(MatchState& st, const GameOutcome& g, const Opening& opening) {
    const std::lock_guard<std::mutex> lock(st.mutex);
    if (!st.settings.pgn_path.empty()) {
        const MatchSettings& s = st.settings;
        std::ofstream pgn(s.pgn_path, std::ios::app);
        pgn << game_pgn(opening, g.moves, s.engines[g.white].name, s.engines[1 - g.white].name,
                        g.result, g.index + 1, s.chess960);
    }
    MatchSummary& m = st.summary;
    const double first_score = g.white == 0 ? g.white_score : 1 - g.white_score;
    if (first_score == 1)
        ++m.games.wins;
    else if (first_score == 0)
        ++m.games.losses;
    else
        ++m.games.draws;
    const int loser = first_score == 1 ? 1 : 0;
    if (first_score != 0.5 && g.reason.find("on time") != std::string::npos) ++m.time_losses[loser];
    if (first_score != 0.5 && g.reason.find("illegal") != std::string::npos)
        ++m.illegal_moves[loser];

    const size_t pair = static_cast<size_t>(g.index / 2);
    st.pair_points[pair] += first_score;
    if (++st.pair_games[pair] == 2)
        ++m.pairs[static_cast<size_t>(std::lround(st.pair_points[pair] * 2))];
    m.llr = log_likelihood_ratio(samples_of(m.pairs), st.settings.elo0, st.settings.elo1);

    const MatchSettings& s = st.settings;
    const std::string& white = s.engines[g.white].name;
    const std::string& black = s.engines[1 - g.white].name;
    st.out("Game " + std::to_string(g.index + 1) + ": " + white + " vs " + black + " (opening " +
           std::to_string(pair % s.openings.size() + 1) + "): " + g.result + " {" + g.reason +
           "} " + std::to_string(g.plies) + " plies\n" + score_lines(st));
    if (s.sprt && m.verdict == Verdict::Continue) {
        m.verdict = sprt_verdict(m.llr, st.bounds);
        if (m.verdict != Verdict::Continue) st.stop = true;
    }
}

void play_games(MatchState& st) {
    std::unique_ptr<Player> first = make_player(st.settings.engines[0]);
    std::unique_ptr<Player> second = make_player(st.settings.engines[1]);
    Player* both[2] = {first.get(), second.get()};
    for (;;) {
        if (st.stop) return;
        const int index = st.next_game++;
        if (index >= st.total_games) return;
        const Opening& opening =
            st.settings.openings[static_cast<size_t>(index / 2) % st.settings.openings.size()];
        const std::string fen = opening.fen.empty() ? "" : four_fields(opening.fen);
        for (Player* e : both) {
            std::string error;
            if (e->new_game(fen, opening.moves, st.settings.tc, error)) continue;
            // A process that stopped answering is started afresh once.
            if (e->start(error) && e->new_game(fen, opening.moves, st.settings.tc, error)) continue;
            const std::lock_guard<std::mutex> lock(st.mutex);
            if (st.error.empty()) st.error = error.empty() ? "an engine does not answer" : error;
            st.stop = true;
            return;
        }
        const int white = index % 2;
        Player* sides[2] = {both[white], both[1 - white]};
        std::optional<GameOutcome> g = play_game(sides, opening, st.settings, st.stop);
        if (!g) return;
        g->index = index;
        g->white = white;
        record(st, *g, opening);
    }
}

int count_pieces(const std::string& placement, const std::string& letters) {
    int n = 0;
    for (char c : placement) n += letters.find(c) != std::string::npos;
    return n;
}

}  // namespace

std::string game_pgn(const Opening& opening, const std::string& moves, const std::string& white,
                     const std::string& black, const std::string& result, int round,
                     bool chess960) {
    std::string text = "[Event \"zar_match\"]\n[Site \"?\"]\n[Date \"????.??.??\"]\n[Round \"" +
                       std::to_string(round) + "\"]\n[White \"" + white + "\"]\n[Black \"" + black +
                       "\"]\n[Result \"" + result + "\"]\n";
    if (!opening.fen.empty()) {
        text += "[SetUp \"1\"]\n[FEN \"" + four_fields(opening.fen) + " 0 1\"]\n";
        if (chess960) text += "[Variant \"Chess960\"]\n";
    }
    text += "\n";
    // The moves in standard notation, on a board of this program's own.
    std::string line;
    {
        auto board = std::make_unique<GameBoard>();
        auto lists = std::make_unique<SanLists>();
        Position& p = board->position;
        p.chess960 = chess960;
        read_fen(p, opening.fen.empty() ? InitialFen : four_fields(opening.fen).c_str());
        int ply = 0;
        int number = 1;
        for (const std::string& m : words(moves)) {
            Move move{};
            bool found = false;
            for (const Move& legal : legal_moves(p, *lists)) {
                char coordinates[MoveTextSize];
                long_algebraic_text(p, legal, coordinates);
                if (m == coordinates) {
                    move = legal;
                    found = true;
                    break;
                }
            }
            if (!found) break;
            const std::string san = san_text(p, *lists, move);
            if (p.side_to_move == White || ply == 0)
                line += std::to_string(number) + (p.side_to_move == White ? ". " : "... ");
            line += san + " ";
            if (p.side_to_move == Black) ++number;
            make_move(p, move);
            p.ply = 1;
            ++ply;
        }
    }
    line += result;
    // Lines of at most 79 characters.
    std::string wrapped;
    size_t width = 0;
    for (const std::string& w : words(line)) {
        if (width > 0 && width + 1 + w.size() > 79) {
            wrapped += "\n";
            width = 0;
        } else if (width > 0) {
            wrapped += " ";
            ++width;
        }
        wrapped += w;
        width += w.size();
    }
    return text + wrapped + "\n\n";
}

bool parse_time_control(const std::string& text, TimeControl& tc) {
    TimeControl t;
    std::string rest = text;
    if (const size_t slash = rest.find('/'); slash != std::string::npos) {
        const std::string moves = rest.substr(0, slash);
        if (moves.empty() || moves.find_first_not_of("0123456789") != std::string::npos ||
            moves.size() > 4)
            return false;
        t.moves = std::stoi(moves);
        if (t.moves <= 0) return false;
        rest = rest.substr(slash + 1);
    }
    std::string base = rest, increment;
    if (const size_t plus = rest.find('+'); plus != std::string::npos) {
        base = rest.substr(0, plus);
        increment = rest.substr(plus + 1);
        if (!parse_seconds(increment, t.increment_us)) return false;
    }
    if (!parse_seconds(base, t.base_us) || t.base_us <= 0) return false;
    tc = t;
    return true;
}

const std::vector<Opening>& built_in_openings() {
    // Short, common starts of both kinds (open and closed games, flank
    // openings), so that pairs of games differ from each other.
    static const std::vector<Opening> openings = [] {
        const char* lines[] = {
            "e2e4 e7e5 g1f3 b8c6 f1b5", "e2e4 e7e5 g1f3 b8c6 f1c4", "e2e4 e7e5 g1f3 g8f6",
            "e2e4 c7c5 g1f3 d7d6",      "e2e4 c7c5 b1c3 b8c6",      "e2e4 c7c5 g1f3 e7e6",
            "e2e4 e7e6 d2d4 d7d5",      "e2e4 c7c6 d2d4 d7d5",      "e2e4 d7d6 d2d4 g8f6 b1c3",
            "e2e4 g7g6 d2d4 f8g7",      "e2e4 d7d5 e4d5 d8d5",      "e2e4 g8f6 e4e5 f6d5",
            "d2d4 d7d5 c2c4 e7e6",      "d2d4 d7d5 c2c4 c7c6",      "d2d4 d7d5 c2c4 d5c4",
            "d2d4 g8f6 c2c4 e7e6 g1f3", "d2d4 g8f6 c2c4 g7g6 b1c3", "d2d4 g8f6 c2c4 c7c5 d4d5",
            "d2d4 f7f5 g2g3",           "d2d4 d7d5 g1f3 g8f6 c1f4", "c2c4 e7e5 b1c3",
            "c2c4 g8f6 b1c3 e7e6",      "g1f3 d7d5 g2g3",           "g1f3 g8f6 c2c4 g7g6",
        };
        std::vector<Opening> out;
        for (const char* line : lines) out.push_back({"", words(line)});
        return out;
    }();
    return openings;
}

bool read_openings(const std::string& file, std::vector<Opening>& openings, std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = "cannot open " + file;
        return false;
    }
    std::vector<Opening> read;
    for (std::string line; std::getline(in, line);) {
        const std::vector<std::string> w = words(line);
        if (w.empty() || w[0][0] == '#') continue;
        if (w[0].find('/') != std::string::npos)
            read.push_back({line, {}});
        else if (w[0] == "startpos")
            read.push_back({"", std::vector<std::string>(w.begin() + 1, w.end())});
        else
            read.push_back({"", w});
    }
    if (read.empty()) {
        error = file + " holds no opening";
        return false;
    }
    openings = read;
    return true;
}

std::string opening_text(const Opening& o) {
    if (!o.fen.empty()) return o.fen;
    std::string text;
    for (const std::string& m : o.moves) text += (text.empty() ? "" : " ") + m;
    return text;
}

bool insufficient_material(const std::string& fen) {
    const std::string placement = fen.substr(0, fen.find(' '));
    if (count_pieces(placement, "PpRrQq") > 0) return false;
    const int knights = count_pieces(placement, "Nn");
    const int bishops = count_pieces(placement, "Bb");
    if (knights + bishops <= 1) return true;
    if (knights > 0) return false;
    // Bishops only: a draw when they all stand on squares of one colour.
    bool colour_seen[2] = {false, false};
    int rank = 0, file = 0;
    for (char c : placement) {
        if (c == '/') {
            ++rank;
            file = 0;
        } else if (c >= '1' && c <= '8') {
            file += c - '0';
        } else {
            if (c == 'B' || c == 'b') colour_seen[(rank + file) % 2] = true;
            ++file;
        }
    }
    return !(colour_seen[0] && colour_seen[1]);
}

std::vector<Opening> chess960_openings(const std::vector<int>& numbers) {
    std::vector<Opening> out;
    for (int n : numbers) {
        const std::string fen = chess960_fen(n);
        if (!fen.empty()) out.push_back({fen, {}});
    }
    return out;
}

bool run_match(const MatchSettings& given, MatchSummary& summary, std::string& error,
               const std::function<void(const std::string&)>& out) {
    MatchSettings settings = given;
    for (const EngineSetup& e : settings.engines)
        if (settings.chess960 && e.protocol == Protocol::XBoard) {
            error = e.name + ": Fischer random games are played over UCI only";
            return false;
        }
    if (settings.chess960)
        for (EngineSetup& e : settings.engines) e.options.emplace_back("UCI_Chess960", "true");
    summary = MatchSummary{};
    if (settings.openings.empty()) {
        error = "no openings";
        return false;
    }
    // Every opening must be legal before a game starts from it.
    for (const Opening& o : settings.openings) {
        const std::string fen = o.fen.empty() ? InitialFen : four_fields(o.fen);
        std::string cleaned;
        if (!fen_is_in_model(fen.c_str(), cleaned, White, settings.chess960) || cleaned != fen) {
            error = "opening outside the rules: " + opening_text(o);
            return false;
        }
        Referee referee(fen, settings.chess960);
        for (const std::string& m : o.moves) {
            if (!referee.play(m)) {
                error = "illegal move " + m + " in opening " + opening_text(o);
                return false;
            }
        }
        if (referee.status() != Referee::Status::Ongoing) {
            error = "opening ends the game: " + opening_text(o);
            return false;
        }
    }
    MatchState st(settings, out, summary);
    st.total_games = settings.games + settings.games % 2;
    st.pair_points.assign(static_cast<size_t>(st.total_games / 2), 0.0);
    st.pair_games.assign(static_cast<size_t>(st.total_games / 2), 0);
    st.bounds = sprt_bounds(settings.alpha, settings.beta);
    std::vector<std::thread> threads;
    for (int i = 0; i < std::max(settings.concurrency, 1); ++i)
        threads.emplace_back(play_games, std::ref(st));
    for (std::thread& t : threads) t.join();
    error = st.error;
    return error.empty();
}

}  // namespace match
