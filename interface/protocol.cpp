#include "interface/protocol.h"

#include <cstdio>
#include <cstdlib>

#include "board/make_move.h"
#include "board/queries.h"
#include "book/book.h"
#include "interface/analysis.h"
#include "interface/command_loop.h"
#include "interface/fen.h"
#include "interface/game_commands.h"
#include "interface/notation.h"
#include "interface/time_control.h"
#include "movegen/generate.h"
#include "movegen/move.h"
#include "search/control.h"
#include "search/search_commands.h"
#include "search/think.h"
#include "shell/log.h"

bool xboard_received = false;
bool ponder_enabled = false;

namespace {

constexpr const char* new_game_fen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq";

// Scores of resignation and the draw offer, from the engine's point of view.
constexpr int ResignScore = -700;
constexpr int DrawOfferCeiling = 500;
constexpr int DrawOfferMinRecords = 80;
constexpr int DrawOfferMaxSwing = 11;
constexpr int MatesAtOnce = 9999;

// The second move of the engine's last principal variation, and the
// position it answers.
Move reply_after_move;
HashKey reply_key = 0;

void remember_expected_reply(const Move& played) {
    const bool known = pv_length[1] > 2 && same_move(pv[1][1], played);
    reply_after_move = known ? pv[1][2] : Move{};
    reply_key = hash_key;
}

void to_ply_one() {
    ply = 1;
    search_stats.max_ply = 1;
    generate_moves();
}

// The book's move, when it has one for this position. True when played.
bool play_book_move() {
    if (!book_enabled || !book_allowed(position)) return false;
    char text[16];
    book_move(text);
    Move m;
    if (text[0] == '\0' || !parse_move(text, m)) return false;
    if (!make_move(position, m)) return false;
    count_move();
    std::printf("move %s\n", text);
    std::fflush(stdout);
    to_ply_one();
    return true;
}

}  // namespace

void announced_move_text(const Move& move, char* out) {
    square_text(move.from, out);
    square_text(move.to, out + 2);
    const PieceType promoted = promotion_piece(move.kind);
    out[4] = promoted == Empty ? '\0' : " qrbn"[promoted];
    out[5] = '\0';
}

Move expected_reply() {
    const Move none{};
    if (reply_key != hash_key || reply_after_move.to == OffBoard) return none;
    for (const Move* m = list_begin(ply); m < list_end_of(ply); ++m) {
        if (!same_move(*m, reply_after_move) || !make_move(position, *m)) continue;
        unmake_move(position);
        return *m;
    }
    return none;
}

bool third_repetition() {
    const int n = position.undo_count;
    int found = 0;
    for (int i = n - 4; i >= n - halfmove_clock && i >= 1; i -= 2) {
        if (position.undo[i].key == hash_key && ++found == 2) return true;
    }
    return false;
}

void command_xboard() {
    xboard_received = true;
    std::printf("feature done=0\n\n");
}

void command_protover(const char* line) {
    int n;
    if (std::sscanf(line, "protover %d", &n) == 1) numeric_argument = n;
    std::printf(
        "feature setboard=1\nfeature reuse=0\nfeature colors=1\nfeature pause=0\n"
        "feature sigint=0\nfeature sigterm=0\nfeature time=1\nfeature analyze=1\n"
        "feature ping=1\nfeature myname=\"ZAR 1.0\"\nfeature memory=1\n"
        "feature done=1\n");
}

void command_new() {
    read_fen(position, new_game_fen);
    generate_moves();
    log_stream << "\n**** NEW GAME ****\n";
    engine_side = 1;
}

void command_force() { engine_side = 2; }

void command_white() {
    if (side_to_move == Black) hash_key = ~hash_key;
    side_to_move = White;
    other_side = Black;
    generate_moves();
    engine_side = 1;
}

void command_black() {
    if (side_to_move == White) hash_key = ~hash_key;
    side_to_move = Black;
    other_side = White;
    generate_moves();
    engine_side = 0;
}

void command_go() { engine_side = side_to_move; }

bool exit_ends_process() { return !xboard_received; }

bool engine_turn() {
    if (play_book_move()) return true;

    const TimeAllocation budget = allocate_time(side_to_move);
    chosen_move = think(budget.regular, budget.extra, depth_limit, nullptr);
    // After each move that leaves the game going, pondering may bring the
    // opponent's expected reply and the engine's answer to it at once.
    for (;;) {
        bool game_goes_on = false;
        if (!play_searched_move(game_goes_on)) return false;
        if (!game_goes_on || !ponder_enabled || !ponder()) return true;
    }
}

bool play_searched_move(bool& game_goes_on) {
    game_goes_on = false;
    if (chosen_move.to == OffBoard) {
        if (in_check(position))
            std::printf(side_to_move == White ? "0-1 {Black mates}" : "1-0 {White mates}");
        else
            std::printf("1/2-1/2 {Stalemate}");
        std::printf("\n");
        engine_side = 6;
        return true;
    }

    const int v = chosen_move.score;
    const long long reserve = 10LL * moves_remaining;
    if (v < ResignScore && reserve < opponent_time) {
        std::printf(side_to_move == White ? "0-1 {White resigns}\n" : "1-0 {Black resigns}\n");
        engine_side = 6;
        return true;
    }
    if (game_record_full()) {
        std::fputs(GameRecordFullMessage, stdout);
        engine_side = 6;
        return true;
    }
    if (v >= ResignScore && v < DrawOfferCeiling && reserve < opponent_time &&
        position.undo_count > DrawOfferMinRecords &&
        score_swing(position, v) < DrawOfferMaxSwing) {
        std::printf("offer draw\n");
        std::fflush(stdout);
    }

    char text[8];
    announced_move_text(chosen_move, text);
    std::printf("move %s\n", text);
    std::fflush(stdout);

    if (!make_move(position, chosen_move)) {
        std::printf("error - bad move from search ... aborting");
        std::fflush(stdout);
        log_stream << "bad move recieved from think()";
        return false;
    }
    remember_expected_reply(chosen_move);

    bool game_over = true;
    if (v == MatesAtOnce)
        std::printf(side_to_move == White ? "0-1 {Black mates}\n" : "1-0 {White mates}\n");
    else if (halfmove_clock >= fifty_limit)
        std::printf("1/2-1/2 {Draw by 50 move rule}\n");
    else if (third_repetition())
        std::printf("1/2-1/2 {Draw by repetition}\n");
    else
        game_over = false;
    if (game_over)
        engine_side = 6;
    else
        count_move();
    to_ply_one();
    game_goes_on = !game_over;
    return true;
}
