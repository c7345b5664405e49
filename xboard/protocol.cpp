#include "xboard/protocol.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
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
#include "xboard/thinking_report.h"

namespace {

// Scores of resignation and the draw offer, from the engine's point of view.
constexpr int ResignScore = -700;
constexpr int DrawOfferCeiling = 500;
constexpr int DrawOfferMinRecords = 80;
constexpr int DrawOfferMaxSwing = 11;
constexpr int MatesAtOnce = 9999;

// The book's move, when it has one for this position. True when played.
bool play_book_move(Engine& engine) {
    std::string text;
    if (!engine.play_book_move(text)) return false;
    count_move(engine.time);
    std::printf("move %s\n", text.c_str());
    std::fflush(stdout);
    engine.to_root();
    return true;
}

}  // namespace

void command_xboard(Engine& engine) {
    engine.xboard.xboard_received = true;
    engine.install_report(std::make_unique<ThinkingReport>());
    std::printf("feature done=0\n\n");
}

namespace {

// ---- Options ----------------------------------------------------------------

// The options XBoard offers; it sets the others by commands of its own.
bool offered_here(const Option& o) { return (o.fronts & BothFronts) == BothFronts; }

// The value in force in XBoard's words: 1 or 0 for a check box.
std::string feature_value(const Engine& engine, const Option& o) {
    const std::string v = o.value(engine);
    if (o.type == OptionType::Check) return v == "true" ? "1" : "0";
    return v;
}

void print_option_feature(const Engine& engine, const Option& o) {
    const std::string v = feature_value(engine, o);
    switch (o.type) {
        case OptionType::Check:
            std::printf("feature option=\"%s -check %s\"\n", o.name.c_str(), v.c_str());
            break;
        case OptionType::Spin:
            std::printf("feature option=\"%s -spin %s %lld %lld\"\n", o.name.c_str(), v.c_str(),
                        static_cast<long long>(o.min), static_cast<long long>(o.max));
            break;
        case OptionType::String:
            std::printf("feature option=\"%s -file %s\"\n", o.name.c_str(), v.c_str());
            break;
        case OptionType::Button:
            break;
    }
}

// A whole number within the option's range, written back as digits.
bool option_number(const Option& o, const std::string& text, std::string& value) {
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
    for (const Option& o : engine.options().all())
        if (offered_here(o)) print_option_feature(engine, o);
    std::printf("feature done=1\n");
}

void command_option(Engine& engine, const char* line) {
    if (command_level_option(engine, line)) return;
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
    for (const Option& o : engine.options().all()) {
        if (!offered_here(o) || o.level || name != o.name) continue;
        std::string value = given;
        const bool fits = equals != std::string::npos &&
                          (o.type == OptionType::String ||
                           (o.type == OptionType::Check && (given == "0" || given == "1")) ||
                           (o.type == OptionType::Spin && option_number(o, given, value)));
        if (!fits) {
            std::printf("telluser option %s: value '%s' refused\n", o.name.c_str(), given.c_str());
            return;
        }
        if (o.type == OptionType::Check) value = given == "1" ? "true" : "false";
        const OptionResult r = engine.set_option(o, value);
        if (!r.accepted) std::printf("telluser %s\n", r.message.c_str());
        return;
    }
    std::printf("telluser no such option: %s\n", name.c_str());
}

void command_new(Engine& engine) {
    // A new game is standard chess until "variant" says otherwise.
    engine.set_chess960(false);
    engine.new_game();
    log_stream << "\n**** NEW GAME ****\n";
    engine.engine_side = EngineBlack;
}

void command_force(Engine& engine) { engine.engine_side = EngineNeither; }

void command_variant(Engine& engine, const char* name) {
    if (std::strcmp(name, "normal") == 0 || std::strcmp(name, "fischerandom") == 0) {
        engine.set_chess960(name[0] == 'f');
        engine.new_game();
        return;
    }
    std::printf("Error (unsupported variant): %s\n", name);
}

void command_side(Engine& engine, Colour side) {
    engine.set_side_to_move(side);
    engine.engine_side = side == White ? EngineBlack : EngineWhite;
}

void command_go(Engine& engine) { engine.engine_side = engine.position().side_to_move; }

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
    const Position& p = engine.position();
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
    // At the console any line, an empty one too, moves now; the loop then
    // carries it out.
    if (!engine.xboard.xboard_received) {
        hold_input_line(engine);
        return false;
    }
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

}  // namespace

bool engine_turn(Engine& engine) {
    if (play_book_move(engine)) return true;

    const TimeAllocation budget =
        allocate_time(engine.time, engine.position().side_to_move, engine.move_overhead());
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
    const Position& position = engine.position();
    game_goes_on = false;
    if (engine.loop.chosen_move.to == OffBoard) {
        if (in_check(position))
            std::printf(position.side_to_move == White ? "0-1 {Black mates}" : "1-0 {White mates}");
        else
            std::printf("1/2-1/2 {Stalemate}");
        std::printf("\n");
        engine.engine_side = GameOver;
        return true;
    }

    const int v = engine.loop.chosen_move.score;
    const long long reserve = 10LL * engine.time.moves_remaining;
    if (v < ResignScore && reserve < engine.time.opponent_time) {
        std::printf(position.side_to_move == White ? "0-1 {White resigns}\n"
                                                   : "1-0 {Black resigns}\n");
        engine.engine_side = GameOver;
        return true;
    }
    engine.make_room();
    if (v >= ResignScore && v < DrawOfferCeiling && reserve < engine.time.opponent_time &&
        position.undo_count > DrawOfferMinRecords && score_swing(position, v) < DrawOfferMaxSwing) {
        std::printf("offer draw\n");
        std::fflush(stdout);
    }

    char text[8];
    announced_move_text(position, engine.loop.chosen_move, text);
    std::printf("move %s\n", text);
    std::fflush(stdout);

    if (!engine.play_move(engine.loop.chosen_move)) {
        print_notice(engine, "error - bad move from search ... aborting");
        std::fflush(stdout);
        log_stream << "bad move recieved from think()";
        return false;
    }
    remember_expected_reply(engine, engine.loop.chosen_move);

    bool game_over = true;
    if (v == MatesAtOnce)
        std::printf(position.side_to_move == White ? "0-1 {Black mates}\n" : "1-0 {White mates}\n");
    else if (position.halfmove_clock >= position.fifty_limit)
        std::printf("1/2-1/2 {Draw by 50 move rule}\n");
    else if (third_repetition(position))
        std::printf("1/2-1/2 {Draw by repetition}\n");
    else
        game_over = false;
    if (game_over)
        engine.engine_side = GameOver;
    else
        count_move(engine.time);
    engine.to_root();
    game_goes_on = !game_over;
    return true;
}
