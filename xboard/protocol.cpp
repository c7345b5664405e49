#include "xboard/protocol.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "board/fen.h"
#include "board/make_move.h"
#include "board/queries.h"
#include "book/book.h"
#include "core/log.h"
#include "core/personality.h"
#include "engine/engine.h"
#include "engine/game.h"
#include "engine/search_runner.h"
#include "engine/time_control.h"
#include "eval/pawn_table.h"
#include "movegen/generate.h"
#include "movegen/move.h"
#include "movegen/notation.h"
#include "search/context.h"
#include "search/hash_table.h"
#include "search/think.h"
#include "uci/uci.h"
#include "xboard/analysis.h"
#include "xboard/engine_moves.h"
#include "xboard/game_commands.h"
#include "xboard/level_commands.h"
#include "xboard/line_input.h"

namespace {

// Scores of resignation and the draw offer, from the engine's point of view.
constexpr int ResignScore = -700;
constexpr int DrawOfferCeiling = 500;
constexpr int DrawOfferMinRecords = 80;
constexpr int DrawOfferMaxSwing = 11;
constexpr int MatesAtOnce = 9999;

void to_ply_one(Engine& engine) {
    Game& game = engine.game;
    game.worker.search_stats.max_ply = 1;
    generate_game_moves(game.position, game.worker);
}

// The book's move, when it has one for this position. True when played.
bool play_book_move(Engine& engine) {
    Game& game = engine.game;
    if (!engine.book_enabled) return false;
    const std::string text = game.book.choose(game.position, game.worker.move_stack);
    Move m;
    if (text.empty() || !parse_move(game.position, game.worker.move_stack, text.c_str(), m))
        return false;
    if (!make_move(game.position, m)) return false;
    count_move(engine.time);
    std::printf("move %s\n", text.c_str());
    std::fflush(stdout);
    to_ply_one(engine);
    return true;
}

}  // namespace

void command_xboard(Engine& engine) {
    engine.xboard.xboard_received = true;
    engine.game.report.form = ReportForm::XBoard;
    std::printf("feature done=0\n\n");
}

namespace {

// ---- Options ----------------------------------------------------------------

enum class OptionKind { Check, Spin, File };

// An option an interface's settings dialog shows; apply gets the value as
// the "option" line gives it, already checked against the kind and range.
// The feature line offers the value in force.
struct XboardOption {
    const char* name;
    OptionKind kind;
    std::string (*current)(const Engine& engine);
    long long min;
    long long max;
    void (*apply)(Engine& engine, const std::string& value);
};

void set_own_book(Engine& engine, const std::string& value) { engine.book_enabled = value == "1"; }
void set_move_overhead(Engine& engine, const std::string& value) {
    engine.move_overhead_ms = std::atoll(value.c_str());
}

// The book's own settings; the book says why it refuses a value.
void set_book_option(Engine& engine, const char* name, const std::string& value) {
    std::string message;
    if (!engine.game.book.set_option(name, value, message))
        std::printf("telluser %s\n", message.c_str());
}

// A personality file read over the values in force; a refused file changes
// nothing. The tables hold results of the old values and are cleared.
void set_personality(Engine& engine, const std::string& value) {
    if (value.empty()) return;
    const PersonalityFile result = engine.read_personality(value);
    if (result != PersonalityFile::Read)
        std::printf("telluser personality file %s %s; personality unchanged\n", value.c_str(),
                    personality_refusal(result));
}

// The options in the order the feature list offers them.
const XboardOption XboardOptions[] = {
    {"OwnBook", OptionKind::Check,
     [](const Engine& engine) { return std::string(engine.book_enabled ? "1" : "0"); }, 0, 1,
     set_own_book},
    {"BookFile", OptionKind::File, [](const Engine& engine) { return engine.game.book.file(); }, 0,
     0, [](Engine& engine, const std::string& v) { set_book_option(engine, "BookFile", v); }},
    {"BookBestMove", OptionKind::Check,
     [](const Engine& engine) { return std::string(engine.game.book.best_move() ? "1" : "0"); }, 0,
     1, [](Engine& engine, const std::string& v) { set_book_option(engine, "BookBestMove", v); }},
    {"BookDepth", OptionKind::Spin,
     [](const Engine& engine) { return std::to_string(engine.game.book.depth()); }, 1,
     BookDepthMost,
     [](Engine& engine, const std::string& v) { set_book_option(engine, "BookDepth", v); }},
    {"BookMinWeight", OptionKind::Spin,
     [](const Engine& engine) { return std::to_string(engine.game.book.min_weight()); }, 0,
     BookMinWeightMost,
     [](Engine& engine, const std::string& v) { set_book_option(engine, "BookMinWeight", v); }},
    {"Move Overhead", OptionKind::Spin,
     [](const Engine& engine) { return std::to_string(engine.move_overhead_ms); }, 0, 5000,
     set_move_overhead},
    {"Personality", OptionKind::File, [](const Engine&) { return std::string(); }, 0, 0,
     set_personality},
};

void print_option_feature(const Engine& engine, const XboardOption& o) {
    switch (o.kind) {
        case OptionKind::Check:
            std::printf("feature option=\"%s -check %s\"\n", o.name, o.current(engine).c_str());
            break;
        case OptionKind::Spin:
            std::printf("feature option=\"%s -spin %s %lld %lld\"\n", o.name,
                        o.current(engine).c_str(), o.min, o.max);
            break;
        case OptionKind::File:
            std::printf("feature option=\"%s -file %s\"\n", o.name, o.current(engine).c_str());
            break;
    }
}

// A whole number within the option's range, written back as digits.
bool option_number(const XboardOption& o, const std::string& text, std::string& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    if (*end != '\0' || errno == ERANGE || v < o.min || v > o.max) return false;
    value = std::to_string(v);
    return true;
}

}  // namespace

void command_protover(Engine& engine, const char* line) {
    int n;
    if (std::sscanf(line, "protover %d", &n) == 1) engine.loop.numeric_argument = n;
    std::printf(
        "feature setboard=1\nfeature reuse=0\nfeature colors=1\nfeature pause=0\n"
        "feature sigint=0\nfeature sigterm=0\nfeature time=1\nfeature analyze=1\n"
        "feature ping=1\nfeature myname=\"ZAR 1.0\"\nfeature memory=1\n"
        "feature smp=1\nfeature variants=\"normal,fischerandom\"\n");
    for (const XboardOption& o : XboardOptions) print_option_feature(engine, o);
    print_level_features(engine.game);
    std::printf("feature done=1\n");
}

void command_option(Engine& engine, const char* line) {
    if (command_level_option(engine.game, line)) return;
    // "option NAME=VALUE": the name may hold blanks; the value runs to the
    // end of the line, line end and trailing blanks left off.
    const char* p = line;
    while (*p == ' ' || *p == '\t') ++p;
    p += std::strlen("option");
    while (*p == ' ' || *p == '\t') ++p;
    std::string rest(p);
    while (!rest.empty() && (rest.back() == '\n' || rest.back() == '\r' || rest.back() == ' '))
        rest.pop_back();
    const size_t equals = rest.find('=');
    const std::string name = rest.substr(0, equals);
    const std::string given = equals == std::string::npos ? "" : rest.substr(equals + 1);
    for (const XboardOption& o : XboardOptions) {
        if (name != o.name) continue;
        std::string value = given;
        const bool fits = equals != std::string::npos &&
                          (o.kind == OptionKind::File ||
                           (o.kind == OptionKind::Check && (given == "0" || given == "1")) ||
                           (o.kind == OptionKind::Spin && option_number(o, given, value)));
        if (!fits) {
            std::printf("telluser option %s: value '%s' refused\n", o.name, given.c_str());
            return;
        }
        o.apply(engine, value);
        return;
    }
    std::printf("telluser no such option: %s\n", name.c_str());
}

void command_new(Engine& engine) {
    // A new game is standard chess until "variant" says otherwise.
    engine.game.position.chess960 = false;
    engine.new_game();
    log_stream << "\n**** NEW GAME ****\n";
    engine.engine_side = EngineBlack;
}

void command_force(Engine& engine) { engine.engine_side = EngineNeither; }

void command_variant(Engine& engine, const char* name) {
    if (std::strcmp(name, "normal") == 0 || std::strcmp(name, "fischerandom") == 0) {
        engine.game.position.chess960 = name[0] == 'f';
        engine.new_game();
        return;
    }
    std::printf("Error (unsupported variant): %s\n", name);
}

void command_white(Engine& engine) {
    Game& game = engine.game;
    if (game.position.side_to_move == Black) game.position.hash_key = ~game.position.hash_key;
    game.position.side_to_move = White;
    game.position.other_side = Black;
    generate_moves(game.position, game.worker.move_stack, game.worker.history);
    engine.engine_side = EngineBlack;
}

void command_black(Engine& engine) {
    Game& game = engine.game;
    if (game.position.side_to_move == White) game.position.hash_key = ~game.position.hash_key;
    game.position.side_to_move = Black;
    game.position.other_side = White;
    generate_moves(game.position, game.worker.move_stack, game.worker.history);
    engine.engine_side = EngineWhite;
}

void command_go(Engine& engine) { engine.engine_side = engine.game.position.side_to_move; }

bool dead_draw(const Position& p) {
    int minors = 0;
    int bishop_colours = 0;  // bit 0: a bishop on a light square, bit 1: on a dark one
    bool knight = false;
    for (int sq = 0; sq < 128; ++sq) {
        if (!on_board(sq)) continue;
        const int t = p.board[sq].type;
        if (t == Empty || t == King) continue;
        if (t != Bishop && t != Knight) return false;
        ++minors;
        if (t == Knight) knight = true;
        if (t == Bishop) bishop_colours |= ((file_of(sq) + row_of(sq)) % 2 == 0) ? 1 : 2;
    }
    return minors <= 1 || (!knight && bishop_colours != 3);
}

namespace {

// A near-certain draw: a late endgame (at most this many pieces beside the
// kings and pawns, no queen) where the engine's last searches all scored
// within a few hundredths of even.
constexpr int DrawnEndingMaxPieces = 4;
constexpr int DrawnScoreMargin = 15;
constexpr int DrawnScoreMoves = 4;

bool late_endgame(const Position& p) {
    int pieces = 0;
    for (int sq = 0; sq < 128; ++sq) {
        if (!on_board(sq)) continue;
        const int t = p.board[sq].type;
        if (t == Queen) return false;
        if (t != Empty && t != King && t != Pawn) ++pieces;
    }
    return pieces <= DrawnEndingMaxPieces;
}

// The engine's own moves are every other record back from its last one;
// each holds the score its search gave it.
bool engine_scores_even(const Position& p, int engine_colour) {
    int i = p.undo_count - (p.side_to_move == engine_colour ? 2 : 1);
    for (int k = 0; k < DrawnScoreMoves; ++k, i -= 2) {
        if (i < 1) return false;
        if (std::abs(p.undo[i].move.score) > DrawnScoreMargin) return false;
    }
    return true;
}

}  // namespace

void command_draw(const Engine& engine) {
    if (engine.engine_side != EngineWhite && engine.engine_side != EngineBlack) return;
    const Position& p = engine.game.position;
    if (dead_draw(p) || (late_endgame(p) && engine_scores_even(p, engine.engine_side))) {
        std::printf("offer draw\n");
        std::fflush(stdout);
    }
}

bool exit_ends_process(const Engine& engine) { return !engine.xboard.xboard_received; }

namespace {

// A line that arrives while the engine thinks on its own time: the lines
// that leave the position alone are answered and the search goes on; "?"
// ends it and its best move is played; any other line ends it too and waits
// for the loop.
// The pongs for pings that came while the engine thought (kept in the
// session's pongs_after_move): a ping is answered once everything before it
// is done, and the "go" before it is done with the move.

void print_held_pongs(Engine& engine) {
    for (const std::string& pong : engine.xboard.pongs_after_move)
        std::printf("%s\n", pong.c_str());
    engine.xboard.pongs_after_move.clear();
    std::fflush(stdout);
}

bool answer_during_own_search(Engine& engine) {
    if (!read_input_line(engine)) return false;
    const std::vector<std::string> words = split_words(engine.loop.input_line);
    if (words.empty()) return true;
    if (words[0] == "?") return false;
    // There is no move of the user's to hint at while the engine is to move.
    if (words[0] == "hint") return true;
    if (words[0] == "ping") {
        engine.xboard.pongs_after_move.push_back(words.size() > 1 ? "pong " + words[1] : "pong");
        return true;
    }
    if (answer_in_place(engine, words[0])) return true;
    hold_input_line(engine);
    return false;
}

// The interface's share of the time, kept back from the allocation (a
// quarter of it stays at the least).
TimeAllocation less_overhead(const Engine& engine, TimeAllocation a) {
    const int64_t overhead = engine.move_overhead_ms * 1000;
    a.regular = std::max(a.regular / 4, a.regular - overhead);
    a.extra = std::max<int64_t>(0, a.extra - overhead);
    return a;
}

}  // namespace

bool engine_turn(Engine& engine) {
    if (play_book_move(engine)) return true;

    const TimeAllocation budget =
        less_overhead(engine, allocate_time(engine.time, engine.game.position.side_to_move));
    engine.loop.chosen_move = engine.go([&engine] { return answer_during_own_search(engine); },
                                        budget.regular, budget.extra, engine.time.depth_limit);
    // After each move that leaves the game going, pondering may bring the
    // opponent's expected reply and the engine's answer to it at once.
    for (;;) {
        bool game_goes_on = false;
        const bool played = play_searched_move(engine, game_goes_on);
        print_held_pongs(engine);
        if (!played) return false;
        if (!game_goes_on || !engine.xboard.ponder_enabled || !ponder(engine)) return true;
    }
}

bool play_searched_move(Engine& engine, bool& game_goes_on) {
    Game& game = engine.game;
    game_goes_on = false;
    if (engine.loop.chosen_move.to == OffBoard) {
        if (in_check(game.position))
            std::printf(game.position.side_to_move == White ? "0-1 {Black mates}"
                                                            : "1-0 {White mates}");
        else
            std::printf("1/2-1/2 {Stalemate}");
        std::printf("\n");
        engine.engine_side = GameOver;
        return true;
    }

    const int v = engine.loop.chosen_move.score;
    const long long reserve = 10LL * engine.time.moves_remaining;
    if (v < ResignScore && reserve < engine.time.opponent_time) {
        std::printf(game.position.side_to_move == White ? "0-1 {White resigns}\n"
                                                        : "1-0 {Black resigns}\n");
        engine.engine_side = GameOver;
        return true;
    }
    make_room_in_record(game.position);
    if (v >= ResignScore && v < DrawOfferCeiling && reserve < engine.time.opponent_time &&
        game.position.undo_count > DrawOfferMinRecords &&
        score_swing(game.position, v) < DrawOfferMaxSwing) {
        std::printf("offer draw\n");
        std::fflush(stdout);
    }

    char text[8];
    announced_move_text(game.position, engine.loop.chosen_move, text);
    std::printf("move %s\n", text);
    std::fflush(stdout);

    if (!make_move(game.position, engine.loop.chosen_move)) {
        print_notice(engine, "error - bad move from search ... aborting");
        std::fflush(stdout);
        log_stream << "bad move recieved from think()";
        return false;
    }
    remember_expected_reply(engine, engine.loop.chosen_move);

    bool game_over = true;
    if (v == MatesAtOnce)
        std::printf(game.position.side_to_move == White ? "0-1 {Black mates}\n"
                                                        : "1-0 {White mates}\n");
    else if (game.position.halfmove_clock >= game.position.fifty_limit)
        std::printf("1/2-1/2 {Draw by 50 move rule}\n");
    else if (third_repetition(game.position))
        std::printf("1/2-1/2 {Draw by repetition}\n");
    else
        game_over = false;
    if (game_over)
        engine.engine_side = GameOver;
    else
        count_move(engine.time);
    to_ply_one(engine);
    game_goes_on = !game_over;
    return true;
}
